// Tests of the named matchers of keywords, directives and flags.
#include "parse/keyword_matchers.hpp"

#include <gtest/gtest.h>

#include "matcher_cases.hpp"

namespace Quor {
namespace {

using Testing::check_all;
using Testing::Matcher_Case;
using Testing::none;

// Each row pairs a matcher with an input and the text it must take from the front of that input,
// or none where it must refuse. The taken text may be shorter than the input, as "without" is for
// "without: a". Some rows divide the same text between two matchers: known_directive refuses
// "@supports (a)", which supports_directive takes, and else_directive refuses "@elseif", which
// else_if_directive takes.
TEST(TokenMatchers, KeywordsAndDirectives) {
  // The refusals pin where a word ends: a letter or "-" right after it refuses "ifx", "if-x" and
  // "or-", while "(" or the end of the input does not. Two matchers lack that rule: ci_and takes
  // "and" out of "andx", and prefixed_supports_directive takes "@supports" out of "@supportsx".
  const Matcher_Case cases[] = {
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

} // namespace
} // namespace Quor
