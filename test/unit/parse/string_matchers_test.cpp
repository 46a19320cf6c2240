// Tests of the named matchers of quoted strings and interpolation.
#include "parse/string_matchers.hpp"

#include <gtest/gtest.h>

#include "matcher_cases.hpp"

namespace Quor {
namespace {

using namespace std::literals;
using Testing::check_all;
using Testing::Matcher_Case;
using Testing::none;

// Checks the matchers of quoted strings and "#{...}" interpolation, and the two searches for an
// interpolation inside a bounded range. The matcher rows go through check_all, which compares the
// leading bytes taken. The searches return a pointer or null instead, so they have their own case
// type and loop, which turn the pointer into an offset.
TEST(TokenMatchers, StringsAndInterpolation) {
  // The text with a NUL byte needs the sv suffix: built from a plain literal, a string_view would
  // end at the NUL and the row would test the shorter text "'a".
  const Matcher_Case cases[] = {
      {MATCHER(quoted_string), "'a' b", "'a'"},
      {MATCHER(quoted_string), "\"a\\\"b\" c", "\"a\\\"b\""},
      // Quotes inside an interpolation do not end the string.
      {MATCHER(quoted_string), "\"a #{\"b\"} c\" d", "\"a #{\"b\"} c\""},
      {MATCHER(quoted_string), "'a\\\nb'", "'a\\\nb'"},
      {MATCHER(quoted_string), "'a\\\r\nb'", "'a\\\r\nb'"},
      {MATCHER(quoted_string), "'abc", none},
      // A backslash as the last byte ends the body at the end of the text: no closing quote.
      {MATCHER(quoted_string), "'abc\\", none},
      {MATCHER(quoted_string), "\"a\\", none},
      {MATCHER(quoted_string), "'a\0b'"sv, none},
      {MATCHER(plain_quoted_string), "\"a\"", "\"a\""},
      {MATCHER(plain_quoted_string), "\"a #{\"b\"} c\"", none},
      {MATCHER(plain_quoted_string), "\"a \\#{b} c\"", "\"a \\#{b} c\""},
      {MATCHER(plain_quoted_string), "'a #{ c'", "'a #{ c'"},
      {MATCHER(string_after_dash), "'a'-b", "'a'"},
      {MATCHER(string_after_dash), "'a' -b", none},
      {MATCHER(interpolant), "#{a + #{b}} c", "#{a + #{b}}"},
      {MATCHER(interpolant), "#{\"}\"} c", "#{\"}\"}"},
      {MATCHER(interpolant), "#{a", none},
      {MATCHER(interpolant), "#a", none},
      {MATCHER(before_interpolant), "#{a}", ""},
      {MATCHER(empty_interpolant), "#{}", "#{}"},
      {MATCHER(empty_interpolant), "#{ }", none},
      {MATCHER(interpolant_then_string), "#{a}'b'c", "#{a}'b'"},
      {MATCHER(escaped_line_break), "\\\r\nx", "\\\r\n"},
      {MATCHER(escaped_line_break), "\\\rx", "\\\r"},
      {MATCHER(escaped_line_break), "\\", "\\"},
      {MATCHER(escaped_line_break), "\\n", none},
      {MATCHER(double_quoted_schema_char), "\\\"", "\\\""},
      {MATCHER(double_quoted_schema_char), "\\", "\\"},
      {MATCHER(double_quoted_schema_char), "#a", "#"},
      {MATCHER(double_quoted_schema_char), "#{", none},
      {MATCHER(double_quoted_schema_char), "\"", none},
      {MATCHER(double_quoted_schema_char), "'", "'"},
      {MATCHER(single_quoted_schema_char), "'", none},
      {MATCHER(single_quoted_schema_char), "\"", "\""},
      {MATCHER(identifier_schema), "a-#{$b}-c d", "a-#{$b}-c"},
      {MATCHER(identifier_schema), "#{$a}#{$b}", "#{$a}#{$b}"},
      {MATCHER(identifier_schema), "abc", none},
      {MATCHER(identifier_schema_token), "#{$a}%", none},
      {MATCHER(star_identifier_schema), "*#{$a}: b", "*#{$a}"},
      {MATCHER(star_property_name), "*zoom/**/: 1", "*zoom/**/"},
      {MATCHER(interpolated_name), "a#{$b}c#{$d}e(", "a#{$b}c#{$d}e"},
      {MATCHER(interpolated_function_start), "a#{$b}c(1)", "a#{$b}c"},
      {MATCHER(interpolated_function_start), "a#{$b}c 1", none},
      {MATCHER(function_name_paren), "rgb/* c */(", "rgb/* c */("},
      {MATCHER(function_name_paren), "rgb (", none},
  };
  check_all(cases);
}

// Both searches run on the same text and bound, so a row shows directly where skipping comments
// changes the answer.
TEST(TokenMatchers, FindInterpolantLooksOnlyBetweenItsBounds) {
  struct Find_Case {
    std::string_view text;
    // Offset at which the search ends, itself excluded: with bound 2, the '#' at offset 2 of "a
    // #{b}" is not found.
    std::size_t bound;
    // Offset of the '#', or -1 when the search returns null.
    std::ptrdiff_t found;
    std::ptrdiff_t found_outside_comments;
  };
  const Find_Case cases[] = {
      {"a #{b}", 6, 2, 2},
      {"a \\#{b} #{c}", 12, 8, 8},
      {"a /* #{b} */ #{c}", 17, 5, 13},
      {"a #{b}", 2, -1, -1},
      {"abc", 3, -1, -1},
      {"a\\", 2, -1, -1},
      {"a\0#{b}"sv, 6, -1, -1},
      // An unclosed comment is no comment.
      {"/* #{b}", 7, 3, 3},
  };
  for (const Find_Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    // A named object, so that the pointers taken from it stay valid until the checks at the end of
    // the loop body.
    const Testing::Exact_Text text(c.text);
    const char* start = text.begin();
    const char* found = Matchers::find_interpolant(start, start + c.bound);
    const char* outside = Matchers::find_interpolant_outside_comments(start, start + c.bound);
    // Null is mapped to -1 before any subtraction, since a pointer difference is defined only
    // within one buffer.
    EXPECT_EQ(found == nullptr ? -1 : found - start, c.found);
    EXPECT_EQ(outside == nullptr ? -1 : outside - start, c.found_outside_comments);
  }
}

} // namespace
} // namespace Quor
