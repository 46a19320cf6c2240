// Tests of the named matchers of numbers, dimensions and colours.
#include "parse/number_matchers.hpp"

#include <gtest/gtest.h>

#include "matcher_cases.hpp"
#include "parse/token_matchers.hpp"

namespace Quor {
namespace {

using Testing::check_all;
using Testing::Matcher_Case;
using Testing::none;

// Pins how much of the input each matcher takes from its start: the third column is that prefix,
// and `none` means the matcher refuses the input. A shorter prefix is a success, not a failure:
// "1E5" gives "1" because only a lower-case "e" opens an exponent, and "5e" gives "5" because an
// exponent without digits is left behind. The exponent may have a fraction of its own, so
// "1.5e+3.2" is taken whole.
TEST(TokenMatchers, NumbersAndDimensions) {
  // Hex colours count the whole run of digits: "#abcd" is refused by `hex_colour` instead of being
  // cut to "#abc", and seven digits fail as well. Several matchers look at the text after their
  // match without taking it: "10%5" gives "10%" but "10% 5" gives `none`, and "calc(" gives "calc"
  // where `calc_function_start` keeps the parenthesis. The end of the text counts as unspaced for
  // `minus_unspaced`, so a lone "-" matches while "- x" does not.
  const Matcher_Case cases[] = {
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
  // The whole table goes into one call, so a new row needs no other change here.
  check_all(cases);
}

} // namespace
} // namespace Quor
