// Values of expressions as a whole compile prints them.
#include "sheet_value.hpp"

#include <gtest/gtest.h>

#include "base/heap_text.hpp"
#include "quor.h"

namespace Quor {
namespace Testing {
namespace {

// Compiles a sheet as a data job and cuts the printed value out of the resulting CSS. These
// constants are the text expected around the value; output of another shape, an error text
// included, is returned whole, so that it shows in a failed comparison.
constexpr std::string_view value_start = "a {\n  b: ";
constexpr std::string_view value_end = "; }\n";
// Written before sheets that hold any byte beyond ASCII.
constexpr std::string_view charset_rule = "@charset \"UTF-8\";\n";

} // namespace

std::string compiled_css(std::string_view sheet) {
  Quor_Data_Job* job = quor_new_data_job(quor_copy_string(sheet));
  quor_run_data_job(job);
  std::string result;
  if (quor_job_get_error_status(&job->job) != 0) {
    const char* text = quor_job_get_error_text(&job->job);
    result = std::string("error: ") + (text != nullptr ? text : "");
  } else if (const char* css = quor_job_get_output_text(&job->job)) {
    result = css;
  }
  // Freed only after the text was copied into `result`, as the pointers come from the job.
  quor_free_data_job(job);
  return result;
}

std::string sheet_value(std::string_view expression, std::string_view prelude) {
  std::string css =
      compiled_css(std::string(prelude) + "\na { b: " + std::string(expression) + "; }\n");
  // Removed first, since the match below is anchored at the start.
  if (css.compare(0, charset_rule.size(), charset_rule) == 0) {
    css.erase(0, charset_rule.size());
  }
  // The size test keeps the two ends from overlapping, which would make the length below wrap
  // around. For "a {\n  b: 1px; }\n", 16 - 9 - 4 leaves the 3 characters of "1px".
  if (css.compare(0, value_start.size(), value_start) == 0 &&
      css.size() >= value_start.size() + value_end.size() &&
      css.compare(css.size() - value_end.size(), value_end.size(), value_end) == 0) {
    return css.substr(value_start.size(), css.size() - value_start.size() - value_end.size());
  }
  return css;
}

void expect_sheet_values(const Value_Case* cases, std::size_t count, std::string_view prelude) {
  for (std::size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(cases[i].expression);
    EXPECT_EQ(sheet_value(cases[i].expression, prelude), cases[i].expected);
  }
}

} // namespace Testing
} // namespace Quor
