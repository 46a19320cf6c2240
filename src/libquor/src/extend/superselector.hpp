// Superselector tests at every level of selectors: compounds, chains, lists and wrapped
// selectors. The extension engine asks them in its inner loops; none changes the selectors it is
// given, and walks along chains are loops, so a chain of any length needs no deeper call stack.
#pragma once

#include <string_view>

#include "ast/ast_selectors.hpp"

namespace Quor {

// Superselector tests: whether every element that `sub` matches is matched by `super` too. The
// rules are structural (texts of simple selectors, pseudo-elements, chains and combinators), and
// ":not", ":matches" and ":-moz-any" are looked into. `wrapping` is the name of the pseudo-class
// inside whose argument the test is made, empty at the top; within such an argument, a
// ":matches" or ":-moz-any" member of another name makes the answer false. A ":not" of the super
// compound that holds no list throws std::runtime_error "wrapped not selector is not a list".

// The compound rule.
bool is_superselector(const Compound_Selector& super, const Compound_Selector& sub,
                      std::string_view wrapping);
// Against the first head of `sub`; false when it has none.
bool is_superselector(const Compound_Selector& super, const Complex_Selector& sub,
                      std::string_view wrapping);
// Whether `super` is a superselector of some member of `sub`; false for an empty list.
bool is_superselector(const Compound_Selector& super, const Selector_List& sub,
                      std::string_view wrapping);
// The last head of `super` against `sub`; false when that step has no head.
bool is_superselector(const Complex_Selector& super, const Compound_Selector& sub,
                      std::string_view wrapping);
// The chain rule: "a b" is a superselector of "a > b" and of "a c b", "a ~ b" of "a + b".
bool is_superselector(const Complex_Selector& super, const Complex_Selector& sub,
                      std::string_view wrapping);
// Whether `super` is a superselector of every member of `sub`; true for an empty list.
bool is_superselector(const Complex_Selector& super, const Selector_List& sub,
                      std::string_view wrapping);
// Whether some member of `super` is a superselector of `sub`.
bool is_superselector(const Selector_List& super, const Compound_Selector& sub,
                      std::string_view wrapping);
// Whether some member of `super` is a superselector of `sub`; `wrapping` is not passed on.
bool is_superselector(const Selector_List& super, const Complex_Selector& sub,
                      std::string_view wrapping);
// Whether `super` is a superselector of every member of `sub`; true for an empty list.
bool is_superselector(const Selector_List& super, const Selector_List& sub,
                      std::string_view wrapping);
// Two wrapped selectors of the same name (never ":current"): their lists compared. Throws
// std::runtime_error "is_superselector expected a Selector_List" when either holds none.
bool is_superselector(const Wrapped_Selector& super, const Wrapped_Selector& sub);

} // namespace Quor
