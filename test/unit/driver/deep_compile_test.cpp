// Whole compiles of the deepest nesting the parser reads, and of one level more, through the C
// interface on the stack of a thread-pool thread: every stage after the parser walks trees that
// deep without running out of stack, in every output style. Likewise for the deepest values that
// a compile builds, in loops, by built-ins and by custom functions.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "base/heap_text.hpp"
#include "quor.h"
#include "repeated_text.hpp"
#include "small_stack.hpp"

namespace Quor {
namespace {

struct Result {
  int32_t status;
  std::string text;
};

Result compile(const std::string& source, int32_t style,
               Quor_Function_Hook_List functions = nullptr) {
  Result result{};
  Testing::run_with_stack(Testing::thread_pool_stack, [&] {
    Quor_Data_Job* job = quor_new_data_job(quor_copy_c_string(source.c_str()));
    quor_settings_set_output_style(&job->job.settings, style);
    quor_settings_set_function_hooks(&job->job.settings, functions);
    result.status = quor_run_data_job(job);
    const char* text = result.status == 0 ? quor_job_get_output_text(&job->job)
                                          : quor_job_get_error_message(&job->job);
    result.text = text != nullptr ? text : "";
    quor_free_data_job(job);
  });
  return result;
}

// `open` repeated `depth` times around `inner`, inside a rule.
std::string nested(const char* open, std::size_t depth, const char* inner) {
  return ".a { " + Testing::repeated(open, depth) + inner + std::string(depth + 1, '}');
}

TEST(DeepCompile, TheDeepestNestingCompilesAndOneLevelMoreIsRefused) {
  // A depth the parser refuses; a rule counts two of its 512 levels.
  struct Case {
    const char* open;
    const char* inner;
    std::size_t refused;
  };
  const Case cases[] = {
      {".b { c: d; ", "@media print { e: f; }", 256},
      {"@media screen { ", "@media (min-width: 1px) { e: f; }", 512},
      {"@supports (x: y) { ", "e: f;", 512},
      {"@at-root { ", ".g { e: f; }", 512},
      {"b: { ", "c: d;", 512},
  };
  const int32_t styles[] = {STYLE_DEPTH_INDENTED, STYLE_BLOCK, STYLE_ONE_LINE, STYLE_MINIFIED};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.open);
    // Down to the first depth that the parser reads.
    std::size_t depth = c.refused;
    while (compile(nested(c.open, depth, c.inner), STYLE_MINIFIED).status != 0) {
      --depth;
    }
    ASSERT_GT(depth, 100u);
    for (const int32_t style : styles) {
      SCOPED_TRACE(style);
      EXPECT_EQ(compile(nested(c.open, depth, c.inner), style).status, 0);
    }
    const Result refused = compile(nested(c.open, depth + 1, c.inner), STYLE_DEPTH_INDENTED);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.text.rfind("Error: Code too deeply neested", 0), 0u) << refused.text;
  }
}

// Sources that nest the value of $l `{}` levels deep, each in another way: one level more per
// turn of a loop, or in a custom function.
const char* const deep_values[] = {
    "$l: 1; @for $i from 1 through {} { $l: [$l]; }",
    "$l: 1; @for $i from 1 through {} { $l: ($l,); }",
    "$l: 1; @for $i from 1 through {} { $l: ($l x); }",
    "$l: 1; @for $i from 1 through {} { $l: (k: $l); }",
    "$l: 1; @for $i from 1 through {} { $l: ($l: 1); }",
    "$l: 1; @for $i from 1 through {} { $l: append(x, $l); }",
    "$l: 1; @for $i from 1 through {} { $l: set-nth([x], 1, $l); }",
    "$l: 1; @for $i from 1 through {} { $l: map-merge((), (k: $l)); }",
    "@function wrap($a...) { @return $a; } $l: 1; @for $i from 1 through {} { $l: wrap($l); }",
    "$l: deep({});",
};

std::string with_depth(const char* source, std::size_t depth) {
  std::string text = source;
  return text.replace(text.find("{}"), 2, std::to_string(depth));
}

// The custom function id($x), which answers a copy of its argument: values cross to C and back.
Quor_Value* identity(const Quor_Value* arguments, Quor_Function_Hook*, Quor_Run_State*) {
  return quor_copy_value(arguments->list.items[0]);
}

// The custom function deep($n), which answers a list nested $n levels deep.
Quor_Value* deep_list(const Quor_Value* arguments, Quor_Function_Hook*, Quor_Run_State*) {
  Quor_Value* value = quor_new_null();
  for (double level = 0; level < arguments->list.items[0]->number.value; ++level) {
    Quor_Value* list = quor_new_list(1, SEPARATOR_COMMA, true);
    list->list.items[0] = value;
    value = list;
  }
  return value;
}

Quor_Function_Hook_List custom_functions() {
  auto** hooks = static_cast<Quor_Function_Hook**>(std::calloc(3, sizeof(Quor_Function_Hook*)));
  hooks[0] = quor_new_function_hook("id($x)", identity, nullptr);
  hooks[1] = quor_new_function_hook("deep($n)", deep_list, nullptr);
  return hooks;
}

constexpr const char* too_deep = "Error: Values are nested too deeply: more than 1024 levels";

TEST(DeepCompile, TheDeepestValuesAreWrittenComparedAndConvertedAndOneLevelMoreIsRefused) {
  // Everything that walks a value: writing it, inspect(), interpolation, an operator that
  // writes it as text, equality with an equal value built apart, hashing it as a map key, and
  // the conversions to C and back.
  const char* const uses[] = {
      ".a { b: $l; }",     ".a { b: inspect($l); }", ".a { b: \"#{$l}\"; }",
      ".a { b: $l + 1; }", ".a { b: $l == $k; }",    ".a { b: map-has-key((a: 1), $l); }",
      ".a { b: id($l); }",
  };
  for (const char* value : deep_values) {
    SCOPED_TRACE(value);
    // $k and $l are equal values, each built apart.
    const std::string deepest = with_depth(value, 1024) + " $k: $l; " + with_depth(value, 1024);
    for (const char* use : uses) {
      SCOPED_TRACE(use);
      const Result result = compile(deepest + " " + use, STYLE_DEPTH_INDENTED, custom_functions());
      // A map is no CSS value: the message that says so writes it.
      EXPECT_TRUE(result.status == 0 ||
                  result.text.find("isn't a valid CSS value.") != std::string::npos)
          << result.text.substr(0, 200);
    }
    const Result refused = compile(with_depth(value, 1025) + " .a { b: $l; }", STYLE_DEPTH_INDENTED,
                                   custom_functions());
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.text.rfind(too_deep, 0), 0u) << refused.text.substr(0, 200);
  }
}

TEST(DeepCompile, ACustomFunctionAnsweringTooDeepAValueFailsAtTheCall) {
  const Result result =
      compile(".a {\n  b: deep(100000);\n}", STYLE_DEPTH_INDENTED, custom_functions());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.text.substr(0, result.text.find(">>")),
            std::string(too_deep) +
                "\n        on line 2 of stdin, in function `deep`\n        from line 2 of stdin\n");
}

} // namespace
} // namespace Quor
