// The named matchers, each one composition of the combinators.
#include "parse/token_matchers.hpp"

#include <cstddef>

namespace Quor {
namespace Matchers {

namespace {

// A string literal cannot be a template argument, so the texts and sets given to the combinators
// are named arrays. The same kind of array serves as a sequence for literal and as a set of bytes
// for one_of_chars.
constexpr char sign_chars[] = "-+";
constexpr char interpolant_open[] = "#{";
constexpr char interpolant_close[] = "}";
constexpr char paren_open[] = "(";
constexpr char paren_close[] = ")";
constexpr char crlf[] = "\r\n";
// Lists the quote alone; the NUL of the name is refused by byte_outside itself.
constexpr char apostrophe_or_nul[] = "'";
constexpr char quotation_mark_or_nul[] = "\"";
constexpr char double_quoted_schema_stops[] = "\"\\#";
constexpr char single_quoted_schema_stops[] = "'\\#";
constexpr char calc_text[] = "calc";
constexpr char hex_prefix[] = "0x";
constexpr char ellipsis_text[] = "...";
// The bytes at which a plain run of a custom value stops, because each begins or ends something
// that is read as a unit: a bracket, a string, an interpolation or a comment.
constexpr char plain_stops[] = "()[]{}\"'#/";
constexpr char plain_stops_no_semicolon[] = "()[]{}\"'#/;";
// Without the parenthesis, since url_start allows dashed words before it, as in «url-prefix(».
// url_call is the strict form with the '(' directly after the name.
constexpr char url_text_open[] = "url";
constexpr char url_call[] = "url(";
constexpr char url_char_marks[] = "#%&";
constexpr char raw_value_stops[] = "\"'#!;{}";
constexpr char at_warn[] = "@warn";
constexpr char at_error[] = "@error";
constexpr char at_debug[] = "@debug";

constexpr char with_text[] = "with";
constexpr char without_text[] = "without";
constexpr char from_text[] = "from";
constexpr char to_text[] = "to";
constexpr char through_text[] = "through";
constexpr char in_text[] = "in";
constexpr char if_text[] = "if";
constexpr char null_text[] = "null";
constexpr char true_text[] = "true";
constexpr char false_text[] = "false";
constexpr char important_text[] = "important";
constexpr char optional_text[] = "optional";
constexpr char default_text[] = "default";
constexpr char global_text[] = "global";
constexpr char expression_text[] = "expression";
constexpr char progid_text[] = "progid";
constexpr char negation_text[] = ":not(";

constexpr char at_mixin[] = "@mixin";
constexpr char at_include[] = "@include";
constexpr char at_function[] = "@function";
constexpr char at_return[] = "@return";
constexpr char at_for[] = "@for";
constexpr char at_each[] = "@each";
constexpr char at_while[] = "@while";
constexpr char at_if[] = "@if";
constexpr char at_else[] = "@else";
constexpr char at_extend[] = "@extend";
constexpr char at_import[] = "@import";
constexpr char at_media[] = "@media";
constexpr char at_charset[] = "@charset";
constexpr char at_content[] = "@content";
constexpr char at_at_root[] = "@at-root";
constexpr char at_supports[] = "@supports";

constexpr char only_text[] = "only";
constexpr char and_text[] = "and";
constexpr char or_text[] = "or";
constexpr char not_text[] = "not";

constexpr char equal_text[] = "==";
constexpr char not_equal_text[] = "!=";
constexpr char greater_equal_text[] = ">=";
constexpr char less_equal_text[] = "<=";
constexpr char multiplicative_chars[] = "*/%";
constexpr char combinator_chars[] = "+~>";
constexpr char includes_text[] = "~=";
constexpr char dash_match_text[] = "|=";
constexpr char prefix_match_text[] = "^=";
constexpr char suffix_match_text[] = "$=";
constexpr char substring_match_text[] = "*=";
constexpr char double_dash_text[] = "--";

constexpr char selector_stop_chars[] = "){};!";
constexpr char complex_selector_stop_chars[] = ",){};!";
constexpr char case_flag_chars[] = "iI";
constexpr char selector_punctuation[] = "*&%,()[]";

// One byte, neither the NUL nor one of `set`.
template <const char* set> const char* byte_outside(const char* p) {
  // The explicit NUL test keeps a repeat of this matcher from running past the end of the text.
  return *p != '\0' && one_of_chars<set>(p) == nullptr ? p + 1 : nullptr;
}

// A printable ASCII byte (0x20 to 0x7E) or a non-ASCII byte.
const char* printable_byte(const char* p) {
  // Plain char may be signed, in which case a byte such as 0xC3 would be negative and fail the
  // test against 0x80; the cast makes the comparison the same on every platform.
  const unsigned char byte = static_cast<unsigned char>(*p);
  return (byte >= 0x20 && byte <= 0x7E) || byte >= 0x80 ? p + 1 : nullptr;
}

// A byte from '*' to '~': the run of ASCII that holds the url punctuation ':' and '/'.
const char* star_to_tilde(const char* p) {
  // ')' lies just below '*', so a url run made of these bytes stops at its closing parenthesis.
  // Spaces and both quotes also lie below, while ';', '{' and '}' are inside the range.
  return *p >= '*' && *p <= '~' ? p + 1 : nullptr;
}

const char* lower_letter(const char* p) {
  return *p >= 'a' && *p <= 'z' ? p + 1 : nullptr;
}

// A run of hex digits whose length is `a` or `b`.
template <std::size_t a, std::size_t b> const char* hex_digits_numbering(const char* p) {
  // The whole run is read before it is measured, so «abcde» with lengths 3 and 6 gives null rather
  // than a match of its first three digits.
  const char* end = hex_digits(p);
  if (end == nullptr) {
    return nullptr;
  }
  const std::size_t count = static_cast<std::size_t>(end - p);
  return count == a || count == b ? end : nullptr;
}

// Tried before every byte of a name, so the two bytes that must begin it are tested first.
const char* unicode_range(const char* p) {
  // p[1] is read only after p[0] has proved not to be the NUL, so the test stays within the text.
  return (p[0] == 'U' || p[0] == 'u') && p[1] == '+' ? unicode_range_body(p + 2) : nullptr;
}

// The escapes that may stand in a name: a hex escape with the whitespace after it, an escaped
// printable byte, or any other escape.
const char* identifier_escape(const char* p) {
  // The hex form has to come first: escaped_printable would take «\2» of «\26 B» and leave «6 B»,
  // while the hex branch takes «\26 » and leaves «B».
  return first_of<all_of<literal<'\\'>, hex_escape_digits, any_spaces>, escaped_printable, escape>(
      p);
}

const char* optional_sign(const char* p) {
  // Gives back p when there is no sign, so the result is never null and can be passed on directly.
  return optional<one_of_chars<sign_chars>>(p);
}

const char* unsigned_number(const char* p) {
  // The form with a fraction is tried first, since digits would match just the «1» of «1.5». For
  // «1.» the fraction fails and the second branch takes «1», leaving the '.'.
  return first_of<all_of<optional_digits, literal<'.'>, fraction_digits>, digits>(p);
}

const char* optional_colons(const char* p) {
  return optional<all_of<literal<':'>, optional<literal<':'>>>>(p);
}

const char* namespace_bar(const char* p) {
  // The test for '=' keeps «a|=b» an attribute comparison: the whole optional part then fails and
  // p comes back unchanged.
  return optional<all_of<namespace_prefix, literal<'|'>, negate<literal<'='>>>>(p);
}

// The units after the number of a dimension: unit_list ['/' not_calc_call unit_list].
const char* units_of_dimension(const char* p) {
  // not_calc_call guards the text after the '/'. Without it «10px/calc(1px)» would take «calc» as
  // a second unit, where now the match ends after «px» and the '/' remains for a division.
  return all_of<unit_list, optional<all_of<literal<'/'>, not_calc_call, unit_list>>>(p);
}

// dimension | percentage | number, with the number read once: a unit and a '%' never both
// follow it, so the order of the three does not matter.
const char* number_with_unit(const char* p) {
  const char* number_end = number(p);
  if (number_end == nullptr) {
    return nullptr;
  }
  // No unit can begin with '%', so the sign settles the case: for «50%» number ends at the '%' and
  // the result is one byte further.
  if (*number_end == '%') {
    return number_end + 1;
  }
  const char* unit_end = units_of_dimension(number_end);
  // A missing unit is no failure here, in contrast to dimension: «5;» gives the end of the «5».
  return unit_end != nullptr ? unit_end : number_end;
}

const char* identifier_or_static_item(const char* p) {
  // A signed number such as «-5» reaches static_item, because identifier refuses a digit directly
  // after its dashes.
  return first_of<identifier, static_item>(p);
}

} // namespace

// Escapes and identifier characters.

const char* short_hex(const char* p) {
  // At most three digits are taken. In «\0026» escape therefore ends after «\002», and the «6» is
  // read as an ordinary byte by whatever repeats it.
  return repeat_between<1, 3, hex_digit>(p);
}

const char* escape(const char* p) {
  // One space after the escape belongs to it and ends its digits: «\26 b» takes up to and
  // including the space and leaves «b», which would otherwise count as a third hex digit.
  return all_of<literal<'\\'>, first_of<short_hex, any_char>, optional<literal<' '>>>(p);
}

const char* hex_escape_digits(const char* p) {
  // Longer than short_hex, so in names «\0026» is a single escape.
  return repeat_between<1, 7, hex_digit>(p);
}

const char* escaped_printable(const char* p) {
  // Control bytes are refused, so a backslash before a line break does not match.
  return all_of<literal<'\\'>, printable_byte>(p);
}

const char* unicode_range_body(const char* p) {
  constexpr int longest = 6;
  int count = 0;
  for (; count < longest && is_hex_digit(*p); ++count) {
    ++p;
  }
  // Once a '?' has been read no more digits are accepted: «2?6» ends before the «6».
  for (; count < longest && *p == '?'; ++count) {
    ++p;
  }
  // An empty body is a failure, which keeps unicode_range from accepting a bare «U+».
  return count == 0 ? nullptr : p;
}

const char* identifier_extra(const char* p) {
  // The single bytes are tested directly, and only then the escapes, which are the costlier case.
  // Plain letters and digits are not covered here.
  if (*p == '-' || *p == '_' || is_non_ascii(*p)) {
    return p + 1;
  }
  return identifier_escape(p);
}

// A byte of a name that is no digit stands for itself unless it begins a unicode range.
const char* identifier_start_unit(const char* p) {
  // Has to precede the plain test: 'U' is also a letter, and taken as one it would end the name
  // «U+26» before the '+'.
  if (const char* range = unicode_range(p)) {
    return range;
  }
  // The digit is excluded here and allowed in identifier_unit; this is the whole difference
  // between the first unit of a name and the later ones.
  if ((is_name_character(*p) && !is_digit(*p)) || *p == '_') {
    return p + 1;
  }
  return identifier_escape(p);
}

const char* identifier_unit(const char* p) {
  // Tried at each position of a name, so a range may also stand after other letters, as in
  // «aU+26».
  if (const char* range = unicode_range(p)) {
    return range;
  }
  if (is_name_character(*p) || *p == '_') {
    return p + 1;
  }
  return identifier_escape(p);
}

const char* unit_extra(const char* p) {
  return first_of<non_ascii, escape, literal<'_'>>(p);
}

// Identifiers and names.

// Every byte that begins a unit also begins an identifier_unit of the same length, so one
// start unit and then units read what a run of start units and then units would.
const char* identifier(const char* p) {
  // The leading dashes can be of any number, none included, but a start unit must follow: «--a» is
  // a name, while «--» and «-1» give null.
  p = identifier_start_unit(zero_or_more<literal<'-'>>(p));
  if (p == nullptr) {
    return nullptr;
  }
  // Most bytes of a name are plain name bytes, which are passed over here; the rest are read
  // as units.
  for (;;) {
    // 'U' and 'u' are kept out of the short path because they may begin a unicode range. Passed
    // over as plain bytes, they would end «aU+26» at the '+'.
    const bool plain = (is_name_character(*p) || *p == '_') && *p != 'U' && *p != 'u';
    const char* next = plain ? p + 1 : identifier_unit(p);
    // The first byte that begins no unit ends the name. That is a normal end and not a failure,
    // since the start unit has already been read.
    if (next == nullptr) {
      return p;
    }
    p = next;
  }
}

const char* dashes_identifier(const char* p) {
  // Reads the same text as identifier, which passes leading dashes itself.
  return all_of<zero_or_more<literal<'-'>>, identifier>(p);
}

const char* identifier_or_interpolant(const char* p) {
  // The two cannot both match at one place, since an interpolant begins with '#' and no identifier
  // does.
  return first_of<identifier, interpolant>(p);
}

const char* at_keyword(const char* p) {
  return all_of<literal<'@'>, identifier>(p);
}

const char* variable(const char* p) {
  return all_of<literal<'$'>, identifier>(p);
}

const char* hash_identifier(const char* p) {
  return all_of<literal<'#'>, identifier>(p);
}

const char* escaped_letters(const char* p) {
  return one_or_more<first_of<letter, unit_extra>>(p);
}

const char* escaped_alnums(const char* p) {
  // May be empty, so «a» alone is a complete escaped_word.
  return zero_or_more<first_of<alnum, unit_extra>>(p);
}

const char* escaped_word(const char* p) {
  // Each round needs at least one letter or unit_extra from escaped_letters, so the repeat always
  // moves forward even when escaped_alnums is empty. «a1b» matches whole; «1a» fails at once.
  return one_or_more<all_of<escaped_letters, escaped_alnums>>(p);
}

const char* letters(const char* p) {
  return one_or_more<letter>(p);
}

const char* alnum_run(const char* p) {
  return one_or_more<alnum>(p);
}

const char* vendor_prefix_body(const char* p) {
  // Each group must end in a dash, which keeps the name itself out of the prefix. In «moz-calc(»
  // the first group is «moz-»; the second reads «calc», finds no dash and is dropped, so the match
  // ends before «calc».
  return one_or_more<all_of<escaped_letters, escaped_alnums, one_or_more<literal<'-'>>>>(p);
}

// An absent prefix gives back p, so calc_keyword can read «calc» and «-moz-calc» with the same
// composition.
const char* vendor_prefix(const char* p) {
  return optional<all_of<one_or_more<literal<'-'>>, vendor_prefix_body>>(p);
}

const char* name_or_schema(const char* p) {
  // The form with interpolation is tried first, because identifier also matches the start of
  // «a#{b}» and would stop before the '#'.
  return first_of<identifier_schema_token, identifier>(p);
}

const char* c_function_name(const char* p) {
  return first_of<identifier, literal<'*'>, literal<at_warn>, literal<at_error>, literal<at_debug>>(
      p);
}

// Numbers, dimensions and colours.

const char* digits(const char* p) {
  return one_or_more<digit>(p);
}

const char* optional_digits(const char* p) {
  // Never null, which number relies on when it reads the byte at the result.
  return zero_or_more<digit>(p);
}

const char* fraction_digits(const char* p) {
  return one_or_more<digit>(p);
}

const char* exponent(const char* p) {
  // Only a lower-case 'e' counts, and a number must follow it. In «1em» the 'm' makes this fail,
  // so the 'e' stays for the unit; in «1e3» all three bytes are the number.
  return all_of<literal<'e'>, optional_sign, unsigned_number>(p);
}

// The digits before a '.' are read once, whether a fraction follows them or not.
const char* number(const char* p) {
  // From here on p is behind the sign, so the comparison of integer_end with p further down
  // measures digits only.
  p = optional_sign(p);
  const char* integer_end = optional_digits(p);
  if (*integer_end == '.') {
    // A '.' belongs to the number only if a digit follows it. In «1...» this fails, the number is
    // «1», and the three dots remain for ellipsis. «.5» passes here with no integer digits.
    if (const char* fraction_end = fraction_digits(integer_end + 1)) {
      return optional<exponent>(fraction_end);
    }
  }
  // With neither integer digits nor a fraction the result is null, so a lone '-' or '+' is no
  // number.
  return integer_end != p ? optional<exponent>(integer_end) : nullptr;
}

const char* percentage(const char* p) {
  return all_of<number, literal<'%'>>(p);
}

const char* dashes_then_letter(const char* p) {
  // A dash joins a unit only together with the letter after it, which leaves the dash of «10px-5»
  // for a subtraction.
  return all_of<one_or_more<literal<'-'>>, first_of<letter, unit_extra>>(p);
}

const char* unit_chars(const char* p) {
  // Digits are allowed after the first letter: «a2-b» is one run, while «a-2» ends after «a».
  return zero_or_more<first_of<alnum, unit_extra, dashes_then_letter>>(p);
}

const char* unit(const char* p) {
  // One leading dash at most, and a letter or unit_extra must follow it; a second dash directly
  // after the first makes the unit fail.
  return all_of<optional<literal<'-'>>, first_of<letter, unit_extra>, unit_chars>(p);
}

const char* unit_list(const char* p) {
  // A '*' with no unit behind it is not taken: «px*2» ends after «px», and the product is left to
  // the caller.
  return all_of<unit, zero_or_more<all_of<literal<'*'>, unit>>>(p);
}

const char* not_calc_call(const char* p) {
  // Takes nothing, it only refuses. The '(' is part of the test, so a name that merely begins with
  // «calc», or is just «calc», passes.
  return negate<all_of<literal<calc_text>, literal<'('>>>(p);
}

const char* dimension(const char* p) {
  // The unit is required, so a plain number gives null; where both are wanted, dimension has to be
  // tried before number, which would match the digits of either.
  return all_of<number, units_of_dimension>(p);
}

const char* hex_digits(const char* p) {
  return one_or_more<hex_digit>(p);
}

const char* hex_colour(const char* p) {
  // «#abc» and «#aabbcc» match. A run of four, five or more than six digits does not, as the count
  // is made on the whole run.
  return all_of<literal<'#'>, hex_digits_numbering<3, 6>>(p);
}

const char* hex_colour_alpha(const char* p) {
  return all_of<literal<'#'>, hex_digits_numbering<4, 8>>(p);
}

const char* hex_colour_not_dash(const char* p) {
  // Refuses «#abc-d», whose hex digits are the beginning of a longer name.
  return all_of<hex_colour, negate<literal<'-'>>>(p);
}

const char* hex_colour_or_0x(const char* p) {
  // After «0x» the same two lengths hold: «0xfff» matches and «0xff» does not.
  return first_of<hex_colour, all_of<literal<hex_prefix>, hex_digits_numbering<3, 6>>>(p);
}

const char* hex_colour_or_0x_not_dash(const char* p) {
  return all_of<hex_colour_or_0x, negate<literal<'-'>>>(p);
}

const char* nth_offset(const char* p) {
  // The sign is required and the digits must follow it, so trailing spacing with no offset behind
  // it is not taken by the repeat in nth_expression.
  return all_of<optional_spacing, one_of_chars<sign_chars>, optional_spacing, digits>(p);
}

const char* nth_expression(const char* p) {
  // The 'n' is required, so a plain «3» gives null. «2n+1» is read as the digits «2», the 'n' and
  // one offset «+1»; in «-n» the digits are simply absent.
  return all_of<optional_sign, optional<digits>, literal<'n'>, zero_or_more<nth_offset>>(p);
}

const char* ratio(const char* p) {
  // Both numbers are required and spaces are allowed on either side of the '/': «16/9» and «16 /
  // 9» match.
  return all_of<number, any_spaces, literal<'/'>, any_spaces, number>(p);
}

const char* percent_before_number(const char* p) {
  // The number after the '%' is only looked at: «5%3» ends behind the '%'. With a space, as in «5%
  // 3», the look-ahead fails and the result is null.
  return all_of<number, literal<'%'>, lookahead<number>>(p);
}

const char* number_before_signed_number(const char* p) {
  // The sign must be there, and neither it nor the second number is taken: «1-2» and «1+2» end
  // after «1», so the sign can then be read as an operator.
  return all_of<number, lookahead<all_of<one_of_chars<sign_chars>, number>>>(p);
}

const char* dimension_then_spaced_minus(const char* p) {
  // The '-' is taken along only when a space follows it: «10px- 5» ends behind the dash, and
  // «10px-5» ends after «px».
  return all_of<dimension, optional<all_of<literal<'-'>, lookahead<space>>>>(p);
}

const char* signs_then_number(const char* p) {
  // The run takes all signs and spacing first, so number meets no sign of its own. At least one
  // sign or some spacing is required; a bare «5» gives null.
  return all_of<one_or_more<first_of<spacing, literal<'-'>, literal<'+'>>>, number>(p);
}

const char* plus_or_double_minus(const char* p) {
  // The two dashes may have spacing between them; a single '-' does not match.
  return first_of<literal<'+'>, all_of<literal<'-'>, optional_spacing, literal<'-'>>>(p);
}

const char* minus_unspaced(const char* p) {
  return all_of<literal<'-'>, negate<space>>(p);
}

const char* minus_not_number(const char* p) {
  // unsigned_number also covers a leading '.', so both «-5» and «-.5» are refused, while «-a»
  // matches its dash.
  return all_of<literal<'-'>, negate<unsigned_number>>(p);
}

const char* minus_operator(const char* p) {
  return literal<'-'>(p);
}

// Quoted strings and interpolation.

const char* interpolant(const char* p) {
  // balanced starts behind the opening "#{", which has been taken already, and finds the "}" that
  // belongs to it, so «#{a#{b}c}» is a single interpolant.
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
  // The two parts must touch; a space between the braces makes this fail.
  return all_of<literal<interpolant_open>, literal<'}'>>(p);
}

const char* interpolant_then_string(const char* p) {
  // The string is optional and must follow directly, as in «#{a}"b"».
  return all_of<interpolant, optional<quoted_string>>(p);
}

const char* escaped_line_break(const char* p) {
  return all_of<literal<'\\'>, first_of<literal<crlf>, literal<'\n'>, literal<'\r'>, end_of_input>>(
      p);
}

const char* single_quoted_char(const char* p) {
  // escape stands first, so the quote of «\'» is taken with its backslash and cannot close the
  // string. The plain byte stands last, as it would also match the first byte of the other forms.
  return first_of<escape, unicode_range, interpolant, byte_outside<apostrophe_or_nul>>(p);
}

const char* double_quoted_char(const char* p) {
  return first_of<escape, unicode_range, interpolant, byte_outside<quotation_mark_or_nul>>(p);
}

const char* single_quoted_body(const char* p) {
  // Stops before the closing apostrophe without taking it, and accepts an empty body.
  // escaped_line_break is tried first so that a backslash with CR LF is one unit.
  return zero_or_more<first_of<escaped_line_break, single_quoted_char>>(p);
}

const char* double_quoted_body(const char* p) {
  return zero_or_more<first_of<escaped_line_break, double_quoted_char>>(p);
}

const char* quoted_string(const char* p) {
  // The opening quote selects the branch, and only the same kind closes it: in «"it's"» the
  // apostrophe is a plain byte.
  return first_of<all_of<literal<'\''>, single_quoted_body, literal<'\''>>,
                  all_of<literal<'"'>, double_quoted_body, literal<'"'>>>(p);
}

const char* plain_quoted_string(const char* p) {
  // Decides whether there is a closed string at all. What follows does not move this end, it only
  // checks what lies before it.
  const char* end = quoted_string(p);
  if (end == nullptr) {
    return nullptr;
  }
  std::size_t interpolations = 0;
  const char* at = p;
  while (at < end) {
    if (*at == '\\') {
      // Both bytes are passed, so «\#{» does not count. This cannot jump over `end`, since the
      // byte before it is the closing quote, which is not escaped.
      at += 2;
      continue;
    }
    if (at[0] == '#' && at[1] == '{') {
      if (const char* after = balanced<interpolant_open, interpolant_close>(at + 2)) {
        ++interpolations;
        // Continues behind the matching "}", so an interpolation nested in this one is not
        // visited.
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
  // A '#' is taken only if no '{' follows, so a repeat of this matcher stops exactly before an
  // interpolation or the closing quote.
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
      // Moves to the hidden byte, which the loop's increment then passes: in «\#{» the scan goes
      // from the backslash to the '{' and finds nothing.
      if (*++at == '\0') {
        return nullptr;
      }
    } else if (at[0] == '#' && at[1] == '{') {
      // at[1] can be read without a bound check, as `at` is not on the NUL and the text goes on at
      // least to it. The '{' itself may therefore lie at `end`.
      return at;
    }
  }
  return nullptr;
}

const char* find_interpolant_outside_comments(const char* start, const char* end) {
  const char* at = start;
  while (at < end && *at != '\0') {
    // Comments are tested before anything else, so neither a "#{" nor a backslash within one has
    // any effect.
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
  // Wider than schema_prefix by digits and quoted strings: in «#{a}10» the «10» belongs to the
  // name, whereas digits before the first interpolation do not.
  return zero_or_more<first_of<digits, all_of<optional<literal<'$'>>, identifier>, quoted_string,
                               one_or_more<literal<'-'>>>>(p);
}

const char* identifier_schema_piece(const char* p) {
  // The interpolant is what makes a piece: «abc» is read by the prefix, then fails, and the result
  // is null.
  return all_of<schema_prefix, interpolant, schema_suffix>(p);
}

const char* identifier_schema(const char* p) {
  return one_or_more<identifier_schema_piece>(p);
}

const char* identifier_schema_token(const char* p) {
  // Refuses «#{a}%» as a whole. The matchers return a single end, so no shorter name is tried in
  // its place.
  return all_of<identifier_schema, negate<literal<'%'>>>(p);
}

const char* star_identifier_schema(const char* p) {
  return all_of<optional<literal<'*'>>, identifier_schema_token>(p);
}

const char* star_property_name(const char* p) {
  return all_of<optional<literal<'*'>>, identifier, zero_or_more<block_comment>>(p);
}

const char* identifier_dash_run(const char* p) {
  // May match nothing, so interpolated_name can begin with an interpolation.
  return zero_or_more<first_of<identifier, one_or_more<literal<'-'>>>>(p);
}

const char* interpolant_with_tail(const char* p) {
  return all_of<interpolant, first_of<digits, identifier, literal<'+'>, literal<'-'>>>(p);
}

const char* interpolated_name(const char* p) {
  // For «a#{b}c» the dash run is «a» and the interpolant brings its tail «c». The inner repeat
  // takes interpolants that follow each other without a name between them.
  return one_or_more<all_of<identifier_dash_run, one_or_more<interpolant_with_tail>>>(p);
}

const char* interpolated_function_start(const char* p) {
  // The '(' is only looked at and stays for the argument reader: «a#{b}c(1)» ends before the
  // parenthesis.
  return all_of<interpolated_name, negate<literal<'%'>>, lookahead<literal<'('>>>(p);
}

const char* function_name_paren(const char* p) {
  return all_of<identifier, optional<block_comment>, literal<'('>>(p);
}

const char* calc_function_start(const char* p) {
  return all_of<calc_keyword, literal<'('>>(p);
}

// Value runs.

const char* value_parts(const char* p) {
  // Two numbers in a row are no value run of their own ("1 2" would be one), so a number or
  // dimension is taken only after a part of another kind.
  bool after_number = false;
  for (;;) {
    // percentage is tried here, ahead of dimension and number, because number would take the «5»
    // of «5%» and leave the sign. These four kinds may follow each other freely.
    if (const char* end = first_of<quoted_string, identifier, percentage, hex_colour>(p)) {
      after_number = false;
      p = end;
      continue;
    }
    // A '+' always ends the run, though number would accept it as a sign, so that it is left as an
    // operator. The flag stops «1.2.3» after «1.2», while in «5"a"6» the string clears it and the
    // «6» is taken.
    if (after_number || *p == '+') {
      return p;
    }
    const char* end = first_of<dimension, number>(p);
    if (end == nullptr) {
      // p is never null here, as a run without any part is a valid empty one;
      // value_with_interpolant depends on that for «#{a}».
      return p;
    }
    after_number = true;
    p = end;
  }
}

const char* value_with_interpolant(const char* p) {
  // The parts on both sides may be empty, only the interpolant is required: «1#{a}2» and «#{a}»
  // match, «12» does not.
  return all_of<value_parts, interpolant, value_parts>(p);
}

const char* interpolated_value(const char* p) {
  return one_or_more<value_with_interpolant>(p);
}

// The forms begin with different bytes, so at most one of them matches.
const char* static_item(const char* p) {
  return first_of<plain_quoted_string, number_with_unit, hex_colour, hex_colour_alpha, literal<'|'>,
                  all_of<literal<'!'>, important_keyword>>(p);
}

const char* static_value_head(const char* p) {
  // The identifiers must touch the item, as in «"a"b»; anything after a space is the business of
  // static_value_tail_item.
  return all_of<identifier_or_static_item, zero_or_more<identifier>>(p);
}

const char* static_value_tail_item(const char* p) {
  // Spaces before a '/' or ',' are read as part of that separator. They count as a separator
  // themselves only when neither follows, as in «a b».
  return first_of<all_of<any_spaces, first_of<literal<'/'>, literal<','>>, any_spaces,
                         identifier_or_static_item>,
                  all_of<spaces, identifier_or_static_item>>(p);
}

const char* static_value(const char* p) {
  // The closing ';' or '}' is required and taken, so it proves that the whole value was static:
  // «1px + 2;» stops at the '+' and gives null. A caller that needs the closing byte has to step
  // back by one.
  return all_of<static_value_head, zero_or_more<static_value_tail_item>, any_spaces,
                first_of<literal<';'>, literal<'}'>>>(p);
}

const char* item_then_word(const char* p) {
  return all_of<identifier_or_static_item, escaped_word>(p);
}

const char* directive_value_piece(const char* p) {
  // There is no branch for a plain number: «12» passes through alnum one digit at a time, and only
  // percentages and dimensions are taken whole.
  return all_of<optional_comment_spacing,
                first_of<literal<','>, literal<'('>, literal<')'>,
                         all_of<literal<'!'>, optional_spacing, optional_keyword>, quoted_string,
                         interpolant, identifier, percentage, dimension, variable, alnum,
                         all_of<literal<'\\'>, any_char>>>(p);
}

const char* directive_value(const char* p) {
  // The end is only looked at, not taken. Because the look-ahead must succeed directly after the
  // last piece, one byte that no piece accepts, such as '+', makes the entire value fail.
  return all_of<zero_or_more<directive_value_piece>,
                lookahead<all_of<optional_comment_spacing,
                                 first_of<literal<';'>, literal<'}'>, end_of_input>>>>(p);
}

const char* list_end(const char* p) {
  // The end marks common to both kinds of list. The two matchers below add ';', and ',' with ';',
  // so a change here reaches all three.
  return first_of<literal<'}'>, literal<'{'>, literal<')'>, literal<']'>, literal<':'>,
                  end_of_input, literal<ellipsis_text>, default_flag, global_flag>(p);
}

const char* list_end_or_semicolon(const char* p) {
  return first_of<literal<';'>, list_end>(p);
}

const char* space_list_end(const char* p) {
  // The ',' ends a list separated by spaces, whereas list_end_or_semicolon lets a list go on
  // across it.
  return first_of<literal<','>, literal<';'>, list_end>(p);
}

const char* plain_chars(const char* p) {
  return none_of_chars<plain_stops>(p);
}

const char* plain_chars_no_semicolon(const char* p) {
  return none_of_chars<plain_stops_no_semicolon>(p);
}

const char* custom_value_chars(const char* p) {
  // The guard leaves «url(» to complete_url in custom_value_special. Without it the plain run
  // would take «url» and stop at the parenthesis.
  return all_of<negate<literal<url_call>>, plain_chars>(p);
}

const char* custom_value_chars_no_semicolon(const char* p) {
  return all_of<negate<literal<url_call>>, plain_chars_no_semicolon>(p);
}

const char* custom_value_special(const char* p) {
  // Takes the stop bytes that turn out to be harmless: a '#' that opens no interpolation and a '/'
  // that opens no block comment. Strings, urls and comments go through as units, so a ';' or
  // bracket inside them ends nothing.
  return first_of<all_of<literal<'#'>, negate<literal<'{'>>>,
                  all_of<literal<'/'>, negate<literal<'*'>>>, plain_quoted_string, complete_url,
                  block_comment>(p);
}

const char* custom_value_piece(const char* p) {
  // No branch takes a bracket of any kind, so a caller meets each one itself and can keep the
  // pairs matched.
  return first_of<custom_value_chars, custom_value_special>(p);
}

const char* custom_value_piece_no_semicolon(const char* p) {
  return first_of<custom_value_chars_no_semicolon, custom_value_special>(p);
}

const char* parenthesised(const char* p) {
  // The '(' has to be taken before paren_body runs, as that one counts from inside the first pair.
  return all_of<literal<'('>, paren_body>(p);
}

const char* paren_body(const char* p) {
  return balanced<paren_open, paren_close>(p);
}

// The old filter syntax.

const char* dotted_names(const char* p) {
  // May be empty. A '.' without a name after it is not taken: «.a.» ends after «.a».
  return zero_or_more<all_of<literal<'.'>, first_of<identifier_schema_token, identifier>>>(p);
}

const char* ie_arg_name(const char* p) {
  return first_of<variable, identifier_schema_token, identifier>(p);
}

const char* ie_arg_value(const char* p) {
  // The form with interpolation precedes identifier, which would otherwise stop inside the name at
  // the "#{".
  return first_of<variable, identifier_schema_token, identifier, quoted_string, number, hex_colour,
                  hex_colour_alpha>(p);
}

const char* ie_arg_more(const char* p) {
  // The comma is read together with the complete pair after it, so a trailing comma stays untaken
  // and ie_args then fails at its ')'.
  return all_of<optional_spacing, literal<','>, optional_spacing, ie_arg_name, optional_spacing,
                literal<'='>, optional_spacing, ie_arg_value>(p);
}

const char* ie_args(const char* p) {
  // Everything between the parentheses is optional, so «()» matches. «(a=1, b=2)» takes «a=1» as
  // the first pair and «, b=2» through ie_arg_more.
  return all_of<literal<'('>, optional_spacing,
                optional<all_of<ie_arg_name, optional_spacing, literal<'='>, optional_spacing,
                                ie_arg_value, zero_or_more<ie_arg_more>>>,
                optional_spacing, literal<')'>>(p);
}

const char* progid_function(const char* p) {
  // The argument lists may be absent or follow one another, as in «progid:a.b(c=1)», where «a» is
  // the first name and «.b» comes from dotted_names.
  return all_of<progid_keyword, literal<':'>, first_of<identifier_schema_token, identifier>,
                dotted_names, zero_or_more<ie_args>>(p);
}

const char* ie_function(const char* p) {
  // The text in the parentheses of an expression is not analysed, only balanced; that of a progid
  // must consist of name=value pairs.
  return first_of<all_of<expression_keyword, parenthesised>, progid_function>(p);
}

const char* ie_value(const char* p) {
  // Wider than ie_arg_value by the parenthesised form, whose content is not examined further.
  return first_of<variable, identifier_schema_token, identifier, quoted_string, number, hex_colour,
                  hex_colour_alpha, parenthesised>(p);
}

const char* ie_keyword_arg(const char* p) {
  return all_of<ie_arg_name, optional_spacing, literal<'='>, optional_spacing, ie_value>(p);
}

const char* lower_dotted(const char* p) {
  return zero_or_more<first_of<lower_letter, literal<'.'>>>(p);
}

const char* progid_name(const char* p) {
  // The dotted part may be empty, so «progid:» alone matches; upper-case letters end it.
  return all_of<literal<progid_text>, literal<':'>, lower_dotted>(p);
}

const char* letters_plus_minus(const char* p) {
  return one_or_more<first_of<letter, literal<'+'>, literal<'-'>>>(p);
}

// url() bodies and raw at-rule values.

const char* dash_letter_runs(const char* p) {
  // A dash is taken only with at least one letter behind it, so in «url-(» the dash remains and
  // url_start fails.
  return zero_or_more<all_of<literal<'-'>, letters>>(p);
}

const char* url_start(const char* p) {
  return all_of<literal<url_text_open>, dash_letter_runs, literal<'('>>(p);
}

const char* url_char(const char* p) {
  // The three marks lie below '*' and therefore need a set of their own. Spaces, quotes and
  // parentheses match no branch unless a backslash stands before them.
  return first_of<one_of_chars<url_char_marks>, star_to_tilde, non_ascii,
                  all_of<literal<'\\'>, hex_escape_digits, any_spaces>, escaped_printable>(p);
}

const char* url_text(const char* p) {
  // The stop at "#{" is needed because url_char accepts both '#' and '{' and would run on into the
  // interpolation.
  return repeat_until<url_char, first_of<url_end, literal<interpolant_open>>>(p);
}

const char* url_schema_text(const char* p) {
  return repeat_until<url_char, first_of<url_end, literal<interpolant_open>>>(p);
}

const char* url_end(const char* p) {
  // The spaces before the ')' are part of the end mark and not of the url text.
  return all_of<any_spaces, literal<')'>>(p);
}

const char* complete_url(const char* p) {
  return all_of<literal<url_call>, any_spaces, url_text, literal<')'>>(p);
}

const char* url_with_text(const char* p) {
  return all_of<url_start, any_spaces, url_text>(p);
}

const char* url_open_and_body(const char* p) {
  // The quoted form comes first. url_text accepts no quote character, so it serves only urls
  // written without quotes. The ')' is left to the caller.
  return all_of<literal<url_call>, any_spaces, first_of<quoted_string, url_text>>(p);
}

const char* not_url_call(const char* p) {
  return negate<literal<url_call>>(p);
}

const char* raw_value_special(const char* p) {
  return first_of<all_of<literal<'/'>, negate<first_of<literal<'/'>, literal<'*'>>>>,
                  all_of<literal<'\\'>, literal<'#'>, negate<literal<'{'>>>,
                  all_of<literal<'!'>, negate<letter>>>(p);
}

const char* raw_value_chars(const char* p) {
  // The guard against «url(» is tested before each plain byte, so the run stops in front of a url
  // wherever it begins. An escaped byte is taken first, which lets «\;» pass although ';' is a
  // stop.
  return one_or_more<
      first_of<all_of<literal<'\\'>, any_char>, all_of<not_url_call, byte_outside<raw_value_stops>>,
               raw_value_special>>(p);
}

// Words.

const char* with_keyword(const char* p) {
  return word<with_text>(p);
}
const char* without_keyword(const char* p) {
  return word<without_text>(p);
}
const char* with_or_without(const char* p) {
  // «with» is also the beginning of «without», so this order relies on word refusing a keyword
  // that more letters follow.
  return first_of<with_keyword, without_keyword>(p);
}
const char* from_keyword(const char* p) {
  return word<from_text>(p);
}
const char* to_keyword(const char* p) {
  return word<to_text>(p);
}
const char* through_keyword(const char* p) {
  return word<through_text>(p);
}
const char* in_keyword(const char* p) {
  return word<in_text>(p);
}
const char* if_keyword(const char* p) {
  return word<if_text>(p);
}
const char* null_keyword(const char* p) {
  return word<null_text>(p);
}
const char* true_keyword(const char* p) {
  return word<true_text>(p);
}
const char* false_keyword(const char* p) {
  return word<false_text>(p);
}
const char* important_keyword(const char* p) {
  return word<important_text>(p);
}
const char* optional_keyword(const char* p) {
  return word<optional_text>(p);
}
const char* default_keyword(const char* p) {
  return word<default_text>(p);
}
const char* global_keyword(const char* p) {
  return word<global_text>(p);
}
const char* expression_keyword(const char* p) {
  return word<expression_text>(p);
}
const char* progid_keyword(const char* p) {
  return word<progid_text>(p);
}
const char* negation_start(const char* p) {
  // The text contains both the ':' and the '(', so the result lies directly at the argument.
  return word<negation_text>(p);
}
const char* calc_keyword(const char* p) {
  // The prefix is optional and ends with its last dash, so the keyword is compared at the same
  // place for «calc» and «-moz-calc».
  return all_of<vendor_prefix, word<calc_text>>(p);
}

// At-rule keywords.

const char* mixin_directive(const char* p) {
  return word<at_mixin>(p);
}
const char* include_directive(const char* p) {
  return word<at_include>(p);
}
const char* function_directive(const char* p) {
  return word<at_function>(p);
}
const char* return_directive(const char* p) {
  return word<at_return>(p);
}
const char* debug_directive(const char* p) {
  return word<at_debug>(p);
}
const char* warn_directive(const char* p) {
  return word<at_warn>(p);
}
const char* for_directive(const char* p) {
  return word<at_for>(p);
}
const char* each_directive(const char* p) {
  return word<at_each>(p);
}
const char* while_directive(const char* p) {
  return word<at_while>(p);
}
const char* if_directive(const char* p) {
  return word<at_if>(p);
}
const char* else_directive(const char* p) {
  return word<at_else>(p);
}
const char* extend_directive(const char* p) {
  return word<at_extend>(p);
}
const char* import_directive(const char* p) {
  return word<at_import>(p);
}
const char* media_directive(const char* p) {
  return word<at_media>(p);
}
const char* charset_directive(const char* p) {
  return word<at_charset>(p);
}
const char* content_directive(const char* p) {
  return word<at_content>(p);
}
const char* at_root_directive(const char* p) {
  return word<at_at_root>(p);
}
const char* error_directive(const char* p) {
  return word<at_error>(p);
}
const char* supports_directive(const char* p) {
  return word<at_supports>(p);
}

const char* known_directive(const char* p) {
  // Any other name after the '@' gives null, supports_directive included, so a new directive has
  // to be added to this list to be known.
  return first_of<mixin_directive, include_directive, function_directive, return_directive,
                  debug_directive, warn_directive, for_directive, each_directive, while_directive,
                  if_directive, else_directive, extend_directive, import_directive, media_directive,
                  charset_directive, content_directive, at_root_directive, error_directive>(p);
}

const char* else_if_directive(const char* p) {
  // Uses literal and not word for the first part, and the spacing may be empty, so «@elseif»
  // matches as well as «@else if».
  return all_of<literal<at_else>, optional_comment_spacing, if_keyword>(p);
}

const char* prefixed_supports_directive(const char* p) {
  return all_of<optional<all_of<literal<'-'>, alnum_run, literal<'-'>>>, literal<at_supports>>(p);
}

// Case-insensitive keywords.

const char* ci_only(const char* p) {
  return case_insensitive<only_text>(p);
}
const char* ci_and(const char* p) {
  // Compares the letters alone, so it also matches the start of «android»; ci_and_word is the form
  // that asks for the end of the word.
  return case_insensitive<and_text>(p);
}
const char* ci_or(const char* p) {
  return case_insensitive<or_text>(p);
}
const char* ci_not(const char* p) {
  return case_insensitive<not_text>(p);
}
const char* ci_only_word(const char* p) {
  return all_of<ci_only, word_boundary>(p);
}
const char* ci_and_word(const char* p) {
  return all_of<ci_and, word_boundary>(p);
}
const char* ci_or_word(const char* p) {
  return all_of<ci_or, word_boundary>(p);
}
const char* ci_not_word(const char* p) {
  // The boundary keeps a name such as «nothing» from being read as the operator.
  return all_of<ci_not, word_boundary>(p);
}

// Flags.

const char* important_flag(const char* p) {
  // Spacing is allowed after the '!', so «! important» is the same flag.
  return all_of<literal<'!'>, optional_spacing, important_keyword>(p);
}
const char* optional_flag(const char* p) {
  return all_of<literal<'!'>, optional_spacing, optional_keyword>(p);
}
const char* default_flag(const char* p) {
  return all_of<literal<'!'>, optional_spacing, default_keyword>(p);
}
const char* global_flag(const char* p) {
  return all_of<literal<'!'>, optional_spacing, global_keyword>(p);
}
const char* default_or_global_flag(const char* p) {
  // The '!' is read once for both words, and each branch starts again at the spacing behind it.
  return all_of<literal<'!'>, first_of<all_of<optional_spacing, default_keyword>,
                                       all_of<optional_spacing, global_keyword>>>(p);
}

// Operators.

const char* equal_op(const char* p) {
  return literal<equal_text>(p);
}
const char* not_equal_op(const char* p) {
  return literal<not_equal_text>(p);
}
const char* greater_op(const char* p) {
  // Succeeds on «>=» as well, so it is only right after greater_equal_op has failed.
  return literal<'>'>(p);
}
const char* greater_equal_op(const char* p) {
  return literal<greater_equal_text>(p);
}
const char* less_op(const char* p) {
  return literal<'<'>(p);
}
const char* less_equal_op(const char* p) {
  return literal<less_equal_text>(p);
}
const char* comparison_op(const char* p) {
  // ">=" and "<=" have to stand before '>' and '<'; in the opposite order «<=» would match as '<'
  // and leave an '='.
  return first_of<equal_op, not_equal_op, greater_equal_op, greater_op, less_equal_op, less_op>(p);
}
const char* multiplicative_op(const char* p) {
  return one_of_chars<multiplicative_chars>(p);
}
const char* percent_or_sign(const char* p) {
  return first_of<literal<'%'>, literal<'-'>, literal<'+'>>(p);
}
const char* sibling_or_child_combinator(const char* p) {
  return one_of_chars<combinator_chars>(p);
}
const char* attribute_operator(const char* p) {
  // The '=' stands first without harm, because none of the two-byte operators begins with it.
  return first_of<literal<'='>, literal<includes_text>, literal<dash_match_text>,
                  literal<prefix_match_text>, literal<suffix_match_text>,
                  literal<substring_match_text>>(p);
}
const char* ellipsis(const char* p) {
  return literal<ellipsis_text>(p);
}
const char* double_dash(const char* p) {
  return literal<double_dash_text>(p);
}

// Single characters.

const char* colon(const char* p) {
  return literal<':'>(p);
}
const char* slash(const char* p) {
  return literal<'/'>(p);
}
const char* ampersand(const char* p) {
  return literal<'&'>(p);
}
const char* open_brace(const char* p) {
  return literal<'{'>(p);
}
const char* close_brace(const char* p) {
  return literal<'}'>(p);
}
const char* open_paren(const char* p) {
  return literal<'('>(p);
}
const char* close_paren(const char* p) {
  return literal<')'>(p);
}
const char* open_bracket(const char* p) {
  return literal<'['>(p);
}
const char* close_bracket(const char* p) {
  return literal<']'>(p);
}
const char* minus(const char* p) {
  return literal<'-'>(p);
}
const char* plus(const char* p) {
  return literal<'+'>(p);
}
const char* dollar(const char* p) {
  return literal<'$'>(p);
}
const char* equals_sign(const char* p) {
  return literal<'='>(p);
}
const char* comma(const char* p) {
  return literal<','>(p);
}
const char* semicolon(const char* p) {
  return literal<';'>(p);
}
const char* tilde(const char* p) {
  return literal<'~'>(p);
}
const char* greater(const char* p) {
  return literal<'>'>(p);
}

// Stops and character sets.

const char* statement_end(const char* p) {
  // The result is behind a ';' or '}', so this works as a test as long as the caller keeps its old
  // position.
  return first_of<literal<';'>, literal<'}'>, end_of_input>(p);
}
const char* semicolon_or_end(const char* p) {
  return first_of<literal<';'>, end_of_input>(p);
}
const char* argument_end(const char* p) {
  return first_of<literal<','>, literal<'{'>, literal<';'>>(p);
}
const char* selector_list_end(const char* p) {
  return first_of<end_of_input, literal<'{'>, literal<','>>(p);
}
const char* end_or_open_brace(const char* p) {
  return first_of<end_of_input, literal<'{'>>(p);
}
const char* selector_stop(const char* p) {
  return one_of_chars<selector_stop_chars>(p);
}
const char* complex_selector_stop(const char* p) {
  return one_of_chars<complex_selector_stop_chars>(p);
}
const char* opening_bracket(const char* p) {
  return first_of<literal<'('>, literal<'['>, literal<'{'>>(p);
}
const char* block_mark(const char* p) {
  return first_of<literal<'{'>, literal<'}'>, literal<';'>>(p);
}
const char* spaced_close_brace(const char* p) {
  return all_of<any_spaces, literal<'}'>>(p);
}
const char* string_then_semicolon(const char* p) {
  // Holds only for a string that is the whole rest of the statement; «"a", "b";» fails at the
  // comma.
  return all_of<quoted_string, any_spaces, literal<';'>>(p);
}
const char* named_argument_start(const char* p) {
  // Without the ':' a variable is an ordinary argument value, and the result is null.
  return all_of<variable, optional_comment_spacing, literal<':'>>(p);
}
const char* bracket_or_slash(const char* p) {
  return first_of<literal<']'>, literal<'/'>>(p);
}
const char* case_flag_end(const char* p) {
  // The closing byte is taken with the flag: for «i]» the result is behind the ']'.
  return all_of<one_of_chars<case_flag_chars>, bracket_or_slash>(p);
}
const char* slash_not_comment(const char* p) {
  return all_of<literal<'/'>, negate<literal<'*'>>>(p);
}

// Selector tokens.

const char* id_name(const char* p) {
  return all_of<literal<'#'>, one_or_more<identifier_unit>>(p);
}
const char* class_name(const char* p) {
  return all_of<literal<'.'>, identifier>(p);
}
const char* placeholder_name(const char* p) {
  return all_of<literal<'%'>, one_or_more<identifier_unit>>(p);
}
const char* pseudo_prefix(const char* p) {
  return all_of<literal<':'>, optional<literal<':'>>>(p);
}
const char* colons(const char* p) {
  return one_or_more<literal<':'>>(p);
}
const char* pseudo_name(const char* p) {
  return all_of<optional_colons, identifier>(p);
}
const char* pseudo_function_start(const char* p) {
  return all_of<optional_colons, identifier, optional<block_comment>, literal<'('>>(p);
}
const char* pseudo_argument(const char* p) {
  // static_value needs a ';' or '}' at its end, so «2n+1)» fails there and is read by
  // nth_expression.
  return first_of<static_value, nth_expression>(p);
}
const char* pseudo_argument_close(const char* p) {
  return all_of<pseudo_argument, optional_spacing, literal<')'>>(p);
}
const char* namespace_prefix(const char* p) {
  return optional<
      first_of<literal<'*'>, all_of<zero_or_more<literal<'-'>>, identifier_or_interpolant>>>(p);
}
const char* attribute_name(const char* p) {
  // If the first form fails at any point, identifier starts again from p: «a|=b» fails at the '='
  // and gives «a».
  return first_of<all_of<namespace_prefix, literal<'|'>, negate<literal<'='>>, identifier>,
                  identifier>(p);
}
const char* name_bar(const char* p) {
  return all_of<zero_or_more<literal<'-'>>, identifier, literal<'|'>>(p);
}
const char* name_or_interpolant_bar(const char* p) {
  return all_of<zero_or_more<literal<'-'>>, identifier_or_interpolant, literal<'|'>>(p);
}
const char* reference_name(const char* p) {
  // The namespace is dropped as a whole when no '|' follows the name, and the name is then read
  // again from the start.
  return all_of<optional<name_bar>, zero_or_more<literal<'-'>>, identifier>(p);
}
const char* reference_combinator(const char* p) {
  return all_of<literal<'/'>, optional<name_or_interpolant_bar>, zero_or_more<literal<'-'>>,
                identifier_or_interpolant, literal<'/'>>(p);
}
const char* variable_number_or_reference(const char* p) {
  return first_of<variable, number, all_of<literal<'/'>, reference_name, literal<'/'>>>(p);
}
const char* type_selector(const char* p) {
  if (const char* name = first_of<identifier, literal<'*'>>(namespace_bar(p))) {
    return name;
  }
  // Restarts at p because the namespace may have been read in vain: for «svg|{» nothing follows
  // the bar, and the units give «svg». number_with_unit comes first so that «50%» keeps its sign.
  return first_of<number_with_unit, one_or_more<identifier_unit>>(p);
}

// Selector runs of the look-ahead scanners.

const char* parent_with_dashes(const char* p) {
  return all_of<literal<'&'>, one_or_more<literal<'-'>>, word_boundary, any_spaces>(p);
}
const char* dash_spaces(const char* p) {
  // Never fails, so selector_part can begin with or without dashes: «- - a» loses both dashes and
  // their spaces before «a» is read.
  return zero_or_more<all_of<literal<'-'>, any_spaces>>(p);
}
const char* selector_part_value(const char* p) {
  // Every run of a selector ends where this fails, so the bytes that begin none of the forms
  // (a quote, '#', '$', a sign, '.', '_', '\\', a letter, a digit or a non-ASCII byte) are
  // refused first.
  const char c = *p;
  // Has to cover the first byte of each form below. A new form that begins with another byte would
  // be refused here before it is tried.
  const bool may_begin = is_name_character(c) || c == '"' || c == '\'' || c == '#' || c == '$' ||
                         c == '+' || c == '.' || c == '_' || c == '\\';
  if (!may_begin) {
    return nullptr;
  }
  // nth_expression stands before dimension, which would take «2n» of «2n+1» as a number with a
  // unit and leave the «+1». alnum comes last and passes a single letter or digit that no longer
  // form claims.
  return first_of<quoted_string, interpolant, identifier, variable, percentage, nth_expression,
                  dimension, alnum>(p);
}
const char* selector_part(const char* p) {
  // The '!' is accepted only as part of the optional flag, so any other «!» ends the run of parts.
  return all_of<dash_spaces, first_of<all_of<literal<'!'>, optional_spacing, optional_keyword>,
                                      literal<'*'>, selector_part_value>>(p);
}
const char* selector_parts(const char* p) {
  return one_or_more<selector_part>(p);
}
const char* simple_selector_prefix(const char* p) {
  // The last branch may be empty, which is how an element name without a prefix passes. It refuses
  // a url at that place, so its text is not read as a selector.
  return first_of<all_of<literal<'#'>, negate<literal<'{'>>>, literal<'.'>,
                  all_of<optional_colons, negate<url_start>>>(p);
}
const char* simple_selector_run(const char* p) {
  // selector_parts needs at least one part, so a lone '.' or '#' gives null although the prefix
  // before it may be empty.
  return all_of<namespace_bar, simple_selector_prefix, selector_parts, zero_or_more<literal<'-'>>>(
      p);
}
const char* parenthesised_selector_run(const char* p) {
  return all_of<literal<'('>, any_spaces, optional<selector_run>, any_spaces, literal<')'>>(p);
}
const char* selector_run_piece(const char* p) {
  // No branch accepts a plain '{', '}' or ';', so a run ends by itself before the block or the end
  // of the statement.
  return first_of<spaces, block_comment, line_comment, reference_combinator,
                  one_of_chars<selector_punctuation>, one_of_chars<combinator_chars>,
                  parenthesised_selector_run, attribute_operator, simple_selector_run>(p);
}
const char* selector_run(const char* p) {
  // parent_with_dashes has to be first, since the piece would take the '&' as punctuation. When it
  // matches, it is the whole run, and no pieces are read after it.
  return first_of<parent_with_dashes, one_or_more<selector_run_piece>>(p);
}

// Value runs of the look-ahead scanners.

const char* value_ahead_piece(const char* p) {
  // A group in parentheses counts only with an interpolation directly behind it: «(a)#{b}» is a
  // piece and «(a)» is not.
  return first_of<block_comment, interpolant_then_string, identifier, variable,
                  all_of<parenthesised, interpolant_then_string>>(p);
}
const char* value_ahead_run(const char* p) {
  // The braces of an interpolation are taken inside a piece, so «a#{b}{» stops at the last '{' and
  // not at the first.
  return repeat_until<value_ahead_piece, block_mark>(p);
}

} // namespace Matchers
} // namespace Quor
