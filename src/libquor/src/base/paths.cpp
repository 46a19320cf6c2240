// Text functions on file paths.
#include "base/paths.hpp"

#include <algorithm>

#include "base/characters.hpp"
#include "base/operation_error.hpp"
#include "base/platform.hpp"

namespace Quor {

namespace {

constexpr std::size_t npos = std::string_view::npos;

std::string with_forward_slashes(std::string_view path) {
  std::string result(path);
  std::replace(result.begin(), result.end(), '\\', '/');
  return result;
}

// Where a leading name ends: a letter, the letters and digits after it, the byte that ends
// them (whatever it is), and a ':' more when one follows. 0 for a text that does not start
// with a letter. This passes a drive ("C:") and a protocol name ("http:") alike.
std::size_t end_of_leading_name(std::string_view path) {
  if (path.empty() || !is_letter(path[0])) {
    return 0;
  }
  std::size_t end = 0;
  while (end < path.size() && is_letter_or_digit(path[end])) {
    ++end;
  }
  if (end < path.size()) {
    ++end;
  }
  if (end < path.size() && path[end] == ':') {
    ++end;
  }
  return end;
}

// Where a protocol prefix ("name:") ends, or 0 when the text has none.
std::size_t end_of_protocol(std::string_view path) {
  if (path.empty() || !is_letter(path[0])) {
    return 0;
  }
  std::size_t end = 1;
  while (end < path.size() && is_letter_or_digit(path[end])) {
    ++end;
  }
  return end < path.size() && path[end] == ':' ? end + 1 : 0;
}

bool is_absolute(std::string_view path) {
  if (path.size() >= 2 && is_letter(path[0]) && path[1] == ':') {
    return true;
  }
  const std::size_t start = end_of_protocol(path);
  return start < path.size() && path[start] == '/';
}

// Rewrites every "/./" to "/" until none is left. Reducing at the end of the text written so
// far gives the same text as rescanning after each removal (the rewrite is confluent), in
// one pass however many "/./" a hostile path holds.
void remove_inner_self_references(std::string& path) {
  std::size_t out = 0;
  for (std::size_t in = 0; in < path.size(); ++in) {
    path[out++] = path[in];
    if (out >= 3 && path[out - 3] == '/' && path[out - 2] == '.' && path[out - 1] == '/') {
      out -= 2;
    }
  }
  path.resize(out);
}

// Drops leading "./" and trailing "/." pairs, but never the last byte: a lone "." stays.
void remove_outer_self_references(std::string& path) {
  std::size_t begin = 0;
  while (path.size() - begin > 1 && path.compare(begin, 2, "./") == 0) {
    begin += 2;
  }
  path.erase(0, begin);
  std::size_t end = path.size();
  while (end > 1 && path.compare(end - 2, 2, "/.") == 0) {
    end -= 2;
  }
  path.resize(end);
}

// Doubled separators are kept up to the first byte after the path's head: the "//" that
// opens a network path, the one after a drive's ':' and the one after a protocol name. The
// head is a leading name (see end_of_leading_name), then the separators after it and one
// byte more.
std::size_t start_of_collapsible_part(std::string_view path) {
  std::size_t start = end_of_leading_name(path);
  while (start < path.size()) {
    if (path[start++] != '/') {
      break;
    }
  }
  return start;
}

void collapse_doubled_separators(std::string& path, std::size_t from) {
  std::size_t out = from;
  for (std::size_t in = from; in < path.size(); ++in) {
    if (path[in] == '/' && out > from && path[out - 1] == '/') {
      continue;
    }
    path[out++] = path[in];
  }
  path.resize(out);
}

// Number of "../" steps that lead from the directory of `base` back to the common prefix.
// Every directory component of base is one step down and a ".." component one step up; a
// last component without '/' after it names a file and is no step.
std::size_t count_steps_up(std::string_view base) {
  std::size_t steps = 0;
  std::size_t component = 0;
  for (std::size_t i = 0; i < base.size(); ++i) {
    if (base[i] != '/') {
      continue;
    }
    if (base.substr(component, i - component).substr(0, 2) == "..") {
      steps = steps > 1 ? steps - 1 : 0;
    } else {
      ++steps;
    }
    component = i + 1;
  }
  return steps;
}

} // namespace

std::string current_directory() {
  std::optional<std::string> directory = Platform::working_directory();
  if (!directory) {
    throw Exception::OperationError("cwd gone missing");
  }
  std::string path = with_forward_slashes(*directory);
  if (path.empty() || path.back() != '/') {
    path += '/';
  }
  return path;
}

std::size_t last_separator_index(std::string_view path, std::size_t limit) {
  return path.find_last_of("/\\", limit);
}

std::string normalize_path(std::string_view path) {
  std::string result = with_forward_slashes(path);
  remove_inner_self_references(result);
  remove_outer_self_references(result);
  collapse_doubled_separators(result, start_of_collapsible_part(result));
  return result;
}

std::string join_paths(std::string_view left_path, std::string_view right_path) {
  std::string left = with_forward_slashes(left_path);
  const std::string right = with_forward_slashes(right_path);
  if (left.empty()) {
    return right;
  }
  if (right.empty()) {
    return left;
  }
  if (is_absolute(right)) {
    return right;
  }
  if (left.back() != '/') {
    left += '/';
  }
  // A right of just "../" or ".." is appended as it is.
  std::size_t climbed = 0;
  const auto next_is_step_up = [&] {
    return right.size() - climbed > 3 && right.compare(climbed, 3, "../") == 0;
  };
  while (next_is_step_up()) {
    // Left ends with '/'; its last component starts after the separator before that one.
    // A left of just "/" is the root, whose one separator is also the one before.
    const std::size_t length = left.size();
    const std::size_t before = last_separator_index(left, length < 2 ? 0 : length - 2);
    const std::string_view last = std::string_view(left).substr(before == npos ? 0 : before + 1);
    // An empty or "." component is no directory: it goes, and the step climbs out of the
    // component before it.
    const bool is_directory = last != "/" && last != "./";
    if (is_directory) {
      climbed += 3;
    }
    if (before != npos) {
      left.resize(before + 1);
    } else if (is_directory) {
      // Left is a single component (a drive root, a name): there is nothing above it to
      // climb to, and as left no longer changes, every further step is dropped alike.
      while (next_is_step_up()) {
        climbed += 3;
      }
    } else {
      break;
    }
  }
  return left.append(right, climbed);
}

std::string make_absolute_path(std::string_view path, std::string_view base, std::string_view cwd) {
  return normalize_path(
      join_paths(join_paths(std::string(cwd) + '/', std::string(base) + '/'), path));
}

std::string make_relative_path(std::string_view path, std::string_view base, std::string_view cwd) {
  const std::string absolute_path = make_absolute_path(path, ".", cwd);
  const std::string absolute_base = make_absolute_path(base, ".", cwd);

  // A URL such as "http://host/a" names no file below any base.
  const std::size_t head = end_of_leading_name(path);
  if (head >= 3 && head < path.size() && path[head] == '/') {
    return std::string(path);
  }
  // Paths on different drives have no relative form. (An empty text compares by its
  // terminating NUL.)
  if (absolute_path[0] != absolute_base[0]) {
    return absolute_path;
  }

  const std::size_t common = std::mismatch(absolute_path.begin(), absolute_path.end(),
                                           absolute_base.begin(), absolute_base.end())
                                 .first -
                             absolute_path.begin();
  const std::size_t separator = std::string_view(absolute_path).substr(0, common).rfind('/');
  const std::size_t shared = separator == npos ? 0 : separator + 1;

  std::string result;
  for (std::size_t steps = count_steps_up(std::string_view(absolute_base).substr(shared));
       steps > 0; --steps) {
    result += "../";
  }
  return result.append(absolute_path, shared);
}

std::string file_system_path(std::string_view path, std::string_view cwd) {
  std::string joined = join_paths(cwd, path);
  if (joined.empty() || joined[0] != '/') {
    return joined;
  }
  std::string resolved;
  std::size_t start = 0;
  while (start <= joined.size()) {
    const std::size_t end = std::min(joined.find('/', start), joined.size());
    const std::string_view component = std::string_view(joined).substr(start, end - start);
    if (component == "..") {
      const std::size_t separator = resolved.rfind('/');
      resolved.resize(separator == npos ? 0 : separator);
    } else if (!component.empty() && component != ".") {
      resolved += '/';
      resolved += component;
    }
    start = end + 1;
  }
  if (resolved.empty() || joined.back() == '/') {
    resolved += '/';
  }
  return resolved;
}

std::string console_path(std::string_view relative, std::string_view absolute,
                         std::string_view given) {
  if (relative.substr(0, 3) == "../" || absolute == given) {
    return std::string(given);
  }
  return std::string(relative);
}

std::string url_path(std::string_view path) {
  constexpr std::string_view kept = "-._~/:@!$&'()+,;=";
  std::string url;
  url.reserve(path.size());
  for (const char c : path) {
    if (is_letter_or_digit(c) || kept.find(c) != std::string_view::npos) {
      url += c;
    } else {
      const auto byte = static_cast<unsigned char>(c);
      url += '%';
      url += upper_hex_digits[byte >> 4];
      url += upper_hex_digits[byte & 0xF];
    }
  }
  return url;
}

} // namespace Quor
