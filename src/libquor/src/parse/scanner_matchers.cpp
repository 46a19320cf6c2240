// The named matchers of the selector and value runs of the look-ahead scanners, each one
// composition of the combinators.
#include "parse/scanner_matchers.hpp"

#include "parse/matcher_texts.hpp"
#include "parse/token_matchers.hpp"

namespace Quor {
namespace Matchers {

namespace {

constexpr char selector_punctuation[] = "*&%,()[]";

} // namespace

// Selector runs of the look-ahead scanners.

const char* parent_with_dashes(const char* p) {
  return all_of<literal<'&'>, one_or_more<literal<'-'>>, word_boundary, any_spaces>(p);
}
const char* dash_spaces(const char* p) {
  return zero_or_more<all_of<literal<'-'>, any_spaces>>(p);
}
const char* selector_part_value(const char* p) {
  // Every run of a selector ends where this fails, so the bytes that begin none of the forms
  // (a quote, '#', '$', a sign, '.', '_', '\\', a letter, a digit or a non-ASCII byte) are
  // refused first.
  const char c = *p;
  const bool may_begin = is_name_character(c) || c == '"' || c == '\'' || c == '#' || c == '$' ||
                         c == '+' || c == '.' || c == '_' || c == '\\';
  if (!may_begin) {
    return nullptr;
  }
  return first_of<quoted_string, interpolant, identifier, variable, percentage, nth_expression,
                  dimension, alnum>(p);
}
const char* selector_part(const char* p) {
  return all_of<dash_spaces, first_of<all_of<literal<'!'>, optional_spacing, optional_keyword>,
                                      literal<'*'>, selector_part_value>>(p);
}
const char* selector_parts(const char* p) {
  return one_or_more<selector_part>(p);
}
const char* simple_selector_prefix(const char* p) {
  return first_of<all_of<literal<'#'>, negate<literal<'{'>>>, literal<'.'>,
                  all_of<optional_colons, negate<url_start>>>(p);
}
const char* simple_selector_run(const char* p) {
  return all_of<namespace_bar, simple_selector_prefix, selector_parts, zero_or_more<literal<'-'>>>(
      p);
}
const char* parenthesised_selector_run(const char* p) {
  return all_of<literal<'('>, any_spaces, optional<selector_run>, any_spaces, literal<')'>>(p);
}
const char* selector_run_piece(const char* p) {
  return first_of<spaces, block_comment, line_comment, reference_combinator,
                  one_of_chars<selector_punctuation>, one_of_chars<combinator_chars>,
                  parenthesised_selector_run, attribute_operator, simple_selector_run>(p);
}
const char* selector_run(const char* p) {
  return first_of<parent_with_dashes, one_or_more<selector_run_piece>>(p);
}

// Value runs of the look-ahead scanners.

const char* value_ahead_piece(const char* p) {
  return first_of<block_comment, interpolant_then_string, identifier, variable,
                  all_of<parenthesised, interpolant_then_string>>(p);
}
const char* value_ahead_run(const char* p) {
  return repeat_until<value_ahead_piece, block_mark>(p);
}

} // namespace Matchers
} // namespace Quor
