// Source maps of the written CSS: the mappings recorded while writing, and the version-3
// source-map JSON built from them (https://sourcemaps.info/spec.html).
//
// The emitter advances the builder's generated position over every text it writes and asks for a
// mapping at each token's start and end; the compile context lists the sources and asks for the
// JSON once the CSS is complete.
//
// Columns in the JSON count UTF-16 code units, as every reader of the format does (browsers
// measure lines as JavaScript strings). The generated side is counted so while writing; source
// places keep the parser's columns (Line_Column) until the JSON is written, where each is turned
// into the UTF-16 column of the source line as written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/column_map.hpp"
#include "base/position.hpp"

namespace Quor {

// One mapping: a place of a loaded source and the place of the generated text written for it.
// All lines and columns are zero-based; the source column is the parser's, the generated one
// counts UTF-16 code units.
struct Map_Segment {
  std::uint32_t source_line;
  std::uint32_t source_column;
  // The source's position in the compile's list of loaded sources.
  std::uint32_t source_index;
  std::uint32_t generated_line;
  std::uint32_t generated_column;
};

// Whether the sources are listed as file URLs of their absolute paths instead of their paths
// relative to the map file.
enum class Source_Urls { Relative, File };

// Whether the source texts are embedded under "sourcesContent".
enum class Source_Contents { Omit, Embed };

// What the compile context tells the map about one loaded source. The views must stay valid
// during the `to_json` call.
struct Map_Source {
  // The source's path relative to the source-map file (to the CSS file for a map that is only
  // embedded in it): listed under "sources".
  std::string_view link;
  // The path the source was loaded from; with Source_Urls::File it is made absolute against the
  // current directory and listed as a "file:" URL.
  std::string_view absolute_path;
  // The source text as written, listed under "sourcesContent" with Source_Contents::Embed; the
  // UTF-16 columns of the map count over its lines.
  std::string_view contents;
  // For a source that was rewritten before it was parsed (an indented-syntax source converted
  // to the brace syntax): the text the parser read, whose lines are those of `contents`, and
  // where its columns stand in the written lines. Null when the parser read `contents` itself.
  std::string_view parsed = {};
  const Column_Map* columns = nullptr;
};

// The compile settings that shape the JSON.
struct Source_Map_Settings {
  // The "sourceRoot" member; left out when empty.
  std::string_view root;
  Source_Urls urls = Source_Urls::Relative;
  Source_Contents contents = Source_Contents::Omit;
  // The compile's current directory, with a trailing '/'.
  std::string_view current_directory;
};

class Source_Map_Builder {
public:
  // The loaded sources to list under "sources", in order, each by its index in the compile's
  // list of loaded sources. The compile context appends every source it registers.
  std::vector<std::uint32_t> source_indexes;
  // The "file" member: the generated file's path relative to the map file (or, for a map that is
  // only embedded, to the CSS file itself).
  std::string file = "stdin";

  // The extent of generated text as the map counts it: line feeds start lines, and columns
  // count UTF-16 code units.
  static Line_Column generated_extent(std::string_view text);

  // Moves the generated position over text that was appended to the output.
  void advance(std::string_view text);

  // Maps the current generated position to the start, or to the end (start + extent), of the
  // range. A range that belongs to no loaded source is not mapped: no listed source could name it.
  //
  // A generated position holds one segment, since a reader given several answers with any of
  // them. Where marks meet, what begins there stands: a start replaces the segment the position
  // holds (the end of what was written before, or the first token's own start when a rule's
  // start follows it), and an end at a position already mapped is dropped.
  void mark_node_start(const Source_Place& range);
  void mark_node_end(const Source_Place& range);

  // Moves every mapping, and the generated position, as text of extent `offset` put in front of
  // the output moves them: the lines grow by the offset's lines, and what stood on line 0 also
  // moves right by the offset's column.
  void shift_by(const Line_Column& offset);

  // Puts the mappings of `front`, made for a text of extent `front_extent` that is put in front
  // of this output, before this builder's own, which are shifted past that text.
  // Throws std::runtime_error "prepend sourcemap has illegal line" (or "... column") when a
  // mapping of `front` lies beyond `front_extent`; nothing changes then.
  void prepend(const Source_Map_Builder& front, const Line_Column& front_extent);

  // In the order they were made, which is also generated order: marks are made at the advancing
  // position, and shifts and prepends keep the order.
  const std::vector<Map_Segment>& mappings() const { return segments; }
  Line_Column generated_position() const { return position; }

  // The segments as recorded, with their fields as base64 VLQ deltas, ";" between generated
  // lines and "," between segments of one line.
  std::string encode_segments() const;

  // The whole map, indented with one tab per level; its "mappings" are the segments with their
  // source columns in UTF-16 code units of the written source lines. `sources` holds one record
  // per loaded source, by its index; throws std::out_of_range when a listed or mapped index has
  // none. Throws utf8::invalid_utf8 when a listed text is not valid UTF-8.
  std::string to_json(const Source_Map_Settings& settings,
                      const std::vector<Map_Source>& sources) const;

private:
  enum class Mark { Start, End };
  void add_mapping(const Source_Point& source, Mark mark);

  std::vector<Map_Segment> segments;
  Line_Column position;
};

} // namespace Quor
