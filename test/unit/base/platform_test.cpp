// Tests of the platform layer's file calls: what a path names, and whole reads of regular
// files that never wait on a FIFO or device.
#include "base/platform.hpp"

#include <string>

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

} // namespace
} // namespace Quor
