// Copies of texts and text arrays on the C heap.
#include "base/heap_text.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Quor {
namespace {

// Copies texts onto the C heap and closes each with NUL bytes that its length does not count. The
// string, source and array copies all allocate through heap_allocate and heap_reallocate, so the
// single null test there serves them all. The join takes its allocator as a parameter and throws
// on failure instead.
char* copy_with_closing_nuls(std::string_view text, std::size_t closing_nuls) {
  auto* copy = static_cast<char*>(heap_allocate(text.size() + closing_nuls));
  std::memcpy(copy, text.data(), text.size());
  std::memset(copy + text.size(), '\0', closing_nuls);
  return copy;
}

} // namespace

void exit_out_of_memory() {
  std::fputs("Out of memory.\n", stderr);
  std::exit(1);
}

void* heap_allocate(std::size_t size) {
  return heap_reallocate(nullptr, size);
}

void* heap_reallocate(void* memory, std::size_t size) {
  void* result = std::realloc(memory, size);
  if (result == nullptr) {
    exit_out_of_memory();
  }
  return result;
}

char* quor_copy_c_string(const char* text) {
  return text == nullptr ? nullptr : quor_copy_string(text);
}

char* quor_copy_string(std::string_view text) {
  // With no NUL in the text, find gives npos and substr keeps it whole; "ab\0cd" is cut to "ab"
  // and takes three bytes.
  return copy_with_closing_nuls(text.substr(0, text.find('\0')), 1);
}

char* quor_copy_source_text(std::string_view text) {
  return copy_with_closing_nuls(text, 2);
}

char** quor_copy_text_array(const std::vector<std::string>& texts) {
  // The extra slot holds the null at which quor_free_text_array stops, so an empty vector still
  // gives an array of one pointer.
  auto** array = static_cast<char**>(heap_allocate((texts.size() + 1) * sizeof(char*)));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    array[i] = quor_copy_string(texts[i]);
  }
  array[texts.size()] = nullptr;
  return array;
}

void quor_free_text_array(char** texts) {
  if (texts == nullptr) {
    return;
  }
  for (char** text = texts; *text != nullptr; ++text) {
    std::free(*text);
  }
  std::free(texts);
}

char* quor_join_result_text(std::initializer_list<std::string_view> pieces, Allocate_Fn allocate) {
  std::size_t length = 0;
  for (const std::string_view piece : pieces) {
    length += piece.size();
  }
  // Pieces "ab" and "c" give length 3 and four bytes, the last for the NUL.
  auto* text = static_cast<char*>(allocate(length + 1));
  if (text == nullptr) {
    throw Out_Of_Memory();
  }
  char* end = text;
  for (const std::string_view piece : pieces) {
    end = std::copy(piece.begin(), piece.end(), end);
  }
  *end = '\0';
  return text;
}

} // namespace Quor
