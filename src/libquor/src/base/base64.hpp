// Base64 text of byte streams (https://www.rfc-editor.org/rfc/rfc4648#section-4), with which a
// source map is embedded in the CSS as a data URL, and the base64 VLQ digits of the version-3
// source-map format's "mappings" (https://sourcemaps.info/spec.html).
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace Quor {

// The base64 VLQ digits of one signed value: the sign in the lowest bit of the first digit, then
// five bits per digit, lowest first, with the digit's top bit marking that more follow. So 0 gives
// "A", 1 "C", -1 "D", 15 "e" and 16 "gB". Every 64-bit value has its digits, the most negative
// one included.
std::string encode_vlq_base64(std::int64_t value);

// Streaming encoder: reads its input in blocks and carries the 3-byte grouping across block
// boundaries, so the text does not depend on the block size.
class Base64_Stream_Encoder {
public:
  // Throws std::invalid_argument when `block_size` is 0 (no input could ever be read).
  explicit Base64_Stream_Encoder(std::size_t block_size);

  // Writes the base64 text of everything left in `input`, with "=" padding and no line breaks,
  // followed by one "\n".
  void encode(std::istream& input, std::ostream& output);

private:
  void encode_block(const unsigned char* bytes, std::size_t count, std::string& text);
  void finish_group(std::string& text);
  void reset();

  // How many bytes of the current 3-byte group were consumed: 0, 1 or 2.
  int step = 0;
  // The bits of the current group's next character that the consumed bytes already gave.
  unsigned pending_bits = 0;
  std::size_t block_size;
};

} // namespace Quor
