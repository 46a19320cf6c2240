// Tests of the source-map builder: its segments, deltas, shifts and the JSON it writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <utf8.h>

#include "output/source_map.hpp"
#include "vlq_decode.hpp"

namespace Quor {
namespace {

using Testing::decode_mappings;
using Testing::Decoded_Segment;

// Source maps are built by hand here and checked at three stages: the segments a builder records,
// the string encode_segments makes of them, and the JSON of to_json. mark_node_start and
// mark_node_end tie the current generated position to a source place, and advance moves that
// position over written text, so the order of these calls decides the generated columns. range_at
// makes the source places. places_of and as_decoded bring recorded and decoded segments into
// comparable forms, so that one expected list can check both.
Source_Range range_at(std::uint32_t line, std::uint32_t column, std::uint32_t file,
                      Line_Column extent = Line_Column()) {
  return Source_Range("in.prux", "", Source_Point(line, column, file), extent);
}

// (generated line, generated column, source index, source line, source column)
using Place = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>;

// Copies the segments into tuples, which compare with ==, so a test can check a whole list, its
// order included, in one expectation.
std::vector<Place> places_of(const Source_Map_Builder& builder) {
  std::vector<Place> places;
  for (const Map_Segment& s : builder.mappings()) {
    places.emplace_back(s.generated_line, s.generated_column, s.source_index, s.source_line,
                        s.source_column);
  }
  return places;
}

// Relies on Decoded_Segment taking its fields in the same order as Place.
std::vector<Decoded_Segment> as_decoded(const std::vector<Place>& places) {
  std::vector<Decoded_Segment> segments;
  for (const auto& [gl, gc, index, sl, sc] : places) {
    segments.push_back({gl, gc, index, sl, sc});
  }
  return segments;
}

// A new builder can be encoded at once: without segments the result is an empty string, not an
// error.
TEST(SourceMapBuilder, StartsEmptyForStdin) {
  const Source_Map_Builder builder;
  EXPECT_EQ(builder.file, "stdin");
  EXPECT_TRUE(builder.mappings().empty());
  EXPECT_EQ(builder.generated_position().line, 0u);
  EXPECT_EQ(builder.generated_position().column, 0u);
  EXPECT_EQ(builder.encode_segments(), "");
}

TEST(SourceMapBuilder, EncodesSegmentsAsDeltas) {
  Source_Map_Builder builder;
  builder.mark_node_start(range_at(0, 0, 0));
  builder.advance("a {b");
  builder.mark_node_start(range_at(1, 2, 0));
  // The four fields are generated column, source index, source line and source column, each as the
  // difference from the segment before. The second segment differs by 4, 0, 1 and 2; VLQ keeps the
  // lowest bit for the sign, which makes 8, 0, 2 and 4, in Base64 "I", "A", "C" and "E".
  EXPECT_EQ(builder.encode_segments(), "AAAA,IACE");
}

TEST(SourceMapBuilder, StepsOverGeneratedLinesWithSemicolons) {
  Source_Map_Builder builder;
  builder.advance("\n\n  ");
  builder.mark_node_start(range_at(0, 0, 0));
  // One ";" for each line passed, even though no segment stands on those lines; the two blanks
  // then give column 2, written as "E".
  EXPECT_EQ(builder.encode_segments(), ";;EAAA");
}

// The generated column restarts at every line while the source fields run on, also backwards
// (a later rule may come from an earlier line or another file). Generated columns count UTF-16
// code units ("€" and "é" one each), and of two starts at one position the later stands.
TEST(SourceMapBuilder, MappingsDecodeToTheMarkedPlaces) {
  Source_Map_Builder builder;
  builder.mark_node_start(range_at(4, 2, 0));
  builder.advance("a");
  // The end lies one column after the start at (4, 2), hence (4, 3) in the expected list.
  builder.mark_node_end(range_at(4, 2, 0, Line_Column(0, 1)));
  builder.advance(" {\n  b: c;\n");
  builder.mark_node_start(range_at(1, 7, 1));
  // Six bytes but three code units, so the end mark below lands in generated column 3.
  builder.advance("\xE2\x82\xAC\xC3\xA9x");
  builder.mark_node_end(range_at(1, 7, 1, Line_Column(2, 3)));
  builder.advance("\n\n\n");
  builder.mark_node_start(range_at(0, 0, 0));
  builder.mark_node_start(range_at(300, 1000, 2));

  const std::vector<Place> expected = {
      {0, 0, 0, 4, 2}, {0, 1, 0, 4, 3}, {2, 0, 1, 1, 7}, {2, 3, 1, 3, 3}, {5, 0, 2, 300, 1000},
  };
  EXPECT_EQ(places_of(builder), expected);
  // The round trip covers differences that the short literals above do not: the source line goes
  // back from 4 to 1, which is -3, and the source column rises from 3 to 1000, which takes three
  // Base64 digits.
  EXPECT_EQ(decode_mappings(builder.encode_segments()), as_decoded(expected));
}

TEST(SourceMapBuilder, EndMarkAddsTheExtent) {
  struct Case {
    Line_Column extent;
    Place expected;
  };
  // With no line in the extent, the columns add up: 9 + 4 = 13. With lines, the extent's column
  // counts from the start of its last line, so (5, 9) and (2, 1) give (7, 1).
  const Case cases[] = {
      {Line_Column(0, 0), {0, 0, 3, 5, 9}},
      {Line_Column(0, 4), {0, 0, 3, 5, 13}},
      {Line_Column(2, 1), {0, 0, 3, 7, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.extent.line) + ":" + std::to_string(c.extent.column));
    Source_Map_Builder builder;
    builder.mark_node_end(range_at(5, 9, 3, c.extent));
    EXPECT_EQ(places_of(builder), std::vector<Place>{c.expected});
  }
}

// No entry of "sources" could stand for such a range.
TEST(SourceMapBuilder, RangesOfNoLoadedSourceAreNotMapped) {
  Source_Map_Builder builder;
  builder.mark_node_start(range_at(1, 1, Source_Point::none));
  builder.mark_node_end(range_at(1, 1, Source_Point::none, Line_Column(0, 2)));
  EXPECT_TRUE(builder.mappings().empty());
}

TEST(SourceMapBuilder, ShiftMovesLineZeroSidewaysAndEverythingDown) {
  Source_Map_Builder builder;
  builder.advance("ab");
  builder.mark_node_start(range_at(0, 0, 0));
  builder.advance("\ncd");
  builder.mark_node_start(range_at(1, 0, 0));

  // Each shift works on its own copy, so all three start from segments at (0, 2) and (1, 2) and a
  // position of (1, 2).
  Source_Map_Builder same_line = builder;
  same_line.shift_by(Line_Column(0, 3));
  EXPECT_EQ(places_of(same_line), (std::vector<Place>{{0, 5, 0, 0, 0}, {1, 2, 0, 1, 0}}));
  EXPECT_EQ(same_line.generated_position().column, 2u);

  Source_Map_Builder new_lines = builder;
  new_lines.shift_by(Line_Column(2, 4));
  EXPECT_EQ(places_of(new_lines), (std::vector<Place>{{2, 6, 0, 0, 0}, {3, 2, 0, 1, 0}}));
  EXPECT_EQ(new_lines.generated_position().line, 3u);
  EXPECT_EQ(new_lines.generated_position().column, 2u);

  Source_Map_Builder unmoved = builder;
  unmoved.shift_by(Line_Column(0, 0));
  EXPECT_EQ(places_of(unmoved), places_of(builder));
}

TEST(SourceMapBuilder, PrependPutsTheFrontMappingsFirst) {
  Source_Map_Builder front;
  front.mark_node_start(range_at(9, 0, 1));
  front.advance("x;\n");

  Source_Map_Builder builder;
  builder.mark_node_start(range_at(0, 0, 0));
  builder.advance("a");
  // The extent must describe the text the front has advanced over: "x;\n" is one line and no
  // columns. The front's segment stays at (0, 0), and the builder's own segment and position move
  // down a line.
  builder.prepend(front, Line_Column(1, 0));
  EXPECT_EQ(places_of(builder), (std::vector<Place>{{0, 0, 1, 9, 0}, {1, 0, 0, 0, 0}}));
  EXPECT_EQ(builder.generated_position().line, 1u);
  EXPECT_EQ(builder.generated_position().column, 1u);
}

// The front's mappings must lie within the text put in front; the builder is unchanged after.
TEST(SourceMapBuilder, PrependRefusesMappingsBeyondTheFrontText) {
  struct Case {
    const char* mapped_text;
    Line_Column front_extent;
    const char* message;
  };
  const Case cases[] = {
      {"ab\n", Line_Column(0, 5), "prepend sourcemap has illegal line"},
      {"abc", Line_Column(0, 2), "prepend sourcemap has illegal column"},
      {"\nabc", Line_Column(1, 2), "prepend sourcemap has illegal column"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Source_Map_Builder front;
    front.advance(c.mapped_text);
    front.mark_node_start(range_at(0, 0, 1));

    Source_Map_Builder builder;
    // Gives the builder a position and a segment of its own, so that a shift made before the
    // refusal would show in the checks below.
    builder.advance("x");
    builder.mark_node_start(range_at(3, 3, 0));
    const std::vector<Place> before = places_of(builder);
    try {
      builder.prepend(front, c.front_extent);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
    EXPECT_EQ(places_of(builder), before);
    EXPECT_EQ(builder.generated_position().column, 1u);
  }
}

// The entries of source_indexes are positions in this list. Of each source, the first text is what
// relative URLs print, the second is the path behind file URLs and the third is the embedded
// content.
const std::vector<Map_Source> two_sources = {
    {"../src/a.prux", "/proj/src/a.prux", "a {\n  b: c;\n}\n"},
    {"../src/b.prux", "/proj/src/b.prux", "@import 'a';\n"},
};

// Marks source 0 at generated column 0 and source 1 at column 1, both at the start of the source.
// The second segment therefore differs by 1 in generated column and source index, which gives
// "AAAA,CCAA".
Source_Map_Builder two_source_builder() {
  Source_Map_Builder builder;
  builder.source_indexes = {0, 1};
  builder.file = "a.css";
  builder.mark_node_start(range_at(0, 0, 0));
  builder.advance("a");
  builder.mark_node_start(range_at(0, 0, 1));
  return builder;
}

TEST(SourceMapJson, WritesTheVersionThreeMembersInOrder) {
  const Source_Map_Settings settings{"", Source_Urls::Relative, Source_Contents::Omit, "/proj/"};
  // The layout is compared to the byte: tabs, the order of the members, and no line break after
  // the closing brace. With contents omitted there is no "sourcesContent" member.
  EXPECT_EQ(two_source_builder().to_json(settings, two_sources), "{\n"
                                                                 "\t\"version\": 3,\n"
                                                                 "\t\"file\": \"a.css\",\n"
                                                                 "\t\"sources\": [\n"
                                                                 "\t\t\"../src/a.prux\",\n"
                                                                 "\t\t\"../src/b.prux\"\n"
                                                                 "\t],\n"
                                                                 "\t\"names\": [],\n"
                                                                 "\t\"mappings\": \"AAAA,CCAA\"\n"
                                                                 "}");
}

TEST(SourceMapJson, WritesRootAndContentsWhenSet) {
  Source_Map_Builder builder = two_source_builder();
  // Reversing the indexes reorders "sources" and "sourcesContent" together, as readers pair the
  // two by position. The mappings stay the same, since segments hold positions in the written
  // list.
  builder.source_indexes = {1, 0};
  const Source_Map_Settings settings{"maps/", Source_Urls::Relative, Source_Contents::Embed,
                                     "/proj/"};
  EXPECT_EQ(builder.to_json(settings, two_sources), "{\n"
                                                    "\t\"version\": 3,\n"
                                                    "\t\"file\": \"a.css\",\n"
                                                    "\t\"sourceRoot\": \"maps/\",\n"
                                                    "\t\"sources\": [\n"
                                                    "\t\t\"../src/b.prux\",\n"
                                                    "\t\t\"../src/a.prux\"\n"
                                                    "\t],\n"
                                                    "\t\"sourcesContent\": [\n"
                                                    "\t\t\"@import 'a';\\n\",\n"
                                                    "\t\t\"a {\\n  b: c;\\n}\\n\"\n"
                                                    "\t],\n"
                                                    "\t\"names\": [],\n"
                                                    "\t\"mappings\": \"AAAA,CCAA\"\n"
                                                    "}");
}

// Embedding is asked for, yet with no source listed the whole "sourcesContent" member is missing,
// while "sources" is still written as an empty list.
TEST(SourceMapJson, LeavesContentsOutWithoutListedSources) {
  Source_Map_Builder builder;
  const Source_Map_Settings settings{"", Source_Urls::Relative, Source_Contents::Embed, "/proj/"};
  EXPECT_EQ(builder.to_json(settings, two_sources), "{\n"
                                                    "\t\"version\": 3,\n"
                                                    "\t\"file\": \"stdin\",\n"
                                                    "\t\"sources\": [],\n"
                                                    "\t\"names\": [],\n"
                                                    "\t\"mappings\": \"\"\n"
                                                    "}");
}

// RFC 8089: "file://" before a path that starts with '/', "file:///" before a drive letter.
// The URL names the loaded file itself, wherever the map file lies.
TEST(SourceMapJson, ListsFileUrlsOfTheAbsolutePaths) {
  struct Case {
    const char* absolute_path;
    const char* expected;
  };
  // Besides the two forms of absolute path, the cases cover backslashes, which become slashes, a
  // "." segment, which is dropped, and the bare name "stdin", which is joined to the directory
  // "/work/" from the settings.
  const Case cases[] = {
      {"/proj/src/a.prux", "file:///proj/src/a.prux"}, {"C:/proj/a.prux", "file:///C:/proj/a.prux"},
      {"C:\\proj\\a.prux", "file:///C:/proj/a.prux"},  {"stdin", "file:///work/stdin"},
      {"/proj/./a.prux", "file:///proj/a.prux"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.absolute_path);
    Source_Map_Builder builder;
    builder.source_indexes = {0};
    const Source_Map_Settings settings{"", Source_Urls::File, Source_Contents::Omit, "/work/"};
    // The relative name differs from each absolute path, so a URL made from the wrong one of the
    // two would fail the search below.
    const std::string json =
        builder.to_json(settings, {{"../elsewhere.prux", c.absolute_path, ""}});
    EXPECT_NE(json.find("\"sources\": [\n\t\t\"" + std::string(c.expected) + "\"\n\t]"),
              std::string::npos)
        << json;
  }
}

// Needs a JSON text that holds the member. Reading up to the next quote mark is enough, because
// mappings consist of Base64 digits, "," and ";" and so never hold an escaped quote.
std::string mappings_of(const std::string& json) {
  const std::string lead = "\"mappings\": \"";
  const std::size_t begin = json.find(lead) + lead.size();
  return json.substr(begin, json.find('"', begin) - begin);
}

// Source columns are recorded as the parser counts them and written as the UTF-16 code units of
// the source line as written: "→" is two parser columns and one code unit, "😀" three and two.
// A converted source's columns lead back into the written lines, and "sourcesContent" holds the
// written text.
TEST(SourceMapJson, SourceColumnsCountUtf16CodeUnitsOfTheWrittenLines) {
  Column_Map columns;
  // Line 1 as "  @include box(4px)" converted from "  +box(4px)".
  columns.add_piece(1, 2, 2, Piece_Kind::Inserted);
  // "box" stands in column 11 of the converted line and in column 3 of the written one, right
  // after the "+".
  columns.add_piece(1, 11, 3, Piece_Kind::Moved);
  const std::vector<Map_Source> sources = {
      {"a.prux", "/a.prux", "a { b: \"\xE2\x86\x92\xF0\x9F\x98\x80\"; c: d; }"},
      {"b.quor", "/b.quor", ".a\n  +box(4px)\n", ".a {\n  @include box(4px); }\n", &columns},
  };
  Source_Map_Builder builder;
  builder.source_indexes = {0, 1};
  // Column 16 is the "c" as the parser counts it. The arrow and the emoji take five parser columns
  // but three code units, so the map must say 14.
  builder.mark_node_start(range_at(0, 16, 0));
  builder.advance("x");
  // The "4" in the converted line, four columns into the moved piece; the same step from written
  // column 3 gives 7.
  builder.mark_node_start(range_at(1, 15, 1));
  builder.advance("x");
  // A place inside "@include", which the converter inserted, so it leads to the start of the piece
  // in the written line, column 2.
  builder.mark_node_start(range_at(1, 4, 1));
  const Source_Map_Settings settings{"", Source_Urls::Relative, Source_Contents::Embed, "/"};
  const std::string json = builder.to_json(settings, sources);
  EXPECT_EQ(decode_mappings(mappings_of(json)),
            as_decoded({{0, 0, 0, 0, 14}, {0, 1, 1, 1, 7}, {0, 2, 1, 1, 2}}));
  EXPECT_NE(json.find("\t\t\".a\\n  +box(4px)\\n\"\n"), std::string::npos) << json;
  // The builder keeps the parser's columns.
  EXPECT_EQ(builder.mappings().front().source_column, 16u);
}

TEST(SourceMapJson, RefusesAnIndexWithoutSourceAndInvalidUtf8) {
  Source_Map_Builder builder;
  // With two sources the valid indexes are 0 and 1, so 2 is the first one past the end.
  builder.source_indexes = {2};
  const Source_Map_Settings relative{"", Source_Urls::Relative, Source_Contents::Omit, "/"};
  EXPECT_THROW(builder.to_json(relative, two_sources), std::out_of_range);

  // A valid index again, so that the next refusal can come only from the content.
  builder.source_indexes = {0};
  const Source_Map_Settings embed{"", Source_Urls::Relative, Source_Contents::Embed, "/"};
  // The byte C3 opens a two-byte sequence, but "(" is no continuation byte; embedding such content
  // throws and does not write broken JSON.
  EXPECT_THROW(builder.to_json(embed, {{"a.prux", "/a.prux", "\xC3("}}), utf8::invalid_utf8);
}

} // namespace
} // namespace Quor
