// The named matchers of operators, single characters, stops and character sets.
#pragma once

#include "parse/matcher_combinators.hpp"

namespace Quor {
namespace Matchers {

// Operators.

const char* equal_op(const char* p);
const char* not_equal_op(const char* p);
const char* greater_op(const char* p);
const char* greater_equal_op(const char* p);
const char* less_op(const char* p);
const char* less_equal_op(const char* p);
// "==" | "!=" | ">=" | ">" | "<=" | "<"
const char* comparison_op(const char* p);
// One of "*/%".
const char* multiplicative_op(const char* p);
// '%' | '-' | '+'
const char* percent_or_sign(const char* p);
// One of "+~>".
const char* sibling_or_child_combinator(const char* p);
// '=' | "~=" | "|=" | "^=" | "$=" | "*="
const char* attribute_operator(const char* p);
const char* ellipsis(const char* p);
const char* double_dash(const char* p);

// Single characters.

const char* colon(const char* p);
const char* slash(const char* p);
const char* ampersand(const char* p);
const char* open_brace(const char* p);
const char* close_brace(const char* p);
const char* open_paren(const char* p);
const char* close_paren(const char* p);
const char* open_bracket(const char* p);
const char* close_bracket(const char* p);
const char* minus(const char* p);
const char* plus(const char* p);
const char* dollar(const char* p);
const char* equals_sign(const char* p);
const char* comma(const char* p);
const char* semicolon(const char* p);
const char* tilde(const char* p);
const char* greater(const char* p);

// Stops and character sets.

// ';' | '}' | end_of_input
const char* statement_end(const char* p);
// ';' | end_of_input
const char* semicolon_or_end(const char* p);
// ',' | '{' | ';'
const char* argument_end(const char* p);
// end_of_input | '{' | ','
const char* selector_list_end(const char* p);
// end_of_input | '{'
const char* end_or_open_brace(const char* p);
// One of "){};!".
const char* selector_stop(const char* p);
// One of ",){};!".
const char* complex_selector_stop(const char* p);
// '(' | '[' | '{'
const char* opening_bracket(const char* p);
// '{' | '}' | ';'
const char* block_mark(const char* p);
// any_spaces '}'
const char* spaced_close_brace(const char* p);
// quoted_string any_spaces ';'
const char* string_then_semicolon(const char* p);
// '$' identifier optional_comment_spacing ':'
const char* named_argument_start(const char* p);
// ']' | '/'
const char* bracket_or_slash(const char* p);
// ('i' | 'I') (']' | '/'): the case flag of an attribute selector and the byte after it.
const char* case_flag_end(const char* p);
// '/' not '*'
const char* slash_not_comment(const char* p);
// An empty match before whitespace, a ',', a ')', a ']', a ';', a '}' or the NUL: where a value
// item that stands alone ends. Inline, as the value readers test it after most items.
inline const char* before_item_end(const char* p) {
  const char c = *p;
  const bool ends = c == ' ' || (c >= '\t' && c <= '\r') || c == ',' || c == ')' || c == ']' ||
                    c == ';' || c == '}' || c == '\0';
  return ends ? p : nullptr;
}

} // namespace Matchers
} // namespace Quor
