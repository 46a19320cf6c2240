// The named matchers of the language: names, numbers, colours, strings and interpolation, the
// value runs the parser tests before it chooses how to read a value, url() bodies and raw
// values, keywords, flags, operators, punctuation, selector tokens, and the selector and value
// runs of the look-ahead scanners.
//
// Each is a Matcher (matcher_combinators.hpp) built from the combinators, one function with one
// identity. Patterns in the comments: A B is a sequence, A | B the first that matches, [A]
// optional, A* and A+ repetitions, 'c' and "text" literals; names are the matchers of this
// namespace.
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

// Words: each must be followed by a word boundary.

const char* with_keyword(const char* p);
const char* without_keyword(const char* p);
const char* with_or_without(const char* p);
const char* from_keyword(const char* p);
const char* to_keyword(const char* p);
const char* through_keyword(const char* p);
const char* in_keyword(const char* p);
const char* if_keyword(const char* p);
const char* null_keyword(const char* p);
const char* true_keyword(const char* p);
const char* false_keyword(const char* p);
const char* important_keyword(const char* p);
const char* optional_keyword(const char* p);
const char* default_keyword(const char* p);
const char* global_keyword(const char* p);
const char* expression_keyword(const char* p);
const char* progid_keyword(const char* p);
// ":not(", where the byte after the '(' is a word boundary.
const char* negation_start(const char* p);
// vendor_prefix and the word "calc".
const char* calc_keyword(const char* p);

// At-rule keywords, each a word with its at-sign.

const char* mixin_directive(const char* p);
const char* include_directive(const char* p);
const char* function_directive(const char* p);
const char* return_directive(const char* p);
const char* debug_directive(const char* p);
const char* warn_directive(const char* p);
const char* for_directive(const char* p);
const char* each_directive(const char* p);
const char* while_directive(const char* p);
const char* if_directive(const char* p);
const char* else_directive(const char* p);
const char* extend_directive(const char* p);
const char* import_directive(const char* p);
const char* media_directive(const char* p);
const char* charset_directive(const char* p);
const char* content_directive(const char* p);
const char* at_root_directive(const char* p);
const char* error_directive(const char* p);
const char* supports_directive(const char* p);
// The first of the keywords from mixin_directive to error_directive, in that order.
const char* known_directive(const char* p);
// "@else" optional_comment_spacing if_keyword: «@else if», «@elseif», «@else /* c */ if».
const char* else_if_directive(const char* p);
// ['-' alnum_run '-'] "@supports": «-moz-@supports».
const char* prefixed_supports_directive(const char* p);

// Case-insensitive keywords of media and supports queries.

const char* ci_only(const char* p);
const char* ci_and(const char* p);
const char* ci_or(const char* p);
const char* ci_not(const char* p);
const char* ci_only_word(const char* p);
const char* ci_and_word(const char* p);
const char* ci_or_word(const char* p);
const char* ci_not_word(const char* p);

// Flags: '!' optional_spacing and the keyword.

const char* important_flag(const char* p);
const char* optional_flag(const char* p);
const char* default_flag(const char* p);
const char* global_flag(const char* p);
const char* default_or_global_flag(const char* p);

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

// Selector tokens.

// '#' identifier_unit+: an id may begin with a digit.
const char* id_name(const char* p);
const char* class_name(const char* p);
const char* placeholder_name(const char* p);
// ':' [':']
const char* pseudo_prefix(const char* p);
// ':'+
const char* colons(const char* p);
// [':' [':']] identifier
const char* pseudo_name(const char* p);
// [':' [':']] identifier [block_comment] '('
const char* pseudo_function_start(const char* p);
// static_value | nth_expression
const char* pseudo_argument(const char* p);
const char* pseudo_argument_close(const char* p);
// ['*' | '-'* identifier_or_interpolant]; the start when dashes are not followed by a name.
const char* namespace_prefix(const char* p);
// namespace_prefix '|' not '=' identifier, else identifier: «svg|rect», or «a» of «a|=b».
const char* attribute_name(const char* p);
// '-'* identifier '|'
const char* name_bar(const char* p);
// '-'* identifier_or_interpolant '|'
const char* name_or_interpolant_bar(const char* p);
// [name_bar] '-'* identifier
const char* reference_name(const char* p);
// The named-reference combinator «/foo/».
const char* reference_combinator(const char* p);
// variable | number | '/' reference_name '/'
const char* variable_number_or_reference(const char* p);
// An element name, '*', a namespaced name, and the text directly after a parent reference '&'.
const char* type_selector(const char* p);

// Selector runs of the look-ahead scanners.

// '&' '-'+, a word boundary, any_spaces
const char* parent_with_dashes(const char* p);
// ('-' any_spaces)*
const char* dash_spaces(const char* p);
const char* selector_part_value(const char* p);
const char* selector_part(const char* p);
const char* selector_parts(const char* p);
// '#' not '{' | '.' | [':' [':']] not url_start
const char* simple_selector_prefix(const char* p);
// [namespace_prefix '|' not '='] simple_selector_prefix selector_parts '-'*
const char* simple_selector_run(const char* p);
// '(' any_spaces [selector_run] any_spaces ')'
const char* parenthesised_selector_run(const char* p);
const char* selector_run_piece(const char* p);
// parent_with_dashes | selector_run_piece+. A ':' is taken only with the name after it, so
// «a: b» ends before the colon while «a:hover» is one run.
const char* selector_run(const char* p);

// Value runs of the look-ahead scanners.

// block_comment | interpolant_then_string | identifier | variable |
// '(' paren_body interpolant_then_string
const char* value_ahead_piece(const char* p);
// value_ahead_piece up to, not including, the first '{', '}' or ';' that no piece takes.
const char* value_ahead_run(const char* p);

} // namespace Matchers
} // namespace Quor
