// The plain C records of the C interface seen from inside the library: heap copies of texts
// and the release of hook lists, shared by the job interface, the error capture and the
// plugin loader. The records themselves and their exported functions are declared in quor.h.
#pragma once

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

// Frees every hook of a null-terminated list (a function hook with its signature), then the
// array; null is ignored.
void free_function_hooks(Quor_Function_Hook_List hooks);
void free_importer_hooks(Quor_Importer_Hook_List hooks);

} // namespace Quor
