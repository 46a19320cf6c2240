// Tests of the scoped flag: restored on every way out of its scope.
#include "base/flag_guard.hpp"

#include <stdexcept>

#include <gtest/gtest.h>

namespace Quor {
namespace {

TEST(FlagGuard, RestoresTheFlagAlsoWhenAnErrorPasses) {
  bool flag = false;
  {
    Flag_Guard guard(flag);
    flag = true;
  }
  EXPECT_FALSE(flag);
  flag = true;
  try {
    Flag_Guard guard(flag);
    flag = false;
    throw std::runtime_error("x");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(flag);
}

} // namespace
} // namespace Quor
