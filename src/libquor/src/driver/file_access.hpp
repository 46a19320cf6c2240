// The compiler's only contact with the file system for source files: the existence test of
// import candidates, the reader of whole files, and the files that can satisfy an import path
// in one directory.
//
// Paths are UTF-8 texts with '/' or '\\' separators, relative to the current directory unless
// absolute. Before a file call, "." and ".." components are resolved as text, so ".." climbs
// out of the written parent even when that is a symbolic link.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "driver/import_request.hpp"

namespace Quor {

// Whether the path names an existing regular file.
// Throws Exception::OperationError "Path is too long" or "Path could not be resolved".
bool file_exists(std::string_view path);

// The whole regular file as a new heap text (released with free) followed by two NUL bytes;
// a path longer than five bytes that ends in ".quor" in any letter case is converted from the
// indented syntax on the way. The text's length, NUL bytes inside it counted, is stored at
// `length` when one is given. Null when the file cannot be opened, is no regular file or
// cannot be read. Throws what `file_exists` throws, and std::bad_alloc when the file does not
// fit in memory.
char* read_file(std::string_view path, std::size_t* length = nullptr);

// The candidates that exist for the request's import path in the directory `root`, in trial
// order: the name, "_" + name, then "_" + name and name with each of ".prux", ".quor" and
// ".css". Each candidate's request holds the relative name tried and the root.
std::vector<Import_Candidate> import_candidates(std::string_view root,
                                                const Import_Request& request);

} // namespace Quor
