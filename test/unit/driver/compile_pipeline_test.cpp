// Tests of the compile pipeline through the C interface: the CSS of a run in every style, its
// closing source-map comment, the source-map JSON, and mappings checked by markers: unique texts
// of the input found in the CSS and mapped back to where they stand in the source.
#include "driver/context.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/c_values.hpp"
#include "base/paths.hpp"
#include "quor.h"
#include "repeated_text.hpp"
#include "small_stack.hpp"
#include "temp_directory.hpp"
#include "vlq_decode.hpp"

namespace Quor {
namespace {

using Testing::Current_Directory;
using Testing::decode_mappings;
using Testing::Decoded_Segment;
using Testing::Temp_Directory;

const int32_t sheet_styles[] = {STYLE_DEPTH_INDENTED, STYLE_BLOCK, STYLE_ONE_LINE, STYLE_MINIFIED};

struct Result {
  int32_t status = 0;
  std::optional<std::string> css;
  std::optional<std::string> map;
  std::string error;
};

using Configure = std::function<void(Quor_Settings&)>;

Result take_results(Quor_Job& job) {
  Result result;
  result.status = quor_job_get_error_status(&job);
  if (const char* css = quor_job_get_output_text(&job)) {
    result.css = css;
  }
  if (const char* map = quor_job_get_source_map_text(&job)) {
    result.map = map;
  }
  if (const char* error = quor_job_get_error_message(&job)) {
    result.error = error;
  }
  return result;
}

Result compile_data(std::string_view source, const Configure& configure = {}) {
  Quor_Data_Job* job = quor_new_data_job(quor_copy_string(source));
  if (configure) {
    configure(job->job.settings);
  }
  quor_run_data_job(job);
  Result result = take_results(job->job);
  quor_free_data_job(job);
  return result;
}

Result compile_file(const std::string& path, const Configure& configure = {}) {
  Quor_File_Job* job = quor_new_file_job(path.c_str());
  if (configure) {
    configure(job->job.settings);
  }
  quor_run_file_job(job);
  Result result = take_results(job->job);
  quor_free_file_job(job);
  return result;
}

Configure in_style(int32_t style) {
  return [style](Quor_Settings& settings) { quor_settings_set_output_style(&settings, style); };
}

// The standard base64 alphabet (https://www.rfc-editor.org/rfc/rfc4648#section-4), decoded.
std::string base64_decoded(std::string_view text) {
  static constexpr std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  unsigned bits = 0;
  int count = 0;
  for (const char digit : text) {
    if (digit == '=') {
      break;
    }
    const std::size_t value = alphabet.find(digit);
    if (value == std::string_view::npos) {
      ADD_FAILURE() << "not a base64 digit: " << digit;
      return bytes;
    }
    bits = (bits << 6) | static_cast<unsigned>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return bytes;
}

// The text of a string member of the map JSON; the writer escapes none of the texts used here.
std::string json_member(const std::string& json, std::string_view name) {
  const std::string lead = "\"" + std::string(name) + "\": \"";
  const std::size_t start = json.find(lead);
  if (start == std::string::npos) {
    ADD_FAILURE() << "no member " << name << " in " << json;
    return {};
  }
  const std::size_t begin = start + lead.size();
  return json.substr(begin, json.find('"', begin) - begin);
}

struct Place {
  std::int64_t line;
  std::int64_t column;
};

// Where `marker` stands in `text` for the time given (0 for the first): zero-based line and
// column, columns counted in UTF-16 code units as source maps count them (two for a character
// above U+FFFF). A byte-order mark at the start is no column.
std::optional<Place> place_of(std::string_view text, std::string_view marker,
                              std::size_t occurrence = 0) {
  std::size_t found = text.find(marker);
  for (; occurrence > 0 && found != std::string_view::npos; --occurrence) {
    found = text.find(marker, found + marker.size());
  }
  if (found == std::string_view::npos) {
    return std::nullopt;
  }
  Place place{0, 0};
  const std::size_t start = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  for (std::size_t i = start; i < found; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\n') {
      ++place.line;
      place.column = 0;
    } else if ((byte & 0xC0) != 0x80) {
      place.column += byte >= 0xF0 ? 2 : 1;
    }
  }
  return place;
}

// A text of the CSS and the text of the source it must be mapped to; most are the same text.
struct Marker {
  Marker(const char* both) : generated(both), original(both) {}
  Marker(const char* generated, const char* original) : generated(generated), original(original) {}

