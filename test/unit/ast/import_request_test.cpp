// Tests of import requests: normalised paths and the importing source's directory.
#include "ast/import_request.hpp"

#include <gtest/gtest.h>

namespace Quor {
namespace {

TEST(ImportRequest, NormalisesPathsAndKeepsTheContextDirectoryAsGiven) {
  struct Case {
    const char* import_path;
    const char* context_path;
    const char* expected_import;
    const char* expected_context;
    const char* expected_base;
  };
  const Case cases[] = {
      {"./a/./b", "dir/./style.prux", "a/b", "dir/style.prux", "dir/./"},
      // The later separator wins, whichever kind it is.
      {"x", "dir/sub\\style.prux", "x", "dir/sub/style.prux", "dir/sub\\"},
      {"x", "dir\\sub/style.prux", "x", "dir/sub/style.prux", "dir\\sub/"},
      {"x", "style.prux", "x", "style.prux", ""},
      {"x", ".", "x", ".", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.import_path) + " from " + c.context_path);
    const Import_Request request(c.import_path, c.context_path);
    EXPECT_EQ(request.import_path, c.expected_import);
    EXPECT_EQ(request.context_path, c.expected_context);
    EXPECT_EQ(request.base_path, c.expected_base);
  }
}

} // namespace
} // namespace Quor
