// The named matchers of numbers, dimensions and colours, each one composition of the
// combinators.
#include "parse/number_matchers.hpp"

#include <cstddef>

#include "parse/matcher_texts.hpp"
#include "parse/token_matchers.hpp"

namespace Quor {
namespace Matchers {

namespace {

constexpr char sign_chars[] = "-+";
constexpr char hex_prefix[] = "0x";

// A run of hex digits whose length is `a` or `b`.
template <std::size_t a, std::size_t b> const char* hex_digits_numbering(const char* p) {
  // The whole run is measured and is not cut back to a shorter allowed length: with 3 and 6,
  // "abcde" counts 5 and fails instead of matching its first three digits.
  const char* end = hex_digits(p);
  if (end == nullptr) {
    return nullptr;
  }
  const std::size_t count = static_cast<std::size_t>(end - p);
  return count == a || count == b ? end : nullptr;
}

const char* optional_sign(const char* p) {
  return optional<one_of_chars<sign_chars>>(p);
}

const char* unsigned_number(const char* p) {
  // The fraction form is tried first because digits alone would end "2.5" after the 2. For "2." it
  // fails for want of fraction digits, and the plain digits match "2".
  return first_of<all_of<optional_digits, literal<'.'>, fraction_digits>, digits>(p);
}

} // namespace

// Numbers, dimensions and colours.

const char* digits(const char* p) {
  return one_or_more<digit>(p);
}

const char* optional_digits(const char* p) {
  return zero_or_more<digit>(p);
}

const char* fraction_digits(const char* p) {
  return one_or_more<digit>(p);
}

const char* exponent(const char* p) {
  return all_of<literal<'e'>, optional_sign, unsigned_number>(p);
}

// The digits before a '.' are read once, whether a fraction follows them or not.
const char* number(const char* p) {
  // The sign is passed over first, so that the test at the end compares digits only: a lone "-"
  // leaves integer_end equal to p and gives null.
  p = optional_sign(p);
  const char* integer_end = optional_digits(p);
  // A '.' with no digit after it is not part of the number: "1." falls through and ends before the
  // dot, while "." alone gives null.
  if (*integer_end == '.') {
    if (const char* fraction_end = fraction_digits(integer_end + 1)) {
      // The exponent must be complete to count: in "1.5em" no number follows the 'e', so the match
      // ends after 1.5 and "em" is left for the unit.
      return optional<exponent>(fraction_end);
    }
  }
  return integer_end != p ? optional<exponent>(integer_end) : nullptr;
}

const char* percentage(const char* p) {
  return all_of<number, literal<'%'>>(p);
}

const char* dashes_then_letter(const char* p) {
  return all_of<one_or_more<literal<'-'>>, first_of<letter, unit_extra>>(p);
}

const char* unit_chars(const char* p) {
  // A digit or letter continues the unit directly, but a dash needs a letter behind it: "px-a" is
  // one unit, while "px-5" ends after "px" and leaves "-5" for a subtraction.
  return zero_or_more<first_of<alnum, unit_extra, dashes_then_letter>>(p);
}

const char* unit(const char* p) {
  return all_of<optional<literal<'-'>>, first_of<letter, unit_extra>, unit_chars>(p);
}

const char* unit_list(const char* p) {
  return all_of<unit, zero_or_more<all_of<literal<'*'>, unit>>>(p);
}

const char* not_calc_call(const char* p) {
  // Consumes nothing, so in units_of_dimension it only decides whether the '/' is taken:
  // "1px/calc(" ends after "px".
  return negate<all_of<literal<calc_text>, literal<'('>>>(p);
}

const char* dimension(const char* p) {
  return all_of<number, units_of_dimension>(p);
}

const char* hex_digits(const char* p) {
  return one_or_more<hex_digit>(p);
}

const char* hex_colour(const char* p) {
  return all_of<literal<'#'>, hex_digits_numbering<3, 6>>(p);
}

const char* hex_colour_alpha(const char* p) {
  return all_of<literal<'#'>, hex_digits_numbering<4, 8>>(p);
}

const char* hex_colour_not_dash(const char* p) {
  return all_of<hex_colour, negate<literal<'-'>>>(p);
}

const char* hex_colour_or_0x(const char* p) {
  return first_of<hex_colour, all_of<literal<hex_prefix>, hex_digits_numbering<3, 6>>>(p);
}

const char* hex_colour_or_0x_not_dash(const char* p) {
  return all_of<hex_colour_or_0x, negate<literal<'-'>>>(p);
}

const char* nth_offset(const char* p) {
  return all_of<optional_spacing, one_of_chars<sign_chars>, optional_spacing, digits>(p);
}

const char* nth_expression(const char* p) {
  // The 'n' is required, so "5" alone fails, while "n", "-n+3" and "2n + 1" match whole.
  return all_of<optional_sign, optional<digits>, literal<'n'>, zero_or_more<nth_offset>>(p);
}

const char* ratio(const char* p) {
  return all_of<number, any_spaces, literal<'/'>, any_spaces, number>(p);
}

const char* percent_before_number(const char* p) {
  return all_of<number, literal<'%'>, lookahead<number>>(p);
}

const char* number_before_signed_number(const char* p) {
  // The match ends before the second sign: "1-2" gives "1". As number takes a sign of its own,
  // "1--2" matches too.
  return all_of<number, lookahead<all_of<one_of_chars<sign_chars>, number>>>(p);
}

const char* dimension_then_spaced_minus(const char* p) {
  return all_of<dimension, optional<all_of<literal<'-'>, lookahead<space>>>>(p);
}

const char* signs_then_number(const char* p) {
  // Spacing alone satisfies the first part, so " 5" matches without any sign.
  return all_of<one_or_more<first_of<spacing, literal<'-'>, literal<'+'>>>, number>(p);
}

const char* plus_or_double_minus(const char* p) {
  return first_of<literal<'+'>, all_of<literal<'-'>, optional_spacing, literal<'-'>>>(p);
}

const char* minus_unspaced(const char* p) {
  return all_of<literal<'-'>, negate<space>>(p);
}

const char* minus_not_number(const char* p) {
  // The test uses the unsigned form, so "-5" and "-.5" are refused but the first dash of "--5"
  // matches.
  return all_of<literal<'-'>, negate<unsigned_number>>(p);
}

const char* minus_operator(const char* p) {
  return literal<'-'>(p);
}

} // namespace Matchers
} // namespace Quor
