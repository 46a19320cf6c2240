// Text functions on file paths: the current directory, joining, normalising, the absolute and
// relative forms of a path, and the form shown on the console.
//
// Paths are UTF-8 texts. Callers may separate with '/' or '\\'; every separator these
// functions add is '/'. A drive letter and ':' make a path absolute, and paths compare
// byte for byte. Apart from `current_directory` the functions are pure text rules: they never
// look at the file system and never fail. The current directory is the caller's to pass: a
// compile fixes it once, when its context is made.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Quor {

// The current working directory with '/' separators and a trailing '/'.
// Throws Exception::OperationError "cwd gone missing" when the system cannot tell it.
std::string current_directory();

// Index of the last '/' or '\\' at or before `limit` (the whole text for npos), or
// std::string_view::npos when there is none.
std::size_t last_separator_index(std::string_view path, std::size_t limit = std::string_view::npos);

// The path with '/' separators, without "." components and with doubled separators collapsed
// (except those of a network path, after a drive and after a protocol name).
std::string normalize_path(std::string_view path);

// `right` resolved against the directory `left`: its leading "../" steps climb out of left's
// components, and an absolute right replaces left.
std::string join_paths(std::string_view left, std::string_view right);

// The absolute, normalised form of `path` taken relative to `base`, which is itself taken
// relative to `cwd`, the absolute current directory.
std::string make_absolute_path(std::string_view path, std::string_view base, std::string_view cwd);

// `path` relative to the directory of `base` (a base without trailing '/' names a file), both
// first made absolute against `cwd`, the absolute current directory. A path with a protocol
// comes back unchanged, and so does (in absolute form) a path on another drive than the base.
std::string make_relative_path(std::string_view path, std::string_view base, std::string_view cwd);

// The path a file call takes for `path`, relative to `cwd` (the absolute current directory)
// unless absolute: "." and empty components (doubled separators) go, and each ".." removes the
// component before it, as text, so ".." climbs out of the written parent even when that is a
// symbolic link; at the root a ".." stays at the root. A trailing '/' is kept. Only a path below
// the root has components to resolve: a drive or protocol path comes back joined only.
std::string file_system_path(std::string_view path, std::string_view cwd);

// The path shown on the console for a source: the given path when its relative form climbs
// out of the current directory or when it was absolute already, else the relative form.
std::string console_path(std::string_view relative, std::string_view absolute,
                         std::string_view given);

// The path as the path of a URL (https://www.rfc-editor.org/rfc/rfc3986#section-3.3): every byte
// but the unreserved characters, '/', ':', '@' and the sub-delimiters is percent-encoded, and
// so is the sub-delimiter '*', so that the URL cannot end a comment it stands in.
std::string url_path(std::string_view path);

} // namespace Quor
