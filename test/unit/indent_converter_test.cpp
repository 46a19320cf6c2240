// Tests of the indented-syntax converter: exact brace text for each kind of line, and the line
// count kept for every input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "indent_converter.hpp"

namespace {

struct Case {
  const char* input;
  const char* expected;
};

std::string convert(std::string_view text) {
  const std::unique_ptr<char, decltype(&std::free)> result(Quor::convert_indented_text(text),
                                                           &std::free);
  return result.get();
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
TEST(IndentConverter, ALengthCountsTheNulBytesOfTheSource) {
  std::size_t length = 0;
  const std::unique_ptr<char, decltype(&std::free)> result(
      Quor::convert_indented_text(std::string_view("a: b\0c\n", 7), &length), &std::free);
  EXPECT_EQ(std::string(result.get(), length), std::string("a: b\0c;\n", 8));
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

} // namespace
