// Tests of the named matchers of operators and stops.
#include "parse/symbol_matchers.hpp"

#include <gtest/gtest.h>

#include "matcher_cases.hpp"

namespace Quor {
namespace {

using Testing::check_all;
using Testing::Matcher_Case;
using Testing::none;

// Checks the matchers of comparison, multiplicative and attribute operators and of the marks that
// end a statement, list or block. Rows give the input and the leading bytes expected, and
// check_all runs the table.
TEST(TokenMatchers, OperatorsAndStops) {
  // A two-byte operator must be unbroken: "> =" gives just ">". The end of the text counts as a
  // statement end, so the empty input matches with no bytes, which is not the same as none.
  const Matcher_Case cases[] = {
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

} // namespace
} // namespace Quor
