// The named matchers of operators, single characters, stops and character sets, each one
// composition of the combinators.
#include "parse/symbol_matchers.hpp"

#include "parse/matcher_texts.hpp"
#include "parse/token_matchers.hpp"

namespace Quor {
namespace Matchers {

namespace {

constexpr char equal_text[] = "==";
constexpr char not_equal_text[] = "!=";
constexpr char greater_equal_text[] = ">=";
constexpr char less_equal_text[] = "<=";
// A set of single bytes for one_of_chars, in which the order has no meaning, unlike the two-byte
// texts around it that literal matches in sequence.
constexpr char multiplicative_chars[] = "*/%";
constexpr char includes_text[] = "~=";
constexpr char dash_match_text[] = "|=";
constexpr char prefix_match_text[] = "^=";
constexpr char suffix_match_text[] = "$=";
constexpr char substring_match_text[] = "*=";
constexpr char double_dash_text[] = "--";
constexpr char selector_stop_chars[] = "){};!";
// Adds ',' to selector_stop_chars, so a list of selectors is cut at each comma with this set and
// runs on through commas with the other.
constexpr char complex_selector_stop_chars[] = ",){};!";
constexpr char case_flag_chars[] = "iI";

} // namespace

// Operators.

const char* equal_op(const char* p) {
  return literal<equal_text>(p);
}
const char* not_equal_op(const char* p) {
  return literal<not_equal_text>(p);
}
// Also matches the first byte of ">=", so where both are possible greater_equal_op has to be tried
// first.
const char* greater_op(const char* p) {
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
// The two-byte forms stand before their one-byte beginnings. With '>' first, «>=» would end after
// one byte and leave the '=' behind. A single '=' or '!' matches nothing here.
const char* comparison_op(const char* p) {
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
// The six forms begin with six different bytes, so their order does not affect the result.
const char* attribute_operator(const char* p) {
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
// Matches the first byte of a comment as well; slash_not_comment is the one that looks at the byte
// after it.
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
// Takes the first '=' of «==» too, as it does not look further.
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
  // A ';' or '}' is taken, so the result lies behind it. A caller that wants to leave the brace
  // for the enclosing block must keep its own position.
  return first_of<literal<';'>, literal<'}'>, end_of_input>(p);
}
const char* semicolon_or_end(const char* p) {
  return first_of<literal<';'>, end_of_input>(p);
}
const char* argument_end(const char* p) {
  return first_of<literal<','>, literal<'{'>, literal<';'>>(p);
}
// Differs from end_or_open_brace only in the ',', which ends one selector of a list but not the
// list.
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
// On success the spaces are part of the match; on failure the result is null, and the caller's
// position is still before them.
const char* spaced_close_brace(const char* p) {
  return all_of<any_spaces, literal<'}'>>(p);
}
// The ';' must be the next thing after the string, so «"a" + b;» fails at the '+'.
const char* string_then_semicolon(const char* p) {
  return all_of<quoted_string, any_spaces, literal<';'>>(p);
}
// The ':' tells a named argument from a variable passed as a value: «$a: 1» matches up to «1», and
// «$a, 1» gives null.
const char* named_argument_start(const char* p) {
  return all_of<variable, optional_comment_spacing, literal<':'>>(p);
}
const char* bracket_or_slash(const char* p) {
  return first_of<literal<']'>, literal<'/'>>(p);
}
// Needs both bytes, so the «i» of «in]» is not taken for a flag: 'n' is neither ']' nor '/'.
const char* case_flag_end(const char* p) {
  return all_of<one_of_chars<case_flag_chars>, bracket_or_slash>(p);
}
// Only '*' is refused after the slash, so the first byte of «//» does match.
const char* slash_not_comment(const char* p) {
  return all_of<literal<'/'>, negate<literal<'*'>>>(p);
}

} // namespace Matchers
} // namespace Quor
