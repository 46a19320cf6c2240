/*
 * Pins the exact contents and order of two constants, the three import extensions and the six
 * whitespace bytes, so a mere reordering fails too.
 */
#include <gtest/gtest.h>

#include "constants.hpp"

namespace {

TEST(Constants, ImportExtensionsInCandidateOrder) {
  // Stops the test on a wrong size, before the indexes below could read past the end.
  ASSERT_EQ(Quor::Constants::default_extensions.size(), 3u);
  EXPECT_EQ(Quor::Constants::default_extensions[0], ".prux");
  EXPECT_EQ(Quor::Constants::default_extensions[1], ".quor");
  EXPECT_EQ(Quor::Constants::default_extensions[2], ".css");
}

TEST(Constants, WhitespaceIsTheSixAsciiSpaceBytes) {
  EXPECT_EQ(Quor::Constants::whitespace_chars, std::string_view(" \t\n\v\f\r"));
}

} // namespace
