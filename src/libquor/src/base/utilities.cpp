// Text and number helpers: rounding, number reading, quoting, unquoting and escape rewrites.
#include "base/utilities.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <system_error>

#include <utf8.h>

#include "base/characters.hpp"

namespace Quor {
namespace {

// CSS reads at most six hexadecimal digits in an escape:
// https://www.w3.org/TR/css-syntax-3/#consume-escaped-code-point
constexpr std::size_t max_hex_escape_digits = 6;

constexpr std::uint32_t replacement_character = 0xFFFD;

std::uint32_t hex_digit_value(char c) {
  if (is_digit(c)) {
    return static_cast<std::uint32_t>(c - '0');
  }
  return static_cast<std::uint32_t>((c | 0x20) - 'a' + 10);
}

// https://www.w3.org/TR/css-syntax-3/#consume-escaped-code-point: zero, a surrogate and a value
// beyond the last code point all stand for U+FFFD.
std::uint32_t escaped_code_point(std::uint32_t value) {
  const bool is_surrogate = value >= 0xD800 && value <= 0xDFFF;
  if (value == 0 || is_surrogate || value > 0x10FFFF) {
    return replacement_character;
  }
  return value;
}

// Reads the hexadecimal digits of an escape that start at `begin` (reading no further than `end`)
// and appends the code point they name as UTF-8. Answers the position after the escape, which
// includes one space ending it, or `begin` when no digit is there.
std::size_t append_hex_escape(std::string_view text, std::size_t begin, std::size_t end,
                              std::string& out) {
  const std::size_t digits_end = std::min(end, begin + max_hex_escape_digits);
  std::size_t position = begin;
  std::uint32_t value = 0;
  while (position < digits_end && is_hex_digit(text[position])) {
    value = value * 16 + hex_digit_value(text[position]);
    ++position;
  }
  if (position == begin) {
    return begin;
  }
  utf8::append(static_cast<char32_t>(escaped_code_point(value)), out);
  if (position < end && text[position] == ' ') {
    ++position;
  }
  return position;
}

// The power of ten of the first significant digit of a decimal number text, its exponent included
// ("12.5e3" gives 4, "0.001" gives -3). Exponents are capped far beyond the range of double, so
// that no digit run can overflow the count.
long leading_power_of_ten(std::string_view number) {
  constexpr long exponent_cap = 1000000;
  std::size_t i = number.front() == '-' ? 1 : 0;
  long power = -1;
  bool significant = false;
  for (; i < number.size() && is_digit(number[i]); ++i) {
    significant = significant || number[i] != '0';
    if (significant) {
      ++power;
    }
  }
  if (i < number.size() && number[i] == '.') {
    for (++i; i < number.size() && is_digit(number[i]) && !significant; ++i) {
      if (number[i] == '0') {
        --power;
      } else {
        significant = true;
      }
    }
    while (i < number.size() && is_digit(number[i])) {
      ++i;
    }
  }
  long exponent = 0;
  bool negative_exponent = false;
  if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
    ++i;
    if (i < number.size() && (number[i] == '-' || number[i] == '+')) {
      negative_exponent = number[i] == '-';
      ++i;
    }
    for (; i < number.size() && is_digit(number[i]); ++i) {
      exponent = std::min(exponent * 10 + (number[i] - '0'), exponent_cap);
    }
  }
  return power + (negative_exponent ? -exponent : exponent);
}

// A number too large or too small for a double reads as the C library reads it: as an infinity
// or as zero, with its sign.
double out_of_range_value(std::string_view number) {
  const double magnitude = leading_power_of_ten(number) > 0 ? HUGE_VAL : 0.0;
  return number.front() == '-' ? -magnitude : magnitude;
}

// The quote mark of a literal: the preferred one, unless the text holds a double quote (then the
// single quote) or a single quote (then the double quote, whatever else it holds).
char choose_quote_mark(std::string_view text, char preferred_quote) {
  char quote = preferred_quote_mark(preferred_quote);
  for (const char c : text) {
    if (c == '\'') {
      return '"';
    }
    if (c == '"') {
      quote = '\'';
    }
  }
  return quote;
}

// 0.1 to the power `exponent`, as pow computes it, from a table made once: rounding runs for
// every colour channel written, and pow costs a few hundred instructions. Beyond the table the
// power is below the smallest double, and pow gives zero.
double tenth_power(unsigned exponent) {
  constexpr unsigned nonzero_powers = 324;
  static const std::array<double, nonzero_powers> powers = [] {
    std::array<double, nonzero_powers> table{};
    for (unsigned i = 0; i < nonzero_powers; ++i) {
      table[i] = std::pow(0.1, static_cast<double>(i));
    }
    return table;
  }();
  return exponent < nonzero_powers ? powers[exponent] : 0.0;
}

} // namespace

