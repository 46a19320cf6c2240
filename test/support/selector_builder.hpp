// Test helper: selectors from their text, read without the parser, for tests that want the exact
// tree they write (none of the parser's additions) and no stage above the tree.
//
// The text is CSS selector syntax: elements, "*", "ns|name", ".class", "#id", "%placeholder",
// "&" (a written parent reference), "[name]" or "[name op value]" with an identifier or a
// double-quoted value and an optional modifier letter after a blank, ":pseudo", "::pseudo",
// ":pseudo(text)" with a text argument, and ":not(...)", ":matches(...)", ":-moz-any(...)" and
// ":has(...)" around a selector list as wrapped selectors; the combinators " ", ">", "+", "~" and
// "/name/"; "," between complex selectors, where a line break after the comma sets break_before
// on the next one. No implicit parent reference is added, and every node is made at
// `test_span()`. A text that is none of this throws std::invalid_argument.
#pragma once

#include <string_view>

#include "ast_builders.hpp"
#include "ast/ast_selectors.hpp"

namespace Quor {
namespace Testing {

SharedImpl<Selector_List> selector_list(std::string_view text);
SharedImpl<Complex_Selector> complex_selector(std::string_view text);
SharedImpl<Compound_Selector> compound_selector(std::string_view text);
SharedImpl<Simple_Selector> simple_selector(std::string_view text);

// A compound of one parent reference "&", written or implied, as a step of a nested selector
// carries it.
SharedImpl<Compound_Selector> lone_parent(Parent_Written written);

// A selector list without members.
SharedImpl<Selector_List> empty_list();

} // namespace Testing
} // namespace Quor
