// Tests of the hashes of bytes, numbers and booleans, and of combining hashes.
#include <gtest/gtest.h>

#include <string>

#include "base/hashing.hpp"

using namespace Quor;

namespace {

struct Bytes_Case {
  std::string bytes;
  uint32_t expected;
};

TEST(HashBytes, FnvOneAReferenceValues) {
  const Bytes_Case cases[] = {
      // No byte at all leaves the offset basis.
      {"", 0x811c9dc5u},
      // (0x811c9dc5 ^ 0x61) * 0x01000193 mod 2^32.
      {"a", 0xe40c292cu},
      {"foobar", 0xbf9cf968u},
      {std::string(4, '\0'), 0x4b95f515u},
      // Bytes above 0x7f must enter as unsigned: a sign-extended char would differ.
      {"\xff", 0x7a0b824eu},
  };
  for (const Bytes_Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(hash_bytes(c.bytes), c.expected);
  }
}

TEST(HashBytes, NumbersAreHashedLeastSignificantByteFirst) {
  EXPECT_EQ(hash_uint32(0x64636261u), hash_bytes("abcd"));
  EXPECT_EQ(hash_uint32(0), 0x4b95f515u);
}

TEST(HashBytes, DoublesAreHashedOverTheirStoredBytes) {
  // 1.0 is 0x3ff0000000000000.
  EXPECT_EQ(hash_double(1.0), hash_bytes(std::string("\0\0\0\0\0\0\xf0\x3f", 8)));
  EXPECT_EQ(hash_double(0.0), hash_bytes(std::string(8, '\0')));
  EXPECT_EQ(hash_double(-0.0), hash_double(0.0));
  EXPECT_NE(hash_double(-1.0), hash_double(1.0));
}

TEST(HashBytes, BooleansAreOneByte) {
  EXPECT_EQ(hash_bool(false), hash_bytes(std::string(1, '\0')));
  EXPECT_EQ(hash_bool(true), hash_bytes("\x01"));
}

struct Combine_Case {
  uint32_t seed;
  uint32_t hash;
  uint32_t expected;
};

TEST(HashCombine, KnownValues) {
  const Combine_Case cases[] = {
      // 0 ^ (hash of four zero bytes + 0x9e3779b9): the folded hash is hashed again.
      {0, 0, 0x4b95f515u + 0x9e3779b9u},
      {0x811c9dc5u, 0xe40c292cu, 0x732b199du},
      // The high bit must shift out logically: seed >> 2 is 0x20000000, not 0xe0000000.
      {0x80000001u, 0x12345678u, 0xe19c117fu},
      // The sum wraps modulo 2^32.
      {0xffffffffu, 0xffffffffu, 0x3eb276d6u},
  };
  for (const Combine_Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.seed << ", " << c.hash);
    EXPECT_EQ(hash_combine(c.seed, c.hash), c.expected);
  }
}

TEST(HashCombine, DependsOnOrder) {
  const uint32_t a = hash_bytes("a");
  const uint32_t b = hash_bytes("b");
  EXPECT_NE(hash_combine(hash_combine(0, a), b), hash_combine(hash_combine(0, b), a));
}

} // namespace
