// The expression evaluator: variables, arithmetic through the value operators, comparisons,
// short circuits, strings and interpolation, unary operators, lists and maps, and the errors
// they raise with their positions.
#include "eval/eval.hpp"

#include <string>

#include <gtest/gtest.h>

#include "ast/exceptions.hpp"
#include "ast_builders.hpp"
#include "expansion.hpp"
#include "repeated_text.hpp"
#include "small_stack.hpp"

namespace Quor {
namespace {

using Testing::evaluated;
using Testing::expansion_error;
using Testing::Raised;

// Variables the value cases below read.
constexpr const char* prelude = "$px: 10px; $three: 3px; $null: null; $red: red; $foo: foo; "
                                "$half: 0.5; $kept: 10px/2px; $list: 1 2 3;";

struct Case {
  const char* value;
  const char* expected;
};

void expect_values(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->value);
    EXPECT_EQ(evaluated(c->value, prelude), c->expected);
  }
}

// The same for values assigned to a variable first: a declaration value that holds no
// variable, call or interpolation is kept as the text it was written as.
void expect_assigned_values(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->value);
    EXPECT_EQ(evaluated("$v", std::string(prelude) + "$v: " + c->value + ";"), c->expected);
  }
}

TEST(Eval, NumberArithmetic) {
  const Case cases[] = {
      {"1px + 2px", "3px"},     {"1in + 1px", "1.01042in"},
      {"1px + 1in", "97px"},    {"1 + 2px", "3px"},
      {"3% - 1", "2%"},         {"2 * 3px", "6px"},
      {"(10px / 2px)", "5"},    {"$px / 2", "5px"},
      {"-7 % 3", "2"},          {"7 % -3", "-2"},
      {"6 % -3", "0"},          {"(1 / 0)", "Infinity"},
      {"(-3 / 0)", "Infinity"}, {"(0 / 0)", "NaN"},
      {"10px % 0", "NaN"},      {"1 + 2 * 3 - 4", "3"},
  };
  expect_values(std::begin(cases), std::end(cases));
}

TEST(Eval, DivisionsStayLiteralWhereCssMeansThem) {
  const Case cases[] = {
      // A slash between two literals in a declaration is kept, with both sides evaluated.
      {"10px/2px", "10px/2px"},
      {"12px/1.5 serif", "12px/1.5 serif"},
      // Read from a variable, or inside parentheses, it is computed.
      {"$kept", "5"},
      {"(12px/2)", "6px"},
      {"$px/2px", "5"},
  };
  expect_values(std::begin(cases), std::end(cases));
}

TEST(Eval, Comparisons) {
  const Case comparisons[] = {
      {"1 == 1", "true"},
      {"1 == 1.000000000000001", "true"},
      {"1px == 1", "true"},
      {"1 != 1", "false"},
      {"1 < 2px", "true"},
      {"2 <= 2", "true"},
      {"3 > 2", "true"},
      {"2 >= 3", "false"},
      {"#fff < #000", "false"},
      {"#fff >= #000", "true"},
      {"#fff <= #fff", "true"},
      {"#fff > #000", "true"},
      {"1 == #fff", "false"},
      {"#fff != 1", "true"},
      // The comparison computes a kept division.
      {"10px/2px == 5px", "true"},
      {"a == a", "true"},
      {"a == \"a\"", "true"},
      {"(1 2) == (1 2)", "true"},
  };
  expect_assigned_values(std::begin(comparisons), std::end(comparisons));
}

TEST(Eval, BooleanOperatorsShortCircuit) {
  const Case cases[] = {
      // The right operand is not evaluated: the call there would fail.
      {"false and f()", "false"}, {"true or f()", "true"},
      {"null or 2", "2"},         {"0 or 1", "0"},
      {"1 and 2", "2"},           {"not null", "true"},
      {"not false", "true"},      {"not 0", "false"},
  };
  expect_assigned_values(std::begin(cases), std::end(cases));
}

TEST(Eval, ColourAndStringOperators) {
  const Case cases[] = {
      {"#010203 + #010203", "#020406"},
      {"2 * #010203", "#020406"},
      {"#fff - 1", "#fefefe"},
      {"1 - #fff", "1-#fff"},
      {"\"a\" + 1", "\"a1\""},
      {"1 + \"a\"", "\"1a\""},
      {"a + \"b\"", "ab"},
      {"\"a\" + b", "\"ab\""},
      {"\"a\" - \"b\"", "\"a\"-\"b\""},
      {"a / b", "a/b"},
  };
  testing::internal::CaptureStderr();
  expect_assigned_values(std::begin(cases), std::end(cases));
  // Arithmetic on colours is deprecated: each of the four operations warns once.
  const auto colour_warning = [](const std::string& operation) {
    return "DEPRECATION WARNING on line 1 of fragment.prux:\nThe operation `" + operation +
           "` is deprecated and will be an error in future versions.\nConsider using Quor's color "
           "functions instead.\nhttps://quor-lang.org/documentation/functions/color\n\n";
  };
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            colour_warning("#010203 plus #010203") + colour_warning("2 times #010203") +
                colour_warning("#fff minus 1") + colour_warning("1 minus #fff"));
}

