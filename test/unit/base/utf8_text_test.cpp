// Tests of the UTF-8 helpers: code point offsets and the conversions to and from UTF-16.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include <utf8.h>

#include "base/utf8_text.hpp"

using namespace Quor;

namespace {

const std::string grinning_face = "\xF0\x9F\x98\x80"; // U+1F600
const std::u16string grinning_face_units = {0xD83D, 0xDE00};

TEST(Utf8OffsetOfChar, CountsCodePointsNotBytes) {
  const std::string text = "a\xC3\xA9 b" + grinning_face; // a, é, blank, b, U+1F600
  struct Case {
    std::size_t count;
    std::size_t offset;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {2, 3}, {4, 5}, {5, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(utf8_offset_of_char(text, c.count), c.offset);
  }
}

// The scan reads blocks of four eight-byte words, then single words: the cases put the byte on
// either side of a word's and a block's end, in each word of a block, in the words and the bytes
// after the last whole block, and a valid sequence after a long ASCII run.
TEST(FirstNonAscii, FindsTheFirstHighByteAtAnyOffset) {
  struct Case {
    std::string text;
    std::size_t found; // offset, or the text's length when every byte is ASCII
  };
  const Case cases[] = {
      {"", 0},
      {"abcdefg", 7},
      {"abcdefghijklmnopq", 17},
      {"", 0},
      {"abcdefgÃ©", 7},
      {"abcdefghÃ©", 8},
      {"abcdefghijklmnoÿ", 15},
      {"abcdefghijklmnopqrsÿ", 19},
      {std::string(40, 'x') + grinning_face, 40},
      {std::string(31, 'x') + "\xC3\xA9" + std::string(40, 'x'), 31},
      {std::string(32, 'x') + "\xC3\xA9" + std::string(40, 'x'), 32},
      {std::string(32 + 17, 'x') + "\xC3\xA9" + std::string(20, 'x'), 49},
      {std::string(64 + 24, 'x') + "\xC3\xA9" + std::string(8, 'x'), 88},
      {std::string(64, 'x') + "\xFF", 64},
      {std::string(64 + 8 + 3, 'x') + "\xFF", 75},
      {std::string(95, 'x'), 95},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const char* begin = c.text.data();
    EXPECT_EQ(first_non_ascii(begin, begin + c.text.size()) - begin,
              static_cast<std::ptrdiff_t>(c.found));
  }
}

// The ASCII bytes are passed over without decoding, so each case puts a fault next to them.
TEST(FirstInvalidUtf8, FindsTheFirstBadSequenceAmongAsciiRuns) {
  struct Case {
    std::string text;
    std::size_t invalid; // offset, or the text's length when it is valid
  };
  const Case cases[] = {
      {"", 0},
      {"a { b: c; }", 11},
      {std::string("a\xC3\xA9"
                   "b") +
           grinning_face + "c",
       9},
      {grinning_face + grinning_face, 8},
      {"ab\xFF"
       "cd",
       2},
      {"ab\x80", 2},
      // A sequence broken off by an ASCII byte, or by the end of the text.
      {"a\xC3z\xC3\xA9", 1},
      {"a\xC3\xA9\xF0\x9F", 3},
      // An overlong form, and a valid sequence before a bad one in the same run.
      {"a\xC0\xAF"
       "b",
       1},
      {"a\xC3\xA9\xFF", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const char* begin = c.text.data();
    EXPECT_EQ(first_invalid_utf8(begin, begin + c.text.size()) - begin,
              static_cast<std::ptrdiff_t>(c.invalid));
  }
}

TEST(Utf8OffsetOfChar, FailsPastTheEndAndOnMalformedText) {
  EXPECT_THROW(utf8_offset_of_char("ab", 3), utf8::not_enough_room);
  EXPECT_THROW(utf8_offset_of_char("a\xFF"
                                   "b",
                                   2),
               utf8::invalid_utf8);
  // Malformed bytes after the wanted code point are never read.
  EXPECT_EQ(utf8_offset_of_char("a\xFF", 1), 1u);
}

TEST(Utf8ToWide, EncodesCodePointsAsUtf16) {
  EXPECT_EQ(utf8_to_wide(grinning_face), grinning_face_units);
  EXPECT_EQ(utf8_to_wide("a\xC3\xA9\xE2\x82\xAC"), (std::u16string{u'a', 0x00E9, 0x20AC}));
  EXPECT_EQ(utf8_to_wide("\xEF\xBF\xBF"), std::u16string{0xFFFF});
  EXPECT_EQ(utf8_to_wide(""), u"");
}

TEST(Utf8ToWide, RefusesMalformedUtf8) {
  EXPECT_THROW(utf8_to_wide("a\xFF"), utf8::invalid_utf8);
  EXPECT_THROW(utf8_to_wide("\xC0\x80"), utf8::invalid_utf8);               // overlong NUL
  EXPECT_THROW(utf8_to_wide("\xF0\x9F\x98"), utf8::not_enough_room);        // cut off
  EXPECT_THROW(utf8_to_wide("\xED\xA0\x80"), utf8::invalid_code_point);     // surrogate D800
  EXPECT_THROW(utf8_to_wide("\xF4\x90\x80\x80"), utf8::invalid_code_point); // above U+10FFFF
}

TEST(WideToUtf8, DecodesSurrogatePairs) {
  EXPECT_EQ(wide_to_utf8(grinning_face_units), grinning_face);
  EXPECT_EQ(wide_to_utf8(u"a\u00E9"), "a\xC3\xA9");
  EXPECT_EQ(wide_to_utf8(u""), "");
}

TEST(WideToUtf8, RefusesUnpairedSurrogatesNamingTheUnit) {
  struct Case {
    std::u16string text;
    std::uint16_t offending;
  };
  const Case cases[] = {
      {{0xDC00}, 0xDC00},
      {{0xD83D}, 0xD83D},
      {{u'a', 0xD83D, u'b'}, u'b'},
      {{0xD83D, 0xD83D, 0xDE00}, 0xD83D},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.offending);
    try {
      wide_to_utf8(c.text);
      ADD_FAILURE() << "no exception";
    } catch (const utf8::invalid_utf16& error) {
      EXPECT_EQ(error.utf16_word(), c.offending);
    }
  }
}

TEST(Utf8AndWide, RoundTrip) {
  const std::string text = "plain \xC3\xA9\xE2\x82\xAC" + grinning_face + "\xF4\x8F\xBF\xBF";
  EXPECT_EQ(wide_to_utf8(utf8_to_wide(text)), text);
}

} // namespace
