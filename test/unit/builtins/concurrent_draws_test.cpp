// Compiles on several threads at once draw from the one random engine of the process: every
// draw still lies in its range and has its shape. Run under ThreadSanitizer, this shows that
// the draws are serialised.
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "sheet_value.hpp"

namespace Quor {
namespace {

constexpr int thread_count = 6;
constexpr int draws_per_compile = 300;

// The rows of one compile that have the expected shape.
int well_formed_rows() {
  const std::string css =
      Testing::compiled_css("a { @for $i from 1 through " + std::to_string(draws_per_compile) +
                            " { b: random(6) unique-id() random(); } }\n");
  const std::regex row("  b: [1-6] u[0-9a-f]{8} 0(\\.[0-9]+)?;");
  return static_cast<int>(
      std::distance(std::sregex_iterator(css.begin(), css.end(), row), std::sregex_iterator()));
}

TEST(ConcurrentDraws, CompilesOnThreadsDrawWellFormedValues) {
  std::vector<int> rows(thread_count, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < thread_count; ++t) {
    threads.emplace_back([&rows, t] {
      for (int compile = 0; compile < 3; ++compile) {
        rows[t] += well_formed_rows();
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  for (int t = 0; t < thread_count; ++t) {
    EXPECT_EQ(rows[t], 3 * draws_per_compile) << "thread " << t;
  }
}

} // namespace
} // namespace Quor
