// POSIX implementation of the platform layer.
#include "base/platform.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <string_view>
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

// Closes the directory stream on every way out, a failed allocation included.
class Open_Directory {
public:
  explicit Open_Directory(DIR* stream) : stream(stream) {}
  Open_Directory(const Open_Directory&) = delete;
  Open_Directory& operator=(const Open_Directory&) = delete;
  ~Open_Directory() { closedir(stream); }

  DIR* get() const { return stream; }

private:
  DIR* stream;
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

std::optional<std::vector<std::string>> directory_entries(const std::string& path) {
  DIR* stream = opendir(path.c_str());
  if (stream == nullptr) {
    return std::nullopt;
  }
  const Open_Directory directory(stream);
  std::vector<std::string> names;
  // readdir answers null both at the end and on a failure; only errno tells them apart.
  errno = 0;
  while (const dirent* entry = readdir(directory.get())) {
    const std::string_view name(entry->d_name);
    if (name != "." && name != "..") {
      names.emplace_back(name);
    }
    errno = 0;
  }
  if (errno != 0) {
    return std::nullopt;
  }
  std::sort(names.begin(), names.end());
  return names;
}

void* open_shared_library(const std::string& path) {
  // A name without '/' would be looked for on the library search path instead.
  const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  return dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* shared_library_symbol(void* library, const char* name) {
  return dlsym(library, name);
}

void close_shared_library(void* library) {
  dlclose(library);
}

void* aligned_pages(std::size_t bytes) {
  // Twice the size leaves room for an aligned run of `bytes` somewhere inside; the rest on both
  // sides goes back at once.
  void* mapped =
      mmap(nullptr, 2 * bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) {
    return nullptr;
  }
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + bytes - 1) & ~(std::uintptr_t(bytes) - 1);
  if (aligned > start) {
    munmap(mapped, aligned - start);
  }
  const std::uintptr_t tail = start + 2 * bytes - (aligned + bytes);
  if (tail > 0) {
    munmap(reinterpret_cast<void*>(aligned + bytes), tail);
  }
  return reinterpret_cast<void*>(aligned);
}

void release_pages(void* pages, std::size_t bytes) {
  munmap(pages, bytes);
}

} // namespace Platform
} // namespace Quor
