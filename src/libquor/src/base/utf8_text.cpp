// Conversions between UTF-8 texts, code-point offsets and UTF-16 texts.
#include "base/utf8_text.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include <utf8.h>

#include "base/characters.hpp"

namespace Quor {

std::size_t utf8_offset_of_char(std::string_view text, std::size_t count) {
  auto position = text.begin();
  for (std::size_t i = 0; i < count; ++i) {
    utf8::next(position, text.end());
  }
  return static_cast<std::size_t>(position - text.begin());
}

const char* first_non_ascii(const char* begin, const char* end) {
  // Whole sheets are scanned, the input and the output, mostly ASCII: four words at a time are
  // tested for a high bit at once, then single words, then the bytes of the word that has one.
  constexpr std::size_t word = sizeof(std::uint64_t);
  constexpr std::size_t block = 4 * word;
  const std::size_t length = static_cast<std::size_t>(end - begin);
  const char* const blocks_end = begin + length / block * block;
  const char* at = begin;
  for (; at != blocks_end; at += block) {
    const std::uint64_t any =
        word_at(at) | word_at(at + word) | word_at(at + 2 * word) | word_at(at + 3 * word);
    if ((any & byte_high_bits) != 0) {
      break;
    }
  }
  const char* const words_end = at + static_cast<std::size_t>(end - at) / word * word;
  for (; at != words_end; at += word) {
    if ((word_at(at) & byte_high_bits) != 0) {
      break;
    }
  }
  return std::find_if(at, end, is_non_ascii);
}

const char* first_invalid_utf8(const char* begin, const char* end) {
  // Style sheets are mostly ASCII, and an ASCII byte never continues a sequence: only the runs
  // of other bytes need decoding, each on its own.
  const char* at = first_non_ascii(begin, end);
  while (at != end) {
    const char* run_end = at;
    while (run_end < end && is_non_ascii(*run_end)) {
      ++run_end;
    }
    const char* invalid = utf8::find_invalid(at, run_end);
    if (invalid != run_end) {
      return invalid;
    }
    at = first_non_ascii(run_end, end);
  }
  return end;
}

std::string wide_to_utf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  utf8::utf16to8(text.begin(), text.end(), std::back_inserter(out));
  return out;
}

std::u16string utf8_to_wide(std::string_view text) {
  std::u16string out;
  // Never more UTF-16 units than UTF-8 bytes: only four-byte sequences take two units.
  out.reserve(text.size());
  utf8::utf8to16(text.begin(), text.end(), std::back_inserter(out));
  return out;
}

} // namespace Quor
