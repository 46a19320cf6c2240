// Exact heap copies of texts, and matcher runs over them.
#include "exact_text.hpp"

#include <cstring>

namespace Quor {
namespace Testing {

Exact_Text::Exact_Text(std::string_view text)
    : bytes(new char[text.size() + 1]), size(text.size()) {
  std::memcpy(bytes.get(), text.data(), text.size());
  bytes[text.size()] = '\0';
}

std::optional<std::string> match_of(Matchers::Matcher matcher, std::string_view text) {
  const Exact_Text copy(text);
  const char* end = matcher(copy.begin());
  if (end == nullptr) {
    return std::nullopt;
  }
  return std::string(copy.begin(), end);
}

} // namespace Testing
} // namespace Quor
