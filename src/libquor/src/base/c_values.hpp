// The plain C records of the C interface seen from inside the library: the release of single
// value records and of hook lists, shared by the job interface, the error capture, the plugin
// loader and the evaluator's calls of C functions. The records themselves and their exported
// functions are declared in quor.h; heap copies of texts are base/heap_text.hpp's.
#pragma once

#include "base/heap_text.hpp"
#include "quor.h"

namespace Quor {

// Frees one value record with its texts and arrays, not the values its list or map holds.
void free_value_record(Quor_Value* value);

// Frees one hook (a function hook with its signature); null is ignored.
void free_function_hook(Quor_Function_Hook* hook);
void free_importer_hook(Quor_Importer_Hook* hook);

// Frees every hook of a null-terminated list (a function hook with its signature), then the
// array; null is ignored.
void free_function_hooks(Quor_Function_Hook_List hooks);
void free_importer_hooks(Quor_Importer_Hook_List hooks);

} // namespace Quor