  std::string_view generated;
  std::string_view original;
};

// Every marker is mapped from its place in the CSS back to its place in the source, in file 0,
// by the one segment at that place.
void expect_markers_mapped(std::string_view source, const Result& result,
                           const std::vector<Marker>& markers) {
  ASSERT_TRUE(result.css && result.map) << result.error;
  const std::vector<Decoded_Segment> segments =
      decode_mappings(json_member(*result.map, "mappings"));
  for (const Marker& marker : markers) {
    SCOPED_TRACE(std::string(marker.generated));
    const std::optional<Place> generated = place_of(*result.css, marker.generated);
    const std::optional<Place> original = place_of(source, marker.original);
    ASSERT_TRUE(generated && original);
    std::size_t mapped = 0;
    for (const Decoded_Segment& segment : segments) {
      if (segment.generated_line == generated->line &&
          segment.generated_column == generated->column) {
        EXPECT_EQ(segment.source_index, 0);
        EXPECT_EQ(segment.source_line, original->line);
        EXPECT_EQ(segment.source_column, original->column);
        ++mapped;
      }
    }
    EXPECT_EQ(mapped, 1u) << "mappings at " << generated->line << ":" << generated->column
                          << " in\n"
                          << *result.css;
  }
}

// A marker that stands several times, in the source and in the CSS: its nth place in the CSS
// maps to the place in the source that `sources[n]` counts (from 0), and to none of its other
// places there.
void expect_places_mapped(std::string_view source, const Result& result, std::string_view marker,
                          const std::vector<std::size_t>& sources) {
  ASSERT_TRUE(result.css && result.map) << result.error;
  const std::vector<Decoded_Segment> segments =
      decode_mappings(json_member(*result.map, "mappings"));
  const std::size_t source_places = *std::max_element(sources.begin(), sources.end()) + 1;
  for (std::size_t n = 0; n < sources.size(); ++n) {
    SCOPED_TRACE(std::string(marker) + " #" + std::to_string(n + 1));
    const std::optional<Place> generated = place_of(*result.css, marker, n);
    ASSERT_TRUE(generated) << *result.css;
    for (std::size_t other = 0; other < source_places; ++other) {
      const std::optional<Place> original = place_of(source, marker, other);
      ASSERT_TRUE(original);
      const bool mapped =
          std::any_of(segments.begin(), segments.end(), [&](const Decoded_Segment& segment) {
            return segment.generated_line == generated->line &&
                   segment.generated_column == generated->column &&
                   segment.source_line == original->line &&
                   segment.source_column == original->column;
          });
      EXPECT_EQ(mapped, other == sources[n]) << "to source place #" << other + 1 << " in\n"
                                             << *result.css;
    }
  }
}

Configure with_map(int32_t style) {
  return [style](Quor_Settings& settings) {
    quor_settings_set_output_style(&settings, style);
    quor_settings_set_source_map_file(&settings, "out.css.map");
  };
}

TEST(CompilePipeline, PlainCssCompilesInEveryStyle) {
  struct Case {
    int32_t style;
    const char* css;
  };
  const Case cases[] = {
      {STYLE_DEPTH_INDENTED, "a {\n  b: c; }\n\n@media print {\n  d {\n    e: f; } }\n"},
      {STYLE_BLOCK, "a {\n  b: c;\n}\n\n@media print {\n  d {\n    e: f;\n  }\n}\n"},
      {STYLE_ONE_LINE, "a { b: c; }\n\n@media print { d { e: f; } }\n"},
      {STYLE_MINIFIED, "a{b:c}@media print{d{e:f}}\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    const Result result =
        compile_data("a { b: c; }\n@media print { d { e: f } }", in_style(c.style));
    EXPECT_EQ(result.status, STATUS_OK) << result.error;
    EXPECT_EQ(result.css, c.css);
    EXPECT_EQ(result.map, std::nullopt);
  }
}

// Nesting checks, restructuring and placeholder removal run on the parsed tree.
TEST(CompilePipeline, TheStagesAfterParsingRunInOrder) {
  struct Case {
    const char* source;
    const char* css;
    const char* error;
  };
  const Case cases[] = {
      {"@return 1;", nullptr, "Error: @return may only be used within a function."},
      {"a { @media print { b: c; } }", "@media print {\n  a {\n    b: c; } }\n", nullptr},
      {"%p { a: b; }\n.x, %q { c: d; }", ".x {\n  c: d; }\n", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const Result result = compile_data(c.source);
    if (c.css != nullptr) {
      EXPECT_EQ(result.css, c.css) << result.error;
    } else {
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.error.substr(0, std::string_view(c.error).size()), c.error);
    }
  }
}

TEST(CompilePipeline, AnEmptySheetGivesAnEmptyTextInEveryStyle) {
  for (const int32_t style : sheet_styles) {
    SCOPED_TRACE(style);
    EXPECT_EQ(compile_data(" \n", in_style(style)).css, "");
    EXPECT_EQ(compile_data("a { }\n/* \xC3\xA9 */", in_style(style)).css,
              style == STYLE_MINIFIED ? "" : "@charset \"UTF-8\";\n/* \xC3\xA9 */\n");
  }
}

TEST(CompilePipeline, TheClosingCommentOmitBeatsEmbedBeatsMapFile) {
  struct Case {
    const char* name;
    bool omit;
    bool embed;
    const char* map_file;
    const char* comment_start;
    bool has_map;
  };
  const Case cases[] = {
      {"nothing set", false, false, nullptr, nullptr, false},
      {"a map file", false, false, "out.css.map", "\n/*# sourceMappingURL=out.css.map */", true},
      {"embedded only", false, true, nullptr,
       "\n/*# sourceMappingURL=data:application/json;base64,", false},
      {"embedded and a map file", false, true, "out.css.map",
       "\n/*# sourceMappingURL=data:application/json;base64,", true},
      {"omitted with both", true, true, "out.css.map", nullptr, true},
      {"omitted with a map file", true, false, "out.css.map", nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result result = compile_data("a { b: c; }", [&](Quor_Settings& settings) {
      quor_settings_set_omit_source_map_url(&settings, c.omit);
      quor_settings_set_source_map_embed(&settings, c.embed);
      quor_settings_set_source_map_file(&settings, c.map_file);
    });
    ASSERT_TRUE(result.css) << result.error;
    const std::string sheet = "a {\n  b: c; }\n";
    ASSERT_EQ(result.css->substr(0, sheet.size()), sheet);
    const std::string rest = result.css->substr(sheet.size());
    if (c.comment_start == nullptr) {
      EXPECT_EQ(rest, "");
    } else {
      EXPECT_EQ(rest.substr(0, std::string_view(c.comment_start).size()), c.comment_start);
      EXPECT_EQ(rest.substr(rest.size() - 3), " */");
    }
    EXPECT_EQ(result.map.has_value(), c.has_map);
  }
}

TEST(CompilePipeline, TheEmbeddedMapIsTheMapJsonInBase64) {
  const Result result = compile_data("a { b: c; }", [](Quor_Settings& settings) {
    quor_settings_set_source_map_embed(&settings, true);
    quor_settings_set_source_map_file(&settings, "out.css.map");
  });
  ASSERT_TRUE(result.css && result.map) << result.error;
  const std::string lead = "/*# sourceMappingURL=data:application/json;base64,";
  const std::size_t start = result.css->find(lead) + lead.size();
  const std::size_t end = result.css->rfind(" */");
  EXPECT_EQ(base64_decoded(result.css->substr(start, end - start)), *result.map);
}

TEST(CompilePipeline, TheMapFileIsLinkedRelativeToTheOutputFile) {
  struct Case {
    const char* output_path;
    const char* map_file;
    const char* comment;
  };
  const Case cases[] = {
      {"out.css", "map/out.css.map", "/*# sourceMappingURL=map/out.css.map */"},
      {"css/out.css", "maps/out.css.map", "/*# sourceMappingURL=../maps/out.css.map */"},
      {"css/out.css", "css/out.css.map", "/*# sourceMappingURL=out.css.map */"},
      // The link is a URL, whose "*" cannot end the comment.
      {"out.css", "x*/ .evil{color:red} /*.map",
       "/*# sourceMappingURL=x%2A/%20.evil%7Bcolor:red%7D%20/%2A.map */"},
      {"x*/out.css", "x*/out.css.map", "/*# sourceMappingURL=out.css.map */"},
      {"out.css", "100%/caf\xC3\xA9 #1?.map",
       "/*# sourceMappingURL=100%25/caf%C3%A9%20%231%3F.map */"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map_file);
    const Result result = compile_data("a { b: c; }", [&](Quor_Settings& settings) {
      quor_settings_set_output_path(&settings, c.output_path);
      quor_settings_set_source_map_file(&settings, c.map_file);
    });
    ASSERT_TRUE(result.css) << result.error;
    EXPECT_EQ(*result.css, std::string("a {\n  b: c; }\n\n") + c.comment);
  }
}

TEST(CompilePipeline, TheMapJsonNamesTheFilesRelativeToTheMap) {
  Temp_Directory directory;
  const Current_Directory inside(directory.path());
  directory.write("src/in.prux", "a { b: c; }\n");
  directory.write("src/_part.prux", "d { e: f; }\n");
  const std::string source = "@import \"part\";\na { b: c; }\n";
  directory.write("src/main.prux", source);
  const Result result = compile_file("src/main.prux", [](Quor_Settings& settings) {
    quor_settings_set_output_path(&settings, "out/main.css");
    quor_settings_set_source_map_file(&settings, "maps/main.css.map");
  });
  ASSERT_TRUE(result.map) << result.error;
  EXPECT_EQ(json_member(*result.map, "file"), "../out/main.css");
  EXPECT_NE(
      result.map->find("\"sources\": [\n\t\t\"../src/main.prux\",\n\t\t\"../src/_part.prux\"\n\t]"),
      std::string::npos)
      << *result.map;
  EXPECT_EQ(result.map->find("sourceRoot"), std::string::npos);
  EXPECT_EQ(result.map->find("sourcesContent"), std::string::npos);
}

// A map embedded without a map file is read against the CSS's own location: its paths are
// relative to the output file's directory, as those of a map file beside the CSS.
TEST(CompilePipeline, AnEmbeddedMapWithoutAMapFileNamesTheFilesRelativeToTheOutput) {
  Temp_Directory directory;
  const Current_Directory inside(directory.path());
  directory.write("src/_part.prux", "d { e: f; }\n");
  directory.write("src/main.prux", "@import \"part\";\na { b: c; }\n");
  for (const char* map_file : {static_cast<const char*>(nullptr), "css/out.css.map"}) {
    SCOPED_TRACE(map_file == nullptr ? "embedded only" : map_file);
    const Result result = compile_file("src/main.prux", [&](Quor_Settings& settings) {
      quor_settings_set_output_path(&settings, "css/out.css");
      quor_settings_set_source_map_embed(&settings, true);
      quor_settings_set_source_map_file(&settings, map_file);
    });
    ASSERT_TRUE(result.css) << result.error;
    const std::string lead = "/*# sourceMappingURL=data:application/json;base64,";
    const std::size_t start = result.css->find(lead) + lead.size();
    const std::string map =
        base64_decoded(result.css->substr(start, result.css->rfind(" */") - start));
    EXPECT_EQ(json_member(map, "file"), "out.css");
    EXPECT_NE(map.find("\"sources\": [\n\t\t\"../src/main.prux\",\n\t\t\"../src/_part.prux\"\n\t]"),
              std::string::npos)
        << map;
  }
}

// The map shows an indented-syntax file as its author wrote it: "sourcesContent" holds the file
// as read, and places on lines that the converter rewrote lead to their written columns.
TEST(CompilePipeline, AnIndentedSyntaxFileIsMappedAsWritten) {
  Temp_Directory directory;
  const Current_Directory inside(directory.path());
  const std::string source = "=box($pad)\n  padding: $pad\n.a\n  +box(4px)\n"
                             "  :color red\n  @include box(\xE2\x86\x92 5px)\n";
  directory.write("main.quor", source);
  for (const int32_t style : sheet_styles) {
    SCOPED_TRACE(style);
    const Result result = compile_file("main.quor", [&](Quor_Settings& settings) {
      with_map(style)(settings);
      quor_settings_set_source_map_contents(&settings, true);
    });
    expect_markers_mapped(source, result, {".a", "padding", "4px", "color", "red", "5px"});
    ASSERT_TRUE(result.map);
    EXPECT_NE(result.map->find("\"sourcesContent\": [\n\t\t\"=box($pad)\\n  padding: $pad\\n"
                               ".a\\n  +box(4px)\\n  :color red\\n"),
              std::string::npos)
        << *result.map;
  }
}

TEST(CompilePipeline, SourceCommentsNameTheFileRelativeToTheCurrentDirectory) {
  Temp_Directory directory;
  const Current_Directory inside(directory.path());
  directory.write("src/in.prux", "a { b: c; }\n\nd { e: f; }\n");
  const Result result = compile_file(directory.path() + "src/in.prux", [](Quor_Settings& settings) {
    quor_settings_set_source_comments(&settings, true);
  });
  EXPECT_EQ(result.css, "/* line 1, src/in.prux */\na {\n  b: c; }\n\n"
                        "/* line 3, src/in.prux */\nd {\n  e: f; }\n")
      << result.error;
}

TEST(CompilePipeline, AFileNameCannotEndItsSourceComment) {
  Temp_Directory directory;
  const Current_Directory inside(directory.path());
  directory.write("x*/ .evil{color:red} /*/in.prux", "a { b: c; }\n");
  const Result result =
      compile_file("x*/ .evil{color:red} /*/in.prux", [](Quor_Settings& settings) {
        quor_settings_set_source_comments(&settings, true);
      });
  EXPECT_EQ(result.css, "/* line 1, x*\\/ .evil{color:red} /*\\/in.prux */\na {\n  b: c; }\n")
      << result.error;
}

TEST(CompilePipeline, TheMapJsonHonoursRootContentsAndFileUrls) {
  const Result result = compile_data("a { b: c; }", [](Quor_Settings& settings) {
    quor_settings_set_input_path(&settings, "in.prux");
    quor_settings_set_source_map_file(&settings, "in.css.map");
    quor_settings_set_source_map_root(&settings, "/assets");
    quor_settings_set_source_map_contents(&settings, true);
    quor_settings_set_source_map_file_urls(&settings, true);
  });
  ASSERT_TRUE(result.map) << result.error;
  EXPECT_EQ(json_member(*result.map, "sourceRoot"), "/assets");
  const std::string url = "file://" + current_directory() + "in.prux";
  EXPECT_NE(result.map->find("\"sources\": [\n\t\t\"" + url + "\"\n\t]"), std::string::npos)
      << *result.map;
  EXPECT_NE(result.map->find("\"sourcesContent\": [\n\t\t\"a { b: c; }\"\n\t]"), std::string::npos)
      << *result.map;
  EXPECT_EQ(result.map->find("\"version\": 3"), result.map->find("\"version\""));
}

// Markers map back to their places in every style. A rule maps to its own selector: not to the
// end of the block before it (which ends at the same column in the minified style), not to the
// parent's selector that its first token comes from, and from its first column also when that is
// a "["; an attribute selector maps from its "[", an at-rule from its keyword. Source and
// generated columns count UTF-16 code units: a character before a token on its line is one
// column, or two above U+FFFF, however many bytes it takes.
TEST(CompilePipeline, MarkersMapBackToTheirSourcePlaces) {
  struct Case {
    const char* name;
    std::string source;
    std::vector<Marker> markers;
  };
  const Case cases[] = {
      {"rules and declarations",
       "marker-rule {\n  marker-one: marker-value;\n}\n\n@media print {\n  .marker-nested   {\n"
       "    marker-two: 1px;   marker-three: 2px; } }\n",
       {"marker-rule", "marker-one", "marker-value", ".marker-nested", "marker-two", "1px",
        "marker-three"}},
      {"where rules and at-rules begin",
       ".x { top: 0; }\n.z { left: 0; }\n@mixin h { &:hover { x: y; } }\n.a { @include h; }\n"
       "[hidden] { display: none; }\n.p > [data-x] { y: z; }\n"
       ".s {\n  @supports (position: sticky) { top: 1px; }\n}\n"
       ".m { @media print { bottom: 0; } }\n",
       {".x",
        ".z",
        {".a:hover", "&:hover"},
        "[hidden]",
        "[data-x]",
        "@supports",
        {".s", ".s {"},
        "1px",
        "@media",
        {".m", ".m {"}}},
      {"non-ASCII text before tokens",
       ".b { content: \"\xE2\x86\x92\"; margin: 0; }\n"
       ".c { content: \"\xF0\x9F\x98\x80 \xC3\xA9\"; padding: 1px; }\n"
       ".\xE2\x86\x92 .d { border: 2px; }\n",
       {".b", "margin", ".c", "padding", "1px", ".d", "border", "2px"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const int32_t style : sheet_styles) {
      SCOPED_TRACE(style);
      expect_markers_mapped(c.source, compile_data(c.source, with_map(style)), c.markers);
    }
  }
}

// With an "@extend" in the sheet, a rule whose selectors are written like those of an earlier
// rule still maps to its own line, whether its line breaks differ from the earlier rule's or
// not; and so does what an extension takes from a rule, where two rules extend alike.
TEST(CompilePipeline, ARuleMapsToItsOwnSelectorsAfterOneWrittenAlike) {
  const std::string source = ".marker-a,\n.marker-b { x: y; }\n.marker-a, .marker-b { z: w; }\n"
                             ".marker-a, .marker-b { v: u; }\n.c { @extend .d; }\n.d { e: f; }\n"
                             ".p .b:marker-h { x: 1; }\n.q .b:marker-h { x: 2; }\n"
                             ".e { @extend .b; }\n";
  for (const int32_t style : sheet_styles) {
    SCOPED_TRACE(style);
    const Result result = compile_data(source, with_map(style));
    expect_places_mapped(source, result, ".marker-a", {0, 1, 2});
    expect_places_mapped(source, result, ".marker-b", {0, 1, 2});
    // ".p .b:marker-h, .p .e:marker-h" and the same for ".q".
    expect_places_mapped(source, result, ":marker-h", {0, 0, 1, 1});
  }
}

TEST(CompilePipeline, TheCharsetLineMovesTheMappingsDownAndTheByteOrderMarkDoesNot) {
  const std::string source = "marker-rule {\n  marker-one: \"\xC3\xA9t\xC3\xA9\";\n"
                             "  marker-two: x; }\n";
  for (const int32_t style : sheet_styles) {
    SCOPED_TRACE(style);
    const Result result = compile_data(source, with_map(style));
    ASSERT_TRUE(result.css) << result.error;
    EXPECT_EQ(
        result.css->rfind(style == STYLE_MINIFIED ? "\xEF\xBB\xBF" : "@charset \"UTF-8\";\n", 0),
        0u);
    expect_markers_mapped(source, result, {"marker-rule", "marker-one", "marker-two"});
  }
}

TEST(CompilePipeline, EveryLineBreakUsesTheLinefeedText) {
  const Result result =
      compile_data("a { b: c; }\nd { e: \"\xC3\xA9\"; }", [](Quor_Settings& settings) {
        quor_settings_set_linefeed(&settings, "\r\n");
        quor_settings_set_source_map_file(&settings, "out.css.map");
      });
  ASSERT_TRUE(result.css) << result.error;
  EXPECT_EQ(*result.css,
            "@charset \"UTF-8\";\r\na {\r\n  b: c; }\r\n\r\nd {\r\n  e: \"\xC3\xA9\"; }\r\n"
            "\r\n/*# sourceMappingURL=out.css.map */");
}

// Compiles run on thread-pool threads: neither a long sheet nor blocks nested about as deep as
// the parser allows may run their stack out.
TEST(CompilePipeline, LongAndDeepSheetsCompileOnASmallStack) {
  const std::size_t rules = 100000;
  // Each level is two blocks, so the parser's nesting limit lets about 250 of them pass.
  const std::size_t depth = 240;
  Result flat;
  Result deep;
  Testing::run_with_stack(Testing::thread_pool_stack, [&] {
    flat = compile_data(Testing::repeated("a{b:c}", rules), in_style(STYLE_MINIFIED));
    deep = compile_data(Testing::repeated("@media print {@foo {", depth) + "a{b:c}" +
                            Testing::repeated("}}", depth),
                        in_style(STYLE_MINIFIED));
  });
  ASSERT_TRUE(flat.css) << flat.error;
  EXPECT_EQ(*flat.css, Testing::repeated("a{b:c}", rules) + "\n");
  ASSERT_TRUE(deep.css) << deep.error;
  EXPECT_EQ(*deep.css, Testing::repeated("@media print{@foo{", depth) + "a{b:c}" +
                           Testing::repeated("}}", depth) + "\n");
}

// Source comments and error messages name the file of every rule, also of imported ones, when
// compiles run side by side on many threads: each compile finds its own files.
TEST(CompilePipeline, CompilesOnManyThreadsNameTheirOwnFiles) {
  Temp_Directory directory;
  const Current_Directory inside(directory.path());
  constexpr int compiles = 8;
  for (int i = 0; i < compiles; ++i) {
    const std::string n = std::to_string(i);
    directory.write("part" + n + ".prux",
                    "p" + n + " { q: r; }\n@mixin fail { @error 'no " + n + "'; }\n");
    directory.write("in" + n + ".prux", "@import 'part" + n + "';\na" + n + " { b: c; }\n");
    directory.write("bad" + n + ".prux", "@import 'part" + n + "';\n\n.x { @include fail; }\n");
  }
  std::vector<Result> sheets(compiles);
  std::vector<Result> errors(compiles);
  std::vector<std::thread> threads;
  for (int i = 0; i < compiles; ++i) {
    threads.emplace_back([&, i] {
      const std::string n = std::to_string(i);
      sheets[i] = compile_file("in" + n + ".prux", [](Quor_Settings& settings) {
        quor_settings_set_source_comments(&settings, true);
      });
      errors[i] = compile_file("bad" + n + ".prux");
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  for (int i = 0; i < compiles; ++i) {
    const std::string n = std::to_string(i);
    SCOPED_TRACE(n);
    EXPECT_EQ(sheets[i].css, "/* line 1, part" + n + ".prux */\np" + n + " {\n  q: r; }\n\n" +
                                 "/* line 2, in" + n + ".prux */\na" + n + " {\n  b: c; }\n")
        << sheets[i].error;
    // The excerpt is read from the source of the failing rule, the imported file.
    const std::string error = "Error: no " + n + "\n        on line 2 of part" + n +
                              ".prux, in mixin `fail`\n        from line 3 of bad" + n +
                              ".prux\n>> @mixin fail { @error 'no " + n + "'; }\n";
    EXPECT_EQ(errors[i].error.substr(0, error.size()), error);
  }
}

// A custom function that runs a compile of its own while the outer compile evaluates: the outer
// rules around the call keep their files and lines, and the inner compile its own.
Quor_Value* inner_compile(const Quor_Value*, Quor_Function_Hook*, Quor_Run_State*) {
  const Result inner = compile_file("other.prux", [](Quor_Settings& settings) {
    quor_settings_set_source_comments(&settings, true);
    quor_settings_set_output_style(&settings, STYLE_MINIFIED);
  });
  return quor_new_string(inner.css ? inner.css->c_str() : inner.error.c_str());
}

TEST(CompilePipeline, ACompileInsideACustomFunctionLeavesTheOuterFilesAlone) {
  Temp_Directory directory;
  const Current_Directory inside(directory.path());
  directory.write("other.prux", "@import 'other-part';\n\n\no { p: q; }\n");
  directory.write("other-part.prux", "\nop { p: q; }\n");
  directory.write("part.prux", "p { q: r; }\n");
  directory.write("in.prux", "@import 'part';\na { b: inner(); }\nd { e: f; }\n");
  const Result result = compile_file("in.prux", [](Quor_Settings& settings) {
    quor_settings_set_source_comments(&settings, true);
    auto** hooks = static_cast<Quor_Function_Hook**>(std::calloc(2, sizeof(Quor_Function_Hook*)));
    hooks[0] = quor_new_function_hook("inner()", inner_compile, nullptr);
    quor_settings_set_function_hooks(&settings, hooks);
  });
  EXPECT_EQ(result.css, "/* line 1, part.prux */\np {\n  q: r; }\n\n"
                        "/* line 2, in.prux */\na {\n  b: /* line 2, other-part.prux */op{p:q}"
                        "/* line 4, other.prux */o{p:q} ; }\n\n"
                        "/* line 3, in.prux */\nd {\n  e: f; }\n")
      << result.error;
}

} // namespace
} // namespace Quor
