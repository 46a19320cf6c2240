// Long inputs made of one repeated piece.
#include "repeated_text.hpp"

namespace Quor {
namespace Testing {

std::string repeated(std::string_view text, std::size_t count) {
  std::string result;
  result.reserve(text.size() * count);
  for (std::size_t i = 0; i < count; ++i) {
    result += text;
  }
  return result;
}

} // namespace Testing
} // namespace Quor
