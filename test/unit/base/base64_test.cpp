// Tests of the base64 stream encoder: the standard test vectors at every block size, high and
// zero bytes, and fresh starts.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>

#include "base/base64.hpp"
#include "vlq_decode.hpp"

namespace Quor {
namespace {

// Makes a new encoder for each call, so no state passes from one case to the next. `block_size`
// should change only how the input is cut up, not the text returned.
std::string encode(const std::string& input, std::size_t block_size) {
  std::istringstream in(input);
  std::ostringstream out;
  Base64_Stream_Encoder(block_size).encode(in, out);
  return out.str();
}

// RFC 4648 section 10, each with the encoder's closing line feed. Every block size must give the
// same text: the 3-byte groups run on across block boundaries.
TEST(Base64StreamEncoder, EncodesTheRfcTestVectorsAtEveryBlockSize) {
  struct Case {
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"", "\n"},
      {"f", "Zg==\n"},
      {"fo", "Zm8=\n"},
      {"foo", "Zm9v\n"},
      {"foob", "Zm9vYg==\n"},
      {"fooba", "Zm9vYmE=\n"},
      {"foobar", "Zm9vYmFy\n"},
  };
  // Sizes 1 and 2 are shorter than a 3-byte group, 3 fits it, 4 and 5 cut across groups, and 255
  // takes each input whole. With size 4, "foobar" arrives as "foob" and "ar": the "b" has to wait
  // for "ar" to become "YmFy", where closing it early would give "Yg==".
  for (const std::size_t block_size : {1, 2, 3, 4, 5, 255}) {
    for (const Case& c : cases) {
      SCOPED_TRACE("\"" + c.input + "\" in blocks of " + std::to_string(block_size));
      EXPECT_EQ(encode(c.input, block_size), c.expected);
    }
  }
}

TEST(Base64StreamEncoder, EncodesBytesWithTheHighBitAndZeroBytes) {
  struct Case {
    std::string input;
    std::string expected;
  };
  // The zero bytes need an explicit length, since a string built from a plain literal ends at its
  // first zero. In "\xFB\xFF" the bits split into 62, 63 and 60, giving "+/8" and one pad.
  const Case cases[] = {
      {std::string("\0\0\0", 3), "AAAA\n"}, {std::string("\0", 1), "AA==\n"},
      {"\xFF\xFF\xFF", "////\n"},           {"\xFB\xFF", "+/8=\n"},
      {"\xEF\xBB\xBF", "77u/\n"},           {"\x80", "gA==\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(encode(c.input, 255), c.expected);
    EXPECT_EQ(encode(c.input, 1), c.expected);
  }
}

TEST(Base64StreamEncoder, StartsEveryInputAfresh) {
  Base64_Stream_Encoder encoder(2);
  std::istringstream first("f");
  std::istringstream second("fo");
  std::ostringstream out;
  encoder.encode(first, out);
  // The first input ends inside a 3-byte group. Its leftover byte must not run into this one, or
  // "Zm8=" would come out differently.
  encoder.encode(second, out);
  EXPECT_EQ(out.str(), "Zg==\nZm8=\n");
}

TEST(Base64StreamEncoder, LongInputAcrossManyBlocks) {
  std::string input;
  std::string expected;
  for (int i = 0; i < 1000; ++i) {
    input += "foobar";
    expected += "Zm9vYmFy";
  }
  // "foobar" is two whole groups, so repeating it repeats its digits without padding. Blocks of
  // 255 bytes end on a group border, while blocks of 7 shift the cut each time.
  EXPECT_EQ(encode(input, 255), expected + "\n");
  EXPECT_EQ(encode(input, 7), expected + "\n");
}

TEST(Base64StreamEncoder, RefusesABlockSizeOfZero) {
  EXPECT_THROW(Base64_Stream_Encoder(0), std::invalid_argument);
}

// For 16 the value doubles to 32: the low five bits are 0, and the continuation bit makes that
// digit 32, "g"; the rest is 1, "B". For -16 the sign makes it 33, so "hB". The smallest 64-bit
// value needs 65 bits with its sign, which fills 13 digits.
TEST(VlqBase64, EncodesTheSignInTheLowestBitAndFiveBitsPerDigit) {
  struct Case {
    std::int64_t value;
    const char* expected;
  };
  const Case cases[] = {
      {0, "A"},
      {1, "C"},
      {-1, "D"},
      {15, "e"},
      {-15, "f"},
      {16, "gB"},
      {-16, "hB"},
      {31, "+B"},
      {1000, "w+B"},
      {-1000, "x+B"},
      {std::numeric_limits<std::int32_t>::max(), "+/////D"},
      {std::numeric_limits<std::int32_t>::min(), "hgggggE"},
      {4294967295, "+/////H"},
      {-4294967295, "//////H"},
      {std::numeric_limits<std::int64_t>::max(), "+///////////P"},
      {std::numeric_limits<std::int64_t>::min(), "hgggggggggggQ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const std::string digits = encode_vlq_base64(c.value);
    EXPECT_EQ(digits, c.expected);
    // Expecting exactly one value also shows that the digits neither stop short nor run on into a
    // second number.
    EXPECT_EQ(Testing::decode_vlq_run(digits), std::vector<std::int64_t>{c.value});
  }
}

} // namespace
} // namespace Quor
