// Scratch directories for file-system tests.
#include "temp_directory.hpp"

#include <atomic>
#include <fstream>
#include <random>
#include <stdexcept>

namespace Quor {
namespace Testing {
namespace {

// Makes and removes the scratch directories that tests write into. Temp_Directory keeps its path
// as a string with a trailing slash, so write and make_directory form paths by plain
// concatenation, and its destructor removes the whole tree. Current_Directory saves the old
// working directory before it switches and restores it when destroyed, so declare it after the
// Temp_Directory it enters: it is then destroyed first.
std::filesystem::path fresh_directory() {
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path candidate =
        std::filesystem::temp_directory_path() /
        ("quor-test-" + std::to_string(random()) + "-" + std::to_string(++counter));
    // False means that the path already exists, so a directory left by another run is not reused
    // and the next name is tried.
    if (std::filesystem::create_directory(candidate)) {
      return candidate;
    }
  }
  throw std::runtime_error("no fresh temporary directory");
}

} // namespace

Temp_Directory::Temp_Directory() : root(fresh_directory().string() + "/") {}

Temp_Directory::~Temp_Directory() {
  std::error_code ignored;
  // The error_code overload reports a failed removal in `ignored` instead of throwing a
  // filesystem_error from the destructor.
  std::filesystem::remove_all(root, ignored);
}

std::string Temp_Directory::write(std::string_view relative, std::string_view contents) const {
  const std::filesystem::path file = root + std::string(relative);
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary)
      .write(contents.data(), static_cast<std::streamsize>(contents.size()));
  return file.string();
}

std::string Temp_Directory::make_directory(std::string_view relative) const {
  const std::string directory = root + std::string(relative) + "/";
  std::filesystem::create_directories(directory);
  return directory;
}

Current_Directory::Current_Directory(const std::filesystem::path& directory)
    : previous(std::filesystem::current_path()) {
  std::filesystem::current_path(directory);
}

Current_Directory::~Current_Directory() {
  std::filesystem::current_path(previous);
}

} // namespace Testing
} // namespace Quor
