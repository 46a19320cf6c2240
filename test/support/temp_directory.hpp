// A scratch directory for tests that touch the file system: made empty under the system's
// temporary directory, filled with files, and removed with everything in it at the end.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Quor {
namespace Testing {

class Temp_Directory {
public:
  Temp_Directory();
  ~Temp_Directory();
  Temp_Directory(const Temp_Directory&) = delete;
  Temp_Directory& operator=(const Temp_Directory&) = delete;

  // The directory's path with a trailing '/'.
  const std::string& path() const { return root; }

  // Writes `contents` to the file at `relative`, making its directories; returns its path.
  std::string write(std::string_view relative, std::string_view contents) const;
  // Makes the directory at `relative` with its parents; returns its path with a trailing '/'.
  std::string make_directory(std::string_view relative) const;

private:
  std::string root;
};

// Makes `directory` the current directory for the life of the object.
class Current_Directory {
public:
  explicit Current_Directory(const std::filesystem::path& directory);
  ~Current_Directory();
  Current_Directory(const Current_Directory&) = delete;
  Current_Directory& operator=(const Current_Directory&) = delete;

private:
  std::filesystem::path previous;
};

} // namespace Testing
} // namespace Quor
