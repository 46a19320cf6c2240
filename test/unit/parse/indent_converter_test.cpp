// Tests of the indented-syntax converter: exact brace text for each kind of line, the line
// count kept for every input, and the same tree from the parser as the hand-written brace form.
#include "parse/indent_converter.hpp"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ast_dump.hpp"
#include "ast/exceptions.hpp"
#include "fragment_parser.hpp"
#include "temp_directory.hpp"

namespace {

struct Case {
  const char* input;
  const char* expected;
};

std::string convert(std::string_view text) {
  return Quor::convert_indented_text(text);
}

// The number of lines of a text: "\n", "\r\n" and a lone "\r" end a line, and a last line
// without a line end counts.
std::size_t count_lines(std::string_view text) {
  std::size_t lines = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
      ++lines;
    }
  }
  const bool open_last_line = !text.empty() && text.back() != '\n' && text.back() != '\r';
  return lines + (open_last_line ? 1 : 0);
}

std::size_t count_of(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

// Every row must give its exact brace text, with one line break per source line so that the
// parser's line numbers are the source's.
template <std::size_t N> void expect_conversions(const Case (&cases)[N]) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const std::string output = convert(c.input);
    EXPECT_EQ(output, c.expected);
    EXPECT_EQ(count_of(output, "\n"), count_lines(c.input));
  }
}

TEST(IndentConverter, BlocksFollowIndentation) {
  const Case cases[] = {
      {"a\n  b: c\nd\n  e: f\n", "a {\n  b: c; }\nd {\n  e: f; }\n"},
      {"a", "a {}\n"},
      {"a\n\tb: c\n", "a {\n\tb: c; }\n"},
      {"a   \n  b: c \t\n", "a {\n  b: c; }\n"},
      // Siblings inside a block, one of them with a block of its own.
      {"a\n  b: c\n  d\n    e: f\n  g: h\n", "a {\n  b: c;\n  d {\n    e: f; }\n  g: h; }\n"},
      // A dedent by two levels closes both blocks.
      {"a\n  b\n    c: d\ne: f\n", "a {\n  b {\n    c: d; } }\ne: f;\n"},
      // A dedent to an indentation of no open block closes the deeper one and opens a new block
      // after the previous line, which the parser reports.
      {"a\n    b: c\n  d\n", "a {\n    b: c; } {\n  d {} }\n"},
      {"a\n  b: c;\n  d: e\n", "a {\n  b: c;\n  d: e; }\n"},
      // A selector continued on the next line after a ",".
      {"a,\nb\n  c: d\n", "a,\nb {\n  c: d; }\n"},
      {"", ""},
      {"\n\n  \n", "\n\n\n"},
      {"a\n\n  b: c\n\n\nd: e\n", "a {\n\n  b: c; }\n\n\nd: e;\n"},
  };
  expect_conversions(cases);
}

TEST(IndentConverter, DeclarationsAndNestedProperties) {
  const Case cases[] = {
      {"$x: 1\na\n  b: $x\n", "$x: 1;\na {\n  b: $x; }\n"},
      {"a\n  :color red\n", "a {\n  color: red; }\n"},
      {"a\n  :font\n    family: x\n    size: 1px\n",
       "a {\n  font: {\n    family: x;\n    size: 1px; } }\n"},
      {"a\n  font:\n    family: x\n", "a {\n  font: {\n    family: x; } }\n"},
      {"a\n  font: 12px\n    family: x\n", "a {\n  font: 12px {\n    family: x; } }\n"},
      {"a:hover\n  b: c\n", "a:hover {\n  b: c; }\n"},
      {"a:hover", "a:hover {}\n"},
      {"a\n  ::before\n    b: c\n", "a {\n  ::before {\n    b: c; } }\n"},
      {"a\n  b: url(http://x/y)\n", "a {\n  b: url(http://x/y); }\n"},
      {"a\n  b: \"//x\"\n", "a {\n  b: \"//x\"; }\n"},
  };
  expect_conversions(cases);
}

