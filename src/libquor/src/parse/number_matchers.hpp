// The named matchers of numbers, dimensions and colours.
#pragma once

#include "parse/matcher_combinators.hpp"

namespace Quor {
namespace Matchers {

// Numbers, dimensions and colours.

const char* digits(const char* p);
const char* optional_digits(const char* p);
// The digits after a decimal point.
const char* fraction_digits(const char* p);
// 'e' ['-' | '+'] (optional_digits '.' fraction_digits | digits): a lower-case 'e' only.
const char* exponent(const char* p);
// ['-' | '+'] (optional_digits '.' fraction_digits [exponent] | digits [exponent])
const char* number(const char* p);
const char* percentage(const char* p);
// '-'+ (letter | unit_extra)
const char* dashes_then_letter(const char* p);
// (alnum | unit_extra | dashes_then_letter)*: dashes continue a unit only before a letter.
const char* unit_chars(const char* p);
// ['-'] (letter | unit_extra) unit_chars
const char* unit(const char* p);
// unit ('*' unit)*
const char* unit_list(const char* p);
// An empty match unless "calc(" follows.
const char* not_calc_call(const char* p);
// number unit_list ['/' not_calc_call unit_list]
const char* dimension(const char* p);
const char* hex_digits(const char* p);
// '#' and exactly three or six hex digits.
const char* hex_colour(const char* p);
// '#' and exactly four or eight hex digits.
const char* hex_colour_alpha(const char* p);
const char* hex_colour_not_dash(const char* p);
// hex_colour | "0x" and exactly three or six hex digits.
const char* hex_colour_or_0x(const char* p);
const char* hex_colour_or_0x_not_dash(const char* p);
// optional_spacing ('-' | '+') optional_spacing digits
const char* nth_offset(const char* p);
// ['-' | '+'] [digits] 'n' nth_offset*: the a·n+b argument of nth-child and its kin.
const char* nth_expression(const char* p);
// number any_spaces '/' any_spaces number
const char* ratio(const char* p);
// number '%', where a number follows the '%' directly.
const char* percent_before_number(const char* p);
// number, where a signed number follows directly.
const char* number_before_signed_number(const char* p);
// dimension ['-' ahead space]
const char* dimension_then_spaced_minus(const char* p);
// (spacing | '-' | '+')+ number
const char* signs_then_number(const char* p);
// '+' | '-' optional_spacing '-'
const char* plus_or_double_minus(const char* p);
// A '-' before a byte that is not whitespace (the NUL included).
const char* minus_unspaced(const char* p);
// A '-' that no unsigned number follows.
const char* minus_not_number(const char* p);
const char* minus_operator(const char* p);

// Shared with the matchers of other areas, and inline, so that their callers there keep them
// as close as the callers in their own area do.

// The units after the number of a dimension: unit_list ['/' not_calc_call unit_list].
inline const char* units_of_dimension(const char* p) {
  return all_of<unit_list, optional<all_of<literal<'/'>, not_calc_call, unit_list>>>(p);
}

// dimension | percentage | number, with the number read once: a unit and a '%' never both
// follow it, so the order of the three does not matter.
inline const char* number_with_unit(const char* p) {
  const char* number_end = number(p);
  if (number_end == nullptr) {
    return nullptr;
  }
  if (*number_end == '%') {
    return number_end + 1;
  }
  const char* unit_end = units_of_dimension(number_end);
  return unit_end != nullptr ? unit_end : number_end;
}

} // namespace Matchers
} // namespace Quor
