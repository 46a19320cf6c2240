// The texts of tokens.
#include "base/position.hpp"

#include "base/utilities.hpp"

namespace Quor {

std::string Lexeme::to_string() const {
  return std::string(begin, end);
}

std::string Lexeme::trimmed_text() const {
  return rtrim_whitespace(std::string_view(begin, static_cast<std::size_t>(end - begin)));
}

bool Lexeme::equals(std::string_view text) const {
  return std::string_view(begin, static_cast<std::size_t>(end - begin)) == text;
}

} // namespace Quor
