// Text and number helpers shared by the parser, the value classes, the evaluator and the output
// writer: rounding at the output precision, locale-independent number reading, quoting and
// unquoting of string literals with their escapes, the rewrites that strings and comments undergo
// on their way to the output, and the short-hex test of colours.
//
// All texts are UTF-8 byte strings; every function returns a new text and leaves its argument
// unchanged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/node_text.hpp"

namespace Quor {

// Whether a text is the body of a CSS string literal, in which a backslash before a line break
// continues the line.
enum class Css_Text { No, Yes };

// Whether unquoting keeps backslash escapes as they are written instead of resolving them.
enum class Keep_Escapes { No, Yes };

// Whether unquoting refuses a text that holds its own quote mark unescaped inside.
enum class Strict_Unquote { No, Yes };

// Rounds a colour channel for output: a positive value whose fraction falls short of one half by
// less than 0.1 to the power (precision + 1) rounds up; everything else rounds half away from zero.
double round_at_precision(double value, unsigned precision);

// Reads the number at the start of the text with '.' as the decimal point whatever the process
// locale: leading white space is skipped, the reading stops at the first byte that cannot continue
// the number, and a text that begins no number gives 0.0.
double parse_double_c_locale(std::string_view text);

// With Css_Text::Yes, removes the escaped line breaks (backslash + LF, backslash + CR + LF) of a
// string literal's body; with Css_Text::No, answers the text unchanged. A node's text: the string
// nodes keep it as it comes.
Node_Text strip_escaped_newlines(std::string_view text, Css_Text css);

// Doubles backslashes, and escapes quotes that follow an escaping backslash, so that the text
// survives one more pass of unescaping.
std::string protect_escaped_quotes(std::string_view text);

// Turns every line feed, with the white space that follows it, into one space.
std::string fold_newlines_to_space(std::string_view text);

// Writes line feeds, carriage returns and tabs as the two-character escapes \n, \r and \t.
std::string escape_control_chars(std::string_view text);

// The text with a backslash between the two characters of every "*/", so that it cannot end a
// comment it is written into.
std::string comment_safe_text(std::string_view text);

// Folds a comment whose continuation lines are indented onto one line; other comments come back
// unchanged.
std::string compact_comment_text(std::string_view text);

// Replaces CSS hexadecimal escapes by the UTF-8 bytes of the code points they name.
std::string decode_hex_escapes(std::string_view text);

// Removes the matching quotes around a string literal and resolves its escapes; stores the quote
// mark found in `quote_mark` when it is given. A text that is not a well-formed quoted literal
// comes back unchanged and leaves `quote_mark` untouched.
std::string unquote_text(std::string_view text, char* quote_mark = nullptr,
                         Keep_Escapes keep_escapes = Keep_Escapes::No,
                         Strict_Unquote strict = Strict_Unquote::Yes);

// Writes the text as a string literal, quoted with `preferred_quote` (0 or '*' ask for the double
// quote) unless the text's own quotes call for the other mark. Throws utfcpp's exceptions when the
// text is not valid UTF-8.
std::string quote_text(std::string_view text, char preferred_quote);

// Whether quote_text writes the text as it stands between two marks of
// `preferred_quote_mark`: it holds no quote mark, no backslash, no control character (a line
// break is escaped, a NUL ends the text) and no byte beyond ASCII (which is decoded). In line:
// the writer asks it of every quoted text it writes.
inline bool quotes_unchanged(std::string_view text) {
  for (const char byte : text) {
    const auto code = static_cast<unsigned char>(byte);
    if (code < 0x20 || code > 0x7e || byte == '"' || byte == '\'' || byte == '\\') {
      return false;
    }
  }
  return true;
}

// The mark quote_text puts around a text without quote marks: `preferred_quote`, or the double
// quote for 0 and '*'.
constexpr char preferred_quote_mark(char preferred_quote) {
  return preferred_quote == 0 || preferred_quote == '*' ? '"' : preferred_quote;
}

// Whether a colour channel is one whose two hexadecimal digits are equal (0, 17, 34, ..., 255).
bool is_doublet_channel(double channel);

// Whether a colour can be written with three hexadecimal digits.
bool has_short_hex_form(double red, double green, double blue);

// Removes trailing white space (" \t\n\v\f\r").
std::string rtrim_whitespace(std::string_view text);

// Room for one more element, so that the push_back after it cannot throw and what is pushed
// cannot leak; the capacity grows geometrically, as push_back's own would, so a long run of
// pushes copies every element only a few times.
template <class T> void reserve_one_more(std::vector<T>& items) {
  if (items.size() == items.capacity()) {
    items.reserve(items.capacity() < 8 ? 8 : items.capacity() * 2);
  }
}

} // namespace Quor
