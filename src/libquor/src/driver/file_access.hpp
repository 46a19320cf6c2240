// The compiler's only contact with the file system for source files: the existence test of
// import candidates, the reader of whole files, and the files that can satisfy an import path
// in one directory. It reads bytes only: what a source's text means (its syntax) is the
// compile context's to decide.
//
// Paths are UTF-8 texts with '/' or '\\' separators, relative to `cwd` (the absolute current
// directory the compile fixed) unless absolute. Before a file call they take the form of
// `file_system_path`, so ".." climbs out of the written parent even when that is a symbolic
// link.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ast/import_request.hpp"

namespace Quor {

// Whether the path names an existing regular file.
// Throws Exception::OperationError "Path is too long" or "Path could not be resolved".
bool file_exists(std::string_view path, std::string_view cwd);

// The whole regular file, NUL bytes inside it kept; none when the file cannot be opened, is no
// regular file or cannot be read. Throws what `file_exists` throws, and std::bad_alloc when the
// file does not fit in memory.
std::optional<std::string> read_file(std::string_view path, std::string_view cwd);

// The candidates that exist for the request's import path in the directory `root`, in trial
// order: the name, "_" + name, then "_" + name and name with each of ".prux", ".quor" and
// ".css". Each candidate's request holds the relative name tried and the root. A trial that the
// system cannot take is no candidate.
std::vector<Import_Candidate>
import_candidates(std::string_view root, const Import_Request& request, std::string_view cwd);

} // namespace Quor
