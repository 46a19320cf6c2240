// Copies of texts and text arrays on the C heap, the owner that releases them, and the one rule
// for a copy that cannot be made.
//
// Whatever a C caller receives, or the library keeps for positions to point into, lives on the
// C heap and is released with free. Every copy made here that cannot be allocated writes
// "Out of memory.\n" to standard error and ends the process with status 1; no partial copy is
// ever handed out. (A record that the C interface allocates, a value or a hook, is answered as
// null instead; that is the caller's to test.)
#pragma once

#include <cstddef>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace Quor {

// Writes "Out of memory.\n" to standard error and ends the process with status 1.
[[noreturn]] void exit_out_of_memory();

// malloc and realloc that end the process as `exit_out_of_memory` instead of answering null.
void* heap_allocate(std::size_t size);
void* heap_reallocate(void* memory, std::size_t size);

// A heap copy of a C text, or null for null.
char* quor_copy_c_string(const char* text);

// A heap copy of the text up to its first NUL byte, NUL-terminated.
char* quor_copy_string(std::string_view text);

// A heap copy of every byte of a source text, NUL bytes inside it included, followed by two
// NUL bytes: the parser may look one byte past the closing NUL.
char* quor_copy_source_text(std::string_view text);

// A null-terminated heap array of heap copies of the texts.
char** quor_copy_text_array(const std::vector<std::string>& texts);

// Frees every text of a null-terminated array, then the array; null is ignored.
void quor_free_text_array(char** texts);

// The failure of a result text too large for the memory left: the job records it (status 2)
// and the host goes on.
class Out_Of_Memory : public std::bad_alloc {
public:
  const char* what() const noexcept override { return "Out of memory"; }
};

using Allocate_Fn = void* (*)(std::size_t size);

// A heap text of the pieces one after another, NUL bytes included. The input decides how large
// a result (the CSS, the map) gets, so unlike the copies above a failed allocation throws
// Out_Of_Memory. `allocate` stands in for malloc.
char* quor_join_result_text(std::initializer_list<std::string_view> pieces,
                            Allocate_Fn allocate = std::malloc);

struct Free_Heap {
  void operator()(void* memory) const noexcept { std::free(memory); }
};

// Owns a heap text and frees it.
using Owned_Text = std::unique_ptr<char, Free_Heap>;

} // namespace Quor
