// The named matchers of selector tokens.
#pragma once

#include "parse/matcher_combinators.hpp"

namespace Quor {
namespace Matchers {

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

// Shared with the matchers of other areas, and inline, so that their callers there keep them
// as close as the callers in their own area do.

// [':' [':']]
inline const char* optional_colons(const char* p) {
  return optional<all_of<literal<':'>, optional<literal<':'>>>>(p);
}
// [namespace_prefix '|' not '=']
inline const char* namespace_bar(const char* p) {
  return optional<all_of<namespace_prefix, literal<'|'>, negate<literal<'='>>>>(p);
}

} // namespace Matchers
} // namespace Quor
