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

const std::string sheet = "a { @for $i from 1 through " + std::to_string(draws_per_compile) +
                          " { b: random(6) unique-id() random(); } }\n";

// The rows of a compile's CSS that have the expected shape. A draw of random() just below 1
// rounds to "1.0" at the printed precision.
int well_formed_rows(const std::string& css) {
  const std::regex row("  b: [1-6] u[0-9a-f]{8} (0(\\.[0-9]+)?|1\\.0);");
  return static_cast<int>(
      std::distance(std::sregex_iterator(css.begin(), css.end(), row), std::sregex_iterator()));
}

// The threads only compile; their CSS is checked once they are done.
TEST(ConcurrentDraws, CompilesOnThreadsDrawWellFormedValues) {
  std::vector<std::vector<std::string>> results(thread_count);
  std::vector<std::thread> threads;
  for (int t = 0; t < thread_count; ++t) {
    threads.emplace_back([&results, t] {
      for (int compile = 0; compile < 3; ++compile) {
        results[t].push_back(Testing::compiled_css(sheet));
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  for (int t = 0; t < thread_count; ++t) {
    for (const std::string& css : results[t]) {
      EXPECT_EQ(well_formed_rows(css), draws_per_compile)
          << "thread " << t << ": " << css.substr(0, 200);
    }
  }
}

} // namespace
} // namespace Quor
