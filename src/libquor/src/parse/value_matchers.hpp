// The named matchers of the value runs the parser tests before it chooses how to read a value,
// the old filter syntax, url() bodies and raw values.
#pragma once

#include "parse/matcher_combinators.hpp"

namespace Quor {
namespace Matchers {

// Value runs.

// A run of quoted strings, identifiers, percentages, colours of three or six hex digits, and
// numbers or dimensions, of which no two may stand next to each other; a '+' ends the run.
const char* value_parts(const char* p);
const char* value_with_interpolant(const char* p);
const char* interpolated_value(const char* p);
// plain_quoted_string | percentage | hex_colour | hex_colour_alpha | '|' | dimension | number |
// '!' "important"
const char* static_item(const char* p);
const char* static_value_head(const char* p);
const char* static_value_tail_item(const char* p);
// A whole property value without variables, functions, operators or interpolation, up to and
// including the ';' or '}' that ends it.
const char* static_value(const char* p);
// (identifier | static_item) escaped_word
const char* item_then_word(const char* p);
const char* directive_value_piece(const char* p);
// directive_value_piece*, where a ';', '}' or the end of the text follows.
const char* directive_value(const char* p);
// '}' | '{' | ')' | ']' | ':' | end_of_input | "..." | "!default" | "!global"
const char* list_end(const char* p);
const char* list_end_or_semicolon(const char* p);
const char* space_list_end(const char* p);
const char* plain_chars(const char* p);
const char* plain_chars_no_semicolon(const char* p);
const char* custom_value_chars(const char* p);
const char* custom_value_chars_no_semicolon(const char* p);
// '#' not '{' | '/' not '*' | plain_quoted_string | complete_url | block_comment
const char* custom_value_special(const char* p);
const char* custom_value_piece(const char* p);
const char* custom_value_piece_no_semicolon(const char* p);
// '(' up to and including its matching ')'.
const char* parenthesised(const char* p);
// From just after a '(' up to and including its matching ')'.
const char* paren_body(const char* p);

// The old filter syntax: «progid:...(...)» and «expression(...)».

const char* dotted_names(const char* p);
const char* ie_arg_name(const char* p);
const char* ie_arg_value(const char* p);
const char* ie_arg_more(const char* p);
const char* ie_args(const char* p);
const char* progid_function(const char* p);
const char* ie_function(const char* p);
const char* ie_value(const char* p);
const char* ie_keyword_arg(const char* p);
const char* lower_dotted(const char* p);
// "progid" ':' ('a' to 'z' | '.')*
const char* progid_name(const char* p);
const char* letters_plus_minus(const char* p);

// url() bodies and raw at-rule values.

// ('-' letters)*
const char* dash_letter_runs(const char* p);
// "url" dash_letter_runs '(': «url(», «url-prefix(» and the like.
const char* url_start(const char* p);
// A byte of a url body: one of "#%&", '*' to '~', non-ASCII, or an escape.
const char* url_char(const char* p);
// url_char up to, not including, whitespace before ')' or an interpolation.
const char* url_text(const char* p);
// The url text between interpolations.
const char* url_schema_text(const char* p);
// any_spaces ')'
const char* url_end(const char* p);
// "url(" any_spaces url_text ')', with no whitespace before the ')'.
const char* complete_url(const char* p);
const char* url_with_text(const char* p);
// "url(" any_spaces (quoted_string | url_text), without the ')'.
const char* url_open_and_body(const char* p);
// An empty match unless "url(" follows.
const char* not_url_call(const char* p);
const char* raw_value_special(const char* p);
// Any bytes up to a quote mark, '#', a '!' before a letter, ';', '{', '}' or "url(", a
// backslash taking the byte after it.
const char* raw_value_chars(const char* p);

} // namespace Matchers
} // namespace Quor
