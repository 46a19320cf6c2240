// Source files on the file system: existence, whole-file reads and import candidates.
#include "driver/file_access.hpp"

#include <optional>
#include <string>

#include "base/constants.hpp"
#include "base/heap_text.hpp"
#include "ast/exceptions.hpp"
#include "parse/indent_converter.hpp"
#include "base/paths.hpp"
#include "base/platform.hpp"

namespace Quor {
namespace {

// Drops "." components and empty ones (doubled separators), and lets each ".." remove the
// component before it; at the root a ".." stays at the root. A trailing '/' is kept.
std::string resolve_dot_components(const std::string& absolute) {
  std::string resolved;
  std::size_t start = 0;
  while (start <= absolute.size()) {
    std::size_t end = absolute.find('/', start);
    if (end == std::string::npos) {
      end = absolute.size();
    }
    const std::string_view component = std::string_view(absolute).substr(start, end - start);
    if (component == "..") {
      const std::size_t separator = resolved.rfind('/');
      resolved.resize(separator == std::string::npos ? 0 : separator);
    } else if (!component.empty() && component != ".") {
      resolved += '/';
      resolved += component;
    }
    start = end + 1;
  }
  if (resolved.empty() || absolute.back() == '/') {
    resolved += '/';
  }
  return resolved;
}

// The path the file calls take: joined to the current directory, with its dot components
// resolved.
std::string platform_path(std::string_view path) {
  if (path.find('\0') != std::string_view::npos) {
    throw Exception::OperationError("Path could not be resolved");
  }
  std::string resolved = join_paths(current_directory(), path);
  // Only a path below the root has components to resolve; a drive or protocol path the
  // system cannot open anyway and is left as it is.
  if (!resolved.empty() && resolved[0] == '/') {
    resolved = resolve_dot_components(resolved);
  }
  if (resolved.size() > Platform::path_length_limit()) {
    throw Exception::OperationError("Path is too long");
  }
  return resolved;
}

void add_if_exists(std::vector<Import_Candidate>& candidates, std::string_view root,
                   std::string_view directory, const std::string& trial) {
  const std::string relative = join_paths(directory, trial);
  std::string absolute = join_paths(root, relative);
  if (file_exists(absolute)) {
    candidates.push_back({Import_Request(relative, root), std::move(absolute)});
  }
}

} // namespace

bool file_exists(std::string_view path) {
  return Platform::file_kind(platform_path(path)) == Platform::File_Kind::Regular;
}

char* read_file(std::string_view path, std::size_t* length) {
  const std::optional<std::string> contents = Platform::read_regular_file(platform_path(path));
  if (!contents) {
    return nullptr;
  }
  const std::string text =
      is_indented_syntax_path(path) ? convert_indented_text(*contents) : *contents;
  if (length != nullptr) {
    *length = text.size();
  }
  return quor_copy_source_text(text);
}

std::vector<Import_Candidate> import_candidates(std::string_view root,
                                                const Import_Request& request) {
  const std::string_view path = request.import_path;
  const std::size_t separator = last_separator_index(path);
  const std::string_view directory =
      separator == std::string_view::npos ? std::string_view() : path.substr(0, separator + 1);
  const std::string name(separator == std::string_view::npos ? path : path.substr(separator + 1));

  std::vector<Import_Candidate> candidates;
  add_if_exists(candidates, root, directory, name);
  add_if_exists(candidates, root, directory, "_" + name);
  for (const std::string_view extension : Constants::default_extensions) {
    add_if_exists(candidates, root, directory, "_" + name + std::string(extension));
  }
  for (const std::string_view extension : Constants::default_extensions) {
    add_if_exists(candidates, root, directory, name + std::string(extension));
  }
  return candidates;
}

} // namespace Quor