TEST(IndentConverter, CommentsKeepTheirLines) {
  const Case cases[] = {
      // A trailing line comment waits for the ";" or brace the next line decides on.
      {"a: b // c\nd: e\n", "a: b; // c\nd: e;\n"},
      {"a // x\n  b: c\n", "a { // x\n  b: c; }\n"},
      {"a\n  b: c\n  // x\n  d: e\n", "a {\n  b: c;\n  // x\n  d: e; }\n"},
      {"a\n  b: c\n  // x\nd: e\n", "a {\n  b: c;\n }  // x\nd: e;\n"},
      // Lines indented below a line comment belong to it.
      {"// a\n  b\n", "// a\n//b\n"},
      {"a\n  // b\n    c\n  d: e\n", "a {\n  // b\n  //c\n  d: e; }\n"},
      {"/* a\n   b\nc: d\n", "/* a\n   b */\nc: d;\n"},
      {"/* a */\nb: c\n", "/* a */\nb: c;\n"},
      {"/* a\n   b */\nc: d\n", "/* a\n   b */\nc: d;\n"},
      // A new comment line inside a block comment closes the one before it.
      {"/* a\n   /* b\nc: d\n", "/* a */\n   /* b */\nc: d;\n"},
  };
  expect_conversions(cases);
}

TEST(IndentConverter, MixinAndIncludeShorthands) {
  const Case cases[] = {
      {"=m($x)\n  a: $x\nb\n  +m(1)\n", "@mixin m($x) {\n  a: $x; }\nb {\n  @include m(1); }\n"},
      {"+m\n  a: b\n", "@include m {\n  a: b; }\n"},
      // "+" followed by a blank is a sibling combinator.
      {"a\n  + b\n    c: d\n", "a {\n  + b {\n    c: d; } }\n"},
      {"\\+b", " +b {}\n"},
      {"=m\n  @content\n", "@mixin m {\n  @content; }\n"},
  };
  expect_conversions(cases);
}

TEST(IndentConverter, DirectiveLines) {
  const Case cases[] = {
      {"a\n  @extend .b\n  c: d\n", "a {\n  @extend .b;\n  c: d; }\n"},
      {"a\n  @include x\n", "a {\n  @include x; }\n"},
      {"@warn \"a: b\"\n@debug c\n", "@warn \"a: b\";\n@debug c;\n"},
      {"@function f($a)\n  @return $a + 1\n", "@function f($a) {\n  @return $a + 1; }\n"},
      {"@if $a == 1\n  b: c\n@else if $a == 2\n  b: d\n@else\n  b: e\n",
       "@if $a == 1 {\n  b: c; }\n@else if $a == 2 {\n  b: d; }\n@else {\n  b: e; }\n"},
      {"a\n  @if $b\n    c: d\n  @else\n    c: e\n",
       "a {\n  @if $b {\n    c: d; }\n  @else {\n    c: e; } }\n"},
      {"@media screen\n  a\n    b: c\n", "@media screen {\n  a {\n    b: c; } }\n"},
      {"@each $i in 1, 2\n  .a-#{$i}\n    b: $i\n",
       "@each $i in 1, 2 {\n  .a-#{$i} {\n    b: $i; } }\n"},
  };
  expect_conversions(cases);
}

TEST(IndentConverter, ImportsQuoteEachPath) {
  const Case cases[] = {
      {"@import foo", "@import \"foo\";\n"},
      {"@import foo, bar", "@import \"foo\", \"bar\";\n"},
      {"@import   foo ,  bar", "@import   \"foo\" ,  \"bar\";\n"},
      {"@import\tfoo", "@import\t\"foo\";\n"},
      {"@import url(foo)", "@import url(foo);\n"},
      {"@import \"foo\"", "@import \"foo\";\n"},
      {"@import 'a,b', c, url(d,e)", "@import 'a,b', \"c\", url(d,e);\n"},
      {"a\n  @import foo\n", "a {\n  @import \"foo\"; }\n"},
      // The keyword alone is left for the parser to report.
      {"@import", "@import;\n"},
      {"@import\na: b\n", "@import;\na: b;\n"},
      // A line comment is no part of the path.
      {"@import foo // note", "@import \"foo\"; // note\n"},
      {"@import // note", "@import; // note\n"},
  };
  expect_conversions(cases);
}

