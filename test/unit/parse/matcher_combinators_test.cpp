// Tests of the matcher combinators and the whitespace and comment matchers.
#include "parse/matcher_combinators.hpp"

#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "exact_text.hpp"
#include "matcher_cases.hpp"

namespace Quor {
namespace {

using namespace std::literals;
using namespace Matchers;

// The patterns are named arrays because a string literal cannot be a template argument, while an
// array with static storage can. They have to stay at namespace scope or be static.
constexpr char from_text[] = "from";
constexpr char and_text[] = "and";
constexpr char abc_text[] = "abc";
constexpr char dashed_text[] = "a-b";
// The combinators read this as a set of characters, not as a sequence: one_of_chars takes the
// single "]" of "]x", and none_of_chars takes "ab" of "ab[c" and stops at the first member.
constexpr char brackets[] = "[]";
// The opener has two bytes and the closer one, so the two do not mirror each other: a "}" after a
// plain "{" still counts as a closer.
constexpr char interpolant_open[] = "#{";
constexpr char interpolant_close[] = "}";
constexpr char paren_open[] = "(";
constexpr char paren_close[] = ")";

using Case = Testing::Matcher_Case;

// Expects p just behind the opener, which is why the inputs below start inside the interpolation.
// The match includes the closer: "$a} b" gives "$a}".
const char* interpolation_body(const char* p) {
  return balanced<interpolant_open, interpolant_close>(p);
}
// The same scan with an opener of one byte, so here each unquoted, unescaped "(" opens a level
// that needs its own ")".
const char* paren_body(const char* p) {
  return balanced<paren_open, paren_close>(p);
}

// Covers the building blocks one at a time, each with inputs that match and, for those that can
// fail, inputs that do not. The expected text also fixes how far a matcher moves, so one that
// takes too much fails its row just as one that refuses does.
TEST(Combinators, MatchByTheirRules) {
  // A mismatch is not the same as an empty match. optional at "b" succeeds without moving and
  // gives "", while one_or_more at "b" gives none. negate and lookahead give "" whenever they
  // succeed, since they test the text ahead without taking it.
  const std::nullopt_t none = std::nullopt;
  // Inputs with a NUL inside need the sv suffix: built from a plain pointer, the view would end at
  // the NUL and the bytes behind it would never be part of the case. The word rows show what may
  // follow a word: "(", a blank, "_", a backslash, ";" or the end, but no letter, digit, "-", "#{"
  // or byte of a non-ASCII character. In the last row any_char takes "a" and "b", then matches the
  // NUL without moving, and repeat_until gives up there.
  const Case cases[] = {
      {"literal 'a'", literal<'a'>, "ab", "a"},
      {"literal 'a'", literal<'a'>, "ba", none},
      {"literal 'a'", literal<'a'>, "", none},
      {"literal abc", literal<abc_text>, "abcd", "abc"},
      // The NUL of a text that ends inside the literal is a mismatch, not a match.
      {"literal abc", literal<abc_text>, "ab", none},
      {"literal abc", literal<abc_text>, "ab\0c"sv, none},
      {"word from", word<from_text>, "from", "from"},
      {"word from", word<from_text>, "from(", "from"},
      {"word from", word<from_text>, "from x", "from"},
      {"word from", word<from_text>, "from_", "from"},
      {"word from", word<from_text>, "from\\", "from"},
      {"word from", word<from_text>, "from;", "from"},
      {"word from", word<from_text>, "fromx", none},
      {"word from", word<from_text>, "from1", none},
      {"word from", word<from_text>, "from-", none},
      {"word from", word<from_text>, "from#{x}", none},
      {"word from", word<from_text>, "from\xC3\xA9", none},
      {"case_insensitive and", case_insensitive<and_text>, "and", "and"},
      {"case_insensitive and", case_insensitive<and_text>, "AnD ", "AnD"},
      {"case_insensitive and", case_insensitive<and_text>, "ANDx", "AND"},
      {"case_insensitive and", case_insensitive<and_text>, "an", none},
      // Only letters have another case: 32 below '-' is a carriage return, no '-'.
      {"case_insensitive a-b", case_insensitive<dashed_text>, "A-B", "A-B"},
      {"case_insensitive a-b", case_insensitive<dashed_text>, "a\rb", none},
      {"one_of_chars []", one_of_chars<brackets>, "]x", "]"},
      {"one_of_chars []", one_of_chars<brackets>, "x", none},
      {"one_of_chars []", one_of_chars<brackets>, "", none},
      {"none_of_chars []", none_of_chars<brackets>, "ab[c", "ab"},
      {"none_of_chars []", none_of_chars<brackets>, "ab\0c"sv, "ab"},
      {"none_of_chars []", none_of_chars<brackets>, "[a", none},
      {"none_of_chars []", none_of_chars<brackets>, "", none},
      {"any_char", any_char, "xy", "x"},
      {"any_char", any_char, "", ""},
      {"end_of_input", end_of_input, "", ""},
      {"end_of_input", end_of_input, " ", none},
      {"all_of", all_of<literal<'a'>, literal<'b'>>, "abc", "ab"},
      {"all_of", all_of<literal<'a'>, literal<'b'>>, "ac", none},
      // The first part that matches wins, even when a later one would take more.
      {"first_of", first_of<literal<'a'>, literal<abc_text>>, "abc", "a"},
      {"first_of", first_of<literal<'x'>, literal<abc_text>>, "abc", "abc"},
      {"first_of", first_of<literal<'x'>, literal<'y'>>, "abc", none},
      {"optional", optional<literal<'a'>>, "ab", "a"},
      {"optional", optional<literal<'a'>>, "b", ""},
      {"zero_or_more", zero_or_more<literal<'a'>>, "aaab", "aaa"},
      {"zero_or_more", zero_or_more<literal<'a'>>, "b", ""},
      {"one_or_more", one_or_more<literal<'a'>>, "aab", "aa"},
      {"one_or_more", one_or_more<literal<'a'>>, "b", none},
      {"negate", negate<literal<'a'>>, "b", ""},
      {"negate", negate<literal<'a'>>, "a", none},
      {"lookahead", lookahead<literal<'a'>>, "a", ""},
      {"lookahead", lookahead<literal<'a'>>, "b", none},
      {"repeat_between 2 3", repeat_between<2, 3, digit>, "1", none},
      {"repeat_between 2 3", repeat_between<2, 3, digit>, "12", "12"},
      {"repeat_between 2 3", repeat_between<2, 3, digit>, "12345", "123"},
      {"repeat_until", repeat_until<letter, literal<';'>>, "ab;", "ab"},
      {"repeat_until", repeat_until<letter, literal<';'>>, ";", ""},
      // Neither the stop nor the repeated matcher at the NUL, or at another byte.
      {"repeat_until", repeat_until<letter, literal<';'>>, "ab", none},
      {"repeat_until", repeat_until<letter, literal<';'>>, "a1;", none},
      {"repeat_until", repeat_until<letter, end_of_input>, "ab", "ab"},
      // A matcher that matches without moving fails instead of looping.
      {"repeat_until", repeat_until<any_char, literal<';'>>, "ab", none},
  };
  // Rows do not depend on one another, so a case can be added or moved freely within the table.
  for (const Case& c : cases) {
    Testing::check_match(c);
  }
}

// The scan keeps a nesting depth and ends at the closer that belongs to the opener before the
// input. In "a #{b} c} d" the inner "#{" adds a level, the first "}" ends that level, and the
// second "}" ends the match, leaving " d".
TEST(Combinators, BalancedFindsTheMatchingCloser) {
  const std::nullopt_t none = std::nullopt;
  // The failing rows run out of text in different states: in "a\\" nothing follows the backslash,
  // so the escape must not carry the scan past the terminator; in "\"}" the only closer sits in a
  // string that never ends; in "a ( b" both levels are still open.
  const Case cases[] = {
      {"#{ }", interpolation_body, "$a} b", "$a}"},
      {"#{ }", interpolation_body, "a #{b} c} d", "a #{b} c}"},
      // A lone '{' opens nothing; every '}' closes.
      {"#{ }", interpolation_body, "a { b} c}", "a { b}"},
      // Closers inside quotes do not count, and inside a string the other quote mark is
      // plain text.
      {"#{ }", interpolation_body, "\"}\" x} y", "\"}\" x}"},
      {"#{ }", interpolation_body, "'}' x}", "'}' x}"},
      {"#{ }", interpolation_body, "\"a'\" '}' }", "\"a'\" '}' }"},
      {"#{ }", interpolation_body, "\"it's\" x}", "\"it's\" x}"},
      {"#{ }", interpolation_body, "'say \"}\"'} x", "'say \"}\"'}"},
      // A backslash hides the byte after it.
      {"#{ }", interpolation_body, "\\}x}", "\\}x}"},
      {"#{ }", interpolation_body, "a\\", none},
      {"#{ }", interpolation_body, "\"}", none},
      {"#{ }", interpolation_body, "a", none},
      {"#{ }", interpolation_body, "", none},
      {"( )", paren_body, "a (b) c) d", "a (b) c)"},
      {"( )", paren_body, "a ( b", none},
  };
  for (const Case& c : cases) {
    Testing::check_match(c);
  }
}

// The limit points one past the last byte that may be read, and a closer must lie wholly before it
// to count.
TEST(Combinators, BalancedStopsAtItsLimit) {
  const Testing::Exact_Text text("ab}cd}");
  // The first "}" is at offset 2, so a match that includes it ends at start + 3.
  const char* start = text.begin();
  // The limit equals the end of the closer, which is still enough. The extra parentheses keep the
  // comma of the template arguments from splitting the macro's arguments.
  EXPECT_EQ((balanced_within<interpolant_open, interpolant_close>(start, start + 3)), start + 3);
  // One byte less leaves only "ab" in reach, and the result is nullptr although a closer follows
  // directly.
  EXPECT_EQ((balanced_within<interpolant_open, interpolant_close>(start, start + 2)), nullptr);
  // A null limit means no limit, yet the scan still ends at the first closer and does not run on
  // to the one at offset 5.
  EXPECT_EQ((balanced_within<interpolant_open, interpolant_close>(start, nullptr)), start + 3);
}

// The matchers differ in three ways: whether they need at least one byte, whether they accept
// comments, and whether they cross a line end. On "x", spaces gives none where any_spaces gives an
// empty match.
TEST(Whitespace, MatchersSkipTheirKindsOfSpacing) {
  const std::nullopt_t none = std::nullopt;
  const Case cases[] = {
      {"space", space, "\tx", "\t"},
      {"space", space, "x", none},
      {"spaces", spaces, " \t\n\v\f\rx", " \t\n\v\f\r"},
      {"spaces", spaces, "x", none},
      {"any_spaces", any_spaces, "x", ""},
      {"no_space", no_space, "\t", none},
      {"no_space", no_space, "", ""},
      {"no_space", no_space, "x", ""},
      {"line_comment", line_comment, "// a\r\nb", "// a"},
      {"line_comment", line_comment, "// a\nb", "// a"},
      {"line_comment", line_comment, "//", "//"},
      {"line_comment", line_comment, "/ /", none},
      {"block_comment", block_comment, "/**/x", "/**/"},
      {"block_comment", block_comment, "/* a\n b */ c */", "/* a\n b */"},
      {"block_comment", block_comment, "/* a", none},
      {"block_comment", block_comment, "/*/", none},
      // Plain spacing leaves block comments for the statement reader.
      {"optional_spacing", optional_spacing, "/* c */ x", ""},
      {"optional_spacing", optional_spacing, " // a\n // b\n x", " // a\n // b\n "},
      {"spacing", spacing, "/* c */", none},
      {"spacing", spacing, "// a\nx", "// a\n"},
      {"optional_comment_spacing", optional_comment_spacing, "/* c */ x", "/* c */ "},
      {"optional_comment_spacing", optional_comment_spacing, "x", ""},
      {"comment_spacing", comment_spacing, " /* a */ // b\n/* c */x", " /* a */ // b\n/* c */"},
      {"comment_spacing", comment_spacing, "/* open", none},
      // Comments right after one another, and spacing that stops before a comment left open
      // or a lone slash.
      {"comment_spacing", comment_spacing, "/**//* a */\n\t// b\n/**/x",
       "/**//* a */\n\t// b\n/**/"},
      {"comment_spacing", comment_spacing, " \n /* open", " \n "},
      {"optional_comment_spacing", optional_comment_spacing, "/**/ / x", "/**/ "},
      {"comment_spacing", comment_spacing, "x", none},
      // Inline spacing crosses a line feed only inside a block comment.
      {"optional_inline_spacing", optional_inline_spacing, " \t/* a\n */ // b\n c",
       " \t/* a\n */ // b"},
      {"optional_inline_spacing", optional_inline_spacing, "\n", ""},
      {"spaces_or_block_comment", spaces_or_block_comment, "/* a */ ", "/* a */"},
      {"spaces_or_block_comment", spaces_or_block_comment, "  /* a */", "  "},
      {"spaces_or_block_comment", spaces_or_block_comment, "// a", none},
  };
  for (const Case& c : cases) {
    Testing::check_match(c);
  }
}

// These checks run at compile time, so a wrong answer stops the build of this file instead of
// failing a test at run time.
TEST(Whitespace, TheTokenLayerKnowsTheSevenWhitespaceMatchers) {
  static_assert(is_whitespace_matcher<spaces>);
  // no_space belongs to the set although it takes nothing and only checks that no whitespace
  // follows.
  static_assert(is_whitespace_matcher<no_space>);
  static_assert(is_whitespace_matcher<comment_spacing>);
  static_assert(is_whitespace_matcher<spacing>);
  static_assert(is_whitespace_matcher<any_spaces>);
  static_assert(is_whitespace_matcher<optional_comment_spacing>);
  static_assert(is_whitespace_matcher<optional_spacing>);
  // Accepting whitespace is not what puts a matcher in the set: space and optional_inline_spacing
  // take blanks too, and the trait must still be false for them.
  static_assert(!is_whitespace_matcher<space>);
  static_assert(!is_whitespace_matcher<optional_inline_spacing>);
  static_assert(!is_whitespace_matcher<spaces_or_block_comment>);
  static_assert(!is_whitespace_matcher<block_comment>);
  static_assert(!is_whitespace_matcher<line_comment>);
}

} // namespace
} // namespace Quor
