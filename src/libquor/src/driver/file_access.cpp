// Source files on the file system: existence, whole-file reads and import candidates.
#include "driver/file_access.hpp"

#include <optional>
#include <string>

#include "base/constants.hpp"
#include "ast/exceptions.hpp"
#include "base/paths.hpp"
#include "base/platform.hpp"

namespace Quor {
namespace {

std::string platform_path(std::string_view path, std::string_view cwd) {
  if (path.find('\0') != std::string_view::npos) {
    throw Exception::OperationError("Path could not be resolved");
  }
  std::string resolved = file_system_path(path, cwd);
  if (resolved.size() > Platform::path_length_limit()) {
    throw Exception::OperationError("Path is too long");
  }
  return resolved;
}

// An import path is the user's text: a trial that the system cannot take (one longer than the
// platform allows, say) names no file, and the import fails as that of any missing file does.
bool trial_exists(const std::string& path, std::string_view cwd) {
  try {
    return file_exists(path, cwd);
  } catch (const Exception::OperationError&) {
    return false;
  }
}

void add_if_exists(std::vector<Import_Candidate>& candidates, std::string_view root,
                   std::string_view directory, const std::string& trial, std::string_view cwd) {
  const std::string relative = join_paths(directory, trial);
  std::string absolute = join_paths(root, relative);
  if (trial_exists(absolute, cwd)) {
    candidates.push_back({Import_Request(relative, root), std::move(absolute)});
  }
}

} // namespace

bool file_exists(std::string_view path, std::string_view cwd) {
  return Platform::file_kind(platform_path(path, cwd)) == Platform::File_Kind::Regular;
}

std::optional<std::string> read_file(std::string_view path, std::string_view cwd) {
  return Platform::read_regular_file(platform_path(path, cwd));
}

std::vector<Import_Candidate>
import_candidates(std::string_view root, const Import_Request& request, std::string_view cwd) {
  const std::string_view path = request.import_path;
  const std::size_t separator = last_separator_index(path);
  const std::string_view directory =
      separator == std::string_view::npos ? std::string_view() : path.substr(0, separator + 1);
  const std::string name(separator == std::string_view::npos ? path : path.substr(separator + 1));

  std::vector<Import_Candidate> candidates;
  add_if_exists(candidates, root, directory, name, cwd);
  add_if_exists(candidates, root, directory, "_" + name, cwd);
  for (const std::string_view extension : Constants::default_extensions) {
    add_if_exists(candidates, root, directory, "_" + name + std::string(extension), cwd);
  }
  for (const std::string_view extension : Constants::default_extensions) {
    add_if_exists(candidates, root, directory, name + std::string(extension), cwd);
  }
  return candidates;
}

} // namespace Quor