// The place of `marker` in `text`: line (a lone "\r" and "\r\n" end lines too) and byte column.
std::pair<std::uint32_t, std::uint32_t> place_of(std::string_view text, std::string_view marker) {
  const std::size_t found = text.find(marker);
  EXPECT_NE(found, std::string_view::npos) << marker << " in " << text;
  std::uint32_t line = 0;
  std::uint32_t column = 0;
  for (std::size_t i = 0; i < found; ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && text[i + 1] != '\n')) {
      ++line;
      column = 0;
    } else if (text[i] != '\r') {
      ++column;
    }
  }
  return {line, column};
}

// Every marker, wherever the converter moved it on its line, leads back to its written column;
// the map changes nothing of the converted text.
TEST(IndentConverter, ColumnMapLeadsBackToTheWrittenText) {
  struct Marked {
    const char* input;
    std::vector<const char*> markers;
  };
  const Marked cases[] = {
      {"=box($pad: 4px)\n  padding: $pad\n", {"box", "$pad:", "4px", "padding"}},
      {".a\n  +box(4px)\n  +mm\n", {".a", "box", "4px", "mm"}},
      {".a\n  :color red\n  :font\n    :family x\n", {"color", "red", "font", "family", "x"}},
      {"@import foo, bar // c\n@import 'q', url(r), ss\n", {"foo", "bar", "'q'", "url", "ss"}},
      {"a\r\n  b: c // d\r  e: f\r\n", {"a", "b:", "c", "e:", "f"}},
      {"\\+b\n  c: d\n", {"+b", "c:", "d"}},
      {"/* a\n   b */\nc\n  d: e\n", {"a", "b", "c", "d:", "e"}},
  };
  for (const Marked& c : cases) {
    SCOPED_TRACE(c.input);
    Quor::Column_Map map;
    const std::string output = Quor::convert_indented_text(c.input, map);
    EXPECT_EQ(output, convert(c.input));
    for (const char* marker : c.markers) {
      SCOPED_TRACE(marker);
      const auto [line, written] = place_of(c.input, marker);
      const auto [converted_line, converted] = place_of(output, marker);
      ASSERT_EQ(converted_line, line) << output;
      EXPECT_EQ(map.written_column(line, converted), written);
    }
  }
}

// What the converter writes in place of written text stands at that text; what it adds after a
// line's code, at the start of the line's text.
TEST(IndentConverter, ColumnMapPinsTheConvertersOwnText) {
  struct Pinned {
    const char* input;
    std::uint32_t line;
    std::uint32_t converted;
    std::uint32_t written;
  };
  const Pinned cases[] = {
      // "@mixin " for "=", "@include " for "+".
      {"=box\n  a: b\n", 0, 0, 0},
      {"=box\n  a: b\n", 0, 6, 0},
      {".a\n  +box\n", 1, 2, 2},
      {".a\n  +box\n", 1, 10, 2},
      // The ":" put behind "color" stands at the written ":".
      {".a\n  :color red\n", 1, 7, 2},
      // The quotes put around an import path stand at the path's ends.
      {"@import foo, bar\n", 0, 8, 8},
      {"@import foo, bar\n", 0, 12, 11},
      // " {" after a selector, ";" after a declaration, " }" after a block's last line.
      {".a\n  b: c\n", 0, 2, 0},
      {".a\n  b: c\n", 1, 6, 2},
      {".a\n  b: c\n", 1, 8, 2},
      // The ";" goes before a line comment, which moves behind it.
      {"a: b // c\nd: e\n", 0, 4, 0},
      {"a: b // c\nd: e\n", 0, 6, 0},
  };
  for (const Pinned& c : cases) {
    SCOPED_TRACE(std::string(c.input) + " @ " + std::to_string(c.line) + ":" +
                 std::to_string(c.converted));
    Quor::Column_Map map;
    Quor::convert_indented_text(c.input, map);
    EXPECT_EQ(map.written_column(c.line, c.converted), c.written);
  }
}

