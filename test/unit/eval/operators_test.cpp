// Tests of the value operators: number arithmetic with units, the orderings, colour arithmetic
// with its deprecation notice, the text operations, and the errors of each.
#include "eval/operators.hpp"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ast_builders.hpp"
#include "ast/exceptions.hpp"

namespace Quor {
namespace {

using namespace Testing;
using namespace Operators;

// Where the operations place their results; the builders place operands at `test_span()`.
Source_Range operation_span() {
  Source_Range span = test_span();
  span.point.line = 6;
  span.point.column = 3;
  return span;
}

// Shared by the tests that do not depend on a style. Those that do build their own options with
// STYLE_MINIFIED.
const Quor_Print_Options default_options;

// The message an operation throws, or "" when it throws nothing.
template <class Call> std::string message_of(Call call) {
  // Just operation errors are turned into text. An exception of another type passes through and
  // fails the test, so it cannot be mistaken for an expected message.
  try {
    call();
  } catch (const Exception::OperationError& error) {
    return error.what();
  }
  return "";
}

// The text of what an operation gives, or "error: " and its message.
template <class Call> std::string outcome_of(Call call) {
  // The result is printed with the default form of to_text(), not with the options given to the
  // operation. A style that shows in the outcome of a text result was therefore applied by the
  // operation itself.
  try {
    return call()->to_text();
  } catch (const Exception::OperationError& error) {
    return std::string("error: ") + error.what();
  }
}

// The deprecation notice for `operation` at `operation_span()`.
std::string color_notice(const std::string& operation) {
  return "DEPRECATION WARNING on line 7 of test.prux:\nThe operation `" + operation +
         "` is deprecated and will be an error in future versions.\n"
         "Consider using Quor's color functions instead.\n"
         "https://quor-lang.org/documentation/functions/color\n\n";
}

TEST(Operators, ModuloTakesTheSignOfTheDivisor) {
  struct Case {
    double a;
    double b;
    double expected;
  };
  // The result is zero or has the sign of the divisor, unlike std::fmod, which follows the
  // dividend. For -5 % 3 the C remainder is -2, and adding 3 gives 1; for 5 % -3 it is 2, and
  // adding -3 gives -1. An exact multiple such as -6 % 3 must stay 0 and not become 3.
  const Case cases[] = {
      {5, 3, 2},  {-5, 3, 1}, {5, -3, -1}, {-5, -3, -2},  {-7, 3, 2},     {7, -3, -2},
      {6, -3, 0}, {-6, 3, 0}, {0, -3, 0},  {5.5, 2, 1.5}, {-5.5, 2, 0.5}, {1, 0.25, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " % " + std::to_string(c.b));
    EXPECT_DOUBLE_EQ(op_mod(c.a, c.b), c.expected);
  }
  // NaN is not equal to itself, so it needs isnan instead of a comparison with an expected value.
  EXPECT_TRUE(std::isnan(op_mod(1, 0)));
  EXPECT_DOUBLE_EQ(op_div(7, 2), 3.5);
  EXPECT_DOUBLE_EQ(op_sub(1, 3), -2);
}

// The operands are shared nodes, so a case can be copied into the vector without copying the
// numbers.
struct Number_Case {
  const char* name;
  Binary_Operator op;
  SharedImpl<Number> left;
  SharedImpl<Number> right;
  std::string expected; // the result's text, or "error: " and the message
};

void expect_number_cases(const std::vector<Number_Case>& cases) {
  for (const Number_Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Errors and results go through the same text comparison, which lets one table hold both kinds
    // of case.
    EXPECT_EQ(outcome_of([&] {
                return apply_to_numbers(c.op, *c.left, *c.right, default_options, operation_span());
              }),
              c.expected);
  }
}

TEST(Operators, NumberArithmeticConvertsUnits) {
  // The right operand is converted to the units of the left one: 1px is 1/96in, so 1in + 1px
  // prints as 1.01042in, while 1px + 1in is 97px. A unitless left side takes the right units. For
  // -1in % 50px the divisor is about 0.52083in, and adding it twice to -1 leaves 0.04167in.
  // Products keep both units in sorted order, and units that occur above and below the line
  // cancel, as in 6px*s / 2s.
  expect_number_cases({
      {"unitless", OPERATOR_ADD, number(1), number(2), "3"},
      {"1in + 1px keeps inches", OPERATOR_ADD, number(1, "in"), number(1, "px"), "1.01042in"},
      {"1px + 1in keeps pixels", OPERATOR_ADD, number(1, "px"), number(1, "in"), "97px"},
      {"1px - 1in", OPERATOR_SUBTRACT, number(1, "px"), number(1, "in"), "-95px"},
      {"2px + 3", OPERATOR_ADD, number(2, "px"), number(3), "5px"},
      {"1 + 2px takes the right units", OPERATOR_ADD, number(1), number(2, "px"), "3px"},
      {"3% - 1", OPERATOR_SUBTRACT, number(3, "%"), number(1), "2%"},
      {"1s + 500ms", OPERATOR_ADD, number(1, "s"), number(500, "ms"), "1.5s"},
      {"10 % 3px takes the right units", OPERATOR_MODULO, number(10), number(3, "px"), "1px"},
      {"1turn % 90deg", OPERATOR_MODULO, number(1, "turn"), number(90, "deg"), "0turn"},
      {"-1in % 50px", OPERATOR_MODULO, number(-1, "in"), number(50, "px"), "0.04167in"},
      {"1px * 1em keeps both", OPERATOR_MULTIPLY, number(1, "px"), number(1, "em"), "1em*px"},
      {"2px * 3", OPERATOR_MULTIPLY, number(2, "px"), number(3), "6px"},
      {"2 * 3px", OPERATOR_MULTIPLY, number(2), number(3, "px"), "6px"},
      {"4px / 2px is unitless", OPERATOR_DIVIDE, number(4, "px"), number(2, "px"), "2"},
      {"1in / 1px converts", OPERATOR_DIVIDE, number(1, "in"), number(1, "px"), "96"},
      {"10px / 4", OPERATOR_DIVIDE, number(10, "px"), number(4), "2.5px"},
      {"6px*s / 2s", OPERATOR_DIVIDE, number(6, "px*s"), number(2, "s"), "3px"},
      {"1 / 2px", OPERATOR_DIVIDE, number(1), number(2, "px"), "0.5/px"},
      {"2em * 3px / 1px", OPERATOR_MULTIPLY, number(2, "em/px"), number(3, "px"), "6em"},
      {"an unknown unit meets only itself", OPERATOR_ADD, number(1, "foo"), number(2, "foo"),
       "3foo"},
  });
}

TEST(Operators, NumberDivisionByZeroGivesText) {
  // A modulo by zero gives NaN. A division gives NaN when the dividend is zero as well and
  // Infinity otherwise, without a sign, so -3 / 0 and even a NaN dividend read "Infinity". Units
  // do not matter here: px by em raises no unit error when both are zero.
  expect_number_cases({
      {"10px % 0", OPERATOR_MODULO, number(10, "px"), number(0), "NaN"},
      {"10 % 0px", OPERATOR_MODULO, number(10), number(0, "px"), "NaN"},
      {"10 % -0", OPERATOR_MODULO, number(10), number(-0.0), "NaN"},
      {"0 / 0", OPERATOR_DIVIDE, number(0), number(0), "NaN"},
      {"0px / -0em", OPERATOR_DIVIDE, number(0, "px"), number(-0.0, "em"), "NaN"},
      {"1 / 0", OPERATOR_DIVIDE, number(1), number(0), "Infinity"},
      {"-3 / 0 has no negative text", OPERATOR_DIVIDE, number(-3), number(0), "Infinity"},
      {"NaN dividend", OPERATOR_DIVIDE, number(std::nan("")), number(0), "Infinity"},
  });
  // The result is a string node and not a number. Its quote mark is 0, so it prints without
  // quotes, and it stands at the operation because no operand could lend it a place.
  const SharedImpl<Value> result =
      apply_to_numbers(OPERATOR_DIVIDE, *number(1), *number(0), default_options, operation_span());
  const String_Quoted* text = exact_cast<String_Quoted>(result);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->quote_mark, 0);
  EXPECT_EQ(text->span.point.line, 6u);
}

TEST(Operators, NumberErrors) {
  // Arithmetic names the right operand's units before the left's, the reverse of the orderings
  // tested below. Compound units are shown sorted, so a number built with "px*em" appears as
  // 'em*px'. An operator that is not arithmetic is refused by its word, "lt" for less-than.
  expect_number_cases({
      {"1px + 1em names the right units first", OPERATOR_ADD, number(1, "px"), number(1, "em"),
       "error: Incompatible units: 'em' and 'px'."},
      {"1em - 1px", OPERATOR_SUBTRACT, number(1, "em"), number(1, "px"),
       "error: Incompatible units: 'px' and 'em'."},
      {"1px % 1s", OPERATOR_MODULO, number(1, "px"), number(1, "s"),
       "error: Incompatible units: 's' and 'px'."},
      {"units are case-sensitive", OPERATOR_ADD, number(1, "px"), number(1, "PX"),
       "error: Incompatible units: 'PX' and 'px'."},
      {"1px*em + 1px", OPERATOR_ADD, number(1, "px*em"), number(1, "px"),
       "error: Incompatible units: 'px' and 'em*px'."},
      {"a comparison is no arithmetic", OPERATOR_LESS, number(1), number(2),
       "error: Undefined operation: \"1 lt 2\"."},
  });
}

TEST(Operators, NumberResultPosition) {
  // A plain copy of the left operand keeps its place; a result with units is the operation's.
  const SharedImpl<Value> plain = apply_to_numbers(OPERATOR_MULTIPLY, *number(2), *number(3),
                                                   default_options, operation_span());
  EXPECT_EQ(plain->span.point.line, 0u);
  const SharedImpl<Value> with_units = apply_to_numbers(
      OPERATOR_MULTIPLY, *number(2, "px"), *number(3), default_options, operation_span());
  EXPECT_EQ(with_units->span.point.line, 6u);
  EXPECT_EQ(with_units->span.point.column, 3u);
}

TEST(Operators, NumberOperandsStayUnchanged) {
  // The left units can be reduced, since em cancels and leaves px. This makes it a good probe:
  // reducing or converting must happen on a copy, or the text and the hash of the operand would
  // change.
  const SharedImpl<Number> left = number(2, "px*em/em");
  const SharedImpl<Number> right = number(3, "em/px");
  // Taken before the operations, so that the checks in the loop compare against the untouched
  // state.
  const uint32_t left_hash = left->hash();
  const uint32_t right_hash = right->hash();
  for (Binary_Operator op : {OPERATOR_MULTIPLY, OPERATOR_DIVIDE}) {
    SCOPED_TRACE(operator_symbol(op));
    const SharedImpl<Value> result =
        apply_to_numbers(op, *left, *right, default_options, operation_span());
    EXPECT_NE(result.ptr(), left.ptr());
    EXPECT_EQ(left->unit_text(), "px*em/em");
    EXPECT_EQ(right->unit_text(), "em/px");
    EXPECT_EQ(left->value(), 2);
    EXPECT_EQ(left->hash(), left_hash);
    EXPECT_EQ(right->hash(), right_hash);
  }
  // The message shows the left units in reduced form, 'px', although the operand still says
  // "px*em/em" afterwards. The failing path must leave the operand alone just as the successful
  // ones do.
  EXPECT_EQ(message_of([&] {
              apply_to_numbers(OPERATOR_ADD, *left, *right, default_options, operation_span());
            }),
            "Incompatible units: 'em/px' and 'px'.");
  EXPECT_EQ(left->unit_text(), "px*em/em");
}

TEST(Operators, NumberResultHashFollowsItsValue) {
  const SharedImpl<Number> left = number(2);
  // Hashing the operand first matters. A result made by copying it together with an already
  // computed hash would keep the hash of 2 and no longer match an equal number 5.
  left->hash();
  const SharedImpl<Value> sum =
      apply_to_numbers(OPERATOR_ADD, *left, *number(3), default_options, operation_span());
  EXPECT_EQ(sum->hash(), number(5)->hash());
  // The same check for a number with units, where the result is 6px and has to hash like a 6px
  // built directly.
  const SharedImpl<Number> with_units = number(2, "px");
  with_units->hash();
  const SharedImpl<Value> product = apply_to_numbers(OPERATOR_MULTIPLY, *with_units, *number(3),
                                                     default_options, operation_span());
  EXPECT_EQ(product->hash(), number(6, "px")->hash());
}

// The expected answer of each comparison for one pair. They are listed separately because they do
// not follow from each other at the edge of the tolerance; inequality has no field, being the
// negation of eq.
struct Comparison_Case {
  const char* name;
  Expression_Node left;
  Expression_Node right;
  bool lt;
  bool lte;
  bool gt;
  bool gte;
  bool eq;
};

TEST(Operators, OrderingsOfNumbers) {
  // Units that convert are compared by converted value, so 1in equals 96px and exceeds 95px.
  // Numbers that differ by less than the tolerance count as equal, yet "<" still holds for 1 and
  // 1.000000000000001, so lt and eq are both true there. In "px*em/em" the em cancels, and 3 is
  // compared with 2 in px.
  const Comparison_Case cases[] = {
      {"1 < 2", number(1), number(2), true, true, false, false, false},
      {"2 > 1", number(2), number(1), false, false, true, true, false},
      {"a unitless side compares by value", number(1), number(2, "px"), true, true, false, false,
       false},
      {"1in == 96px", number(1, "in"), number(96, "px"), false, true, false, true, true},
      {"1in > 95px", number(1, "in"), number(95, "px"), false, false, true, true, false},
      {"100ms < 1s", number(100, "ms"), number(1, "s"), true, true, false, false, false},
      {"equal within the tolerance", number(1), number(1.000000000000001), true, true, false, true,
       true},
      {"units are reduced first", number(3, "px*em/em"), number(2, "px"), false, false, true, true,
       false},
  };
  for (const Comparison_Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(op_lt(c.left.ptr(), c.right.ptr()), c.lt);
    EXPECT_EQ(op_lte(c.left.ptr(), c.right.ptr()), c.lte);
    EXPECT_EQ(op_gt(c.left.ptr(), c.right.ptr()), c.gt);
    EXPECT_EQ(op_gte(c.left.ptr(), c.right.ptr()), c.gte);
    EXPECT_EQ(op_eq(c.left.ptr(), c.right.ptr()), c.eq);
    // Inequality is checked against eq in each case, so the two operators cannot drift apart.
    EXPECT_EQ(op_neq(c.left.ptr(), c.right.ptr()), !c.eq);
  }
}

TEST(Operators, EqualityAcrossTypes) {
  struct Case {
    const char* name;
    Expression_Node left;
    Expression_Node right;
    bool equal;
  };
  // Operands of different types are unequal and raise nothing. The same holds for units that do
  // not convert: 1px == 1em is false, whereas an ordering of the two is an error. A colour's
  // written name plays no part, and lists have to agree in their separator as well as in their
  // elements.
  const Case cases[] = {
      {"a number is no string", number(1), unquoted("1"), false},
      {"quoted and unquoted strings compare as strings", quoted("a"), unquoted("a"), true},
      {"a number is no colour", number(0), color(0, 0, 0), false},
      {"colours by channel", color(255, 255, 255, 1, "white"), color(255, 255, 255), true},
      {"1px == 1em", number(1, "px"), number(1, "em"), false},
      {"null == null", null(), null(), true},
      {"null is not false", null(), boolean(false), false},
      {"lists by element", list(SEPARATOR_SPACE, {number(1), number(2)}),
       list(SEPARATOR_SPACE, {number(1), number(2)}), true},
      {"lists by separator", list(SEPARATOR_SPACE, {number(1), number(2)}),
       list(SEPARATOR_COMMA, {number(1), number(2)}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(op_eq(c.left.ptr(), c.right.ptr()), c.equal);
    EXPECT_EQ(op_neq(c.left.ptr(), c.right.ptr()), !c.equal);
  }
}

TEST(Operators, OrderingErrors) {
  struct Case {
    const char* name;
    std::function<bool()> call;
    std::string message;
  };
  // The calls below capture these by reference and run later in the loop, so the operands are held
  // here for the length of the test.
  const Expression_Node one = number(1);
  const Expression_Node text = quoted("a");
  // The written form is given so that the messages show "#fff" and not a computed spelling.
  const Expression_Node white = color(255, 255, 255, 1, "#fff");
  // The message has to name the operator the caller used, "gte" or "lte", even if the answer is
  // worked out through another comparison. Units are named left first here. A null operand is no
  // crash but an error, also for equality, and appears as empty text.
  const Case cases[] = {
      {"a quoted right operand shows its quotes", [&] { return op_lt(one.ptr(), text.ptr()); },
       "Undefined operation: \"1 lt \"a\"\"."},
      {"the message names the operator written", [&] { return op_gte(white.ptr(), one.ptr()); },
       "Undefined operation: \"#fff gte 1\"."},
      {"gt", [&] { return op_gt(one.ptr(), white.ptr()); }, "Undefined operation: \"1 gt #fff\"."},
      {"lte", [&] { return op_lte(text.ptr(), text.ptr()); },
       "Undefined operation: \"\"a\" lte \"a\"\"."},
      {"units that do not convert name the left first",
       [&] { return op_lt(number(1, "px").ptr(), number(1, "em").ptr()); },
       "Incompatible units: 'px' and 'em'."},
      {"a missing operand", [&] { return op_eq(nullptr, one.ptr()); },
       "Undefined operation: \" eq 1\"."},
      {"a missing operand of an ordering", [&] { return op_lt(one.ptr(), nullptr); },
       "Undefined operation: \"1 lt \"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(message_of(c.call), c.message);
  }
}

// The operation is stored as a function and not as a result, because it has to run while standard
// error is being captured.
struct Color_Case {
  const char* name;
  std::function<SharedImpl<Value>()> call;
  std::string expected; // the result's text, or "error: " and the message
  std::string notice;   // what standard error receives
};

void expect_color_cases(const std::vector<Color_Case>& cases) {
  for (const Color_Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStderr();
    // The operation runs between the start of the capture and its reading, so the captured text is
    // exactly what this one call wrote. Outcome and notice are then compared separately.
    const std::string outcome = outcome_of(c.call);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.notice);
    EXPECT_EQ(outcome, c.expected);
  }
}

TEST(Operators, ColourArithmetic) {
  // The first two carry a written form, which the notices quote as it is. The third has none and a
  // partial alpha, so it is printed in its computed rgba form.
  const SharedImpl<Color> dark = color(1, 2, 3, 1, "#010203");
  const SharedImpl<Color> white = color(255, 255, 255, 1, "#fff");
  const SharedImpl<Color> half_white = color(255, 255, 255, 0.5);
  expect_color_cases({
      {"colour + colour",
       [&] {
         // Arithmetic goes channel by channel: 1+1, 2+2 and 3+3 give #020406.
         return apply_to_colors(OPERATOR_ADD, *dark, *dark, default_options, operation_span());
       },
       "#020406", color_notice("#010203 plus #010203")},
      {"colour - colour",
       [&] {
         // The channels are 255-1, 255-2 and 255-3, which are fe, fd and fc.
         return apply_to_colors(OPERATOR_SUBTRACT, *white, *dark, default_options,
                                operation_span());
       },
       "#fefdfc", color_notice("#fff minus #010203")},
      {"colour / colour",
       [&] {
         // 255 / 5 is 51, or 33 in hexadecimal, for each channel.
         return apply_to_colors(OPERATOR_DIVIDE, *white, *color(5, 5, 5), default_options,
                                operation_span());
       },
       "#333333", color_notice("#fff div #050505")},
      {"colour % colour has no word in the notice",
       [&] {
         // 255 % 2 is 1 in each channel. The notice has an empty word for modulo, which leaves two
         // blanks between the operands.
         return apply_to_colors(OPERATOR_MODULO, *white, *color(2, 2, 2), default_options,
                                operation_span());
       },
       "#010101", color_notice("#fff  #020202")},
      {"2 * colour",
       [&] {
         // Multiplication and addition do not depend on the order of the operands, so a number on
         // the left still gives a colour.
         return apply_number_color(OPERATOR_MULTIPLY, *number(2), *dark, default_options,
                                   operation_span());
       },
       "#020406", color_notice("2 times #010203")},
      {"the number's units are ignored",
       [&] {
         return apply_number_color(OPERATOR_ADD, *number(1, "px"), *dark, default_options,
                                   operation_span());
       },
       "#020304", color_notice("1px plus #010203")},
      {"1 - colour is text",
       [&] {
         // Subtraction from a number gives no colour. The operands are joined as text with the
         // sign between them, and the notice is printed all the same.
         return apply_number_color(OPERATOR_SUBTRACT, *number(1), *white, default_options,
                                   operation_span());
       },
       "1-#fff", color_notice("1 minus #fff")},
      {"1 / colour is text",
       [&] {
         return apply_number_color(OPERATOR_DIVIDE, *number(1), *color(255, 0, 0), default_options,
                                   operation_span());
       },
       "1/red", color_notice("1 div red")},
      {"colour - 1 keeps the alpha",
       [&] {
         // The number applies to the three colour channels, 255-1 = 254, and leaves the alpha at
         // 0.5.
         return apply_color_number(OPERATOR_SUBTRACT, *half_white, *number(1), default_options,
                                   operation_span());
       },
       "rgba(254, 254, 254, 0.5)", color_notice("rgba(255, 255, 255, 0.5) minus 1")},
      {"colour * 2em",
       [&] {
         return apply_color_number(OPERATOR_MULTIPLY, *dark, *number(2, "em"), default_options,
                                   operation_span());
       },
       "#020406", color_notice("#010203 times 2em")},
      {"colour % 2",
       [&] {
         // 5, 6 and 7 modulo 2 are 1, 0 and 1, giving #010001.
         return apply_color_number(OPERATOR_MODULO, *color(5, 6, 7), *number(2), default_options,
                                   operation_span());
       },
       "#010001", color_notice("#050607  2")},
  });
}

TEST(Operators, ColourErrorsPrintNoNotice) {
  const SharedImpl<Color> white = color(255, 255, 255, 1, "#fff");
  const SharedImpl<Color> black = color(0, 0, 0, 1, "black");
  // A NaN alpha shows that the check is an equality test that NaN fails, even against another NaN.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The expected notice is empty throughout: an operation that fails must find that out before it
  // prints the deprecation notice, or the user would get a warning about a result that never
  // existed.
  expect_color_cases({
      {"different alpha",
       [&] {
         return apply_to_colors(OPERATOR_ADD, *color(0, 0, 0, 0.5), *black, default_options,
                                operation_span());
       },
       "error: Alpha channels must be equal: rgba(0, 0, 0, 0.5) plus black.", ""},
      {"a NaN alpha equals nothing",
       [&] {
         // The message uses the word "sub", where the deprecation notice for the same operator
         // says "minus".
         return apply_to_colors(OPERATOR_SUBTRACT, *color(0, 0, 0, nan), *color(0, 0, 0, nan),
                                default_options, operation_span());
       },
       "error: Alpha channels must be equal: rgba(0, 0, 0, nan) sub rgba(0, 0, 0, nan).", ""},
      {"divided by a zero green channel",
       [&] {
         // One zero channel is enough to refuse the operation, here the green of #f0f; the other
         // two would divide without trouble.
         return apply_to_colors(OPERATOR_DIVIDE, *white, *color(255, 0, 255, 1, "#f0f"),
                                default_options, operation_span());
       },
       "error: divided by 0", ""},
      {"modulo by a zero channel",
       [&] {
         return apply_to_colors(OPERATOR_MODULO, *white, *color(1, 1, 0), default_options,
                                operation_span());
       },
       "error: divided by 0", ""},
      {"divided by the number 0",
       [&] {
         return apply_color_number(OPERATOR_DIVIDE, *white, *number(0), default_options,
                                   operation_span());
       },
       "error: divided by 0", ""},
      // Every channel would be NaN, which no colour channel can stand for.
      {"modulo by the number 0",
       [&] {
         return apply_color_number(OPERATOR_MODULO, *white, *number(0), default_options,
                                   operation_span());
       },
       "error: divided by 0", ""},
      {"modulo by -0px",
       [&] {
         // Negative zero counts as zero, and the unit does not change that.
         return apply_color_number(OPERATOR_MODULO, *white, *number(-0.0, "px"), default_options,
                                   operation_span());
       },
       "error: divided by 0", ""},
      {"number % colour",
       [&] {
         // With the colour on the right, modulo has neither a colour result nor a text form, so it
         // is undefined. The error has the word "mod", which the notice lacks.
         return apply_number_color(OPERATOR_MODULO, *number(2), *color(1, 2, 3, 1, "#010203"),
                                   default_options, operation_span());
       },
       "error: Undefined operation: \"2 mod #010203\".", ""},
      {"number == colour reaches no arithmetic",
       [&] {
         // Comparisons and boolean operators are not handled by the colour functions. Each of the
         // three operand pairings refuses them with the same form of message.
         return apply_number_color(OPERATOR_EQUAL, *number(2), *white, default_options,
                                   operation_span());
       },
       "error: Undefined operation: \"2 eq #fff\".", ""},
      {"colour and colour with a comparison",
       [&] {
         return apply_to_colors(OPERATOR_LESS, *white, *white, default_options, operation_span());
       },
       "error: Undefined operation: \"#fff lt #fff\".", ""},
      {"colour and number with a boolean operator",
       [&] {
         return apply_color_number(OPERATOR_AND, *white, *number(1), default_options,
                                   operation_span());
       },
       "error: Undefined operation: \"#fff and 1\".", ""},
  });
}

TEST(Operators, ZeroDivisionKeepsItsErrorType) {
  try {
    apply_to_colors(OPERATOR_DIVIDE, *color(1, 1, 1), *color(0, 1, 1), default_options,
                    operation_span());
    FAIL() << "no error";
  } catch (const Exception::OperationError& error) {
    // Callers can catch the division as an ordinary operation error and still tell it apart by its
    // type name, so the name has to survive the throw through the colour functions.
    EXPECT_EQ(error.error_type(), "ZeroDivisionError");
  }
}

TEST(Operators, ColourResultsAreNewComputedColours) {
  const SharedImpl<Color> white = color(255, 255, 255, 1, "white");
  // The operand is used on both sides below, so a change made in place would show in its channels,
  // its written form or its hash.
  const uint32_t white_hash = white->hash();
  // The capture just keeps the deprecation notice out of the test's own output; its text is
  // checked in other tests.
  testing::internal::CaptureStderr();
  const SharedImpl<Color> sum =
      apply_to_colors(OPERATOR_ADD, *white, *white, default_options, operation_span());
  testing::internal::GetCapturedStderr();
  // Neither rounded nor clamped here; the output clamps.
  EXPECT_EQ(sum->r(), 510);
  EXPECT_EQ(sum->a(), 1);
  // A written form carried over from the operand would make the sum print as that spelling,
  // whatever its channels hold.
  EXPECT_TRUE(sum->written_form.empty());
  EXPECT_EQ(sum->span.point.line, 6u);
  EXPECT_EQ(white->r(), 255);
  EXPECT_EQ(white->written_form, "white");
  EXPECT_EQ(white->hash(), white_hash);
  // 255 + 255 is stored as 510 and printed as 255, so the sum comes out as "white".
  EXPECT_EQ(sum->to_text(), "white");
}

TEST(Operators, NumberAndColourTextsFollowTheCompileOptions) {
  // Not const, unlike the options of the other tests, so that the checks at the end can show that
  // the operation handed them back as they were.
  Quor_Print_Options minified(STYLE_MINIFIED);
  const SharedImpl<Number> half = number(0.5);
  const SharedImpl<Color> white = color(255, 255, 255);
  testing::internal::CaptureStderr();
  const SharedImpl<Value> text =
      apply_number_color(OPERATOR_SUBTRACT, *half, *white, minified, operation_span());
  // The notice shows the number in the default form and the colour in the compile's.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), color_notice("0.5 minus #fff"));
  // The text result uses the compile's style for both operands: the number loses its leading zero
  // and the colour takes its short form. The notice above keeps "0.5" for the same number.
  EXPECT_EQ(text->to_text(), ".5-#fff");
  EXPECT_EQ(minified.output_style, STYLE_MINIFIED);
  EXPECT_EQ(minified.precision, 5);
}

struct String_Case {
  const char* name;
  Expression_Node left;
  Binary_Operator op;
  Expression_Node right;
  bool spaced; // blanks before and after the operator in the source
  // Together with spaced this decides whether the source's blanks show in the result: they are
  // kept when delayed is false and dropped when it is true, except for "+", which adds none either
  // way.
  bool delayed;
  std::string expected; // the result's value, or "error: " and the message
};

std::string string_outcome(const String_Case& c, const Quor_Print_Options& options) {
  try {
    // The one flag is passed for the blank before and the blank after the operator, so the cases
    // do not cover a blank on a single side.
    return std::string(apply_to_strings(*c.left, *c.right, c.op, c.spaced, c.spaced, options,
                                        operation_span(), c.delayed)
                           ->value());
  } catch (const Exception::OperationError& error) {
    return std::string("error: ") + error.what();
  }
}

TEST(Operators, TextOperations) {
  // "+" joins the bare values, while "-" and "/" keep a quoted operand in quotes. A value that
  // contains a double quote is then wrapped in single ones: it"s becomes 'it"s'. Comparisons
  // written as text drop the quotes again. A null operand is refused first, before the operator is
  // looked at, so "a * null" reports the null and not the undefined operator.
  const String_Case cases[] = {
      {"quoted + unquoted", quoted("a"), OPERATOR_ADD, unquoted("b"), false, true, "ab"},
      {"+ never adds blanks", unquoted("a"), OPERATOR_ADD, unquoted("b"), true, false, "ab"},
      {"+ keeps quotes inside", quoted("a\\\"b"), OPERATOR_ADD, quoted("c"), false, true, "a\"bc"},
      {"number + quoted", number(1), OPERATOR_ADD, quoted("a"), false, true, "1a"},
      {"list + text", list(SEPARATOR_SPACE, {number(1), number(2)}), OPERATOR_ADD, unquoted("a"),
       false, true, "1 2a"},
      {"true + text", boolean(true), OPERATOR_ADD, unquoted("a"), false, true, "truea"},
      {"a - b", unquoted("a"), OPERATOR_SUBTRACT, unquoted("b"), false, true, "a-b"},
      {"delayed drops the blanks", unquoted("a"), OPERATOR_SUBTRACT, unquoted("b"), true, true,
       "a-b"},
      {"interpolated keeps the blanks", unquoted("a"), OPERATOR_SUBTRACT, unquoted("b"), true,
       false, "a - b"},
      {"quoted - quoted keeps both quoted", quoted("a"), OPERATOR_SUBTRACT, quoted("b"), false,
       true, "\"a\"-\"b\""},
      {"a quote inside chooses the other mark", quoted("it\\\"s"), OPERATOR_DIVIDE, unquoted("a"),
       false, true, "'it\"s'/a"},
      {"a / b", unquoted("a"), OPERATOR_DIVIDE, unquoted("b"), true, false, "a / b"},
      {"colour / text", color(255, 0, 0), OPERATOR_DIVIDE, unquoted("a"), false, true, "red/a"},
      {"a == b", unquoted("a"), OPERATOR_EQUAL, unquoted("b"), true, false, "a == b"},
      {"a != b", unquoted("a"), OPERATOR_NOT_EQUAL, quoted("b"), false, true, "a!=b"},
      {"comparisons keep no quotes", quoted("a"), OPERATOR_LESS_EQUAL, quoted("b"), false, true,
       "a<=b"},
      {"a > b", unquoted("a"), OPERATOR_GREATER, unquoted("b"), false, true, "a>b"},
      {"a >= b", unquoted("a"), OPERATOR_GREATER_EQUAL, unquoted("b"), false, true, "a>=b"},
      {"a < b", unquoted("a"), OPERATOR_LESS, unquoted("b"), false, true, "a<b"},
      // A null operation shows both operands in their debug form, strings in quotes.
      {"null + a", null(), OPERATOR_ADD, unquoted("a"), false, true,
       "error: Invalid null operation: \"null plus \"a\"\"."},
      {"quoted - null", quoted("a"), OPERATOR_SUBTRACT, null(), false, true,
       "error: Invalid null operation: \"\"a\" sub null\"."},
      {"a null beats an undefined operator", unquoted("a"), OPERATOR_MULTIPLY, null(), false, true,
       "error: Invalid null operation: \"\"a\" times null\"."},
      {"a * b", unquoted("a"), OPERATOR_MULTIPLY, unquoted("b"), false, true,
       "error: Undefined operation: \"a times b\"."},
      {"a % quoted", unquoted("a"), OPERATOR_MODULO, quoted("b"), false, true,
       "error: Undefined operation: \"a mod \"b\"\"."},
      {"and", unquoted("a"), OPERATOR_AND, unquoted("b"), false, true,
       "error: Undefined operation: \"a and b\"."},
      {"or", unquoted("a"), OPERATOR_OR, unquoted("b"), false, true,
       "error: Undefined operation: \"a or b\"."},
      {"the end of the list", unquoted("a"), OPERATOR_COUNT, unquoted("b"), false, true,
       "error: Undefined operation: \"a [OPS] b\"."},
  };
  for (const String_Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The value is compared, not the printed text, so quotes in an expected string are characters
    // of the value itself.
    EXPECT_EQ(string_outcome(c, default_options), c.expected);
  }
}

TEST(Operators, TextOperationResults) {
  const SharedImpl<String_Quoted> left = quoted("a");
  const SharedImpl<String_Constant> sum = apply_to_strings(
      *left, *unquoted("b"), OPERATOR_ADD, false, false, default_options, operation_span(), true);
  // A sum is a quoted-string node with its quote mark set to 0, so it prints bare although the
  // left operand was quoted.
  ASSERT_NE(exact_cast<String_Quoted>(sum), nullptr);
  EXPECT_EQ(sum->quote_mark, 0);
  EXPECT_EQ(sum->span.point.line, 6u);
  // The concatenation is taken as it is: quotes that meet are not removed.
  const SharedImpl<String_Constant> joined =
      apply_to_strings(*unquoted("\"x"), *unquoted("y\""), OPERATOR_ADD, false, false,
                       default_options, operation_span(), true);
  // The two halves bring one quote each, and the joined value begins and ends with a quote. It
  // must not be read as a quoted string, which would strip them and set a quote mark.
  EXPECT_EQ(joined->value(), "\"xy\"");
  EXPECT_EQ(joined->quote_mark, 0);

  const SharedImpl<String_Constant> difference = apply_to_strings(
      *left, *left, OPERATOR_SUBTRACT, false, false, default_options, operation_span(), true);
  // The other operators give a plain string constant, unlike the sum above. Any quotes are then
  // part of its value, so the quote mark stays 0.
  EXPECT_NE(exact_cast<String_Constant>(difference), nullptr);
  EXPECT_EQ(difference->quote_mark, 0);
  // The same node was both operands of the subtraction. Writing the quotes into the result must
  // not alter its value or its quote mark.
  EXPECT_EQ(left->value(), "a");
  EXPECT_EQ(left->quote_mark, '"');
}

TEST(Operators, TextOperationsUseTheGivenOptions) {
  const Quor_Print_Options minified(STYLE_MINIFIED);
  // The default style would print these operands as 0.5 and white, so ".5a" and "#fff/a" show that
  // the given options reach the printing of each operand.
  const String_Case cases[] = {
      {"a number in the compile's style", number(0.5), OPERATOR_ADD, unquoted("a"), false, true,
       ".5a"},
      {"a colour in the compile's style", color(255, 255, 255), OPERATOR_DIVIDE, unquoted("a"),
       false, true, "#fff/a"},
  };
  for (const String_Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(string_outcome(c, minified), c.expected);
  }
}

} // namespace
} // namespace Quor
