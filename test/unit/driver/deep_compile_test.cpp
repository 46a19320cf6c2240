// Whole compiles of the deepest nesting the parser reads, and of one level more, through the C
// interface on the stack of a thread-pool thread: every stage after the parser walks trees that
// deep without running out of stack, in every output style.
#include <cstdint>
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

Result compile(const std::string& source, int32_t style) {
  Result result{};
  Testing::run_with_stack(Testing::thread_pool_stack, [&] {
    Quor_Data_Job* job = quor_new_data_job(quor_copy_c_string(source.c_str()));
    quor_settings_set_output_style(&job->job.settings, style);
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

} // namespace
} // namespace Quor