TEST(IndentConverter, LineEnds) {
  const Case cases[] = {
      {"a\r\n  b: c\r\n", "a {\n  b: c; }\n"},
      {"a\r  b: c\r", "a {\n  b: c; }\n"},
      // A lone "\r" and then "\r\n" are two line ends.
      {"a\r\r\n  b: c", "a {\n\n  b: c; }\n"},
      {"a\n  b: c", "a {\n  b: c; }\n"},
      {"\r\n\r\n", "\n\n"},
      {"a: b // c\r\nd: e", "a: b; // c\nd: e;\n"},
  };
  expect_conversions(cases);
}

// Inputs on which a plain reading of the rules loses or corrupts text.
TEST(IndentConverter, NoTextIsLost) {
  const Case cases[] = {
      // A pseudo class followed by more selector text is a selector, not a property head.
      {":hover a\n  b: c\n", ":hover a {\n  b: c; }\n"},
      {"a\n  :hover a\n", "a {\n  :hover a {} }\n"},
      {":not(.x) .y\n  b: c\n", ":not(.x) .y {\n  b: c; }\n"},
      {":HOVER a", ":HOVER a {}\n"},
      {":a :b", ":a :b {}\n"},
      // A line one byte deeper than a line comment keeps its first byte.
      {"// a\n b\n", "// a\n//b\n"},
      // Inside a line-comment block "/*" is comment text: the lines after it stay comments.
      {"// a\n  /* b\n  c\nd: e\n", "// a\n///* b\n//c\nd: e;\n"},
      // Comment lines keep their text; the shorthands apply to code only.
      {"/* a\n   +b\n   :c d\n   \\e\nx: y\n", "/* a\n   +b\n   :c d\n   \\e */\nx: y;\n"},
      {"// a\n  =m\n", "// a\n//=m\n"},
      // A ":" inside a trailing comment does not make a selector a declaration.
      {"a // see: b", "a {} // see: b\n"},
      {"a: b) // c\nd: e\n", "a: b); // c\nd: e;\n"},
  };
  expect_conversions(cases);
}

// The parser refuses a NUL byte inside a source, so the converted text keeps it and reports
// the length that reaches past it.
TEST(IndentConverter, NulBytesOfTheSourceStay) {
  EXPECT_EQ(convert(std::string_view("a: b\0c\n", 7)), std::string("a: b\0c;\n", 8));
}

TEST(IndentConverter, LongAndDeepInputs) {
  constexpr std::size_t depth = 2000;
  std::string deep;
  for (std::size_t level = 0; level < depth; ++level) {
    deep.append(level, ' ').append("a\n");
  }
  deep.append(depth, ' ').append("b: c\n");
  const std::string deep_output = convert(deep);
  EXPECT_EQ(count_of(deep_output, " {"), depth);
  EXPECT_EQ(count_of(deep_output, " }"), depth);
  EXPECT_EQ(count_of(deep_output, "\n"), depth + 1);

  constexpr std::size_t lines = 100000;
  std::string flat = "a\n";
  for (std::size_t line = 0; line < lines; ++line) {
    flat.append("  b: c\n");
  }
  const std::string flat_output = convert(flat);
  EXPECT_EQ(count_of(flat_output, "  b: c;\n"), lines - 1);
  EXPECT_EQ(flat_output.substr(flat_output.size() - 10), "  b: c; }\n");
  EXPECT_EQ(count_of(flat_output, "\n"), lines + 1);
}

