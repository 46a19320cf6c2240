// Base64 (https://www.rfc-editor.org/rfc/rfc4648#section-4) and the base64 VLQ of version-3
// source maps (https://sourcemaps.info/spec.html, "Base 64 VLQ").
#include "base/base64.hpp"

#include <istream>
#include <ostream>
#include <stdexcept>
#include <vector>

namespace Quor {
namespace {

// RFC 4648 table 1; the source-map format uses the same alphabet for its VLQ digits.
constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

char digit_of(unsigned value) {
  return alphabet[value & 0x3F];
}

constexpr unsigned vlq_continuation = 0x20;
constexpr unsigned vlq_digit_mask = 0x1F;

} // namespace

std::string encode_vlq_base64(std::int64_t value) {
  // The magnitude taken in unsigned arithmetic, so that the most negative value has one too
  // (its negation does not fit the signed type).
  const bool negative = value < 0;
  const std::uint64_t magnitude =
      negative ? std::uint64_t(0) - static_cast<std::uint64_t>(value) : std::uint64_t(value);

  // The first digit holds the sign bit and the lowest four bits of the magnitude; splitting it
  // off this way keeps 2 * magnitude + sign, which needs 65 bits, from ever being formed.
  std::string digits;
  unsigned digit = static_cast<unsigned>((magnitude & 0xF) << 1) | (negative ? 1U : 0U);
  std::uint64_t rest = magnitude >> 4;
  while (rest > 0) {
    digits += digit_of(digit | vlq_continuation);
    digit = static_cast<unsigned>(rest & vlq_digit_mask);
    rest >>= 5;
  }
  digits += digit_of(digit);
  return digits;
}

Base64_Stream_Encoder::Base64_Stream_Encoder(std::size_t block_size) : block_size(block_size) {
  if (block_size == 0) {
    throw std::invalid_argument("base64 block size must not be 0");
  }
}

void Base64_Stream_Encoder::encode(std::istream& input, std::ostream& output) {
  reset();
  std::vector<char> block(block_size);
  std::string text;
  while (input.read(block.data(), static_cast<std::streamsize>(block.size())) ||
         input.gcount() > 0) {
    text.clear();
    encode_block(reinterpret_cast<const unsigned char*>(block.data()),
                 static_cast<std::size_t>(input.gcount()), text);
    output.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  text.clear();
  finish_group(text);
  text += '\n';
  output.write(text.data(), static_cast<std::streamsize>(text.size()));
  reset();
}

// Each 3-byte group gives four characters of six bits each: byte 0 fills the first and starts
// the second, byte 1 ends the second and starts the third, byte 2 ends the third and fills the
// fourth.
void Base64_Stream_Encoder::encode_block(const unsigned char* bytes, std::size_t count,
                                         std::string& text) {
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned byte = bytes[i];
    switch (step) {
    case 0:
      text += digit_of(byte >> 2);
      pending_bits = (byte & 0x03) << 4;
      step = 1;
      break;
    case 1:
      text += digit_of(pending_bits | (byte >> 4));
      pending_bits = (byte & 0x0F) << 2;
      step = 2;
      break;
    default:
      text += digit_of(pending_bits | (byte >> 6));
      text += digit_of(byte);
      pending_bits = 0;
      step = 0;
      break;
    }
  }
}

// RFC 4648 section 4: a final group of one byte ends in "==", of two bytes in "=".
void Base64_Stream_Encoder::finish_group(std::string& text) {
  if (step == 0) {
    return;
  }
  text += digit_of(pending_bits);
  text += step == 1 ? "==" : "=";
}

void Base64_Stream_Encoder::reset() {
  step = 0;
  pending_bits = 0;
}

} // namespace Quor