double round_at_precision(double value, unsigned precision) {
  // Channels computed in floating point land just short of one half (254.4999999) where the exact
  // arithmetic gives one half; the tolerance makes them round as the printed value would. The
  // fraction (value - trunc(value)) is exact, and equals what fmod(value, 1.0) gives.
  const double distance_from_half = value - std::trunc(value) - 0.5;
  const double tolerance = tenth_power(precision + 1);
  if (distance_from_half > -tolerance) {
    return std::ceil(value);
  }
  return std::round(value);
}

double parse_double_c_locale(std::string_view text) {
  const std::size_t start = text.find_first_not_of(white_space_bytes);
  if (start == std::string_view::npos) {
    return 0.0;
  }
  std::string_view number = text.substr(start);
  // The C library's reading accepts one leading '+', which std::from_chars does not.
  if (number.front() == '+') {
    number.remove_prefix(1);
    if (number.empty() || number.front() == '-') {
      return 0.0;
    }
  }
  // std::from_chars reads '.' as the decimal point by definition, whatever the process locale.
  double value = 0.0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error == std::errc::result_out_of_range) {
    return out_of_range_value(number.substr(0, static_cast<std::size_t>(end - number.data())));
  }
  return error == std::errc() ? value : 0.0;
}

Node_Text strip_escaped_newlines(std::string_view text, Css_Text css) {
  // Most texts hold no backslash at all, and then nothing is stripped.
  if (css == Css_Text::No || text.find('\\') == std::string_view::npos) {
    return Node_Text(text);
  }
  Node_Text out;
  out.reserve(text.size());
  bool escaped = false;
  for (const char c : text) {
    if (c == '\\') {
      escaped = !escaped;
      out += c;
    } else if (!escaped) {
      out += c;
    } else if (c == '\n') {
      // https://www.w3.org/TR/css-syntax-3/#consume-string-token: an escaped line break is a line
      // continuation and vanishes together with its backslash.
      out.pop_back();
      escaped = false;
    } else if (c != '\r') {
      out += c;
      escaped = false;
    }
  }
  return out;
}

std::string protect_escaped_quotes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool escaped = false;
  for (const char c : text) {
    if (c == '\\') {
      out += "\\\\";
      escaped = !escaped;
      continue;
    }
    if (escaped && (c == '"' || c == '\'')) {
      out += '\\';
    }
    out += c;
    escaped = false;
  }
  return out;
}

std::string fold_newlines_to_space(std::string_view text) {
  if (text.find('\n') == std::string_view::npos) {
    return std::string(text);
  }
  std::string out;
  out.reserve(text.size());
  bool after_newline = false;
  for (const char c : text) {
    if (c == '\n') {
      out += ' ';
      after_newline = true;
    } else if (!after_newline || !is_white_space(c)) {
      out += c;
      after_newline = false;
    }
  }
  return out;
}

std::string escape_control_chars(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\t':
      out += "\\t";
      break;
    default:
      out += c;
    }
  }
  return out;
}

std::string comment_safe_text(std::string_view text) {
  std::string safe(text);
  for (std::size_t end = safe.find("*/"); end != std::string::npos;
       end = safe.find("*/", end + 3)) {
    safe.insert(end + 1, 1, '\\');
  }
  return safe;
}

std::string compact_comment_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool in_line_break = false;
  // Blanks and tabs counted since the last line break that followed another one; it is not reset
  // when a break ends, so it tells whether any continuation line was indented.
  std::size_t indentation = 0;
  char previous = 0;
  for (const char c : text) {
    const bool is_line_break = c == '\n' || c == '\r';
    if (!in_line_break) {
      if (is_line_break) {
        in_line_break = true;
      } else {
        out += c;
      }
    } else if (is_line_break) {
      indentation = 0;
    } else if (c == ' ' || c == '\t') {
      ++indentation;
    } else if (c != '*') {
      // The leading stars of continuation lines are dropped, so a closing "*/" at the start of a
      // line needs its star back.
      in_line_break = false;
      out += ' ';
      if (previous == '*' && c == '/') {
        out += "*/";
      } else {
        out += c;
      }
    }
    previous = c;
  }
  return indentation != 0 ? out : std::string(text);
}

