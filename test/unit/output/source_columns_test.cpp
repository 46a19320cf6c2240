// Tests of the columns a source map gives for parser places: UTF-16 code units of the line as
// written, through multi-byte characters, byte-order marks, line ends and a converter's map.
#include "output/source_columns.hpp"

#include <cstdint>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "base/position.hpp"
#include "base/utf8_text.hpp"
#include "parse/indent_converter.hpp"

namespace Quor {
namespace {

struct Place {
  std::uint32_t line;
  // Bytes from the line's first byte.
  std::size_t offset;
};

// Where `marker` first stands in `text`, by line feeds ("\r\n" and a lone "\r" too with
// Line_Ends::Any).
Place place_of(std::string_view text, std::string_view marker, Line_Ends ends) {
  const std::size_t found = text.find(marker);
  EXPECT_NE(found, std::string_view::npos) << marker;
  Place place{0, 0};
  for (std::size_t i = 0; i < found; ++i) {
    const bool cr_alone =
        text[i] == '\r' && ends == Line_Ends::Any && (i + 1 == text.size() || text[i + 1] != '\n');
    if (text[i] == '\n' || cr_alone) {
      ++place.line;
      place.offset = 0;
    } else {
      ++place.offset;
    }
  }
  return place;
}

// The parser's column of the marker: Line_Column's count of its line up to it, from after a
// byte-order mark.
std::uint32_t parser_column(std::string_view text, std::string_view marker) {
  const std::size_t found = text.find(marker);
  const std::size_t line_start = text.rfind('\n', found);
  std::size_t from = line_start == std::string_view::npos ? 0 : line_start + 1;
  if (from == 0 && text.substr(0, 3) == "\xEF\xBB\xBF") {
    from = 3;
  }
  return Line_Column::of_text(text.data() + from, text.data() + found).column;
}

// The marker's column as a JavaScript reader counts it: UTF-16 code units of its line before it,
// not counting a byte-order mark.
std::uint32_t utf16_column(std::string_view text, std::string_view marker, Line_Ends ends) {
  const Place place = place_of(text, marker, ends);
  const std::size_t found = text.find(marker);
  std::size_t from = found - place.offset;
  if (from == 0 && text.substr(0, 3) == "\xEF\xBB\xBF") {
    from = 3;
  }
  return static_cast<std::uint32_t>(utf8_to_wide(text.substr(from, found - from)).size());
}

TEST(SourceColumns, ParserColumnsBecomeUtf16ColumnsOfTheLine) {
  struct Case {
    std::string text;
    std::string marker;
  };
  const Case cases[] = {
      {"a { b: c; }", "c;"},
      // Two, three and four bytes: one, one and two code units; the parser counts one, two and
      // three columns.
      {"a { b: \"\xC3\xA9\"; c: d; }", "c:"},
      {"a { b: \"\xE2\x86\x92\"; c: d; }", "c:"},
      {"a { b: \"\xF0\x9F\x98\x80\"; c: d; }", "c:"},
      {"a { b: \"\xE2\x86\x92\xE2\x86\x92\xC3\xA9\xF0\x9F\x98\x80x\"; c: d; }", "c:"},
      {"\xE2\x86\x92", "\xE2\x86\x92"},
      {"x\xE2\x86\x92y", "y"},
      // Only the place's own line counts.
      {"a: \"\xE2\x86\x92\xE2\x86\x92\";\n.b { c: \"\xE2\x86\x92\"; d: e; }", "d:"},
      {"a: \"\xE2\x86\x92\";\n\nb", "b"},
      // A carriage return is a column of its line for the parser and for the reader.
      {"a\r\n\xE2\x86\x92 b\r\n", "b"},
      {"\xEF\xBB\xBF\xE2\x86\x92 b", "b"},
      {"\xEF\xBB\xBF"
       "b",
       "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Source_Columns columns(c.text, c.text, nullptr);
    const Place place = place_of(c.text, c.marker, Line_Ends::Line_Feed);
    EXPECT_EQ(columns.column_of(place.line, parser_column(c.text, c.marker)),
              utf16_column(c.text, c.marker, Line_Ends::Line_Feed));
  }
}

// Places the parser could not have made (past a line's end or the text's last line) stay in
// bounds: at most the line, or the column as it was.
TEST(SourceColumns, PlacesPastTheTextStayInBounds) {
  const std::string text = "\xE2\x86\x92\xE2\x86\x92\nab";
  const Source_Columns columns(text, text, nullptr);
  EXPECT_EQ(columns.column_of(0, 4), 2u);
  EXPECT_EQ(columns.column_of(0, 40), 3u);
  EXPECT_EQ(columns.column_of(1, 40), 2u);
  EXPECT_EQ(columns.column_of(7, 40), 40u);
}

// A converted source's places are those of the converted lines, turned into the written ones:
// the written column of what the converter moved, UTF-16 units of the written line.
TEST(SourceColumns, ConvertedPlacesStandInTheWrittenLines) {
  struct Case {
    std::string written;
    std::string marker;
  };
  const Case cases[] = {
      {".a\n  +box(\"\xE2\x86\x92\", 4px)\n", "4px"},
      {".a\n  +box(\"\xE2\x86\x92\", 4px)\n", "box"},
      {"=box($pad: \xE2\x86\x92)\n  p: $pad\n", "$pad:"},
      {".a\n  :color \xE2\x86\x92 red\n", "red"},
      {".a\n  :color \xE2\x86\x92 red\n", "color"},
      // The converter reads "\r\n" and a lone "\r" as line ends and writes line feeds.
      {"\xE2\x86\x92\r  b: \xE2\x86\x92 c\r.d\r\n  e: f", "f"},
      {"\xE2\x86\x92\r  b: \xE2\x86\x92 c\r.d\r\n  e: f", "c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    Column_Map map;
    const std::string parsed = convert_indented_text(c.written, map);
    const Source_Columns columns(c.written, parsed, &map);
    const Place place = place_of(c.written, c.marker, Line_Ends::Any);
    ASSERT_EQ(place_of(parsed, c.marker, Line_Ends::Line_Feed).line, place.line) << parsed;
    EXPECT_EQ(columns.column_of(place.line, parser_column(parsed, c.marker)),
              utf16_column(c.written, c.marker, Line_Ends::Any));
  }
}

// What the converter added stands at the start of the written line's text.
TEST(SourceColumns, ConvertedTextOfItsOwnStandsAtTheLinesText) {
  const std::string written = ".a\n  \xE2\x86\x92: x\n  +box\n";
  Column_Map map;
  const std::string parsed = convert_indented_text(written, map);
  ASSERT_EQ(parsed, ".a {\n  \xE2\x86\x92: x;\n  @include box; }\n");
  const Source_Columns columns(written, parsed, &map);
  // The " {" after ".a", the ";" after "x", "@include" in place of "+" and the ";" after "box";
  // "box" itself is written.
  EXPECT_EQ(columns.column_of(0, 3), 0u);
  EXPECT_EQ(columns.column_of(1, 7), 2u);
  EXPECT_EQ(columns.column_of(2, 4), 2u);
  EXPECT_EQ(columns.column_of(2, 14), 2u);
  EXPECT_EQ(columns.column_of(2, 12), 4u);
}

} // namespace
} // namespace Quor
