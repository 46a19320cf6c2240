// Reading base64 VLQ back (https://sourcemaps.info/spec.html, "Base 64 VLQ"), written apart from
// the library's encoder so that a test compares two independent readings of the format.
#include "vlq_decode.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace Quor::Testing {
namespace {

// Turns a mappings text back into absolute positions. decode_mappings cuts the text at commas and
// semicolons, decode_vlq_run reads each piece as signed deltas with the help of digit_value, and
// the deltas are added to one running segment that is copied out for each mapping. Malformed input
// is recorded as a test failure and not thrown, so callers still get the values or segments
// decoded around it.
int digit_value(char c) {
  if (c >= 'A' && c <= 'Z') {
    return c - 'A';
  }
  if (c >= 'a' && c <= 'z') {
    return c - 'a' + 26;
  }
  if (c >= '0' && c <= '9') {
    return c - '0' + 52;
  }
  if (c == '+') {
    return 62;
  }
  if (c == '/') {
    return 63;
  }
  return -1;
}

} // namespace

std::vector<std::int64_t> decode_vlq_run(std::string_view digits) {
  std::vector<std::int64_t> values;
  std::uint64_t magnitude = 0;
  bool negative = false;
  unsigned shift = 0;
  bool inside = false;
  for (const char c : digits) {
    const int digit = digit_value(c);
    if (digit < 0) {
      ADD_FAILURE() << "not a base64 digit: '" << c << "' in " << digits;
      return values;
    }
    // The first digit of a value carries the sign and four bits, the others five bits.
    if (!inside) {
      negative = (digit & 1) != 0;
      // Bit 0 is the sign, bits 1 to 4 are the lowest bits of the magnitude and bit 5 says that
      // more digits follow: "D" is 3, so it reads as -1.
      magnitude = std::uint64_t((digit >> 1) & 0xF);
      shift = 4;
    } else {
      // Low bits come first. In "gB", g is 32 and opens a value with low bits 0, then B adds 1 <<
      // 4, which gives 16.
      magnitude |= std::uint64_t(digit & 0x1F) << shift;
      shift += 5;
    }
    inside = (digit & 0x20) != 0;
    if (!inside) {
      // Negating the unsigned magnitude avoids signed overflow.
      values.push_back(negative ? static_cast<std::int64_t>(std::uint64_t(0) - magnitude)
                                : static_cast<std::int64_t>(magnitude));
    }
  }
  if (inside) {
    ADD_FAILURE() << "VLQ run ends inside a value: " << digits;
  }
  return values;
}

bool Decoded_Segment::operator==(const Decoded_Segment& other) const {
  return std::tie(generated_line, generated_column, source_index, source_line, source_column) ==
         std::tie(other.generated_line, other.generated_column, other.source_index,
                  other.source_line, other.source_column);
}

std::vector<Decoded_Segment> decode_mappings(std::string_view mappings) {
  std::vector<Decoded_Segment> segments;
  Decoded_Segment running{0, 0, 0, 0, 0};
  std::string digits;
  const auto end_segment = [&] {
    if (digits.empty()) {
      return;
    }
    const std::vector<std::int64_t> fields = decode_vlq_run(digits);
    digits.clear();
    if (fields.size() != 4) {
      ADD_FAILURE() << "segment with " << fields.size() << " fields in " << mappings;
      return;
    }
    running.generated_column += fields[0];
    running.source_index += fields[1];
    running.source_line += fields[2];
    running.source_column += fields[3];
    segments.push_back(running);
  };
  for (const char c : mappings) {
    // A semicolon may follow nothing, as after an empty generated line, so only a comma without
    // digits before it is reported.
    if (c == ',' && digits.empty()) {
      ADD_FAILURE() << "empty segment in " << mappings;
    }
    if (c == ',' || c == ';') {
      end_segment();
      if (c == ';') {
        ++running.generated_line;
        // Only the generated column starts again on a new line; the source fields keep running
        // across semicolons.
        running.generated_column = 0;
      }
    } else {
      digits += c;
    }
  }
  // The last segment has no separator after it to end it.
  end_segment();
  return segments;
}

} // namespace Quor::Testing
