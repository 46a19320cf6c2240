// The named matchers of words, at-rule keywords, the keywords of queries, and flags.
#pragma once

#include "parse/matcher_combinators.hpp"

namespace Quor {
namespace Matchers {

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

} // namespace Matchers
} // namespace Quor
