// Tests of the named matchers of value runs, the old filter syntax, url bodies and raw values.
#include "parse/value_matchers.hpp"

#include <gtest/gtest.h>

#include "matcher_cases.hpp"

namespace Quor {
namespace {

using Testing::check_all;
using Testing::Matcher_Case;
using Testing::none;

// Every row gives a matcher, an input and the prefix it should consume, so leftover text such as
// the " 'b'" after "a" is deliberate. An expected "" is a match that consumes nothing, as
// value_parts gives for "+1", while none means the match failed, as for "abc", which holds no
// interpolation.
TEST(TokenMatchers, ValueRuns) {
  // The terminator separates two similar matchers: on "a, b ;" static_value consumes everything
  // including the ';', and fails on a bare "a", while directive_value stops at "a, b", before the
  // space. custom_value_piece takes a lone '#' or '/' but refuses "#{", and only its no_semicolon
  // form stops at ';'. In the parenthesised row the quoted ')' does not close the group;
  // paren_body starts after the opening parenthesis and consumes the closing one.
  const Matcher_Case cases[] = {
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

// Nested parentheses are balanced, so "expression(a(b)) c" ends at the second ')', and a space
// before the '(' makes the match fail. The progid form consumes its argument list, which may be
// empty, and leaves the ';'.
TEST(TokenMatchers, OldFilterSyntax) {
  const Matcher_Case cases[] = {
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

// url_text succeeds only when its body is followed by "#{" or by a ')' with optional whitespace
// before it. So "a.png" fails at the end of input and "a b)" fails at the 'b', while "#{$b})"
// matches with an empty body.
TEST(TokenMatchers, UrlsAndRawValues) {
  // A hex escape in a C++ literal takes in every hex digit after it, so "\xA9" ends properly here
  // only because a '.' follows. For "url( a.png )", url_open_and_body stops after "a.png" and
  // leaves " )", which is what url_end accepts.
  const Matcher_Case cases[] = {
      {MATCHER(url_start), "url(a)", "url("},
      {MATCHER(url_start), "url-prefix(a)", "url-prefix("},
      {MATCHER(url_start), "url (a)", none},
      {MATCHER(url_text), "a.png)", "a.png"},
      {MATCHER(url_text), "a.png )", "a.png"},
      {MATCHER(url_text), "a#{$b}.png)", "a"},
      {MATCHER(url_text), "a!b)", none},
      {MATCHER(url_text), "a$b)", none},
      {MATCHER(url_text), "a.png", none},
      // The marks, non-ASCII bytes and a backslash are body bytes; a '#' before no '{' too.
      {MATCHER(url_text), "a%20&b#c~*:/?=x)", "a%20&b#c~*:/?=x"},
      {MATCHER(url_text), "\xC3\xA9.png)", "\xC3\xA9.png"},
      {MATCHER(url_text), "a\\)", "a\\"},
      {MATCHER(url_text), "#{$b})", ""},
      {MATCHER(url_text), "\t)", ""},
      {MATCHER(url_text), "a b)", none},
      {MATCHER(url_text), "a\"b)", none},
      {MATCHER(url_text), "a(b)", none},
      {MATCHER(url_schema_text), "a.png#{$b})", "a.png"},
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
  // Unlike url_text, raw_value_chars has to consume something, so ";" alone gives none. A '!' ends
  // the run in "a!b" but not in "a! b;", and a backslash keeps the '#' after it in the run.
  check_all(cases);
}

} // namespace
} // namespace Quor
