// Counting lines and columns, the arithmetic between positions and extents, and token texts.
#include "base/position.hpp"

#include "base/utilities.hpp"

namespace Quor {

namespace {

// The lead byte of a multi-byte UTF-8 sequence (or an invalid byte of that range) is not
// counted, so that a character of n bytes takes n - 1 columns.
bool starts_multibyte_sequence(unsigned char byte) {
  return byte >= 0xC0;
}

} // namespace

Line_Column Line_Column::of_text(const char* begin, const char* end) {
  return Line_Column().advance_offset(begin, end);
}

Line_Column Line_Column::advance_offset(const char* begin, const char* end) {
  for (const char* at = begin; at < end && *at != '\0'; ++at) {
    const unsigned char byte = static_cast<unsigned char>(*at);
    if (byte == '\n') {
      ++line;
      column = 0;
    } else if (!starts_multibyte_sequence(byte)) {
      ++column;
    }
  }
  return *this;
}

Line_Column Line_Column::operator+(const Line_Column& extent) const {
  return Line_Column(line + extent.line, extent.line == 0 ? column + extent.column : extent.column);
}

Source_Point& Source_Point::operator+=(const Line_Column& extent) {
  const Line_Column moved = Line_Column(line, column) + extent;
  line = moved.line;
  column = moved.column;
  return *this;
}

Line_Column Source_Point::operator-(const Source_Point& earlier) const {
  return Line_Column(line - earlier.line, line == earlier.line ? column - earlier.column : column);
}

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
