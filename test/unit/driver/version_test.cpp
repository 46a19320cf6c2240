#include <gtest/gtest.h>

#include "quor.h"

TEST(Version, LibraryVersionText) {
  EXPECT_STREQ(quor_version_text(), "3.5.5");
}
