// Tests of source-file access: the existence test, whole-file reads with the indented-syntax
// conversion, the textual resolution of "." and "..", and the import candidates of a directory.
#include "driver/file_access.hpp"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ast/exceptions.hpp"
#include "temp_directory.hpp"

namespace Quor {
namespace {

struct Free_Text {
  void operator()(char* text) const { std::free(text); }
};
using Owned_Text = std::unique_ptr<char, Free_Text>;

class FileAccess : public testing::Test {
protected:
  const Testing::Temp_Directory directory;
};

TEST_F(FileAccess, OnlyRegularFilesExist) {
  const std::string file = directory.write("a.prux", "a{}");
  EXPECT_TRUE(file_exists(file));
  EXPECT_FALSE(file_exists(directory.make_directory("dir.prux")));
  EXPECT_FALSE(file_exists(directory.path() + "missing.prux"));
  EXPECT_FALSE(file_exists("/dev/null"));
}

TEST_F(FileAccess, ReadsTheWholeFileFollowedByTwoNuls) {
  const std::string contents("a { b: c; }\0tail", 16);
  std::size_t length = 0;
  const Owned_Text text(read_file(directory.write("a.prux", contents), &length));
  ASSERT_TRUE(text);
  // A NUL byte inside the file does not end it.
  EXPECT_EQ(length, contents.size());
  EXPECT_EQ(std::memcmp(text.get(), contents.data(), contents.size()), 0);
  EXPECT_EQ(text.get()[contents.size()], '\0');
  EXPECT_EQ(text.get()[contents.size() + 1], '\0');

  const Owned_Text empty(read_file(directory.write("empty.prux", "")));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty.get()[0], '\0');
  EXPECT_EQ(empty.get()[1], '\0');
}

TEST_F(FileAccess, UnreadableFilesGiveNull) {
  EXPECT_EQ(read_file(directory.path() + "missing.prux"), nullptr);
  EXPECT_EQ(read_file(directory.path()), nullptr);
  EXPECT_EQ(read_file("/dev/zero"), nullptr);
}

TEST_F(FileAccess, ConvertsIndentedSyntaxFilesOfAnyLetterCase) {
  const std::string indented = "a\n  b: c\n";
  for (const char* name : {"x.quor", "x.QUOR", "x.Quor"}) {
    SCOPED_TRACE(name);
    std::size_t length = 0;
    const Owned_Text text(read_file(directory.write(name, indented), &length));
    ASSERT_TRUE(text);
    EXPECT_NE(std::string(text.get()), indented);
    EXPECT_NE(std::strchr(text.get(), '{'), nullptr);
    EXPECT_EQ(length, std::strlen(text.get()));
  }
  // Five bytes are only the extension: no file in the indented syntax.
  const Testing::Current_Directory inside(directory.path());
  directory.write(".quor", indented);
  const Owned_Text bare(read_file(".quor"));
  ASSERT_TRUE(bare);
  EXPECT_EQ(std::string(bare.get()), indented);
}

TEST_F(FileAccess, ResolvesDotComponentsAsText) {
  directory.write("a.prux", "a{}");
  const Testing::Current_Directory inside(directory.path());
  // Neither "missing" nor "gone" exists: ".." climbs out of the written name, as text.
  for (const char* path : {"a.prux", "./a.prux", "missing/../a.prux", "missing/gone/../../a.prux",
                           "x/./../a.prux", "a\\..\\a.prux"}) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(file_exists(path));
    EXPECT_NE(Owned_Text(read_file(path)), nullptr);
  }
  // Above the root there is only the root.
  EXPECT_TRUE(file_exists("/../../" + directory.path() + "a.prux"));
}

TEST_F(FileAccess, RefusesPathsTheSystemCannotTake) {
  const auto message_of = [](const std::string& path) {
    try {
      file_exists(path);
    } catch (const Exception::OperationError& error) {
      return std::string(error.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(message_of(std::string("a\0b", 3)), "Path could not be resolved");
  EXPECT_EQ(message_of("/" + std::string(70000, 'a')), "Path is too long");
}

TEST_F(FileAccess, ImportCandidatesInTrialOrder) {
  directory.write("_foo.prux", "");
  directory.write("foo.css", "");
  directory.write("sub/bar.quor", "");
  directory.write("sub/_bar", "");
  directory.make_directory("only.prux");
  directory.write("plain", "");

  struct Case {
    const char* import_path;
    std::vector<std::string> relative_names;
  };
  const Case cases[] = {
      {"foo", {"_foo.prux", "foo.css"}},
      {"sub/bar", {"sub/_bar", "sub/bar.quor"}},
      {"plain", {"plain"}},
      // A directory named like a candidate is none.
      {"only", {}},
      {"missing", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.import_path);
    const std::vector<Import_Candidate> candidates =
        import_candidates(directory.path(), Import_Request(c.import_path, "style.prux"));
    ASSERT_EQ(candidates.size(), c.relative_names.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      EXPECT_EQ(candidates[i].request.import_path, c.relative_names[i]);
      EXPECT_EQ(candidates[i].request.context_path, directory.path());
      EXPECT_EQ(candidates[i].absolute_path, directory.path() + c.relative_names[i]);
    }
  }
}

} // namespace
} // namespace Quor
