// Tests of source-file access: the existence test, whole-file reads, the textual resolution of
// "." and ".." against the given current directory, and the import candidates of a directory.
#include "driver/file_access.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ast/exceptions.hpp"
#include "temp_directory.hpp"

namespace Quor {
namespace {

class FileAccess : public testing::Test {
protected:
  const Testing::Temp_Directory directory;
  // Not the process's current directory: the file layer takes the one it is given.
  const std::string cwd = directory.make_directory("cwd");
};

TEST_F(FileAccess, OnlyRegularFilesExist) {
  const std::string file = directory.write("a.prux", "a{}");
  EXPECT_TRUE(file_exists(file, cwd));
  EXPECT_FALSE(file_exists(directory.make_directory("dir.prux"), cwd));
  EXPECT_FALSE(file_exists(directory.path() + "missing.prux", cwd));
  EXPECT_FALSE(file_exists("/dev/null", cwd));
}

TEST_F(FileAccess, ReadsTheWholeFileAsItIs) {
  const std::string contents("a { b: c; }\0tail", 16);
  // A NUL byte inside the file does not end it.
  EXPECT_EQ(read_file(directory.write("a.prux", contents), cwd), contents);
  EXPECT_EQ(read_file(directory.write("empty.prux", ""), cwd), "");
  // The file layer knows no syntax: an indented-syntax file comes back unconverted.
  EXPECT_EQ(read_file(directory.write("x.quor", "a\n  b: c\n"), cwd), "a\n  b: c\n");
}

TEST_F(FileAccess, UnreadableFilesGiveNone) {
  EXPECT_EQ(read_file(directory.path() + "missing.prux", cwd), std::nullopt);
  EXPECT_EQ(read_file(directory.path(), cwd), std::nullopt);
  EXPECT_EQ(read_file("/dev/zero", cwd), std::nullopt);
}

TEST_F(FileAccess, ResolvesRelativePathsAgainstTheGivenDirectoryAndDotComponentsAsText) {
  directory.write("cwd/a.prux", "a{}");
  // Neither "missing" nor "gone" exists: ".." climbs out of the written name, as text.
  for (const char* path : {"a.prux", "./a.prux", "missing/../a.prux", "missing/gone/../../a.prux",
                           "x/./../a.prux", "a\\..\\a.prux", "../cwd/a.prux"}) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(file_exists(path, cwd));
    EXPECT_NE(read_file(path, cwd), std::nullopt);
  }
  // Above the root there is only the root.
  EXPECT_TRUE(file_exists("/../../" + directory.path() + "cwd/a.prux", cwd));
}

TEST_F(FileAccess, RefusesPathsTheSystemCannotTake) {
  const auto message_of = [this](const std::string& path) {
    try {
      file_exists(path, cwd);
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
        import_candidates(directory.path(), Import_Request(c.import_path, "style.prux"), cwd);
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