std::string decode_hex_escapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\\') {
      const std::size_t after = append_hex_escape(text, i + 1, text.size(), out);
      if (after != i + 1) {
        i = after;
        continue;
      }
    }
    out += text[i];
    ++i;
  }
  return out;
}

std::string unquote_text(std::string_view text, char* quote_mark, Keep_Escapes keep_escapes,
                         Strict_Unquote strict) {
  if (text.size() < 2) {
    return std::string(text);
  }
  const char quote = text.front();
  if ((quote != '"' && quote != '\'') || text.back() != quote) {
    return std::string(text);
  }
  const std::size_t closing = text.size() - 1;
  const std::string_view body = text.substr(1, closing - 1);
  if (body.find('\\') == std::string_view::npos) {
    // Most literals hold no escape: their body is the text, unless the quote mark stands in it.
    if (strict == Strict_Unquote::Yes && body.find(quote) != std::string_view::npos) {
      return std::string(text);
    }
    if (quote_mark) {
      *quote_mark = quote;
    }
    return std::string(body);
  }
  std::string out;
  out.reserve(closing);
  bool escaped = false;
  std::size_t i = 1;
  while (i < closing) {
    const char c = text[i];
    if (c == '\\' && !escaped) {
      escaped = true;
      ++i;
      if (keep_escapes == Keep_Escapes::Yes) {
        out += c;
      } else if (const std::size_t after = append_hex_escape(text, i, closing, out); after != i) {
        escaped = false;
        i = after;
      }
      continue;
    }
    if (c == quote && !escaped && strict == Strict_Unquote::Yes) {
      return std::string(text);
    }
    escaped = false;
    out += c;
    ++i;
  }
  // A backslash right before the closing quote escapes it, so the literal never ends.
  if (escaped) {
    return std::string(text);
  }
  if (quote_mark) {
    *quote_mark = quote;
  }
  return out;
}

std::string quote_text(std::string_view text, char preferred_quote) {
  std::string out;
  out.reserve(text.size() + 2);
  if (quotes_unchanged(text)) {
    // Most texts: nothing to decode, escape or cut off.
    const char quote = preferred_quote_mark(preferred_quote);
    out += quote;
    out += text;
    out += quote;
    return out;
  }
  text = text.substr(0, text.find('\0'));
  const char quote = choose_quote_mark(text, preferred_quote);
  out += quote;
  const auto end = text.end();
  auto position = text.begin();
  while (position != end) {
    const auto start = position;
    const std::uint32_t code_point = utf8::next(position, end);
    if (code_point == '\r' && position != end && *position == '\n') {
      continue;
    }
    if (code_point == '\n') {
      // A line break is written as the escape \a. A reader takes the hexadecimal digits and the
      // one white space that follow an escape as part of it
      // (https://www.w3.org/TR/css-syntax-3/#consume-escaped-code-point), so a blank ends the
      // escape before such a byte.
      out += "\\a";
      if (position != end && (is_hex_digit(*position) || is_white_space(*position))) {
        out += ' ';
      }
      continue;
    }
    if (code_point == static_cast<unsigned char>(quote) || code_point == '\\') {
      out += '\\';
    }
    out.append(start, position);
  }
  out += quote;
  return out;
}

bool is_doublet_channel(double channel) {
  return channel >= 0 && channel <= 255 && channel == std::floor(channel) &&
         static_cast<int>(channel) % 17 == 0;
}

bool has_short_hex_form(double red, double green, double blue) {
  return is_doublet_channel(red) && is_doublet_channel(green) && is_doublet_channel(blue);
}

std::string rtrim_whitespace(std::string_view text) {
  const std::size_t last = text.find_last_not_of(white_space_bytes);
  return std::string(last == std::string_view::npos ? std::string_view()
                                                    : text.substr(0, last + 1));
}

} // namespace Quor
