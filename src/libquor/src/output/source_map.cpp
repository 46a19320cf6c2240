// Mappings from generated CSS back to its sources, and the version-3 source-map JSON
// (https://sourcemaps.info/spec.html).
#include "output/source_map.hpp"

#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>

#include "base/base64.hpp"
#include "base/json.hpp"
#include "base/paths.hpp"
#include "base/utf8_text.hpp"
#include "output/source_columns.hpp"

namespace Quor {
namespace {

struct Json_Deleter {
  void operator()(Json_Item* node) const { json_free(node); }
};
using Json_Tree = std::unique_ptr<Json_Item, Json_Deleter>;

Json_Item* json_string(std::string_view text) {
  return json_new_string(std::string(text).c_str());
}

// A generated place moved by text of extent `offset` put in front of it.
void shift_place(std::uint32_t& line, std::uint32_t& column, const Line_Column& offset) {
  if (line == 0) {
    column += offset.column;
  }
  line += offset.line;
}

void append_delta(std::string& text, std::uint32_t value, std::uint32_t& previous) {
  text += encode_vlq_base64(std::int64_t(value) - std::int64_t(previous));
  previous = value;
}

// RFC 8089 (https://www.rfc-editor.org/rfc/rfc8089#appendix-E.2): an absolute path with a leading
// '/' follows "file://" directly; a path that starts with a drive letter needs the empty authority
// and its own '/'.
std::string file_url(const Map_Source& source, std::string_view current_directory) {
  const std::string path = make_absolute_path(source.absolute_path, ".", current_directory);
  return (!path.empty() && path.front() == '/' ? "file://" : "file:///") + path;
}

// The arrays are filled after they joined the map, so that a failing lookup leaves no node
// without an owner.
void fill_sources(Json_Item* array, const Source_Map_Settings& settings,
                  const std::vector<std::uint32_t>& indexes,
                  const std::vector<Map_Source>& sources) {
  for (const std::uint32_t index : indexes) {
    const Map_Source& source = sources.at(index);
    json_add_element(array, settings.urls == Source_Urls::File
                                ? json_string(file_url(source, settings.current_directory))
                                : json_string(source.link));
  }
}

void fill_contents(Json_Item* array, const std::vector<std::uint32_t>& indexes,
                   const std::vector<Map_Source>& sources) {
  for (const std::uint32_t index : indexes) {
    json_add_element(array, json_string(sources.at(index).contents));
  }
}

// The segments with their source columns in UTF-16 code units of the written lines. The columns
// of a source are worked out only when a segment names it.
std::vector<Map_Segment> with_utf16_source_columns(const std::vector<Map_Segment>& segments,
                                                   const std::vector<Map_Source>& sources) {
  std::vector<std::optional<Source_Columns>> columns(sources.size());
  std::vector<Map_Segment> result = segments;
  for (Map_Segment& segment : result) {
    std::optional<Source_Columns>& source = columns.at(segment.source_index);
    if (!source) {
      const Map_Source& listed = sources[segment.source_index];
      source.emplace(listed.contents, listed.columns ? listed.parsed : listed.contents,
                     listed.columns);
    }
    segment.source_column = source->column_of(segment.source_line, segment.source_column);
  }
  return result;
}

std::string encode_mappings(const std::vector<Map_Segment>& segments) {
  std::string text;
  std::uint32_t previous_line = 0;
  std::uint32_t previous_column = 0;
  std::uint32_t previous_index = 0;
  std::uint32_t previous_source_line = 0;
  std::uint32_t previous_source_column = 0;
  bool first = true;
  for (const Map_Segment& segment : segments) {
    // Generated columns count from the start of each line; everything else runs on.
    if (segment.generated_line > previous_line) {
      text.append(segment.generated_line - previous_line, ';');
      previous_line = segment.generated_line;
      previous_column = 0;
    } else if (!first) {
      text += ',';
    }
    first = false;
    append_delta(text, segment.generated_column, previous_column);
    append_delta(text, segment.source_index, previous_index);
    append_delta(text, segment.source_line, previous_source_line);
    append_delta(text, segment.source_column, previous_source_column);
  }
  return text;
}

} // namespace

Line_Column Source_Map_Builder::generated_extent(std::string_view text) {
  Line_Column extent;
  for (const char byte : text) {
    const auto code = static_cast<unsigned char>(byte);
    if (code == '\n') {
      ++extent.line;
      extent.column = 0;
    } else if (code < 0x80) {
      ++extent.column;
    } else if (code >= 0xC0) {
      extent.column += static_cast<std::uint32_t>(utf16_units_of_sequence(code));
    }
  }
  return extent;
}

void Source_Map_Builder::advance(std::string_view text) {
  position = position + generated_extent(text);
}

void Source_Map_Builder::mark_node_start(const Source_Place& range) {
  add_mapping(range.point, Mark::Start);
}

void Source_Map_Builder::mark_node_end(const Source_Place& range) {
  Source_Point end = range.point;
  end += range.extent;
  add_mapping(end, Mark::End);
}

void Source_Map_Builder::add_mapping(const Source_Point& source, Mark mark) {
  if (source.file == Source_Point::none) {
    return;
  }
  const Map_Segment segment{source.line, source.column, source.file, position.line,
                            position.column};
  // Marks are made at the advancing position, so only the last segment can share it.
  if (!segments.empty() && segments.back().generated_line == position.line &&
      segments.back().generated_column == position.column) {
    if (mark == Mark::Start) {
      segments.back() = segment;
    }
    return;
  }
  segments.push_back(segment);
}

void Source_Map_Builder::shift_by(const Line_Column& offset) {
  if (offset.line == 0 && offset.column == 0) {
    return;
  }
  for (Map_Segment& segment : segments) {
    shift_place(segment.generated_line, segment.generated_column, offset);
  }
  shift_place(position.line, position.column, offset);
}

void Source_Map_Builder::prepend(const Source_Map_Builder& front, const Line_Column& front_extent) {
  // The front text's own extent is its end: mappings past it would point behind the text that
  // is put in front (a front whose map was advanced over text it does not hold).
  for (const Map_Segment& segment : front.segments) {
    if (segment.generated_line > front_extent.line) {
      throw std::runtime_error("prepend sourcemap has illegal line");
    }
    if (segment.generated_line == front_extent.line &&
        segment.generated_column > front_extent.column) {
      throw std::runtime_error("prepend sourcemap has illegal column");
    }
  }
  shift_by(front_extent);
  segments.insert(segments.begin(), front.segments.begin(), front.segments.end());
}

std::string Source_Map_Builder::encode_segments() const {
  return encode_mappings(segments);
}

std::string Source_Map_Builder::to_json(const Source_Map_Settings& settings,
                                        const std::vector<Map_Source>& sources) const {
  Json_Tree map(json_new_object());
  json_add_member(map.get(), "version", json_new_number(3));
  json_add_member(map.get(), "file", json_string(file));
  if (!settings.root.empty()) {
    json_add_member(map.get(), "sourceRoot", json_string(settings.root));
  }
  Json_Item* listed = json_new_array();
  json_add_member(map.get(), "sources", listed);
  fill_sources(listed, settings, source_indexes, sources);
  if (settings.contents == Source_Contents::Embed && !source_indexes.empty()) {
    Json_Item* contents = json_new_array();
    json_add_member(map.get(), "sourcesContent", contents);
    fill_contents(contents, source_indexes, sources);
  }
  json_add_member(map.get(), "names", json_new_array());
  json_add_member(map.get(), "mappings",
                  json_string(encode_mappings(with_utf16_source_columns(segments, sources))));

  char* text = json_to_text(map.get(), "\t");
  const std::string result(text);
  std::free(text);
  return result;
}

} // namespace Quor
