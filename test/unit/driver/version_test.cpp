// Tests that the library, and the package that ships it, carry the one version text.
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "base/version.h"
#include "quor.h"

namespace Quor {
namespace {

TEST(Version, TheLibraryAnswersTheProjectVersion) {
  EXPECT_STREQ(quor_version_text(), QUOR_VERSION_TEXT);
  EXPECT_TRUE(std::regex_match(QUOR_VERSION_TEXT, std::regex(R"(\d+\.\d+\.\d+)")));
}

TEST(Version, ThePackageCarriesTheProjectVersion) {
  std::ifstream file(QUOR_PACKAGE_JSON);
  ASSERT_TRUE(file) << QUOR_PACKAGE_JSON;
  std::ostringstream contents;
  contents << file.rdbuf();
  const std::string text = contents.str();
  std::smatch match;
  ASSERT_TRUE(std::regex_search(text, match, std::regex(R"re("version"\s*:\s*"([^"]*)")re")));
  EXPECT_EQ(match[1].str(), QUOR_VERSION_TEXT);
}

} // namespace
} // namespace Quor
