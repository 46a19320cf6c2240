// Test-only reader of base64 VLQ "mappings" texts, so that tests can check a source map by the
// line and column pairs it names rather than by its digits.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace Quor::Testing {

// The values of a run of base64 VLQ digits. Fails the current test on a character outside the
// base64 alphabet or a run that ends inside a value.
std::vector<std::int64_t> decode_vlq_run(std::string_view digits);

// One decoded mapping with the running deltas summed up: absolute generated and source places.
struct Decoded_Segment {
  std::int64_t generated_line;
  std::int64_t generated_column;
  std::int64_t source_index;
  std::int64_t source_line;
  std::int64_t source_column;

  bool operator==(const Decoded_Segment& other) const;
};

// Every segment of a "mappings" text in order. Fails the current test on a segment that does not
// have four fields.
std::vector<Decoded_Segment> decode_mappings(std::string_view mappings);

} // namespace Quor::Testing
