// The named matchers of quoted strings, interpolation, and names and values with interpolation,
// each one composition of the combinators.
#include "parse/string_matchers.hpp"

#include <cstddef>

#include "parse/matcher_texts.hpp"
#include "parse/token_matchers.hpp"

namespace Quor {
namespace Matchers {

namespace {

constexpr char interpolant_close[] = "}";
constexpr char crlf[] = "\r\n";
// Only the quote is listed, since byte_outside refuses the NUL by its own test.
constexpr char apostrophe_or_nul[] = "'";
constexpr char quotation_mark_or_nul[] = "\"";
// The bytes that double_quoted_schema_char may not take as plain ones: the closing quote, and the
// backslash and '#', which have branches of their own.
constexpr char double_quoted_schema_stops[] = "\"\\#";
constexpr char single_quoted_schema_stops[] = "'\\#";

} // namespace

// Quoted strings and interpolation.

const char* interpolant(const char* p) {
  return all_of<literal<interpolant_open>, balanced<interpolant_open, interpolant_close>>(p);
}

const char* interpolant_start(const char* p) {
  return literal<interpolant_open>(p);
}

const char* interpolant_end(const char* p) {
  return literal<'}'>(p);
}

const char* before_interpolant(const char* p) {
  return lookahead<literal<interpolant_open>>(p);
}

const char* empty_interpolant(const char* p) {
  return all_of<literal<interpolant_open>, literal<'}'>>(p);
}

const char* interpolant_then_string(const char* p) {
  return all_of<interpolant, optional<quoted_string>>(p);
}

// CR LF is tried before the single bytes; otherwise the CR would match alone and the LF would be
// left over as a separate byte.
const char* escaped_line_break(const char* p) {
  return all_of<literal<'\\'>, first_of<literal<crlf>, literal<'\n'>, literal<'\r'>, end_of_input>>(
      p);
}

const char* single_quoted_char(const char* p) {
  return first_of<escape, unicode_range, interpolant, byte_outside<apostrophe_or_nul>>(p);
}

// interpolant comes before the plain byte, so «"a#{"b"}c"» is one string: the quotes within the
// braces are passed over with them. A "#{" that is never closed fails there, and its '#' is then
// taken as a plain byte.
const char* double_quoted_char(const char* p) {
  return first_of<escape, unicode_range, interpolant, byte_outside<quotation_mark_or_nul>>(p);
}

const char* single_quoted_body(const char* p) {
  return zero_or_more<first_of<escaped_line_break, single_quoted_char>>(p);
}

const char* double_quoted_body(const char* p) {
  return zero_or_more<first_of<escaped_line_break, double_quoted_char>>(p);
}

// The bodies accept an empty run and never fail, so a missing closing quote shows up here, as a
// null from the last literal.
const char* quoted_string(const char* p) {
  return first_of<all_of<literal<'\''>, single_quoted_body, literal<'\''>>,
                  all_of<literal<'"'>, double_quoted_body, literal<'"'>>>(p);
}

const char* plain_quoted_string(const char* p) {
  // The first pass only proves that the string is closed and finds its end; the loop below then
  // looks for interpolations between p and that end.
  const char* end = quoted_string(p);
  if (end == nullptr) {
    return nullptr;
  }
  std::size_t interpolations = 0;
  const char* at = p;
  while (at < end) {
    if (*at == '\\') {
      // Skips the escaped byte too, so the '#' of «\#{» is not seen as the start of an
      // interpolation.
      at += 2;
      continue;
    }
    if (at[0] == '#' && at[1] == '{') {
      // Counts only if a matching "}" is found. An unclosed "#{" is ordinary text, and the scan
      // goes on one byte at a time.
      if (const char* after = balanced<interpolant_open, interpolant_close>(at + 2)) {
        ++interpolations;
        at = after;
        continue;
      }
    }
    ++at;
  }
  return interpolations == 0 ? end : nullptr;
}

const char* string_after_dash(const char* p) {
  return all_of<quoted_string, lookahead<literal<'-'>>>(p);
}

const char* double_quoted_schema_char(const char* p) {
  return first_of<all_of<literal<'\\'>, any_char>, all_of<literal<'#'>, negate<literal<'{'>>>,
                  byte_outside<double_quoted_schema_stops>>(p);
}

const char* single_quoted_schema_char(const char* p) {
  return first_of<all_of<literal<'\\'>, any_char>, all_of<literal<'#'>, negate<literal<'{'>>>,
                  byte_outside<single_quoted_schema_stops>>(p);
}

const char* find_interpolant(const char* start, const char* end) {
  for (const char* at = start; at < end && *at != '\0'; ++at) {
    if (*at == '\\') {
      // Steps onto the escaped byte, and the loop's own increment then passes it. The NUL test
      // comes first, as that increment would otherwise carry the scan beyond the text.
      if (*++at == '\0') {
        return nullptr;
      }
    } else if (at[0] == '#' && at[1] == '{') {
      return at;
    }
  }
  return nullptr;
}

const char* find_interpolant_outside_comments(const char* start, const char* end) {
  const char* at = start;
  while (at < end && *at != '\0') {
    // May carry `at` beyond `end` when a comment crosses it; the loop condition then ends the
    // search.
    if (const char* after = block_comment(at)) {
      at = after;
      continue;
    }
    if (*at == '\\') {
      if (*++at == '\0') {
        return nullptr;
      }
    } else if (at[0] == '#' && at[1] == '{') {
      return at;
    }
    ++at;
  }
  return nullptr;
}

// Names and values with interpolation.

// A run of dashes that no identifier continues is taken whole: taken one dash at a time, each
// dash would try the identifier over the rest of the run again, and a long run of dashes would
// cost the square of its length.
const char* schema_prefix(const char* p) {
  return zero_or_more<
      first_of<all_of<optional<literal<'$'>>, identifier>, one_or_more<literal<'-'>>>>(p);
}

const char* schema_suffix(const char* p) {
  return zero_or_more<first_of<digits, all_of<optional<literal<'$'>>, identifier>, quoted_string,
                               one_or_more<literal<'-'>>>>(p);
}

// Both outer parts may be empty, but the interpolant may not, so each piece moves forward and the
// repeat in identifier_schema ends. In «a#{b}c#{d}» the first suffix takes «c» and the second
// prefix is empty.
const char* identifier_schema_piece(const char* p) {
  return all_of<schema_prefix, interpolant, schema_suffix>(p);
}

const char* identifier_schema(const char* p) {
  return one_or_more<identifier_schema_piece>(p);
}

const char* identifier_schema_token(const char* p) {
  return all_of<identifier_schema, negate<literal<'%'>>>(p);
}

const char* star_identifier_schema(const char* p) {
  return all_of<optional<literal<'*'>>, identifier_schema_token>(p);
}

const char* star_property_name(const char* p) {
  return all_of<optional<literal<'*'>>, identifier, zero_or_more<block_comment>>(p);
}

const char* identifier_dash_run(const char* p) {
  return zero_or_more<first_of<identifier, one_or_more<literal<'-'>>>>(p);
}

// The tail is required: «#{a}b» and «#{a}-» match, while «#{a}.» gives null.
const char* interpolant_with_tail(const char* p) {
  return all_of<interpolant, first_of<digits, identifier, literal<'+'>, literal<'-'>>>(p);
}

const char* interpolated_name(const char* p) {
  return one_or_more<all_of<identifier_dash_run, one_or_more<interpolant_with_tail>>>(p);
}

const char* interpolated_function_start(const char* p) {
  return all_of<interpolated_name, negate<literal<'%'>>, lookahead<literal<'('>>>(p);
}

const char* function_name_paren(const char* p) {
  return all_of<identifier, optional<block_comment>, literal<'('>>(p);
}

const char* calc_function_start(const char* p) {
  return all_of<calc_keyword, literal<'('>>(p);
}

} // namespace Matchers
} // namespace Quor
