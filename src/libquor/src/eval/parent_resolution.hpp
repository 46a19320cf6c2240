// The selector algorithms: unification of simple and compound selectors, superselector tests,
// and the resolution of parent references "&" against the selectors of the enclosing rules.
//
// None of them changes the selectors it is given: where a rule of the language merges or joins
// selectors, it works on copies or clones, so a parsed rule that is expanded twice (inside a
// mixin, a loop) reads the same both times. Answers may share parts with their inputs (simple
// selectors, and steps that nothing had to change); a caller that changes an answer in place
// clones it first. Walks along chains of steps are loops, so a chain of any length needs no
// deeper call stack; only the selector lists nested in ":not(...)" and the like are recursions,
// as deep as the nesting the parser allows.
#pragma once

#include <string_view>
#include <vector>

#include "ast/ast_selectors.hpp"
#include "ast/backtrace.hpp"

namespace Quor {

// Unification: the selector that matches exactly the elements that both of two selectors match.
// Null means that no element can match both. The complex and list levels belong to the
// selector-extension engine, whose node sequences and interleaving they need.

// A new compound: `compound` with `simple` merged in where the language places it (type, class,
// id and placeholder selectors before the first attribute or pseudo selector, a new attribute or
// pseudo selector last unless the compound ends in a pseudo-element), or null: two different
// element names, two different ids, two different pseudo-elements.
SharedImpl<Compound_Selector> unify_into(const SharedImpl<Simple_Selector>& simple,
                                         const Compound_Selector& compound);

// `other` itself when `compound` has no members; otherwise a copy of `other` into which each
// member of `compound` is merged in turn, or null when one of them cannot be.
SharedImpl<Compound_Selector> unify(const Compound_Selector& compound,
                                    const SharedImpl<Compound_Selector>& other);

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

// Parent-reference resolution.

// The resolved selector lists of the enclosing rules, innermost last. An entry may be null (the
// evaluator's stack starts with one); resolution never changes the stack.
using Selector_Stack = std::vector<SharedImpl<Selector_List>>;

// Whether a selector without a written "&" is still joined to its parents through the reference
// that the parser put in front of it.
enum class Implicit_Parent { No, Yes };

// The selectors that `selector` stands for, with every "&" replaced by the selectors of the
// innermost parent: "& .c" under ".a, .b" gives ".a .c, .b .c", "&-b" under ".a" gives ".a-b".
// With no parent list (every stack entry null, or the parent list empty) a "&" is dropped. When
// nothing is to be resolved, the answer is a new list holding `selector` itself.
// Throws Exception::InvalidParent, after appending a frame at the selector's position to
// `traces`, when a parent ending in a combinator ("a >") meets a selector that cannot follow it.
SharedImpl<Selector_List> replace_parent_refs(const SharedImpl<Complex_Selector>& selector,
                                              const Selector_Stack& stack, Backtraces& traces,
                                              Implicit_Parent implicit);
// `list` itself when no member holds a parent reference of either kind; otherwise a new list of
// the members' resolutions, in member order.
SharedImpl<Selector_List> replace_parent_refs(const SharedImpl<Selector_List>& list,
                                              const Selector_Stack& stack, Backtraces& traces,
                                              Implicit_Parent implicit);

// A new list: `selector` itself when `tails` is null or empty; otherwise, for each tail in
// order, a copy of the first step of `selector` (with a copy of its head, whose simple selectors
// stay shared) followed by that tail.
SharedImpl<Selector_List> with_tails(const SharedImpl<Complex_Selector>& selector,
                                     const SharedImpl<Selector_List>& tails);

// The chain from its first step that carries a combinator or a head other than none, an empty
// one or a lone "&"; null when there is none. A later step is answered as a copy that starts a
// new line when `selector` does.
SharedImpl<Complex_Selector> skip_empty_steps(const SharedImpl<Complex_Selector>& selector);

// Replaces, in `list`, each member that begins with a lone "&": "& a" by "a" (which starts a new
// line when "& a" did), "& > a" by "> a". A lone "&" stays. The members' own steps and compounds
// are not changed: the list receives new ones.
void drop_leading_parent_refs(Selector_List& list);

} // namespace Quor
