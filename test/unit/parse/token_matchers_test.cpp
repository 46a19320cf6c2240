// Tests of the named matchers: names, numbers, colours, strings and interpolation, value runs,
// url bodies, raw values, keywords, operators and selector tokens.
#include "parse/token_matchers.hpp"

#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "exact_text.hpp"

namespace Quor {
namespace {

using namespace std::literals;
using Testing::match_of;

// Runs named matchers on short texts and compares the leading bytes they take with the bytes
// expected. A test fills a local table of Case rows through MATCHER and hands it to check_all,
// which calls match_of for a row and compares the outcome. The two interpolation searches return
// pointers, so they are tested by a loop of their own over offsets. This constant marks a row
// whose matcher must refuse the text, which differs from an empty match: vendor_prefix on "calc"
// succeeds with "", identifier on "1a" gives none.
constexpr std::nullopt_t none = std::nullopt;

// A matcher, the text it runs on, and the bytes it must take (none: no match).
struct Case {
  // Used for the failure trace alone; the comparison does not depend on it.
  const char* name;
  Matchers::Matcher matcher;
  // A view into a string literal, which lives as long as the program. A text holding a NUL byte
  // must be written with the sv suffix, because the conversion from a plain literal stops at the
  // first NUL.
  std::string_view text;
  // The expected bytes start at the beginning of the text, as a matcher is tried there and does
  // not search ahead. An engaged but empty view asks for a match of no bytes.
  std::optional<std::string_view> match;
};

// Expands to two initialisers, the name as a string and the function itself, so that label and
// function cannot drift apart. A misspelt name fails to compile. It is meant for use inside the
// braces of a Case row.
#define MATCHER(name) #name, Matchers::name

// Walks the half-open range from begin to end. It must return void, because ASSERT_EQ leaves the
// function with a plain return.
void check_all(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    // Adds matcher and text to the message of a failure below, which would otherwise point at the
    // same source line for all rows. The trace ends with the loop body, so it does not leak into
    // the next row.
    SCOPED_TRACE(std::string(c->name) + " on \"" + std::string(c->text) + "\"");
    const std::optional<std::string> result = match_of(c->matcher, c->text);
    // A mismatch here ends the whole table, so later rows stay unrun until it is mended. It also
    // guards the comparison below: past this point, a present result means that the expected bytes
    // are present too, and both may be dereferenced.
    ASSERT_EQ(result.has_value(), c->match.has_value());
    if (result) {
      // Unlike the check above, a difference in the bytes is recorded and the loop goes on to the
      // next row.
      EXPECT_EQ(*result, *c->match);
    }
  }
}

// Takes the array by reference so that n is deduced from it. As a pointer the table would lose its
// length, and callers would have to pass a count that could go stale when rows are added.
template <std::size_t n> void check_all(const Case (&cases)[n]) {
  check_all(cases, cases + n);
}

// Covers names, their escapes and the prefixed forms built on them. Some matchers insist on a word
// end and others do not: c_function_name takes "@error" out of "@errors", whereas known_directive,
// tested further down, refuses "@importx".
TEST(TokenMatchers, Identifiers) {
  // The escape limits differ by matcher: escape takes three hex digits of "\1234", while
  // hex_escape_digits takes seven of "123456789". A run of seven '?' yields six as a range body.
  // When adding byte escapes, note that a C++ \x escape swallows all hex digits after it; "\xA9t"
  // works because 't' is not one.
  const Case cases[] = {
      {MATCHER(identifier), "foo bar", "foo"},
      {MATCHER(identifier), "-foo", "-foo"},
      {MATCHER(identifier), "--foo", "--foo"},
      {MATCHER(identifier), "_a", "_a"},
      {MATCHER(identifier), "a1-b_c", "a1-b_c"},
      // A hex escape takes the blank after it.
      {MATCHER(identifier), "\\31 a", "\\31 a"},
      {MATCHER(identifier), "\\.a", "\\.a"},
      {MATCHER(identifier), "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
      {MATCHER(identifier), "-1", none},
      {MATCHER(identifier), "-- x", none},
      {MATCHER(identifier), "--", none},
      {MATCHER(identifier), "1a", none},
      // The unicode range is one start unit; without its body 'U' is a plain letter.
      {MATCHER(identifier), "U+0025", "U+0025"},
      {MATCHER(identifier), "u+4??", "u+4??"},
      {MATCHER(identifier), "U+ x", "U"},
      {MATCHER(identifier), "U+1234567", "U+1234567"},
      // A backslash at the end of the text is an escape of nothing.
      {MATCHER(identifier), "a\\", "a\\"},
      {MATCHER(unicode_range_body), "?", "?"},
      {MATCHER(unicode_range_body), "4??", "4??"},
      {MATCHER(unicode_range_body), "12?4", "12?"},
      {MATCHER(unicode_range_body), "???????", "??????"},
      {MATCHER(unicode_range_body), "x", none},
      {MATCHER(escape), "\\41 x", "\\41 "},
      {MATCHER(escape), "\\1234", "\\123"},
      {MATCHER(escape), "\\", "\\"},
      {MATCHER(hex_escape_digits), "123456789", "1234567"},
      {MATCHER(escaped_printable), "\\\x7F", none},
      {MATCHER(escaped_printable), "\\\x80", "\\\x80"},
      {MATCHER(variable), "$a-b:", "$a-b"},
      {MATCHER(variable), "$1", none},
      {MATCHER(at_keyword), "@media", "@media"},
      {MATCHER(hash_identifier), "#main", "#main"},
      {MATCHER(hash_identifier), "#1", none},
      {MATCHER(vendor_prefix), "-webkit-calc", "-webkit-"},
      {MATCHER(vendor_prefix), "--moz-x", "--moz-"},
      {MATCHER(vendor_prefix), "-a-b-c", "-a-b-"},
      {MATCHER(vendor_prefix), "calc", ""},
      {MATCHER(vendor_prefix), "-webkit", ""},
      {MATCHER(c_function_name), "rgba($r)", "rgba"},
      {MATCHER(c_function_name), "*($a)", "*"},
      {MATCHER(c_function_name), "@warn($m)", "@warn"},
      {MATCHER(c_function_name), "@errors", "@error"},
      {MATCHER(c_function_name), "@media", none},
      {MATCHER(name_or_schema), "a#{$b}c", "a#{$b}c"},
      {MATCHER(name_or_schema), "a#{$b}%", "a"},
      {MATCHER(escaped_word), "a\\42 c d", "a\\42 c"},
  };
  check_all(cases);
}

// Covers numbers and what may directly follow them. Many rows test a condition on the bytes behind
// the match that are looked at but not taken, such as "1-2" giving "1" for
// number_before_signed_number, and "1 -2" giving none.
TEST(TokenMatchers, NumbersAndDimensions) {
  // An incomplete tail is left behind, not refused: "1." gives "1" and "5e" gives "5". A capital E
  // opens no exponent, so "1E5" gives "1". Colours behave the other way: hex_colour wants exactly
  // three or six digits, and four or seven give none, not a shorter match. The alpha form wants
  // four or eight.
  const Case cases[] = {
      {MATCHER(number), "12", "12"},
      {MATCHER(number), "+.5", "+.5"},
      {MATCHER(number), "-3e-2", "-3e-2"},
      {MATCHER(number), "1.5e+3.2", "1.5e+3.2"},
      {MATCHER(number), "1.", "1"},
      {MATCHER(number), "1E5", "1"},
      {MATCHER(number), "5e", "5"},
      {MATCHER(number), "-", none},
      {MATCHER(number), ".", none},
      {MATCHER(percentage), "50%", "50%"},
      {MATCHER(percentage), "50", none},
      {MATCHER(dimension), "10px", "10px"},
      {MATCHER(dimension), "1.5em*px", "1.5em*px"},
      {MATCHER(dimension), "1px/em", "1px/em"},
      {MATCHER(dimension), "10px/calc(1px)", "10px"},
      {MATCHER(dimension), "10px/2", "10px"},
      // A dash run continues a unit only before a letter-like unit.
      {MATCHER(dimension), "10px-2", "10px"},
      {MATCHER(dimension), "10px-em", "10px-em"},
      {MATCHER(dimension), "10px--em", "10px--em"},
      {MATCHER(dimension), "1-px", "1-px"},
      {MATCHER(dimension), "1_x", "1_x"},
      {MATCHER(dimension), "10", none},
      {MATCHER(hex_colour), "#abc", "#abc"},
      {MATCHER(hex_colour), "#aabbcc;", "#aabbcc"},
      {MATCHER(hex_colour), "#abcd", none},
      {MATCHER(hex_colour), "#abcdefa", none},
      {MATCHER(hex_colour), "#ab", none},
      {MATCHER(hex_colour_alpha), "#abcd", "#abcd"},
      {MATCHER(hex_colour_alpha), "#aabbccdd", "#aabbccdd"},
      {MATCHER(hex_colour_alpha), "#abc", none},
      {MATCHER(hex_colour_not_dash), "#abc-", none},
      {MATCHER(hex_colour_or_0x), "0xFFF", "0xFFF"},
      {MATCHER(hex_colour_or_0x), "0xFFFF", none},
      {MATCHER(hex_colour_or_0x_not_dash), "0xabcdef-", none},
      {MATCHER(nth_expression), "2n+1", "2n+1"},
      {MATCHER(nth_expression), "-n", "-n"},
      {MATCHER(nth_expression), "n - 3", "n - 3"},
      {MATCHER(nth_expression), "+3n-1+2", "+3n-1+2"},
      {MATCHER(nth_expression), "2", none},
      {MATCHER(ratio), "16 / 9", "16 / 9"},
      {MATCHER(ratio), "16/", none},
      {MATCHER(percent_before_number), "10%5", "10%"},
      {MATCHER(percent_before_number), "10% 5", none},
      {MATCHER(number_before_signed_number), "1-2", "1"},
      {MATCHER(number_before_signed_number), "1 -2", none},
      {MATCHER(dimension_then_spaced_minus), "1px- 2", "1px-"},
      {MATCHER(dimension_then_spaced_minus), "1px-", "1px"},
      {MATCHER(signs_then_number), "- -1", "- -1"},
      {MATCHER(signs_then_number), "+ x", none},
      {MATCHER(plus_or_double_minus), "- -", "- -"},
      {MATCHER(plus_or_double_minus), "-x", none},
      {MATCHER(minus_unspaced), "-x", "-"},
      {MATCHER(minus_unspaced), "-", "-"},
      {MATCHER(minus_unspaced), "- x", none},
      {MATCHER(minus_not_number), "-x", "-"},
      {MATCHER(minus_not_number), "-.5", none},
      {MATCHER(minus_not_number), "-5", none},
      {MATCHER(calc_keyword), "calc(", "calc"},
      {MATCHER(calc_keyword), "-webkit-calc(", "-webkit-calc"},
      {MATCHER(calc_keyword), "calcx", none},
      {MATCHER(calc_function_start), "-moz-calc(1)", "-moz-calc("},
  };
  check_all(cases);
}

// Covers quoted strings, interpolations and names that contain them. Nesting is the common
// difficulty: in "#{a + #{b}} c" the first '}' closes the inner part, so the match must run on to
// the second, and a '}' within quotes closes nothing.
TEST(TokenMatchers, StringsAndInterpolation) {
  // The plain form refuses a double-quoted string with a real interpolation but accepts an escaped
  // "\#{" and an unclosed "#{". The schema character matchers take one unit and stop at their own
  // quote; the other kind of quote is ordinary text. For a line break, "\" with CR LF counts as
  // one unit of three bytes.
  const Case cases[] = {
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

// Runs both searches over the same range, which ends at a given bound and not at the end of the
// text.
TEST(TokenMatchers, FindInterpolantLooksOnlyBetweenItsBounds) {
  struct Find_Case {
    std::string_view text;
    std::size_t bound;
    std::ptrdiff_t found;
    // Measured from the start of the text and excluded from the search. It must not exceed the
    // size of text, since start + bound is formed from it.
    std::ptrdiff_t found_outside_comments;
  };
  // The two results differ only in the row with a closed comment: 5 lies inside it, 13 behind it.
  // A NUL byte ends the search even though the bound of 6 reaches past it to the "#{" at offset 2.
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
    // The explicit conversion copies by length, so a text with a NUL byte keeps its full size in
    // the trace.
    SCOPED_TRACE(std::string(c.text));
    const Testing::Exact_Text text(c.text);
    const char* start = text.begin();
    const char* found = Matchers::find_interpolant(start, start + c.bound);
    const char* outside = Matchers::find_interpolant_outside_comments(start, start + c.bound);
    // Offsets are compared instead of pointers, since the address of the buffer is not known when
    // the table is written. Null becomes -1, which no real offset can equal.
    EXPECT_EQ(found == nullptr ? -1 : found - start, c.found);
    EXPECT_EQ(outside == nullptr ? -1 : outside - start, c.found_outside_comments);
  }
}

// Covers runs of values and the marks that end them. Matchers differ in whether they take the
// stop: static_value includes the ';' or '}' it requires, whereas directive_value leaves the stop
// and the blank before it, so "a, b ;" gives "a, b".
TEST(TokenMatchers, ValueRuns) {
  // A static value holds nothing that needs evaluation, so "$x;", "a + b;" and "f(x);" give none,
  // as does "a" with no stop. value_parts may match nothing: "+1" gives "". paren_body starts
  // behind the opening parenthesis and takes the closing one, and parenthesised ignores a ')'
  // inside quotes.
  const Case cases[] = {
      {MATCHER(value_parts), "a 'b'", "a"},
      {MATCHER(value_parts), "10px#abc", "10px#abc"},
      // Two numbers never stand next to each other in a run; a '+' ends it.
      {MATCHER(value_parts), "1.5.5", "1.5"},
      {MATCHER(value_parts), "a1px", "a1px"},
      {MATCHER(value_parts), "a+1", "a"},
      {MATCHER(value_parts), "+1", ""},
      {MATCHER(value_parts), "", ""},
      {MATCHER(interpolated_value), "a#{$b}c#{$d} e", "a#{$b}c#{$d}"},
      {MATCHER(interpolated_value), "abc", none},
      {MATCHER(static_value), "10px solid #fff;", "10px solid #fff;"},
      {MATCHER(static_value), "bold/1.2 sans-serif}", "bold/1.2 sans-serif}"},
      {MATCHER(static_value), "a, b ;", "a, b ;"},
      {MATCHER(static_value), "1px !important;", "1px !important;"},
      {MATCHER(static_value), "50% -1.5 2px/em .5e3 | a;", "50% -1.5 2px/em .5e3 | a;"},
      {MATCHER(static_value), "$x;", none},
      {MATCHER(static_value), "a + b;", none},
      {MATCHER(static_value), "f(x);", none},
      {MATCHER(static_value), "a", none},
      {MATCHER(item_then_word), "#fff\\9;", "#fff\\9"},
      {MATCHER(item_then_word), "50%a", "50%a"},
      // A dimension takes the escape into its unit, and no word is left.
      {MATCHER(item_then_word), "1em\\9 ", none},
      {MATCHER(directive_value), "a, b ;", "a, b"},
      {MATCHER(directive_value), "$a !optional}", "$a !optional"},
      {MATCHER(directive_value), "a /* c */", "a"},
      {MATCHER(directive_value), "a + b;", none},
      {MATCHER(list_end), "", ""},
      {MATCHER(list_end), "!default", "!default"},
      {MATCHER(list_end), "! global", "! global"},
      {MATCHER(list_end), "...", "..."},
      {MATCHER(list_end), "!important", none},
      {MATCHER(list_end_or_semicolon), ";", ";"},
      {MATCHER(space_list_end), ",", ","},
      {MATCHER(custom_value_piece), "a b(c)", "a b"},
      {MATCHER(custom_value_piece), "#x", "#"},
      {MATCHER(custom_value_piece), "#{x}", none},
      {MATCHER(custom_value_piece), "/x", "/"},
      {MATCHER(custom_value_piece), "/* c */x", "/* c */"},
      {MATCHER(custom_value_piece), "url(a.png) x", "url(a.png)"},
      {MATCHER(custom_value_piece), "'a' b", "'a'"},
      {MATCHER(custom_value_piece), "a;b", "a;b"},
      {MATCHER(custom_value_piece_no_semicolon), "a;b", "a"},
      {MATCHER(parenthesised), "(a (b) ')') c", "(a (b) ')')"},
      {MATCHER(paren_body), "a) b", "a)"},
  };
  check_all(cases);
}

// Covers the function and keyword forms of old filter values, whose arguments are taken as a
// balanced parenthesis: "expression(a(b)) c" ends at the second ')'.
TEST(TokenMatchers, OldFilterSyntax) {
  // The parenthesis must follow the function name directly, so "expression (a)" gives none, but a
  // keyword argument allows blanks around '='. An empty argument list is accepted.
  // letters_plus_minus stops at a digit, so "a+b-c1" gives "a+b-c".
  const Case cases[] = {
      {MATCHER(ie_function), "expression(a(b)) c", "expression(a(b))"},
      {MATCHER(ie_function), "expression (a)", none},
      {MATCHER(ie_function),
       "progid:DXImageTransform.Microsoft.gradient(startColorstr='#fff', GradientType=0);",
       "progid:DXImageTransform.Microsoft.gradient(startColorstr='#fff', GradientType=0)"},
      {MATCHER(ie_function), "progid:A.B()", "progid:A.B()"},
      {MATCHER(ie_keyword_arg), "opacity = (50)", "opacity = (50)"},
      {MATCHER(progid_name), "progid:dx.image x", "progid:dx.image"},
      {MATCHER(progid_name), "progidx:a", none},
      {MATCHER(letters_plus_minus), "a+b-c1", "a+b-c"},
  };
  check_all(cases);
}

// Covers urls and the raw text of values. A url can be read in two steps: url_open_and_body takes
// "url( a.png" from "url( a.png )", and url_end takes the remaining " )".
TEST(TokenMatchers, UrlsAndRawValues) {
  // url_text must see a ')' or an interpolation ahead, so "a.png" alone gives none, and a '!' or
  // '$' in the body refuses the text instead of cutting it short. raw_value_chars does cut: "a!b"
  // gives "a". There a '!' with a blank behind it is plain text, and an escaped '#' does not stop
  // the run.
  const Case cases[] = {
      {MATCHER(url_start), "url(a)", "url("},
      {MATCHER(url_start), "url-prefix(a)", "url-prefix("},
      {MATCHER(url_start), "url (a)", none},
      {MATCHER(url_text), "a.png)", "a.png"},
      {MATCHER(url_text), "a.png )", "a.png"},
      {MATCHER(url_text), "a#{$b}.png)", "a"},
      {MATCHER(url_text), "a!b)", none},
      {MATCHER(url_text), "a$b)", none},
      {MATCHER(url_text), "a.png", none},
      {MATCHER(complete_url), "url(a.png) x", "url(a.png)"},
      {MATCHER(complete_url), "url( a.png)", "url( a.png)"},
      // Whitespace before the ')' is not part of a complete url.
      {MATCHER(complete_url), "url( a.png )", none},
      {MATCHER(url_open_and_body), "url( a.png )", "url( a.png"},
      {MATCHER(url_open_and_body), "url(\"a b\")", "url(\"a b\""},
      {MATCHER(url_open_and_body), "url(a!b)", none},
      {MATCHER(url_end), " )", " )"},
      {MATCHER(url_with_text), "url-prefix( a)", "url-prefix( a"},
      {MATCHER(raw_value_chars), "a b url(x)", "a b "},
      {MATCHER(raw_value_chars), "a\"b", "a"},
      {MATCHER(raw_value_chars), "a#{b}", "a"},
      {MATCHER(raw_value_chars), "a\\#b;", "a\\#b"},
      {MATCHER(raw_value_chars), "a!b", "a"},
      {MATCHER(raw_value_chars), "a! b;", "a! b"},
      {MATCHER(raw_value_chars), "a\\", "a\\"},
      {MATCHER(raw_value_chars), ";", none},
  };
  check_all(cases);
}

// Covers keywords, directives and flags. The chief rule is the word end: if_keyword accepts the
// end of the text or '(' behind it, but refuses a letter or a dash, so that "ifx" and "if-x"
// remain ordinary names.
TEST(TokenMatchers, KeywordsAndDirectives) {
  // The _word forms differ from ci_and in that rule: "andx" gives "and" for ci_and and none for
  // ci_and_word. "@elseif" belongs to else_if_directive and is refused by else_directive.
  // "@supports" is not among the known directives and has its own matcher, and a vendor prefix
  // stands before its '@', not after. Flags allow a blank behind the '!'.
  const Case cases[] = {
      {MATCHER(if_keyword), "if(", "if"},
      {MATCHER(if_keyword), "if", "if"},
      {MATCHER(if_keyword), "ifx", none},
      {MATCHER(if_keyword), "if-x", none},
      {MATCHER(with_or_without), "without: a", "without"},
      {MATCHER(through_keyword), "through 3", "through"},
      {MATCHER(negation_start), ":not(.a)", ":not("},
      {MATCHER(negation_start), ":not(a)", none},
      {MATCHER(known_directive), "@import;", "@import"},
      {MATCHER(known_directive), "@importx", none},
      {MATCHER(known_directive), "@at-root {", "@at-root"},
      {MATCHER(known_directive), "@error 'x'", "@error"},
      {MATCHER(known_directive), "@supports (a)", none},
      {MATCHER(supports_directive), "@supports (a)", "@supports"},
      {MATCHER(else_directive), "@else {", "@else"},
      {MATCHER(else_directive), "@elseif", none},
      {MATCHER(else_if_directive), "@else if", "@else if"},
      {MATCHER(else_if_directive), "@elseif", "@elseif"},
      {MATCHER(else_if_directive), "@else /* c */ if(", "@else /* c */ if"},
      {MATCHER(else_if_directive), "@else iff", none},
      {MATCHER(prefixed_supports_directive), "-moz-@supports", "-moz-@supports"},
      {MATCHER(prefixed_supports_directive), "@supportsx", "@supports"},
      {MATCHER(prefixed_supports_directive), "@-moz-supports", none},
      {MATCHER(ci_and_word), "AND x", "AND"},
      {MATCHER(ci_and_word), "andx", none},
      {MATCHER(ci_and), "andx", "and"},
      {MATCHER(ci_not_word), "Not(", "Not"},
      {MATCHER(ci_only_word), "oNLy screen", "oNLy"},
      {MATCHER(ci_or_word), "or-", none},
      {MATCHER(important_flag), "! important;", "! important"},
      {MATCHER(important_flag), "!importantx", none},
      {MATCHER(optional_flag), "!optional", "!optional"},
      {MATCHER(default_or_global_flag), "!global", "!global"},
      {MATCHER(default_or_global_flag), "! default", "! default"},
      {MATCHER(default_or_global_flag), "!defaults", none},
  };
  check_all(cases);
}

// Covers operators and the marks that end a construct. Some of these take the blanks or comments
// around the mark too: spaced_close_brace takes " \n}" whole, and named_argument_start reads past
// a comment to the colon, without which it gives none.
TEST(TokenMatchers, OperatorsAndStops) {
  const Case cases[] = {
      {MATCHER(comparison_op), ">=", ">="},
      {MATCHER(comparison_op), "> =", ">"},
      {MATCHER(comparison_op), "<=", "<="},
      {MATCHER(comparison_op), "!=", "!="},
      {MATCHER(comparison_op), "=", none},
      {MATCHER(multiplicative_op), "%", "%"},
      {MATCHER(attribute_operator), "|=", "|="},
      {MATCHER(attribute_operator), "*=", "*="},
      {MATCHER(attribute_operator), "!=", none},
      {MATCHER(statement_end), "", ""},
      {MATCHER(statement_end), "}", "}"},
      {MATCHER(selector_list_end), ",", ","},
      {MATCHER(spaced_close_brace), " \n}", " \n}"},
      {MATCHER(string_then_semicolon), "'a' ;", "'a' ;"},
      {MATCHER(named_argument_start), "$a /* c */ :", "$a /* c */ :"},
      {MATCHER(named_argument_start), "$a", none},
      {MATCHER(case_flag_end), "i]", "i]"},
      {MATCHER(case_flag_end), "I/", "I/"},
      {MATCHER(case_flag_end), "i ]", none},
      {MATCHER(slash_not_comment), "/*", none},
      {MATCHER(slash_not_comment), "/ ", "/"},
  };
  check_all(cases);
}

// Covers the single tokens of a selector. A namespace prefix is matched without its bar, so "*|a"
// gives "*", while type_selector takes prefix, bar and name together.
TEST(TokenMatchers, SelectorTokens) {
  // An empty prefix is still a match: "--|a" gives "". A reference combinator needs its closing
  // slash, so "/foo" gives none. type_selector also accepts numeric forms such as "50%" and "1px",
  // and stops before a class: "div.a" gives "div".
  const Case cases[] = {
      {MATCHER(id_name), "#1a", "#1a"},
      {MATCHER(class_name), ".a-b", ".a-b"},
      {MATCHER(class_name), ".1", none},
      {MATCHER(placeholder_name), "%1x", "%1x"},
      {MATCHER(pseudo_name), "::before", "::before"},
      {MATCHER(pseudo_function_start), ":nth-child(", ":nth-child("},
      {MATCHER(pseudo_argument_close), "2n+1 )", "2n+1 )"},
      {MATCHER(colons), ":::a", ":::"},
      {MATCHER(namespace_prefix), "*|a", "*"},
      {MATCHER(namespace_prefix), "--|a", ""},
      {MATCHER(namespace_prefix), "#{$ns}|a", "#{$ns}"},
      {MATCHER(attribute_name), "svg|rect", "svg|rect"},
      {MATCHER(attribute_name), "a|=b", "a"},
      {MATCHER(attribute_name), "|a", "|a"},
      {MATCHER(reference_name), "ns|-a", "ns|-a"},
      {MATCHER(reference_combinator), "/foo/ a", "/foo/"},
      {MATCHER(reference_combinator), "/ns|#{$x}/", "/ns|#{$x}/"},
      {MATCHER(reference_combinator), "/foo", none},
      {MATCHER(variable_number_or_reference), "/a/", "/a/"},
      {MATCHER(type_selector), "svg|*", "svg|*"},
      {MATCHER(type_selector), "*|a", "*|a"},
      {MATCHER(type_selector), "div.a", "div"},
      {MATCHER(type_selector), "-suffix", "-suffix"},
      {MATCHER(type_selector), "1px", "1px"},
      {MATCHER(type_selector), "50%", "50%"},
      {MATCHER(type_selector), "1a", "1a"},
  };
  check_all(cases);
}

// Covers the long runs that scan ahead over a selector or value. Comments and interpolations are
// taken as part of a run, so a '{' or '}' belonging to "#{$b}" does not end it.
TEST(TokenMatchers, SelectorAndValueRunsOfTheScanners) {
  // A selector run needs at least one part: "{" and ";" give none. A value run may be empty, so
  // ";" gives "". After a parenthesis and interpolation a blank before '{' makes the value run
  // fail, whereas "(a)#{b}{" gives "(a)#{b}". A parent with dashes takes the blank too, as "&-- x"
  // gives "&-- ", but "&-foo" gives none.
  const Case cases[] = {
      {MATCHER(selector_run), "a:hover {", "a:hover "},
      {MATCHER(selector_run), "a: b {", "a"},
      {MATCHER(selector_run), "a::before{", "a::before"},
      {MATCHER(selector_run), ".a > .b + .c ~ d {", ".a > .b + .c ~ d "},
      {MATCHER(selector_run), "[type=text], a {", "[type=text], a "},
      {MATCHER(selector_run), ".a#{$b} {", ".a#{$b} "},
      {MATCHER(selector_run), "#{$b}", "#{$b}"},
      {MATCHER(selector_run), "& .a {", "& .a "},
      {MATCHER(selector_run), "&-- {", "&-- "},
      {MATCHER(selector_run), ":not(.a) {", ":not(.a) "},
      {MATCHER(selector_run), "a /* c */ b // d\n{", "a /* c */ b // d\n"},
      {MATCHER(selector_run), "a /b/ c {", "a /b/ c "},
      // A url() call after a colon is no selector.
      {MATCHER(selector_run), "b:url(x)", "b"},
      {MATCHER(selector_run), "{", none},
      {MATCHER(selector_run), ";", none},
      {MATCHER(parent_with_dashes), "&-- x", "&-- "},
      {MATCHER(parent_with_dashes), "&-foo", none},
      {MATCHER(simple_selector_prefix), "#a", "#"},
      // Not the '#' of an id: the empty prefix.
      {MATCHER(simple_selector_prefix), "#{", ""},
      {MATCHER(simple_selector_prefix), "url(", none},
      {MATCHER(simple_selector_prefix), "a", ""},
      {MATCHER(selector_part), "- - a", "- - a"},
      {MATCHER(selector_part), "!optional", "!optional"},
      {MATCHER(value_ahead_run), "a#{$b}c;", "a#{$b}c"},
      {MATCHER(value_ahead_run), "a/* c */b}", "a/* c */b"},
      {MATCHER(value_ahead_run), "$a;", "$a"},
      {MATCHER(value_ahead_run), "(a)#{b} {", none},
      {MATCHER(value_ahead_run), "(a)#{b}{", "(a)#{b}"},
      {MATCHER(value_ahead_run), "$a + 1;", none},
      {MATCHER(value_ahead_run), "$a", none},
      {MATCHER(value_ahead_run), ";", ""},
  };
  check_all(cases);
}

} // namespace
} // namespace Quor
