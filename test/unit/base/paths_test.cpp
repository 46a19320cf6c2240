// Tests of the path texts: separators, normalising, joining, absolute and relative forms, the
// resolution of file-system paths, the console form and the current directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/operation_error.hpp"
#include "base/paths.hpp"
#include "repeated_text.hpp"

namespace Quor {
namespace {

namespace fs = std::filesystem;

// As a limit this means the whole text is searched, and as a result it means that no separator was
// found; the case "abc" uses it both ways.
constexpr std::size_t none = std::string_view::npos;

using Testing::repeated;

// The limit is inclusive: in "a/b/c" a limit of 3 finds the separator at 3, while a limit of 2
// falls back to the one at 1. A limit of 0 still looks at the first byte, so "/" gives 0 and "a/b"
// gives nothing.
TEST(LastSeparatorIndex, FindsTheLaterOfBothSeparatorsUpToTheLimit) {
  struct Case {
    const char* path;
    std::size_t limit;
    std::size_t expected;
  };
  const Case cases[] = {
      {"a\\b/c", none, 3}, {"a/b\\c", none, 3}, {"abc", none, none}, {"", none, none},
      {"a/b/c", 2, 1},     {"a/b/c", 3, 3},     {"/", 0, 0},         {"a/b", 0, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " limit " + std::to_string(c.limit));
    EXPECT_EQ(last_separator_index(c.path, c.limit), c.expected);
  }
}

// A "." component goes together with one separator, so "a/./" keeps its closing separator but
// "./a/./b/." ends without one. A "." that is the whole path stays, while "./" shrinks to the
// empty text. Backslashes come out as '/' throughout.
TEST(NormalizePath, RemovesSelfReferencesAndDoubledSeparators) {
  struct Case {
    const char* path;
    const char* expected;
  };
  const Case cases[] = {
      {"a\\b\\./c", "a/b/c"},
      {"./a/./b/.", "a/b"},
      {"a/./././b", "a/b"},
      {"/./././x", "/x"},
      {"././a", "a"},
      {"a/./", "a/"},
      {"./", ""},
      {".", "."},
      {"", ""},
      // ".." is no self reference: resolving it is join_paths' business.
      {"../a/./b", "../a/b"},
      {"a/..", "a/.."},
      {"dir/x//y", "dir/x/y"},
      {"/a//b///c", "/a/b/c"},
      {"C:\\x\\\\y", "C:/x/y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(normalize_path(c.path), c.expected);
  }
}

// One doubled separator survives, and only in the head; later runs shrink to one, as in
// "//server//share". This is why "a//b" stays as it is here while "dir/x//y" in the test above
// loses its second separator: there the run follows the second component.
TEST(NormalizePath, KeepsTheDoubledSeparatorOfAPathHead) {
  struct Case {
    const char* path;
    const char* expected;
  };
  const Case cases[] = {
      {"//server//share", "//server/share"},
      {"\\\\server\\\\share", "//server/share"},
      {"C://a//b", "C://a/b"},
      {"http://host//a///b", "http://host/a/b"},
      // The head scan passes the first component and its separator, as it would pass a
      // protocol name.
      {"a//b", "a//b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(normalize_path(c.path), c.expected);
  }
}

// Each input shrinks to a few bytes at most. Code that moved the rest of the text at each removal
// would take quadratic time on these 200000 repeats. No time limit is checked, so such a slowdown
// shows only as a long test run.
TEST(NormalizePath, HandlesLongRunsInOnePass) {
  EXPECT_EQ(normalize_path(repeated("/.", 200000) + "/x"), "/x");
  EXPECT_EQ(normalize_path("/a" + repeated("/", 200000) + "b"), "/a/b");
  EXPECT_EQ(normalize_path(repeated("./", 200000)), "");
  EXPECT_EQ(normalize_path("a" + repeated("/.", 200000)), "a");
}

// The sides are strings rather than literals because the adversarial cases build theirs at run
// time.
struct Join_Case {
  std::string left;
  std::string right;
  std::string expected;
};

void expect_joins(const std::vector<Join_Case>& cases) {
  for (const Join_Case& c : cases) {
    // Some sides are hundreds of thousands of bytes long, so the trace shows only the first 40 of
    // each. An empty side is fine, since taking a part from position 0 is valid for any string.
    SCOPED_TRACE("(" + c.left.substr(0, 40) + ", " + c.right.substr(0, 40) + ")");
    EXPECT_EQ(join_paths(c.left, c.right), c.expected);
  }
}

// A left side without a closing separator still counts its last component as a directory: "C:/x/y"
// with "../z" drops "y" and gives "C:/x/z". Steps that would climb above the root are dropped, so
// "C:/x/" with three steps still ends at "C:/z".
TEST(JoinPaths, ClimbsOutOfLeftComponents) {
  expect_joins({
      {"C:/x/y", "../z", "C:/x/z"},
      {"C:/x/y/", "../../z", "C:/z"},
      {"C:/", "../z", "C:/z"},
      {"C:/x/", "../../../z", "C:/z"},
      // The "." component goes and the step climbs out of "x" before it.
      {"C:/x/./", "../z", "C:/z"},
      {"a//", "../b", "a/b"},
      {"//server/share/", "../x", "//server/x"},
      {"/a/", "../../x", "/x"},
      {"/", "../../x", "/x"},
      // A first component without a separator before it is not climbed out of.
      {"a/", "../b", "a/b"},
      {"a\\b", "..\\c\\d", "a/c/d"},
  });
}

// An absolute right side replaces the left one. The cases draw the line: a leading '/' is
// absolute, and so is one letter with a colon, as in "C:y". A longer name must start with a letter
// and have a '/' after its colon, so "a1:/y" is absolute while "1:/y" and "ab:c" are appended.
TEST(JoinPaths, EmptyAbsoluteAndPlainSides) {
  expect_joins({
      {"", "", ""},
      {"", "..\\x", "../x"},
      {"x\\y", "", "x/y"},
      {"a", "b", "a/b"},
      {"a/", "b", "a/b"},
      {"C:/x", "D:/y", "D:/y"},
      {"C:/x", "/y", "/y"},
      {"C:/x", "C:y", "C:y"},
      {"C:/x", "http://host/y", "http://host/y"},
      {"C:/x", "a1:/y", "a1:/y"},
      {"x", "1:/y", "x/1:/y"},
      {"x", "ab:c", "x/ab:c"},
  });
}

// A step climbs only if something follows it. With "C:/a/b/" and "../../" the first step removes
// "b/", and the last one, with nothing after it, is appended, which gives "C:/a/../".
TEST(JoinPaths, ShortStepsAreAppendedUnchanged) {
  expect_joins({
      {"C:/x/y", "..", "C:/x/y/.."},
      {"C:/x/y", "../", "C:/x/y/../"},
      {"..", "..", "../.."},
      {"C:/a/b/", "../../", "C:/a/../"},
  });
}

// Hostile inputs end, and in time linear in their length.
TEST(JoinPaths, EndsOnAdversarialInputs) {
  // There are far more steps than any left side here has components to climb out of, so the
  // surplus must be dropped. The exception is a left side of "./", which keeps all the steps after
  // it.
  const std::string many_steps = repeated("../", 100000);
  const std::string long_name(200000, 'n');
  expect_joins({
      {"C:/a/b/", many_steps + "x", "C:/x"},
      {long_name, many_steps + "x", long_name + "/x"},
      {repeated("/", 100000), "../x", "/x"},
      {repeated("a/", 100000), many_steps + "x", "a/x"},
      {repeated("./", 50000), many_steps + "x", "./" + many_steps + "x"},
      {"./", "../x", "./../x"},
      {"C:/", many_steps, "C:/../"},
  });
}

// Two joins in a row: base onto cwd, then path onto that result. "../lib" in "C:/work/proj" gives
// "C:/work/lib", and "../b.prux" from there gives "C:/work/b.prux". An absolute base or path
// discards what stands before it, and a base of "." does not use up a step.
TEST(MakeAbsolutePath, JoinsBaseToCwdAndPathToBase) {
  struct Case {
    const char* path;
    const char* base;
    const char* cwd;
    const char* expected;
  };
  const Case cases[] = {
      {"../c", ".", "C:/work/proj/", "C:/work/c"},
      {"stdin", ".", "C:/work/proj/", "C:/work/proj/stdin"},
      {"..\\c", ".", "C:\\work\\proj\\", "C:/work/c"},
      {"a/./b.prux", "lib", "C:/work/proj/", "C:/work/proj/lib/a/b.prux"},
      {"../b.prux", "../lib", "C:/work/proj", "C:/work/b.prux"},
      {"b.prux", "D:/lib", "C:/work/proj/", "D:/lib/b.prux"},
      {"E:/b.prux", "D:/lib", "C:/work/proj/", "E:/b.prux"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " in " + c.base + " in " + c.cwd);
    EXPECT_EQ(make_absolute_path(c.path, c.base, c.cwd), c.expected);
  }
}

// The shared leading directories are dropped, and each directory left over in the base becomes one
// "../". From "C:/work/proj/x/y/" two remain, hence "../../a/b.prux". Dot components of the base
// are resolved first, so "C:/w/p/../x/" counts as "C:/w/x/". Without a common root, as with
// another drive or a URL, the path comes back whole.
TEST(MakeRelativePath, StepsFromTheBaseDirectoryToThePath) {
  struct Case {
    const char* path;
    const char* base;
    const char* expected;
  };
  const Case cases[] = {
      {"C:/work/proj/a/b.prux", "C:/work/proj/", "a/b.prux"},
      {"C:/work/other/b.prux", "C:/work/proj/", "../other/b.prux"},
      {"C:/work/proj/a/b.prux", "C:/work/proj/x/y/", "../../a/b.prux"},
      // A base without trailing '/' names a file: the steps start at its directory.
      {"C:/work/proj/css/out.css", "C:/work/proj/maps/out.css.map", "../css/out.css"},
      {"C:/w/q", "C:/w/p/../x/", "../q"},
      // Letter case matters.
      {"C:/Work/a", "C:/work/b/", "../../Work/a"},
      {"stdin", "C:/work/proj/", "stdin"},
      {"C:\\work\\proj\\a\\b.prux", "C:/work/proj/", "a/b.prux"},
      {"D:/x/b.prux", "C:/work/proj/", "D:/x/b.prux"},
      {"http://example.com/a.prux", "C:/work/proj/", "http://example.com/a.prux"},
      {"file:///C:/a.prux", "C:/work/proj/", "file:///C:/a.prux"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " from " + c.base);
    EXPECT_EQ(make_relative_path(c.path, c.base, "C:/work/proj/"), c.expected);
  }
}

TEST(MakeRelativePath, TakesRelativePathsAgainstTheGivenDirectory) {
  // Not the process's current directory: the caller's is the one that counts.
  const std::string cwd = "/no/such/place/";
  EXPECT_EQ(make_relative_path(cwd + "sub/f.prux", cwd, cwd), "sub/f.prux");
  EXPECT_EQ(make_relative_path("sub/f.prux", ".", cwd), "sub/f.prux");
  EXPECT_EQ(make_relative_path("f.prux", "sub/", cwd), "../f.prux");
  // Only "/no/" is shared, and the base is "/no/such/place/sub/", so the three directories "such",
  // "place" and "sub" take one step each.
  EXPECT_EQ(make_relative_path("/no/f.prux", "sub/", cwd), "../../../f.prux");
}

// The components are resolved without asking the file system: "x/../a.prux" gives "/w/d/a.prux"
// although no "x" exists. Steps above the root are dropped, a closing separator is kept, and a
// path with a drive letter keeps its "..".
TEST(FileSystemPath, ResolvesDotComponentsAsText) {
  struct Case {
    const char* path;
    const char* expected;
  };
  const Case cases[] = {
      {"a.prux", "/w/d/a.prux"},
      {"./a.prux", "/w/d/a.prux"},
      {"x/../a.prux", "/w/d/a.prux"},
      {"x/y/../../a.prux", "/w/d/a.prux"},
      {"../a.prux", "/w/a.prux"},
      {"x\\.\\..\\a.prux", "/w/d/a.prux"},
      {"/p//q/./r/", "/p/q/r/"},
      {"/../../a", "/a"},
      {"/..", "/"},
      {"C:/x/../a", "C:/x/../a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(file_system_path(c.path, "/w/d/"), c.expected);
  }
}

// The relative form is shown unless it climbs with "../" or the given text is itself the absolute
// path; in those two cases the given text is shown. So "./b" is shown as "b", but "a" stays "a"
// when its relative form is "../a".
TEST(ConsolePath, ChoosesTheShownText) {
  struct Case {
    const char* relative;
    const char* absolute;
    const char* given;
    const char* expected;
  };
  const Case cases[] = {
      {"../a", "C:/a", "a", "a"},          {"../a", "C:/a", "C:/a", "C:/a"},
      {"b", "C:/x/b", "C:/x/b", "C:/x/b"}, {"b", "C:/x/b", "b", "b"},
      {"b", "C:/x/b", "./b", "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.relative) + ", " + c.absolute + ", " + c.given);
    EXPECT_EQ(console_path(c.relative, c.absolute, c.given), c.expected);
  }
}

// Runs a test in a fresh temporary directory and goes back to the test's starting directory
// afterwards, whatever the test did to its working directory.
class WorkingDirectory : public ::testing::Test {
protected:
  void SetUp() override {
    // Saved before the directory changes, since TearDown needs it to get back.
    start = fs::current_path();
    // The random number keeps test processes that run at the same time out of each other's
    // directories.
    scratch =
        fs::temp_directory_path() / ("quor_paths_test_" + std::to_string(std::random_device()()));
    fs::create_directory(scratch);
    fs::current_path(scratch);
  }

  void TearDown() override {
    // The scratch directory is left before it is removed, so the process does not stay in a
    // deleted directory for the next test.
    fs::current_path(start);
    fs::remove_all(scratch);
  }

  // Both paths are absolute, so they remain usable after a test has moved elsewhere or deleted the
  // directory it is in.
  fs::path start;
  fs::path scratch;
};

// The root is the special case: its path already ends with a separator, and adding another would
// give "//".
TEST_F(WorkingDirectory, CurrentDirectoryEndsWithOneSeparator) {
  EXPECT_EQ(current_directory(), fs::current_path().string() + "/");
  fs::current_path("/");
  EXPECT_EQ(current_directory(), "/");
}

// Thirty levels of 201 bytes each, separator included, add 6030 bytes to the scratch path, which
// is more than a fixed buffer of 4096 bytes can hold.
TEST_F(WorkingDirectory, CurrentDirectoryDeeperThanAPage) {
  const std::string top = current_directory();
  const std::string name(200, 'd');
  const int depth = 30;
  for (int i = 0; i < depth; ++i) {
    fs::create_directory(name);
    // Entered one level at a time by its relative name, which stays short however deep the
    // directory lies.
    fs::current_path(name);
  }
  const std::string cwd = current_directory();
  EXPECT_GT(cwd.size(), 4096u);
  EXPECT_EQ(cwd, top + repeated(name + "/", depth));
  // Removed step by step: the full path is too long for the system's path calls.
  for (int i = 0; i < depth; ++i) {
    // The directory has to be left first, because its name is looked up in the parent.
    fs::current_path("..");
    fs::remove(name);
  }
}

// On a POSIX system a process may stay in a directory that has been deleted, but asking for its
// path then fails. That failure has to arrive as an OperationError and not as an empty or stale
// path.
TEST_F(WorkingDirectory, RemovedCurrentDirectoryIsGoneMissing) {
  fs::create_directory("gone");
  fs::current_path("gone");
  fs::remove(scratch / "gone");
  try {
    current_directory();
    FAIL() << "no error for a removed working directory";
  } catch (const Exception::OperationError& error) {
    EXPECT_STREQ(error.what(), "cwd gone missing");
  }
}

} // namespace
} // namespace Quor
