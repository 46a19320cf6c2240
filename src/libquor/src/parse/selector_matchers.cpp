// The named matchers of selector tokens, each one composition of the combinators.
#include "parse/selector_matchers.hpp"

#include "parse/token_matchers.hpp"

namespace Quor {
namespace Matchers {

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
  return first_of<static_value, nth_expression>(p);
}
const char* pseudo_argument_close(const char* p) {
  return all_of<pseudo_argument, optional_spacing, literal<')'>>(p);
}
// Being optional, this never fails: with no name it gives back p, so «|a» passes as an empty
// namespace in namespace_bar and attribute_name.
const char* namespace_prefix(const char* p) {
  return optional<
      first_of<literal<'*'>, all_of<zero_or_more<literal<'-'>>, identifier_or_interpolant>>>(p);
}
// The namespaced form is tried first, because identifier alone would end «svg|rect» at the '|'.
const char* attribute_name(const char* p) {
  return first_of<all_of<namespace_prefix, literal<'|'>, negate<literal<'='>>, identifier>,
                  identifier>(p);
}
const char* name_bar(const char* p) {
  return all_of<zero_or_more<literal<'-'>>, identifier, literal<'|'>>(p);
}
// The dashes are read apart from the name for the sake of «-#{a}|»: identifier takes its own
// leading dashes, but an interpolant can begin only at its '#'.
const char* name_or_interpolant_bar(const char* p) {
  return all_of<zero_or_more<literal<'-'>>, identifier_or_interpolant, literal<'|'>>(p);
}
const char* reference_name(const char* p) {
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
  // Starts again from p, not after the bar. For «-2x» no identifier matches, as a digit follows
  // the dash, and number_with_unit takes the whole; for «svg|{» the name after the bar is missing,
  // and the units take «svg».
  return first_of<number_with_unit, one_or_more<identifier_unit>>(p);
}

} // namespace Matchers
} // namespace Quor
