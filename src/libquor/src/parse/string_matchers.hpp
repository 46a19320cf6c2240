// The named matchers of quoted strings, interpolation, and names and values with interpolation.
#pragma once

#include "parse/matcher_combinators.hpp"

namespace Quor {
namespace Matchers {

// Quoted strings and interpolation.

// "#{" up to its matching "}".
const char* interpolant(const char* p);
const char* interpolant_start(const char* p);
const char* interpolant_end(const char* p);
const char* before_interpolant(const char* p);
const char* empty_interpolant(const char* p);
// interpolant [quoted_string]
const char* interpolant_then_string(const char* p);
// '\\' before a line break (CR LF, LF or CR, which are taken) or the end of the text.
const char* escaped_line_break(const char* p);
// escape | ('U' | 'u') '+' unicode_range_body | interpolant | a byte other than NUL and '\''
const char* single_quoted_char(const char* p);
// The same with '"' in place of '\''.
const char* double_quoted_char(const char* p);
const char* single_quoted_body(const char* p);
const char* double_quoted_body(const char* p);
// A string in apostrophes or quotation marks; interpolations inside may hold quotes.
const char* quoted_string(const char* p);
// A quoted_string that holds no interpolation (an escaped "#{" is none).
const char* plain_quoted_string(const char* p);
// quoted_string, where a '-' follows directly.
const char* string_after_dash(const char* p);
// '\\' and one byte | '#' not '{' | a byte other than NUL, '"', '\\' and '#'
const char* double_quoted_schema_char(const char* p);
// The same with '\'' in place of '"'.
const char* single_quoted_schema_char(const char* p);

// The first "#{" from `start`, below `end` and before any NUL, or null; a backslash hides the
// byte after it.
const char* find_interpolant(const char* start, const char* end);
// The same, passing over block comments as a whole.
const char* find_interpolant_outside_comments(const char* start, const char* end);

// Names and values with interpolation.

// (['$'] identifier | '-')*
const char* schema_prefix(const char* p);
// (digits | ['$'] identifier | quoted_string | '-')*
const char* schema_suffix(const char* p);
const char* identifier_schema_piece(const char* p);
// A name with at least one interpolation: (schema_prefix interpolant schema_suffix)+
const char* identifier_schema(const char* p);
const char* identifier_schema_token(const char* p);
const char* star_identifier_schema(const char* p);
// ['*'] identifier block_comment*
const char* star_property_name(const char* p);
const char* identifier_dash_run(const char* p);
// interpolant (digits | identifier | '+' | '-')
const char* interpolant_with_tail(const char* p);
// (identifier_dash_run interpolant_with_tail+)+
const char* interpolated_name(const char* p);
// interpolated_name not '%', where '(' follows; the '(' is not taken.
const char* interpolated_function_start(const char* p);
// identifier [block_comment] '('
const char* function_name_paren(const char* p);
const char* calc_function_start(const char* p);

} // namespace Matchers
} // namespace Quor
