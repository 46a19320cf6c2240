// The named matchers of escapes, identifier characters, identifiers and names.
#pragma once

#include "parse/matcher_combinators.hpp"

namespace Quor {
namespace Matchers {

// Escapes and identifier characters.

// One to three hex digits.
const char* short_hex(const char* p);
// '\\' (short_hex | any byte) [' ']; at the NUL only the backslash.
const char* escape(const char* p);
// One to seven hex digits.
const char* hex_escape_digits(const char* p);
// '\\' and one byte of 0x20 to 0x7E or 0x80 to 0xFF.
const char* escaped_printable(const char* p);
// Hex digits, then question marks, one to six in all: the body of a unicode range.
const char* unicode_range_body(const char* p);
// '-' | '_' | non_ascii | '\\' hex_escape_digits any_spaces | escaped_printable | escape
const char* identifier_extra(const char* p);
// ('U' | 'u') '+' unicode_range_body | letter | non_ascii | identifier_extra
const char* identifier_start_unit(const char* p);
// The same with alnum in place of letter.
const char* identifier_unit(const char* p);
// non_ascii | escape | '_'
const char* unit_extra(const char* p);

// Identifiers and names.

// '-'* identifier_start_unit+ identifier_unit*: no digit after the dashes, and dashes alone are
// no identifier.
const char* identifier(const char* p);
const char* dashes_identifier(const char* p);
const char* identifier_or_interpolant(const char* p);
const char* at_keyword(const char* p);
const char* variable(const char* p);
// variable before_item_end, where no '=' follows after spacing: a variable that stands alone
// as a value item, which no form of the value reader tried before the variable form matches.
const char* lone_variable(const char* p);
const char* hash_identifier(const char* p);
// (letter | unit_extra)+
const char* escaped_letters(const char* p);
// (alnum | unit_extra)*
const char* escaped_alnums(const char* p);
// (escaped_letters escaped_alnums)+
const char* escaped_word(const char* p);
const char* letters(const char* p);
const char* alnum_run(const char* p);
// (escaped_letters escaped_alnums '-'+)+
const char* vendor_prefix_body(const char* p);
// ['-'+ vendor_prefix_body]: «-webkit-», «--moz-», «-a-b-», or nothing.
const char* vendor_prefix(const char* p);
// identifier_schema not '%' | identifier
const char* name_or_schema(const char* p);
// The name in a custom function signature: identifier | '*' | "@warn" | "@error" | "@debug".
const char* c_function_name(const char* p);

// Shared with the matchers of other areas, and inline, so that their callers there keep them
// as close as the callers in their own area do.

// ('U' | 'u') '+' unicode_range_body. Tried before every byte of a name, so the two bytes that
// must begin it are tested first.
inline const char* unicode_range(const char* p) {
  return (p[0] == 'U' || p[0] == 'u') && p[1] == '+' ? unicode_range_body(p + 2) : nullptr;
}

} // namespace Matchers
} // namespace Quor
