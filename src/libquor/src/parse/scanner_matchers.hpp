// The named matchers of the selector and value runs of the look-ahead scanners.
#pragma once

#include "parse/matcher_combinators.hpp"

namespace Quor {
namespace Matchers {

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
