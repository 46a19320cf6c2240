// The plain C records of the C interface seen from inside the library: heap copies of texts
// and the release of hook lists, shared by the job interface, the error capture and the
// plugin loader. The records themselves and their exported functions are declared in quor.h.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <initializer_list>
#include <new>
#include <string_view>

#include "quor.h"

namespace Quor {

// Writes "Out of memory.\n" to standard error and ends the process with status 1: the rule
// for every heap copy of a text that the C interface makes.
[[noreturn]] void exit_out_of_memory();

// A heap copy (released with free) of a C text, or null for null.
char* quor_copy_c_string(const char* text);

// A heap copy (released with free) of the text up to its first NUL byte.
char* quor_copy_string(std::string_view text);

// The failure of a result text too large for the memory left: the job records it (status 2)
// and the host goes on.
class Out_Of_Memory : public std::bad_alloc {
public:
  const char* what() const noexcept override { return "Out of memory"; }
};

using Allocate_Fn = void* (*)(std::size_t size);

// A heap text (released with free) of the pieces one after another, NUL bytes included. The
// input decides how large a result (the CSS, the map) gets, so unlike the copies above a failed
// allocation throws Out_Of_Memory. `allocate` stands in for malloc.
char* quor_join_result_text(std::initializer_list<std::string_view> pieces,
                            Allocate_Fn allocate = std::malloc);

// Frees every hook of a null-terminated list (a function hook with its signature), then the
// array; null is ignored.
void free_function_hooks(Quor_Function_Hook_List hooks);
void free_importer_hooks(Quor_Importer_Hook_List hooks);

} // namespace Quor
