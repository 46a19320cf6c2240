// Tests of the shared byte classes: each is checked against its definition over all 256 bytes.
#include "base/characters.hpp"

#include <cstring>

#include <gtest/gtest.h>

namespace Quor {
namespace {

// strchr also finds the terminating zero, so without the first test byte 0 would count as a member
// of every set.
bool among(int byte, const char* set) {
  return byte != 0 && std::strchr(set, byte) != nullptr;
}

TEST(ByteClasses, EveryByteIsClassifiedAsAsciiDefinesIt) {
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    // Where char is signed, bytes from 0x80 up turn negative here. The expected answers are
    // therefore worked out from the int `byte` and not from `c`.
    const char c = static_cast<char>(byte);
    const bool letter = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
    const bool digit = byte >= '0' && byte <= '9';
    EXPECT_EQ(is_white_space(c), among(byte, " \t\n\v\f\r"));
    EXPECT_EQ(is_blank_or_tab(c), among(byte, " \t"));
    EXPECT_EQ(is_letter(c), letter);
    EXPECT_EQ(is_digit(c), digit);
    EXPECT_EQ(is_letter_or_digit(c), letter || digit);
    EXPECT_EQ(is_hex_digit(c), digit || among(byte, "abcdefABCDEF"));
    EXPECT_EQ(is_non_ascii(c), byte >= 0x80);
    EXPECT_EQ(is_name_character(c), letter || digit || byte == '-' || byte >= 0x80);
    // "A" is 65 and becomes 97, "a"; bytes outside A to Z, including the non-ASCII ones, stay as
    // they are.
    EXPECT_EQ(to_lower_ascii(c), byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + 32) : c);
  }
  EXPECT_EQ(white_space_bytes.size(), 6u);
  for (const char c : white_space_bytes) {
    EXPECT_TRUE(is_white_space(c));
  }
}

} // namespace
} // namespace Quor
