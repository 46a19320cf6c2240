// Tests of the platform layer's file calls: what a path names, whole reads of regular files
// that never wait on a FIFO or device, and directory listings. Loading shared libraries is
// tested with the plugin loader, which has modules to load.
#include "base/platform.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "temp_directory.hpp"

namespace Quor {
namespace {

using Platform::File_Kind;

TEST(PlatformFileKind, TellsFilesDirectoriesAndOthersApart) {
  const Testing::Temp_Directory directory;
  const std::string file = directory.write("a.prux", "a{}");
  const std::string fifo = directory.path() + "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

  EXPECT_EQ(Platform::file_kind(file), File_Kind::Regular);
  EXPECT_EQ(Platform::file_kind(directory.path()), File_Kind::Directory);
  EXPECT_EQ(Platform::file_kind(directory.path() + "missing"), File_Kind::Missing);
  EXPECT_EQ(Platform::file_kind(fifo), File_Kind::Other);
  EXPECT_EQ(Platform::file_kind("/dev/null"), File_Kind::Other);
}

TEST(PlatformReadRegularFile, ReadsTheWholeFile) {
  const Testing::Temp_Directory directory;
  // Larger than any single read the system is likely to deliver, with NUL bytes inside.
  std::string contents(5 * 1024 * 1024 + 3, 'x');
  contents[17] = '\0';
  contents.back() = 'z';
  const std::string file = directory.write("big.prux", contents);

  const auto read = Platform::read_regular_file(file);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->size(), contents.size());
  EXPECT_TRUE(*read == contents);
  EXPECT_EQ(Platform::read_regular_file(directory.write("empty.prux", "")), std::string());
}

TEST(PlatformReadRegularFile, RefusesWhatIsNoRegularFileWithoutWaiting) {
  const Testing::Temp_Directory directory;
  const std::string fifo = directory.path() + "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

  // Opening a FIFO without a writer, or reading an endless device, would never return.
  EXPECT_FALSE(Platform::read_regular_file(fifo));
  EXPECT_FALSE(Platform::read_regular_file("/dev/zero"));
  EXPECT_FALSE(Platform::read_regular_file(directory.path()));
  EXPECT_FALSE(Platform::read_regular_file(directory.path() + "missing"));
}

TEST(PlatformDirectoryEntries, ListsEveryEntryInByteOrderOfTheNames) {
  const Testing::Temp_Directory directory;
  // Written out of order; upper-case letters and '-' sort before lower-case ones, bytes of
  // multi-byte sequences after them.
  for (const char* name : {"b.so", "\xc3\xa9.so", "a.so", "B.so", "a-b.so", ".hidden"}) {
    directory.write(name, "");
  }
  directory.make_directory("sub");

  EXPECT_EQ(Platform::directory_entries(directory.path()),
            (std::vector<std::string>{".hidden", "B.so", "a-b.so", "a.so", "b.so", "sub",
                                      "\xc3\xa9.so"}));
  EXPECT_EQ(Platform::directory_entries(directory.make_directory("empty")),
            std::vector<std::string>());
  EXPECT_FALSE(Platform::directory_entries(directory.path() + "missing"));
  EXPECT_FALSE(Platform::directory_entries(directory.write("file", "")));
}

} // namespace
} // namespace Quor