TEST(IndentConverter, IndentedSyntaxPaths) {
  const struct {
    const char* path;
    bool indented;
  } cases[] = {
      {"a.quor", true},  {"x.QUOR", true},   {"dir/s.QuOr", true},
      {".quor", false},  {"quor", false},    {"", false},
      {"a.prux", false}, {"a.quorx", false}, {"a.quor.css", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Quor::is_indented_syntax_path(c.path), c.indented);
  }
}

// What the parser makes of a brace-syntax text: the dump of its tree, or the positioned error it
// raises, so that a row whose statement the parser refuses still compares both forms.
std::string parsed(std::string_view text) {
  Quor::Testing::Fragment_Parser parser(text);
  try {
    return Quor::Testing::ast_dump(parser.get().read_document());
  } catch (const Quor::Exception::Base& error) {
    return "error: " + std::string(error.what()) + " at line " +
           std::to_string(error.span().point.line + 1);
  }
}

// Each indented input, converted and parsed, gives the tree of its brace form written by hand.
TEST(IndentConverter, ParsesToTheTreeOfItsBraceForm) {
  const Case cases[] = {
      // Selectors and nested rules.
      {"a\n  b: c\n  d e\n    f: g\nh > i\n  j: k\n", "a { b: c; d e { f: g; } }\nh > i { j: k; }"},
      {"a\n  &:hover\n    b: c\n  .d &\n    e: f\n", "a { &:hover { b: c; } .d & { e: f; } }"},
      {"a\n  + b\n    c: d\n  > e\n    f: g\n", "a { + b { c: d; } > e { f: g; } }"},
      {":hover a\n  b: c\n", ":hover a { b: c; }"},
      // A selector continued over several lines after each ",".
      {"a,\nb,\nc\n  d: e\n", "a, b, c { d: e; }"},
      {"a > b,\n.c:hover // d\n  e: f\n", "a > b, .c:hover { e: f; }"},
      {"a\n  b,\n  c\n    d: e\n", "a { b, c { d: e; } }"},
      // Both forms of a declaration, and variables.
      {"$x: 1px\na\n  b: $x\n  :c $x + 1\n  d: e f, g\n",
       "$x: 1px;\na { b: $x; c: $x + 1; d: e f, g; }"},
      {"a\n  b: c !important\n  $y: 2 !default\n", "a { b: c !important; $y: 2 !default; }"},
      // Nested properties, with and without a value of their own.
      {"a\n  font:\n    family: x\n    size: 1px\n", "a { font: { family: x; size: 1px; } }"},
      {"a\n  :font 12px\n    :family x\n", "a { font: 12px { family: x; } }"},
      {"a\n  border:\n    top:\n      width: 1px\n", "a { border: { top: { width: 1px; } } }"},
      // Comments: block comments stay in the tree, line comments leave nothing.
      {"/* a */\nb\n  c: d // e\n  /* f */\n  g: h\n", "/* a */\nb { c: d; /* f */ g: h; }"},
      {"/* a\n   b\nc\n  d: e\n", "/* a\n   b */\nc { d: e; }"},
      {"// a\n  b: c\nd\n  // e\n    f\n  g: h\n", "d { g: h; }"},
      // Mixin definitions and includes with arguments, a content block and a body.
      {"=m($a, $b: 2)\n  c: $a $b\nd\n  +m(1, $b: 3)\n  +n\n",
       "@mixin m($a, $b: 2) { c: $a $b; }\nd { @include m(1, $b: 3); @include n; }"},
      {"=m\n  a\n    @content\nb\n  +m\n    c: d\n",
       "@mixin m { a { @content; } }\nb { @include m { c: d; } }"},
      {"=m($args...)\n  a: $args\n+m(1 2, 3...)\n",
       "@mixin m($args...) { a: $args; }\n@include m(1 2, 3...);"},
      // Extends.
      {"a\n  @extend .b\n  @extend %c !optional\n  d: e\n",
       "a { @extend .b; @extend %c !optional; d: e; }"},
      // Conditionals.
      {"@if $a == 1\n  b\n    c: d\n@else if $a == 2\n  e\n    f: g\n@else\n  h\n    i: j\n",
       "@if $a == 1 { b { c: d; } } @else if $a == 2 { e { f: g; } } @else { h { i: j; } }"},
      {"a\n  @if $b\n    c: d\n  @else\n    c: e\n", "a { @if $b { c: d; } @else { c: e; } }"},
      // Loops.
      {"@each $i in a, b\n  .x-#{$i}\n    y: $i\n", "@each $i in a, b { .x-#{$i} { y: $i; } }"},
      {"@each $k, $v in (a: 1, b: 2)\n  .#{$k}\n    w: $v\n",
       "@each $k, $v in (a: 1, b: 2) { .#{$k} { w: $v; } }"},
      {"@for $i from 1 through 3\n  .a-#{$i}\n    b: $i\n",
       "@for $i from 1 through 3 { .a-#{$i} { b: $i; } }"},
      {"a\n  @for $i from 1 to $n\n    b: $i\n", "a { @for $i from 1 to $n { b: $i; } }"},
      {"a\n  @while $i > 0\n    b: $i\n", "a { @while $i > 0 { b: $i; } }"},
      // Functions and messages.
      {"@function f($a)\n  @if $a\n    @return 1\n  @return 2\n",
       "@function f($a) { @if $a { @return 1; } @return 2; }"},
      {"@debug 1 + 2\n@warn \"a: b\"\n", "@debug 1 + 2; @warn \"a: b\";"},
      // Media rules.
      {"@media screen and (min-width: 1px)\n  a\n    b: c\n",
       "@media screen and (min-width: 1px) { a { b: c; } }"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const std::string converted = convert(c.input);
    EXPECT_EQ(parsed(converted), parsed(c.expected)) << converted;
  }
}

// Unquoted import paths become quoted ones: both forms load the same files.
TEST(IndentConverter, ImportsLoadTheFilesOfTheirBraceForm) {
  const Quor::Testing::Temp_Directory directory;
  for (const char* name : {"foo.prux", "bar.prux", "baz.prux", "a.prux"}) {
    directory.write(name, "x { y: z; }");
  }
  const Quor::Testing::Current_Directory inside(directory.path());
  const Case cases[] = {
      {"@import foo, bar, 'baz'\n", "@import \"foo\", \"bar\", 'baz';"},
      {"\n@import a\n", "\n@import \"a\";"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const std::string converted = convert(c.input);
    const std::string tree = parsed(converted);
    EXPECT_EQ(tree.find("error"), std::string::npos) << tree;
    EXPECT_EQ(tree, parsed(c.expected)) << converted;
  }
}

// An error the parser finds in a converted text stands on the line of the indented source.
TEST(IndentConverter, ParserErrorsKeepTheSourceLines) {
  struct Line_Case {
    const char* input;
    std::uint32_t line;
  };
  const Line_Case cases[] = {
      {"a\n  b: c\n  d: )\n", 3},
      {"a\n  b: c\n\n  d\n    e: (1\n", 5},
      {"// a\n  b\n/* c\n   d\ne\n  f: 1 +\n", 6},
      {"a\r\n  b: c\r  @extend\r\n", 3},
      {"=m($a\n  b: $a\n", 1},
      {"a\n  b:\n    c: d\n  e: f g)\n", 4},
  };
  for (const Line_Case& c : cases) {
    SCOPED_TRACE(c.input);
    const std::string converted = convert(c.input);
    Quor::Testing::Fragment_Parser parser(converted);
    const std::optional<Quor::Testing::Raised> raised =
        Quor::Testing::raised_by([&] { parser.get().read_document(); });
    ASSERT_TRUE(raised.has_value()) << converted;
    EXPECT_EQ(raised->line, c.line) << raised->message << "\n" << converted;
  }
}

} // namespace
