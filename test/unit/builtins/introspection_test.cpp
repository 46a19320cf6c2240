// The introspection and control built-ins through whole compiles: type and unit questions,
// lookups in the caller's and the global scope, call(), if() and inspect().
#include <string>

#include <gtest/gtest.h>

#include "sheet_value.hpp"

namespace Quor {
namespace {

using Testing::compiled_css;
using Testing::expect_sheet_values;
using Testing::sheet_value;
using Testing::Value_Case;

TEST(IntrospectionFunctions, TypesAndUnits) {
  // The rest parameter is needed to get an argument list, which has its own type name; a list
  // written in brackets answers "list".
  const char* prelude = "@function kind($args...) { @return type-of($args); }\n";
  // Compound units are sorted by name within the product, so 1px * 1em / 1s gives em*px/s, and
  // em*px is 5 characters long. A number without a unit can be compared with one of any unit. For
  // not(), just null and false count as false, so 0 and the empty string give false.
  const Value_Case cases[] = {
      {"type-of(1px)", "number"},
      {"type-of('a')", "string"},
      {"type-of(#fff)", "color"},
      {"type-of(true)", "bool"},
      {"type-of(null)", "null"},
      {"type-of((a, b))", "list"},
      {"type-of((a: 1))", "map"},
      {"type-of(get-function(rgb))", "function"},
      {"kind(1, 2)", "arglist"},
      {"unit(1px)", "\"px\""},
      {"unit(1)", "\"\""},
      {"unit(1px * 1em / 1s)", "\"em*px/s\""},
      // A quoted string of the unit: equal to the unit in any quotes, as long as the unit.
      {"unit(1px) == 'px'", "true"},
      {"unit(1px) == px", "true"},
      {"unit(1) == ''", "true"},
      {"str-length(unit(1px * 1em))", "5"},
      {"unquote(unit(2px))", "px"},
      {"a#{unit(2px)}", "apx"},
      {"unit(2px) + em", "\"pxem\""},
      {"unit(a)", "error: argument `$number` of `unit($number)` must be a number"},
      {"unitless(0)", "true"},
      {"unitless(1px)", "false"},
      {"comparable(1px, 2in)", "true"},
      {"comparable(1px, 1s)", "false"},
      {"comparable(1, 1s)", "true"},
      {"not(0)", "false"},
      {"not('')", "false"},
      {"not(null)", "true"},
      {"not(false)", "true"},
  };
  expect_sheet_values(cases, prelude);
}

TEST(IntrospectionFunctions, ScopeLookups) {
  // The parameter of m gives a variable that exists in the mixin but not at the top level, which
  // is what sets the two lookups apart.
  const char* prelude =
      "$top-level: 1;\n"
      "@function f() { @return 1; }\n"
      "@mixin m($param) { c: variable-exists(param) global-variable-exists(param); }\n";
  // Variable names treat the underscore and the hyphen as the same, so top_level finds $top-level.
  // Feature names are matched exactly: at_error and AT-ERROR are both unknown.
  const Value_Case cases[] = {
      {"variable-exists(top_level)", "true"},
      {"variable-exists(nothing)", "false"},
      {"global-variable-exists(top-level)", "true"},
      {"function-exists(rgba)", "true"},
      {"function-exists(f)", "true"},
      {"function-exists(g)", "false"},
      {"function-exists(1)", "error: $name: 1 is not a string for `function-exists'"},
      {"mixin-exists(m)", "true"},
      {"mixin-exists(f)", "false"},
      {"feature-exists(at-error)", "true"},
      {"feature-exists('custom-property')", "true"},
      {"feature-exists(AT-ERROR)", "false"},
      {"feature-exists(at_error)", "false"},
      {"feature-exists(global-variable-shadowing) feature-exists(extend-selector-pseudoclass) "
       "feature-exists(units-level-3)",
       "true true true"},
      {"variable-exists(1)",
       "error: argument `$name` of `variable-exists($name)` must be a string"},
  };
  expect_sheet_values(cases, prelude);
  // The same name gets two answers from inside the mixin: true in the current scope and false in
  // the global one.
  EXPECT_EQ(compiled_css(std::string(prelude) + "a { @include m(1); }\n"),
            "a {\n  c: true false; }\n");
  // A function declared inside a rule is not found by function-exists, even from the same block.
  EXPECT_EQ(compiled_css("a { @function inner() { @return 1; } b: function-exists(inner); }\n"),
            "a {\n  b: false; }\n");
}

TEST(IntrospectionFunctions, ContentExists) {
  // In outer, the nested include of plain comes before the question on purpose: it passes no
  // block, and the answer for outer must not be affected by it.
  const char* mixins = "@mixin m { b: content-exists(); @content; }\n"
                       "@mixin plain { b: content-exists(); }\n"
                       "@mixin outer { @include plain; c: content-exists(); @content; }\n";
  EXPECT_EQ(compiled_css(std::string(mixins) + "a { @include m { x: y; } }\n"),
            "a {\n  b: true;\n  x: y; }\n");
  EXPECT_EQ(compiled_css(std::string(mixins) + "a { @include plain; }\n"), "a {\n  b: false; }\n");
  // The answer belongs to the innermost mixin call. plain sees false although its caller was given
  // a block, and outer sees true again once plain has returned.
  EXPECT_EQ(compiled_css(std::string(mixins) + "a { @include outer { x: y; } }\n"),
            "a {\n  b: false;\n  c: true;\n  x: y; }\n");
  EXPECT_EQ(sheet_value("content-exists()"),
            "error: Cannot call content-exists() except within a mixin.");
}

TEST(IntrospectionFunctions, GetFunctionAndCall) {
  const char* prelude = "@function double($x) { @return $x * 2; }\n";
  // With $css: true an unknown name is accepted, and the call is written out as plain CSS. Without
  // it the name has to exist, and the error shows it with hyphens, so no_thing is reported as
  // no-thing.
  const Value_Case cases[] = {
      {"call(get-function(double), 2)", "4"},
      {"call(get-function(rgb), 255, 0, 0)", "red"},
      {"call(get-function(foo, $css: true), 1, 2)", "foo(1, 2)"},
      {"get-function(nothing)", "error: Function not found: nothing"},
      {"get-function(no_thing)", "error: Function not found: no-thing"},
      {"get-function(1)", "error: $name: 1 is not a string for `get-function'"},
      {"get-function(double, $css: 1)",
       "error: argument `$css` of `get-function($name, $css: false)` must be a bool"},
      {"call(1)", "error: $function: \"1\" is not a function for `call'"},
      {"call(null)", "error: $function: \"null\" is not a function for `call'"},
  };
  // Capturing starts before the compiles, so the check at the end shows that a function passed by
  // reference draws no deprecation notice and that the errors do not go to stderr by themselves.
  testing::internal::CaptureStderr();
  expect_sheet_values(cases, prelude);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(IntrospectionFunctions, CallWithAStringNameWritesANotice) {
  testing::internal::CaptureStderr();
  // The string double_it finds the function double-it, and 3 * 2 gives 6, so the old form still
  // works. The notice suggests the name in its hyphenated form.
  EXPECT_EQ(sheet_value("call(double_it, 3)", "@function double-it($x) { @return $x * 2; }"), "6");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "DEPRECATION WARNING: Passing a string to call() is deprecated and will be illegal\n"
            "in Quor 4.0. Use call(get-function(\"double-it\")) instead.\n\n");
}

TEST(IntrospectionFunctions, IfEvaluatesOnlyTheChosenBranch) {
  // $undefined stands in for a branch that must not be touched: reading it raises an error, as the
  // last case shows, so the first two pass just because it is skipped. 0 counts as true here, null
  // as false.
  const Value_Case cases[] = {
      {"if(true, 1, $undefined)", "1"},
      {"if(false, $undefined, 2)", "2"},
      {"if(null, a, b)", "b"},
      {"if(0, a, b)", "a"},
      {"if(false, a, $undefined)", "error: Undefined variable: \"$undefined\"."},
  };
  expect_sheet_values(cases);
}

TEST(IntrospectionFunctions, Inspect) {
  // Values that have no CSS form of their own, such as null, the empty list and maps, are shown as
  // they would be written in a sheet. Strings come out in double quotes whichever were used, and
  // numbers are still rounded, here to five decimals.
  const Value_Case cases[] = {
      {"inspect(null)", "null"},
      {"inspect('a')", "\"a\""},
      {"inspect(())", "()"},
      {"inspect(false)", "false"},
      {"inspect((a: 1, b: (c: 2)))", "(a: 1, b: (c: 2))"},
      {"inspect(1px 2px)", "1px 2px"},
      {"inspect(1.123456789)", "1.12346"},
  };
  expect_sheet_values(cases);
}

} // namespace
} // namespace Quor
