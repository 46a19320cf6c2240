// Tests of the writer state: layout per output style, scheduled white space and ";", and the
// generated positions of the source map.
#include "output/emitter.hpp"

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/flag_guard.hpp"

namespace Quor {
namespace {

Source_Range range_at(std::uint32_t line, std::uint32_t column,
                      Line_Column extent = Line_Column()) {
  return Source_Range("in.prux", "", Source_Point(line, column, 0), extent);
}

const Source_Range anywhere = range_at(0, 0);

// (generated line, generated column, source line, source column)
using Place = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>;

std::vector<Place> places_of(const Output_Text& output) {
  std::vector<Place> places;
  for (const Map_Segment& s : output.source_map.mappings()) {
    places.emplace_back(s.generated_line, s.generated_column, s.source_line, s.source_column);
  }
  return places;
}

Line_Column extent_of(std::string_view text) {
  return Source_Map_Builder::generated_extent(text);
}

std::pair<std::uint32_t, std::uint32_t> pair_of(const Line_Column& place) {
  return {place.line, place.column};
}

Output_Settings settings_for(std::int32_t style) {
  Output_Settings settings;
  settings.output_style = style;
  return settings;
}

// Appends run into a window past the text that is widened within the reserved capacity and
// beyond it; whatever the reservation and the sizes of the pieces, the text is what was
// appended, and taking it leaves the buffer empty and writable.
TEST(OutputBuffer, HoldsWhatWasAppendedAcrossWindowsAndReallocations) {
  const std::size_t reservations[] = {0, 10, 70000, 300000};
  const std::string large(200000, 'x');
  for (const std::size_t reserved : reservations) {
    SCOPED_TRACE(reserved);
    Output_Buffer buffer;
    buffer.reserve(reserved);
    std::string expected;
    for (int round = 0; round < 3; ++round) {
      for (const std::string_view piece :
           {std::string_view(), std::string_view("ab"), std::string_view(large),
            std::string_view(large).substr(0, 65537), std::string_view("c")}) {
        buffer.append(piece);
        expected.append(piece);
      }
      buffer.push_back('\n');
      expected.push_back('\n');
      ASSERT_EQ(buffer.size(), expected.size());
      EXPECT_EQ(buffer.back(), '\n');
    }
    buffer.insert_front("@x;");
    expected.insert(0, "@x;");
    EXPECT_TRUE(buffer.view() == expected);
    EXPECT_TRUE(buffer.take() == expected);
    EXPECT_TRUE(buffer.empty());
    buffer.append("d");
    EXPECT_EQ(buffer.view(), "d");
  }
}

// The calls the CSS writer makes for one declaration and for one rule set.
void write_declaration(Emitter& emitter, const char* property, const char* value) {
  Flag_Guard guard(emitter.in_declaration);
  emitter.in_declaration = true;
  emitter.put_indent();
  emitter.put_token(property, anywhere);
  emitter.put_colon();
  emitter.put_token(value, anywhere);
  emitter.end_statement();
}

void write_rule(Emitter& emitter, const char* selector,
                const std::vector<std::pair<const char*, const char*>>& declarations) {
  emitter.put_indent();
  emitter.put_token(selector, anywhere);
  emitter.open_scope(&anywhere);
  for (const auto& [property, value] : declarations) {
    write_declaration(emitter, property, value);
  }
  emitter.close_scope(&anywhere);
}

TEST(Emitter, LaysOutRulesPerOutputStyle) {
  struct Case {
    std::int32_t style;
    const char* expected;
  };
  const Case cases[] = {
      {STYLE_DEPTH_INDENTED, "a {\n  b: c;\n  d: e; }\n\nf {\n  g: h; }\n"},
      {STYLE_BLOCK, "a {\n  b: c;\n  d: e;\n}\n\nf {\n  g: h;\n}\n"},
      {STYLE_ONE_LINE, "a { b: c; d: e; }\n\nf { g: h; }\n"},
      {STYLE_MINIFIED, "a{b:c;d:e}f{g:h}"},
      {STYLE_DEBUG, "a {\n  b: c;\n  d: e; }\n\nf {\n  g: h; }\n"},
      {STYLE_SOURCE, "a {\n  b: c;\n  d: e; }\n\nf {\n  g: h; }\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    Output_Settings settings = settings_for(c.style);
    Emitter emitter(&settings);
    write_rule(emitter, "a", {{"b", "c"}, {"d", "e"}});
    write_rule(emitter, "f", {{"g", "h"}});
    emitter.flush_final_pending();
    EXPECT_EQ(emitter.output.text.view(), c.expected);
  }
}

TEST(Emitter, NestedBlocksIndentAndCollapseBreaks) {
  struct Case {
    std::int32_t style;
    const char* expected;
  };
  const Case cases[] = {
      {STYLE_DEPTH_INDENTED, "@media x {\n  a {\n    b: c; } }\n"},
      {STYLE_BLOCK, "@media x {\n  a {\n    b: c;\n  }\n}\n"},
      {STYLE_ONE_LINE, "@media x { a { b: c; } }\n"},
      {STYLE_MINIFIED, "@media x{a{b:c}}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    Output_Settings settings = settings_for(c.style);
    Emitter emitter(&settings);
    emitter.put_indent();
    emitter.put_token("@media", anywhere);
    emitter.schedule_space();
    emitter.put_token("x", anywhere);
    emitter.open_scope();
    write_rule(emitter, "a", {{"b", "c"}});
    emitter.close_scope();
    emitter.flush_final_pending();
    EXPECT_EQ(emitter.output.text.view(), c.expected);
  }
}

// Tab counts taken away before they were added (or a scope closed twice) take the level below
// 0: lines then start without indent, and adding the counts back gives the level it had.
TEST(Emitter, IndentationBelowZeroWritesNoIndentAndNeverWraps) {
  Output_Settings settings = settings_for(STYLE_DEPTH_INDENTED);
  Emitter emitter(&settings);
  emitter.indentation -= 3;
  write_rule(emitter, "a", {{"b", "c"}});
  emitter.close_scope();
  EXPECT_EQ(emitter.indentation, -4);
  EXPECT_EQ(emitter.indent_level(), 0);
  emitter.indentation += 5;
  write_declaration(emitter, "d", "e");
  emitter.flush_final_pending();
  EXPECT_EQ(emitter.output.text.view(), "a {\nb: c; } }\n  d: e;\n");
}

TEST(Emitter, CustomIndentAndLinefeedTexts) {
  Output_Settings settings = settings_for(STYLE_BLOCK);
  settings.indent = "\t";
  settings.linefeed = "\r\n";
  Emitter emitter(&settings);
  write_rule(emitter, "a", {{"b", "c"}});
  emitter.flush_final_pending();
  EXPECT_EQ(emitter.output.text.view(), "a {\r\n\tb: c;\r\n}\r\n");
}

// A job whose caller set no indent or linefeed text compiles with the defaults.
TEST(Emitter, NullTextsInTheSettingsMeanTheDefaults) {
  Output_Settings settings = settings_for(STYLE_BLOCK);
  settings.indent = nullptr;
  settings.linefeed = nullptr;
  Emitter emitter(&settings);
  write_rule(emitter, "a", {{"b", "c"}});
  emitter.flush_final_pending();
  EXPECT_EQ(emitter.output.text.view(), "a {\n  b: c;\n}\n");
}

// A token of pieces is written, mapped and folded as the joined text would be, also as a rule's
// first token and inside a comment of the one-line style.
TEST(Emitter, JoinedTokenIsWrittenAsItsJoinedText) {
  for (const std::int32_t style : {STYLE_DEPTH_INDENTED, STYLE_ONE_LINE, STYLE_MINIFIED}) {
    for (const bool comment : {false, true}) {
      SCOPED_TRACE(std::to_string(style) + (comment ? " in a comment" : ""));
      Output_Settings settings = settings_for(style);
      Emitter joined(&settings);
      Emitter whole(&settings);
      for (Emitter* emitter : {&joined, &whole}) {
        emitter->in_comment = comment;
        emitter->put_text("a");
        emitter->schedule_space();
        emitter->mapped_range = range_at(3, 0);
      }
      joined.put_joined_token({"\"x\n", "  ", "y\""}, range_at(4, 2));
      whole.put_token("\"x\n  y\"", range_at(4, 2));
      joined.put_joined_token({"1", "px"}, range_at(5, 0));
      whole.put_token("1px", range_at(5, 0));
      EXPECT_EQ(joined.output.text.view(), whole.output.text.view());
      EXPECT_EQ(places_of(joined.output), places_of(whole.output));
      EXPECT_EQ(pair_of(joined.output.source_map.generated_position()),
                pair_of(extent_of(whole.output.text.view())));
    }
  }
}

TEST(Emitter, PendingDelimiterComesBeforeTheWhiteSpace) {
  Output_Settings settings;
  Emitter emitter(&settings);
  emitter.put_text("a");
  emitter.end_statement();
  emitter.put_token("b", anywhere);
  EXPECT_EQ(emitter.output.text.view(), "a;\nb");

  emitter.pending_delimiter = true;
  emitter.schedule_space();
  emitter.put_char('c');
  EXPECT_EQ(emitter.output.text.view(), "a;\nb; c");
}

TEST(Emitter, OptionalSpaceAvoidsDoubleBlanksAndOpeningParentheses) {
  struct Case {
    std::int32_t style;
    const char* written;
    bool delimiter;
    std::uint32_t expected_spaces;
  };
  const Case cases[] = {
      {STYLE_DEPTH_INDENTED, "a", false, 1},
      {STYLE_DEPTH_INDENTED, "", false, 0},
      {STYLE_DEPTH_INDENTED, "f(", false, 0},
      {STYLE_DEPTH_INDENTED, "f(", true, 0},
      {STYLE_DEPTH_INDENTED, "a ", false, 0},
      {STYLE_DEPTH_INDENTED, "a\t", false, 0},
      {STYLE_DEPTH_INDENTED, "a\n", false, 0},
      {STYLE_DEPTH_INDENTED, "a\r", false, 0},
      // The ";" will stand between the existing blank and the new one.
      {STYLE_DEPTH_INDENTED, "a ", true, 1},
      {STYLE_ONE_LINE, "a", false, 1},
      {STYLE_MINIFIED, "a", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.style) + " after \"" + c.written + "\"");
    Output_Settings settings = settings_for(c.style);
    Emitter emitter(&settings);
    emitter.put_text(c.written);
    emitter.pending_delimiter = c.delimiter;
    emitter.schedule_optional_space();
    EXPECT_EQ(emitter.pending_spaces, c.expected_spaces);
  }
}

TEST(Emitter, ColonGetsNoBlankInCustomProperties) {
  Output_Settings settings;
  Emitter emitter(&settings);
  emitter.put_text("b");
  emitter.schedule_space();
  emitter.put_colon();
  emitter.put_text("c");
  emitter.in_custom_property = true;
  emitter.put_text(" --x");
  emitter.put_colon();
  emitter.put_text("y");
  EXPECT_EQ(emitter.output.text.view(), "b: c --x:y");
}

TEST(Emitter, CommaSchedulesAnOptionalBlank) {
  struct Case {
    std::int32_t style;
    const char* expected;
  };
  const Case cases[] = {
      {STYLE_DEPTH_INDENTED, "a, b"},
      {STYLE_ONE_LINE, "a, b"},
      {STYLE_MINIFIED, "a,b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    Output_Settings settings = settings_for(c.style);
    Emitter emitter(&settings);
    emitter.put_text("a");
    emitter.put_comma();
    emitter.put_text("b");
    EXPECT_EQ(emitter.output.text.view(), c.expected);
  }
}

// Two breaks scheduled after a top-level block survive as a blank line at level 0 and collapse
// to one break before indented output.
TEST(Emitter, IndentCollapsesScheduledBreaksInsideBlocks) {
  struct Case {
    std::uint32_t level;
    const char* expected;
  };
  const Case cases[] = {
      {0, "a { }\n\nx"},
      {1, "a { }\n  x"},
      {2, "a { }\n    x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Output_Settings settings;
    Emitter emitter(&settings);
    emitter.put_text("a");
    emitter.open_scope();
    emitter.close_scope();
    EXPECT_EQ(emitter.pending_linefeeds, 2u);
    emitter.indentation = c.level;
    emitter.put_indent();
    emitter.put_text("x");
    EXPECT_EQ(emitter.output.text.view(), c.expected);
  }
}

// Breaks and indent are written as one piece of a prepared run: every count of scheduled breaks
// at the top level (where they do not collapse), after a ";" or a blank, and lines that get
// deeper and shallower again in any order, with texts of more than one byte.
TEST(Emitter, IndentAfterScheduledBreaksWithCustomTexts) {
  struct Case {
    std::uint32_t breaks;
    bool delimiter;
    bool space;
    std::vector<std::int32_t> levels;
    const char* expected;
  };
  const Case cases[] = {
      {0, false, false, {0, 2, 1}, "ax\t\tx\tx"},
      {0, true, true, {1}, "a; \tx"},
      {1, true, false, {3, 1, 0}, "a;\r\n\t\t\tx\tx\r\n\r\nx"},
      {2, false, true, {0}, "a\r\n\r\nx"},
      {2, false, false, {2}, "a\r\n\t\tx"},
      // More breaks than the run holds are written too.
      {5, true, false, {0}, "a;\r\n\r\n\r\n\r\n\r\nx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.breaks) + " breaks to levels " +
                 std::to_string(c.levels.front()));
    Output_Settings settings = settings_for(STYLE_DEPTH_INDENTED);
    settings.indent = "\t";
    settings.linefeed = "\r\n";
    Emitter emitter(&settings);
    emitter.put_text("a");
    emitter.pending_linefeeds = c.breaks;
    emitter.pending_delimiter = c.delimiter;
    emitter.pending_spaces = c.space ? 1 : 0;
    for (std::size_t i = 0; i < c.levels.size(); ++i) {
      // A blank line between top-level blocks, as a closed one schedules it.
      if (i > 0 && c.levels[i] == 0) {
        emitter.pending_linefeeds = 2;
      }
      emitter.indentation = c.levels[i];
      emitter.put_indent();
      emitter.put_text("x");
    }
    EXPECT_EQ(emitter.output.text.view(), c.expected);
    EXPECT_EQ(pair_of(emitter.output.source_map.generated_position()),
              pair_of(extent_of(emitter.output.text.view())));
  }
}

TEST(Emitter, IndentWritesNothingInOneLineAndMinifiedStyles) {
  for (const std::int32_t style : {STYLE_ONE_LINE, STYLE_MINIFIED}) {
    SCOPED_TRACE(style);
    Output_Settings settings = settings_for(style);
    Emitter emitter(&settings);
    emitter.put_text("a");
    emitter.indentation = 2;
    emitter.schedule_linefeed();
    emitter.put_indent();
    EXPECT_EQ(emitter.output.text.view(), "a");
    EXPECT_EQ(emitter.pending_linefeeds, 1u);
  }
}

// One-line style: top-level statements end their line, nested ones are followed by a blank.
TEST(Emitter, EndStatementPerStyleAndLevel) {
  struct Case {
    std::int32_t style;
    std::uint32_t level;
    std::uint32_t linefeeds;
    std::uint32_t spaces;
  };
  // A blank is scheduled before each statement ends; a scheduled break replaces it.
  const Case cases[] = {
      {STYLE_DEPTH_INDENTED, 0, 1, 0}, {STYLE_DEPTH_INDENTED, 1, 1, 0}, {STYLE_BLOCK, 1, 1, 0},
      {STYLE_ONE_LINE, 0, 1, 0},       {STYLE_ONE_LINE, 1, 0, 1},       {STYLE_MINIFIED, 0, 0, 1},
      {STYLE_MINIFIED, 1, 0, 1},       {STYLE_SOURCE, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.style) + " at level " + std::to_string(c.level));
    Output_Settings settings = settings_for(c.style);
    Emitter emitter(&settings);
    emitter.indentation = c.level;
    emitter.schedule_space();
    emitter.end_statement();
    EXPECT_TRUE(emitter.pending_delimiter);
    EXPECT_EQ(emitter.pending_linefeeds, c.linefeeds);
    EXPECT_EQ(emitter.pending_spaces, c.spaces);
  }
}

TEST(Emitter, OptionalLinefeedPerStyle) {
  struct Case {
    std::int32_t style;
    std::uint32_t linefeeds;
    std::uint32_t spaces;
  };
  const Case cases[] = {
      {STYLE_DEPTH_INDENTED, 1, 0}, {STYLE_BLOCK, 1, 0}, {STYLE_ONE_LINE, 0, 1},
      {STYLE_MINIFIED, 0, 0},       {STYLE_DEBUG, 1, 0}, {STYLE_SOURCE, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    Output_Settings settings = settings_for(c.style);
    Emitter emitter(&settings);
    emitter.schedule_optional_linefeed();
    EXPECT_EQ(emitter.pending_linefeeds, c.linefeeds);
    EXPECT_EQ(emitter.pending_spaces, c.spaces);
  }
}

// A comma-list value of a declaration (a map or a nested block in a value) stays on its line.
TEST(Emitter, CommaListInDeclarationGetsNoBreaks) {
  struct Case {
    std::int32_t style;
    const char* expected;
  };
  const Case cases[] = {
      {STYLE_DEPTH_INDENTED, "a;b {c }d"},
      {STYLE_BLOCK, "a;b {c}d"},
      // Nested statements of this style end with a blank in any case.
      {STYLE_ONE_LINE, "a; b {c }d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    Output_Settings settings = settings_for(c.style);
    Emitter emitter(&settings);
    emitter.in_declaration = true;
    emitter.in_comma_list = true;
    emitter.indentation = 1;
    emitter.put_text("a");
    emitter.schedule_optional_linefeed();
    emitter.end_statement();
    emitter.put_indent();
    emitter.put_text("b");
    emitter.open_scope();
    emitter.put_indent();
    emitter.put_text("c");
    emitter.close_scope();
    emitter.put_text("d");
    EXPECT_EQ(emitter.output.text.view(), c.expected);
  }
}

TEST(Emitter, RuleBreakOnlyInOneLineStyle) {
  struct Case {
    std::int32_t style;
    const char* expected;
  };
  const Case cases[] = {
      {STYLE_ONE_LINE, "a\n    b"},
      {STYLE_DEPTH_INDENTED, "ab"},
      {STYLE_BLOCK, "ab"},
      {STYLE_MINIFIED, "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    Output_Settings settings = settings_for(c.style);
    Emitter emitter(&settings);
    emitter.put_text("a");
    emitter.indentation = 2;
    emitter.put_rule_break();
    emitter.put_text("b");
    EXPECT_EQ(emitter.output.text.view(), c.expected);
  }
}

TEST(Emitter, MinifiedBlocksDropTheLastDelimiterAndAllBreaks) {
  Output_Settings settings = settings_for(STYLE_MINIFIED);
  Emitter emitter(&settings);
  write_rule(emitter, "a", {{"b", "c"}});
  write_rule(emitter, "d", {});
  EXPECT_EQ(emitter.output.text.view(), "a{b:c}d{}");
  EXPECT_FALSE(emitter.pending_delimiter);
  EXPECT_EQ(emitter.pending_linefeeds, 0u);
  EXPECT_EQ(emitter.pending_spaces, 0u);
}

TEST(Emitter, CommentsAreFoldedOntoOneLineInOneLineStyle) {
  struct Case {
    std::int32_t style;
    const char* expected;
  };
  const Case cases[] = {
      {STYLE_ONE_LINE, "/* a b */"},
      {STYLE_DEPTH_INDENTED, "/* a\n   b */"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    Output_Settings settings = settings_for(c.style);
    Emitter emitter(&settings);
    emitter.in_comment = true;
    emitter.put_text("/* a\n   b */");
    EXPECT_EQ(emitter.output.text.view(), c.expected);
  }
}

// Generated columns count UTF-16 code units: the three bytes of "€" take one.
TEST(Emitter, TokensAreMappedAtTheirStartAndEnd) {
  Output_Settings settings;
  Emitter emitter(&settings);
  emitter.put_text("x");
  emitter.schedule_space();
  emitter.put_token("color", range_at(2, 4, Line_Column(0, 5)));
  emitter.put_colon();
  emitter.put_token("\xE2\x82\xAC", range_at(2, 11, Line_Column(0, 2)));
  emitter.end_statement();
  emitter.put_token("z", range_at(3, 0, Line_Column(1, 3)));

  const std::vector<Place> expected = {
      {0, 2, 2, 4}, {0, 7, 2, 9}, {0, 9, 2, 11}, {0, 10, 2, 13}, {1, 0, 3, 0}, {1, 1, 4, 3},
  };
  EXPECT_EQ(places_of(emitter.output), expected);
}

// A rule's mapping opens at the first character of its selector and stands there instead of the
// first token's own start; where one token ends and the next begins, the next one's start stands.
// Each generated position holds one segment.
TEST(Emitter, MappedRangeOpensWithTheNextTextOnly) {
  struct Case {
    const char* name;
    std::function<void(Emitter&)> write;
    std::vector<Place> expected;
  };
  const Case cases[] = {
      {"a token",
       [](Emitter& e) { e.put_token("a", range_at(7, 1, Line_Column(0, 1))); },
       {{0, 0, 7, 0}, {0, 1, 8, 0}, {0, 2, 8, 0}}},
      {"a text before the first token",
       [](Emitter& e) {
         e.put_text("[");
         e.put_token("a", range_at(7, 1, Line_Column(0, 1)));
       },
       {{0, 0, 7, 0}, {0, 1, 7, 1}, {0, 2, 8, 0}, {0, 3, 8, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Output_Settings settings;
    Emitter emitter(&settings);
    emitter.mapped_range = range_at(7, 0);
    c.write(emitter);
    EXPECT_FALSE(emitter.mapped_range.has_value());
    emitter.put_token("b", range_at(8, 0));
    EXPECT_EQ(places_of(emitter.output), c.expected);
  }
}

// In the minified style a block's end meets the next rule's start, and a token's end the next
// brace's start: what begins there stands. The end of a token that wrote nothing adds nothing
// to its start.
TEST(Emitter, WhatBeginsAtAPositionStandsOverWhatEndedThere) {
  Output_Settings settings = settings_for(STYLE_MINIFIED);
  Emitter emitter(&settings);
  const Source_Range block = range_at(0, 3, Line_Column(0, 8));
  emitter.mapped_range = range_at(0, 0);
  emitter.put_token(".x", range_at(0, 0, Line_Column(0, 2)));
  emitter.open_scope(&block);
  emitter.close_scope(&block);
  emitter.mapped_range = range_at(5, 0);
  emitter.put_token(".z", range_at(5, 0, Line_Column(0, 2)));
  emitter.put_token("", range_at(6, 0, Line_Column(0, 3)));
  EXPECT_EQ(emitter.output.text.view(), ".x{}.z");
  EXPECT_EQ(places_of(emitter.output), (std::vector<Place>{
                                           {0, 0, 0, 0},
                                           {0, 2, 0, 3},
                                           {0, 4, 5, 0},
                                           {0, 6, 6, 0},
                                       }));
}

TEST(Emitter, ScopesMapTheirBraces) {
  Output_Settings settings;
  Emitter emitter(&settings);
  const Source_Range block = range_at(0, 2, Line_Column(1, 1));
  emitter.put_text("a");
  emitter.open_scope(&block);
  emitter.close_scope(&block);
  EXPECT_EQ(emitter.output.text.view(), "a { }");
  EXPECT_EQ(places_of(emitter.output), (std::vector<Place>{{0, 2, 0, 2}, {0, 5, 1, 1}}));
}

// The position advances with each write, over multi-byte characters by their UTF-16 code units
// (two for a character above U+FFFF), also when a character is written byte by byte, so that it
// always equals the extent of the whole text.
TEST(Emitter, GeneratedPositionFollowsTheText) {
  Output_Settings settings;
  Emitter emitter(&settings);
  emitter.put_text("a\xC3\xA9");
  emitter.put_char('\n');
  emitter.put_char('b');
  emitter.put_text("\xF0\x9F\x98\x80");
  EXPECT_EQ(pair_of(emitter.output.source_map.generated_position()), std::make_pair(1u, 3u));
  emitter.put_text("\ncd\xE2\x82\xAC");
  emitter.put_char('\xC3');
  emitter.put_char('\xA9');
  const Line_Column position = emitter.output.source_map.generated_position();
  EXPECT_EQ(pair_of(position), std::make_pair(2u, 4u));
  EXPECT_EQ(pair_of(position), pair_of(extent_of(emitter.output.text.view())));
}

Output_Text mapped_front(const std::string& text) {
  Output_Settings settings;
  Emitter front(&settings);
  front.put_token(text, range_at(9, 0));
  return front.output;
}

TEST(Emitter, InsertFrontBufferShiftsTheExistingMappings) {
  struct Case {
    Output_Text front;
    std::vector<Place> expected;
  };
  const Case cases[] = {
      {Output_Text(), {{0, 1, 5, 0}, {0, 2, 5, 0}, {1, 0, 6, 0}, {1, 1, 6, 0}}},
      {mapped_front("ab"),
       {{0, 0, 9, 0}, {0, 2, 9, 0}, {0, 3, 5, 0}, {0, 4, 5, 0}, {1, 0, 6, 0}, {1, 1, 6, 0}}},
      {mapped_front("@i;\n"),
       {{0, 0, 9, 0}, {1, 0, 9, 0}, {1, 1, 5, 0}, {1, 2, 5, 0}, {2, 0, 6, 0}, {2, 1, 6, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.front.text.view()));
    Output_Settings settings;
    Emitter emitter(&settings);
    emitter.put_text("x");
    emitter.put_token("y", range_at(5, 0));
    emitter.put_char('\n');
    emitter.put_token("z", range_at(6, 0));
    emitter.insert_front_buffer(c.front);
    EXPECT_EQ(emitter.output.text.view(), std::string(c.front.text.view()) + "xy\nz");
    EXPECT_EQ(places_of(emitter.output), c.expected);
    EXPECT_EQ(pair_of(emitter.output.source_map.generated_position()),
              pair_of(extent_of(emitter.output.text.view())));
  }
}

TEST(Emitter, InsertFrontBufferRefusesMappingsPastTheFrontText) {
  Output_Settings settings;
  Emitter emitter(&settings);
  emitter.put_token("a", range_at(1, 0));
  const std::vector<Place> before = places_of(emitter.output);

  // The front's map was advanced over a line break its text no longer holds.
  Output_Text front;
  front.source_map = mapped_front("@x;\n").source_map;
  front.text.append("@x;");
  try {
    emitter.insert_front_buffer(front);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "prepend sourcemap has illegal line");
  }
  EXPECT_EQ(emitter.output.text.view(), "a");
  EXPECT_EQ(places_of(emitter.output), before);
}

TEST(Emitter, InsertFrontTextShiftsMappingsExceptForAByteOrderMark) {
  struct Case {
    std::string front;
    std::vector<Place> expected;
  };
  const Case cases[] = {
      {"", {{0, 0, 1, 0}, {0, 1, 1, 0}}},
      {"\xEF\xBB\xBF", {{0, 0, 1, 0}, {0, 1, 1, 0}}},
      {"@charset \"UTF-8\";\n", {{1, 0, 1, 0}, {1, 1, 1, 0}}},
      {"ab", {{0, 2, 1, 0}, {0, 3, 1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.front);
    Output_Settings settings;
    Emitter emitter(&settings);
    emitter.put_token("a", range_at(1, 0));
    emitter.insert_front_text(c.front);
    EXPECT_EQ(emitter.output.text.view(), c.front + "a");
    EXPECT_EQ(places_of(emitter.output), c.expected);
  }
}

// The text writer starts from a copy of an emitter and must continue exactly where it stood.
// A writer that records no mappings writes the same text, in every style, and keeps no list.
TEST(Emitter, WritesTheSameTextWithoutMappings) {
  for (const std::int32_t style :
       {STYLE_DEPTH_INDENTED, STYLE_BLOCK, STYLE_ONE_LINE, STYLE_MINIFIED}) {
    SCOPED_TRACE(style);
    Output_Settings mapped = settings_for(style);
    Output_Settings unmapped = settings_for(style);
    unmapped.record_mappings = false;
    Emitter with(&mapped);
    Emitter without(&unmapped);
    for (Emitter* emitter : {&with, &without}) {
      write_rule(*emitter, "a", {{"b", "c"}, {"d", "e"}});
      emitter->insert_front_buffer(mapped_front("@i;\n"));
    }
    EXPECT_EQ(without.output.text.view(), with.output.text.view());
    EXPECT_FALSE(with.output.source_map.mappings().empty());
    EXPECT_TRUE(without.output.source_map.mappings().empty());
  }
}

TEST(Emitter, CopyContinuesWhereTheOriginalStood) {
  Output_Settings settings;
  Emitter original(&settings);
  original.put_text("a");
  original.indentation = 1;
  original.end_statement();
  original.in_comma_list = true;
  original.mapped_range = range_at(4, 0);

  Emitter copy = original;
  copy.put_token("b", range_at(5, 0));
  EXPECT_EQ(copy.output.text.view(), "a;\nb");
  EXPECT_TRUE(copy.in_comma_list);
  EXPECT_EQ(places_of(copy.output), (std::vector<Place>{{1, 0, 4, 0}, {1, 1, 5, 0}}));
  EXPECT_EQ(original.output.text.view(), "a");
  EXPECT_TRUE(original.pending_delimiter);
}

} // namespace
} // namespace Quor