TEST(Eval, UnaryOperators) {
  const Case cases[] = {
      {"-$three", "-3px"}, {"-$null", "-"},    {"-$red", "-red"},
      {"-$foo", "-foo"},   {"+$three", "3px"}, {"-(1 + 2)", "-3"},
  };
  expect_values(std::begin(cases), std::end(cases));
}

TEST(Eval, StringsAndInterpolation) {
  const Case cases[] = {
      {"#{\"a\"}", "a"},           {"a#{\"b\"}c", "abc"},
      {"#{null}x", "x"},           {"#{1 + 1}px", "2px"},
      {"\"#{1 + 1}\"", "\"2\""},   {"\"a#{\"b\"}c\"", "\"abc\""},
      {"#{$list}", "1 2 3"},       {"#{(a, null, b)}", "a, b"},
      {"#{$px}/2", "10px/2"},      {"\"a\" \"b\"", "\"a\" \"b\""},
      {"'it''s'", "\"it\" \"s\""},
  };
  expect_values(std::begin(cases), std::end(cases));
}

// Interpolated into quotes, a text keeps its backslashes escaped, a quote inside makes the other
// quotes surround the string, and the hex escape of a quoted string reads as its character.
TEST(Eval, EscapesInterpolatedIntoQuotes) {
  const std::string escapes = "$q: '\\\"'; $h: \"\\41\"; $b: \"a\\\\b\"; $n: \\61 bc;";
  const Case cases[] = {
      {"\"x#{$q}y\"", "'x\"y'"},           {"\"x#{$h}y\"", "\"xAy\""},
      {"\"x#{$b}y\"", "\"xa\\\\by\""},     {"\"x#{'\\\\'}y\"", "\"x\\\\y\""},
      {"\"x#{$n}y\"", "\"x\\\\61 bcy\""},  {"\"x#{\"\\\"\" + \"q\"}y\"", "'x\"qy'"},
      {"\"x#{a\\62}c\"", "\"xa\\\\62c\""}, {"\"x#{\"plain\"}y\"", "\"xplainy\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(evaluated(c.value, escapes), c.expected);
  }
}

TEST(Eval, CallsThatNoFunctionAnswersArePlainCss) {
  const Case cases[] = {
      {"foo(1px, 2px)", "foo(1px, 2px)"},
      {"rgba(0, 0, 0, $half)", "rgba(0, 0, 0, 0.5)"},
      {"my_fn(1 + 1)", "my_fn(2)"},
      {"#{\"f\"}oo(1 + 1, a)", "foo(2, a)"},
      {"calc(100% - #{$px})", "calc(100% - 10px)"},
      {"url(\"x.png\")", "url(\"x.png\")"},
  };
  expect_values(std::begin(cases), std::end(cases));
}

// A call passes its arguments to a function with their divisions computed and their variables
// read, whether written in order, by name or as a rest list, and a division built by
// interpolation stays text.
TEST(Eval, CallArgumentsReachTheFunctionComputed) {
  const std::string functions = std::string(prelude) +
                                "@function pass($a, $b: 0) { @return $a $b; }"
                                "@function rest($a, $more...) { @return $a, $more; }";
  const Case cases[] = {
      {"pass(10px/2, $px)", "5px 10px"},
      {"pass($b: 8px/2, $a: $three)", "3px 4px"},
      {"pass(10px/2 $px...)", "5px 10px"},
      {"pass(red, 1/2)", "red 0.5"},
      {"pass(pass(1px/2), -$px)", "0.5px 0 -10px"},
      {"pass(#{$px}/2, a/#{$three})", "10px/2 a/3px"},
      {"rest(6px/2, 1/2, $red, red)", "3px, 0.5, red, red"},
      {"rest($list...)", "1, 2 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(evaluated(c.value, functions), c.expected);
  }
}

TEST(Eval, VariablesLookThroughTheScopes) {
  EXPECT_EQ(evaluated("$a", "$a: 1; .x { $a: 2; }"), "1");
  EXPECT_EQ(evaluated("$a", "$a: 1; .x { $a: 2 !global; }"), "2");
  EXPECT_EQ(evaluated("$a", "$a: 1; $a: 2 !default;"), "1");
  EXPECT_EQ(evaluated("$a", "$a: null; $a: 3 !default;"), "3");
  // The value of a default assignment that changes nothing is not evaluated.
  EXPECT_EQ(evaluated("$a", "$a: 1; $a: $undefined !default;"), "1");
  EXPECT_EQ(evaluated("$a-b", "$a_b: 4;"), "4");
}

TEST(Eval, NumbersReadFromVariablesDropTheirLeadingZeroWhenMinified) {
  EXPECT_EQ(evaluated("$half", prelude, STYLE_MINIFIED), ".5");
  EXPECT_EQ(evaluated("0.5", prelude, STYLE_MINIFIED), "0.5");
}

TEST(Eval, ListsAndMaps) {
  const Case cases[] = {
      {"$list", "1 2 3"},
      {"(1 + 1) 3", "2 3"},
      {"(a: 1 + 1, b: 2)", "(a: 2, b: 2)"},
      {"[1 2]", "[1 2]"},
  };
  expect_values(std::begin(cases), std::end(cases));
}

TEST(Eval, Errors) {
  const Testing::Error_Case cases[] = {
      {".a { b: $nope }", {"Undefined variable: \"$nope\".", 1, 9}},
      {".a {\n  b: 1px + 1em }", {"Incompatible units: 'em' and 'px'.", 2, 6}},
      {".a { b: 1 < #fff }", {"Undefined operation: \"1 lt #fff\".", 1, 9}},
      {".a { b: (a: 1, a: 2) }", {"Duplicate key \"a\" in map (a: 1, a: 2).", 1, 9}},
      {"$x: 1; $y: 1; .a { b: ($x: 1, $y: 2) }", {"Duplicate key 1 in map ($x: 1, $y: 2).", 1, 23}},
      {".a { b: (a: 1) + 1 }", {"(a: 1) isn't a valid CSS value.", 1, 9}},
      {".a { b: #{1px * 1px} }", {"1px*px isn't a valid CSS value.", 1, 11}},
      {".a { b: (#fff / 0) }", {"divided by 0", 1, 9}},
      // A NaN channel never reaches the output: a colour modulo zero is refused too.
      {".a { b: #fff % 0 }", {"divided by 0", 1, 9}},
      {".a { b: null + a }", {"Invalid null operation: \"null plus \"a\"\".", 1, 9}},
      {".a { b: a * b }", {"Undefined operation: \"a times b\".", 1, 9}},
      {".a { b: foo($a: 1) }", {"Function foo doesn't support keyword arguments", 1, 9}},
      {".a { b: foo(()) }", {"() isn't a valid CSS value.", 1, 9}},
  };
  for (const Testing::Error_Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(expansion_error(c.input), c.expected);
  }
}

TEST(Eval, ComparingTwoNumbersGivesTheSharedBooleans) {
  Testing::Expansion expansion("$v: 1 == 1; .a { b: $v }");
  SharedImpl<Block> root = expansion.expand();
  const auto* rule = static_cast<const Ruleset*>(root->at(0).ptr());
  const auto* declaration = static_cast<const Declaration*>(rule->block()->at(0).ptr());
  EXPECT_STREQ(declaration->value->source_range().path, "[NA]");
  EXPECT_EQ(declaration->value->span.point.line, 0u);
}

TEST(Eval, PrintingAndArithmeticLeaveASharedNumberAsItWas) {
  SharedImpl<Number> shared(new Number(Quor::Testing::test_span(), 2, "px*em/em", Drop_Zero::No));
  EXPECT_EQ(shared->to_text(), "2px");
  Testing::Expansion expansion(".a { b: $n + 1px; c: $n }");
  expansion.root_scope().store_here("$n", shared);
  EXPECT_EQ(expansion.text(), ".a {\n  b: 3px;\n  c: 2px; }");
  EXPECT_EQ(shared->numerators.size(), 2u);
  EXPECT_EQ(shared->denominators.size(), 1u);
}

TEST(Eval, LongOperatorChainsEvaluateInALoop) {
  // 1 + 1 + ... folds into a left spine 20,000 deep.
  const std::string chain = "1" + Testing::repeated(" + 1", 20000);
  Testing::run_with_stack(512 * 1024,
                          [&] { EXPECT_EQ(evaluated("$v", "$v: " + chain + ";"), "20001"); });
}

TEST(Eval, LongListsEvaluate) {
  const std::string list = "a" + Testing::repeated(", a", 100000);
  EXPECT_EQ(evaluated("$v", "$v: " + list + ";"), list);
}

} // namespace
} // namespace Quor
