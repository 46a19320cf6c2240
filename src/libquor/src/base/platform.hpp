// The compiler's only door to the operating system: thin wrappers over the POSIX calls that
// the rest of the library needs, answering in plain C++ types.
//
// The wrappers report failure by their result and raise no compiler error of their own; the
// callers know which message a failure deserves.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Quor {
namespace Platform {

// The process's current working directory as the system spells it (no trailing '/' except
// for the root), or nothing when the system cannot tell it (the directory was removed, a
// component cannot be searched, ...).
std::optional<std::string> working_directory();

// The longest path, in bytes, that the file calls below accept.
std::size_t path_length_limit();

// What a path names, symbolic links followed.
enum class File_Kind { Missing, Regular, Directory, Other };

File_Kind file_kind(const std::string& path);

// The whole contents of the regular file at `path`, however long, or nothing when it cannot be
// opened, is no regular file or a read fails. A FIFO, socket or device is refused without
// waiting for it. Throws std::bad_alloc when the contents do not fit in memory.
std::optional<std::string> read_regular_file(const std::string& path);

// The names of the entries of the directory at `path` ("." and ".." left out), in byte order
// of the names, so that every machine lists a directory alike; nothing when it cannot be
// listed.
std::optional<std::vector<std::string>> directory_entries(const std::string& path);

// Loads the shared library at `path` with every symbol resolved at once and none made visible
// to libraries loaded later. A path without '/' is taken as relative to the current
// directory, never searched for on the library path. Returns the library's handle, or null
// when it cannot be loaded (no such file, no shared library, an unresolved symbol, ...).
void* open_shared_library(const std::string& path);

// The address of the symbol `name` in the loaded library `library` or in the libraries it
// depends on; null when none defines it.
void* shared_library_symbol(void* library, const char* name);

// Unloads a library that open_shared_library loaded.
void close_shared_library(void* library);

// `bytes` bytes of fresh zeroed memory straight from the system, at an address that is a
// multiple of `bytes` (a power of two and a multiple of the page size), or null when the
// system has none. Unlike the heap's, these pages go back to the system when they are released
// (with release_pages), and a page is only resident once it has been written to.
void* aligned_pages(std::size_t bytes);
void release_pages(void* pages, std::size_t bytes);

} // namespace Platform
} // namespace Quor
