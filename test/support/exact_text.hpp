// Test helper: a text copied into a heap block of exactly its length plus the closing NUL, so
// that the address sanitizer catches any read past the NUL, and the text a matcher takes from
// the start of such a copy.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "parse/matcher_combinators.hpp"

namespace Quor {
namespace Testing {

class Exact_Text {
public:
  explicit Exact_Text(std::string_view text);

  const char* begin() const { return bytes.get(); }
  // The closing NUL.
  const char* end() const { return bytes.get() + size; }
  std::string_view view() const { return std::string_view(bytes.get(), size); }

private:
  std::unique_ptr<char[]> bytes;
  std::size_t size;
};

// The bytes `matcher` takes at the start of `text`, or nothing when it does not match.
std::optional<std::string> match_of(Matchers::Matcher matcher, std::string_view text);

} // namespace Testing
} // namespace Quor
