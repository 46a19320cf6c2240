// Tests of the named matchers of selector tokens.
#include "parse/selector_matchers.hpp"

#include <gtest/gtest.h>

#include "matcher_cases.hpp"

namespace Quor {
namespace {

using namespace std::literals;
using Testing::check_all;
using Testing::Matcher_Case;
using Testing::none;

// Checks how far the matchers of ids, classes, pseudo selectors, namespaces, attributes and type
// selectors read into a text. The rows pair an input with the leading bytes expected, and
// check_all gets the whole table. Several rows exist to pin where a token must stop so that the
// next matcher can go on.
TEST(TokenMatchers, SelectorTokens) {
  // In "a|=b" the name ends at "a", so the bar stays for the "|=" operator, while "svg|rect" is
  // taken whole. A digit may open an id or placeholder ("#1a", "%1x") but not a class (".1" gives
  // none).
  const Matcher_Case cases[] = {
      {MATCHER(id_name), "#1a", "#1a"},
      {MATCHER(class_name), ".a-b", ".a-b"},
      {MATCHER(class_name), ".1", none},
      {MATCHER(placeholder_name), "%1x", "%1x"},
      {MATCHER(pseudo_name), "::before", "::before"},
      {MATCHER(pseudo_function_start), ":nth-child(", ":nth-child("},
      {MATCHER(pseudo_argument_close), "2n+1 )", "2n+1 )"},
      {MATCHER(colons), ":::a", ":::"},
      {MATCHER(namespace_prefix), "*|a", "*"},
      {MATCHER(namespace_prefix), "--|a", ""},
      {MATCHER(namespace_prefix), "#{$ns}|a", "#{$ns}"},
      {MATCHER(attribute_name), "svg|rect", "svg|rect"},
      {MATCHER(attribute_name), "a|=b", "a"},
      {MATCHER(attribute_name), "|a", "|a"},
      {MATCHER(reference_name), "ns|-a", "ns|-a"},
      {MATCHER(reference_combinator), "/foo/ a", "/foo/"},
      {MATCHER(reference_combinator), "/ns|#{$x}/", "/ns|#{$x}/"},
      {MATCHER(reference_combinator), "/foo", none},
      {MATCHER(variable_number_or_reference), "/a/", "/a/"},
      {MATCHER(type_selector), "svg|*", "svg|*"},
      {MATCHER(type_selector), "*|a", "*|a"},
      {MATCHER(type_selector), "div.a", "div"},
      {MATCHER(type_selector), "-suffix", "-suffix"},
      {MATCHER(type_selector), "1px", "1px"},
      {MATCHER(type_selector), "50%", "50%"},
      {MATCHER(type_selector), "1a", "1a"},
  };
  check_all(cases);
}

} // namespace
} // namespace Quor
