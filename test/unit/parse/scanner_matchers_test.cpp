// Tests of the named matchers of the selector and value runs of the look-ahead scanners.
#include "parse/scanner_matchers.hpp"

#include <gtest/gtest.h>

#include "matcher_cases.hpp"

namespace Quor {
namespace {

using Testing::check_all;
using Testing::Matcher_Case;
using Testing::none;

// Runs the matchers for selector and value runs over a table of short texts and checks which
// leading bytes they take. Each row names a matcher, its input and the bytes expected; none stands
// for no match, while an empty string stands for a match that takes nothing. The rows sit in one
// local array, which check_all receives whole.
TEST(TokenMatchers, SelectorAndValueRunsOfTheScanners) {
  // A selector run keeps the blank before '{' but stops at a colon that a blank follows: "a:hover
  // {" gives "a:hover ", "a: b {" gives "a". A value run needs a stop behind it and leaves that
  // stop untaken, so "$a;" gives "$a" and "$a" alone gives none.
  const Matcher_Case cases[] = {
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
