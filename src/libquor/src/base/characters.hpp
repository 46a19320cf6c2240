// Byte classes shared by every unit that reads text: white space, letters, digits and the
// bytes of names. Only ASCII bytes are classified; a byte of a multi-byte UTF-8 sequence is
// no letter, digit or white space, whatever the locale.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace Quor {

// The blank, tab, line feed, vertical tab, form feed and carriage return: the white space of
// the C locale, which the C library's number reading also skips.
inline constexpr std::string_view white_space_bytes = " \t\n\v\f\r";

// The scans over whole texts test eight bytes at once: the word of the eight bytes at `at`,
// the first byte lowest, and the high bit of every byte of a word.
inline std::uint64_t word_at(const char* at) {
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "words are read first byte lowest");
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}
inline constexpr std::uint64_t byte_high_bits = 0x8080808080808080;

constexpr bool is_white_space(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
constexpr bool is_blank_or_tab(char c) {
  return c == ' ' || c == '\t';
}
constexpr bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
constexpr bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
constexpr bool is_letter_or_digit(char c) {
  return is_letter(c) || is_digit(c);
}
constexpr bool is_hex_digit(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// The digits of upper-case hexadecimal escapes, by value.
inline constexpr std::string_view upper_hex_digits = "0123456789ABCDEF";

// Any byte of a multi-byte UTF-8 sequence; nothing is validated here.
constexpr bool is_non_ascii(char c) {
  return static_cast<unsigned char>(c) >= 0x80;
}
// Letters, digits, '-' and the bytes of non-ASCII characters continue a name.
constexpr bool is_name_character(char c) {
  return is_letter_or_digit(c) || is_non_ascii(c) || c == '-';
}
// ASCII upper-case letters to lower case; every other byte unchanged.
constexpr char to_lower_ascii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace Quor
