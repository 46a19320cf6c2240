// POSIX implementation of the platform layer.
#include "base/platform.hpp"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Quor {
namespace Platform {
namespace {

// Closes the descriptor on every way out, a failed allocation included.
class Open_File {
public:
  explicit Open_File(int descriptor) : descriptor(descriptor) {}
  Open_File(const Open_File&) = delete;
  Open_File& operator=(const Open_File&) = delete;
  ~Open_File() { close(descriptor); }

  int get() const { return descriptor; }

private:
  int descriptor;
};

// Reads from the descriptor until the end of the file. The buffer starts one byte larger than
// the expected size, so that the read that reports the end needs no second allocation; a file
// that grew meanwhile is read to its new end.
std::optional<std::string> read_to_end(int descriptor, std::size_t expected_size) {
  std::string contents(expected_size + 1, '\0');
  std::size_t filled = 0;
  for (;;) {
    if (filled == contents.size()) {
      contents.resize(contents.size() * 2);
    }
    const ssize_t count = read(descriptor, contents.data() + filled, contents.size() - filled);
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      return std::nullopt;
    }
    if (count == 0) {
      break;
    }
    filled += static_cast<std::size_t>(count);
  }
  contents.resize(filled);
  return contents;
}

} // namespace

std::optional<std::string> working_directory() {
  // PATH_MAX is no real bound (a directory can lie deeper than it), so the buffer grows
  // for as long as the system answers that it is too small.
  std::string buffer(4096, '\0');
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) {
      return std::nullopt;
    }
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(buffer.find('\0'));
  return buffer;
}

std::size_t path_length_limit() {
  // PATH_MAX counts the terminating NUL.
  return PATH_MAX - 1;
}

File_Kind file_kind(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    return File_Kind::Missing;
  }
  if (S_ISREG(status.st_mode)) {
    return File_Kind::Regular;
  }
  return S_ISDIR(status.st_mode) ? File_Kind::Directory : File_Kind::Other;
}

std::optional<std::string> read_regular_file(const std::string& path) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer; the kind test comes after the open,
  // on the descriptor, so that the file cannot be swapped between test and read.
  const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) {
    return std::nullopt;
  }
  const Open_File file(descriptor);
  struct stat status {};
  if (fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  return read_to_end(file.get(), static_cast<std::size_t>(status.st_size));
}

} // namespace Platform
} // namespace Quor
