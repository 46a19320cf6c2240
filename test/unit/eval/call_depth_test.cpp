// The limits on nested function calls (1024) and mixin calls (501) fire before the stack runs
// out on the smallest stack a compile gets, a 4 MB thread (the sanitizer build doubles it): a
// recursion that never ends stops with its message, also when every level runs control
// directives and nested expressions, and a deep recursion short of the limit compiles.
// Measured in the Release build, one level costs about 0.9 KB for a plain recursive function,
// 2.4 KB when it also runs @if, @while, @each and @for, 1.4 KB for a mixin call inside a rule
// and 2.8 KB with control directives and a content block; levels heavier than that meet the
// expander's stack budget, which stops them with the same messages.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "base/heap_text.hpp"
#include "quor.h"
#include "small_stack.hpp"

namespace Quor {
namespace {

// The sanitizers' red zones more than double the heavier frames, so a heavy recursion that
// compiles there is shallower.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t smallest_compile_stack = 8 * 1024 * 1024;
constexpr const char* heavy_depth = "400";
#else
constexpr std::size_t smallest_compile_stack = 4 * 1024 * 1024;
constexpr const char* heavy_depth = "1000";
#endif

// The first line of the error message, or the CSS of a compile that succeeds.
std::string compile_on_small_stack(const std::string& source) {
  std::string result;
  Testing::run_with_stack(smallest_compile_stack, [&] {
    Quor_Data_Job* job = quor_new_data_job(quor_copy_c_string(source.c_str()));
    quor_settings_set_output_style(&job->job.settings, STYLE_ONE_LINE);
    const int32_t status = quor_run_data_job(job);
    const char* text =
        status == 0 ? quor_job_get_output_text(&job->job) : quor_job_get_error_message(&job->job);
    result = text != nullptr ? text : "";
    quor_free_data_job(job);
  });
  return result.substr(0, result.find('\n'));
}

struct Case {
  const char* source;
  const char* first_line;
};

TEST(CallDepth, EndlessFunctionRecursionStopsAtTheLimit) {
  const Case cases[] = {
      {"@function r($n) { @return r($n + 1); } a { b: r(0); }",
       "Error: Stack depth exceeded max of 1024"},
      {"@function r($n) { @if $n > -1 { @while true { @each $x in 1 { @for $i from 1 through 1 "
       "{ @return 1 + (2 * (3 + r(r($n + 1)))); } } } } @return 0; } a { b: r(0); }",
       "Error: Stack depth exceeded max of 1024"},
      {"@function r($n, $m: r($n + 1)) { @return $m; } a { b: r(0); }",
       "Error: Stack depth exceeded max of 1024"},
      {"@function r($n) { @return r($n + 1); } @mixin m { a: r(0); } a { @include m; }",
       "Error: Stack depth exceeded max of 1024"},

  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(compile_on_small_stack(c.source), c.first_line);
  }
  // Each level adds arithmetic and a call in its own arguments.
  EXPECT_EQ(compile_on_small_stack("@function id($x) { @return $x; } @function r($n) { @if $n > 0 "
                                   "{ @return 1 + (0 * (3 + r(id($n - 1)))); } @return 0; } a { "
                                   "b: r(" +
                                   std::string(heavy_depth) + "); }"),
            "a { b: 1; }");
}

TEST(CallDepth, EndlessMixinRecursionStopsAtTheLimit) {
  const Case cases[] = {
      {"@mixin m { @include m; } a { @include m; }", "SystemStackError: stack level too deep"},
      {"@mixin m($n) { @each $x in 1 { @for $i from 1 through 1 { @while true { .x { @include "
       "m($n + 1) { a: b; @content; } } } } } } .a { @include m(0); }",
       "SystemStackError: stack level too deep"},
      {"@mixin m($n) { @if $n > 0 { .x { @include m($n - 1); } } @else { a: b; } } .a { "
       "@include m(500); }",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const std::string first_line = compile_on_small_stack(c.source);
    if (*c.first_line == '\0') {
      EXPECT_EQ(first_line.rfind(".a .x .x", 0), 0u) << first_line.substr(0, 80);
    } else {
      EXPECT_EQ(first_line, c.first_line);
    }
  }
}

} // namespace
} // namespace Quor
