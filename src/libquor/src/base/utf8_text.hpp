// Bridges between the compiler's UTF-8 texts and the two other forms it meets: code-point
// positions (the string built-ins count code points, not bytes) and UTF-16 (the wide texts of the
// file-system and module-loading calls; char16_t units, since wchar_t is 32 bits wide here).
//
// Decoding, encoding and validation are utfcpp's. Its exceptions pass through unchanged:
// utf8::invalid_utf8, utf8::invalid_code_point, utf8::not_enough_room (a sequence cut off by the
// end of the text, or fewer code points than asked for) and utf8::invalid_utf16.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Quor {

// Whether the byte continues a UTF-8 sequence (10xxxxxx) rather than beginning a character.
inline bool is_continuation_byte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The bytes of the UTF-8 sequence that begins with `lead` (0xC0 or above); valid text is assumed.
inline std::size_t utf8_sequence_length(unsigned char lead) {
  return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
}

// The UTF-16 code units of the character that begins with the lead byte `lead` (0xC0 or above):
// four UTF-8 bytes are a character above U+FFFF, a surrogate pair.
inline std::size_t utf16_units_of_sequence(unsigned char lead) {
  return lead >= 0xF0 ? 2 : 1;
}

// The byte offset of the code point with zero-based number `count`; a count equal to the number of
// code points gives the text's length.
std::size_t utf8_offset_of_char(std::string_view text, std::size_t count);

// The first byte between `begin` and `end` that is not ASCII, or `end` when there is none.
const char* first_non_ascii(const char* begin, const char* end);

// The first byte of the first invalid UTF-8 sequence between `begin` and `end`, or `end` when the
// text is valid; a sequence cut off by `end` is invalid.
const char* first_invalid_utf8(const char* begin, const char* end);

// The UTF-8 form of a UTF-16 text; an unpaired surrogate throws utf8::invalid_utf16.
std::string wide_to_utf8(std::u16string_view text);

// The UTF-16 form of a UTF-8 text, code points above U+FFFF as surrogate pairs.
std::u16string utf8_to_wide(std::string_view text);

} // namespace Quor
