// Parent-reference resolution: the selectors that a nested rule's selector stands for, with
// every "&" replaced by the selectors of the enclosing rules, and the steps that a lone "&" or
// an empty step leaves to drop.
//
// None of them changes the selectors it is given: where a rule of the language joins
// selectors, it works on copies or clones, so a parsed rule that is expanded twice (inside a
// mixin, a loop) reads the same both times. Answers may share parts with their inputs (simple
// selectors, the parents' compounds that the join leaves as they are, and steps that nothing
// had to change); a caller that changes an answer in place clones it first, or copies a shared
// compound before it changes it. Walks along chains of steps are loops, so a chain of any length
// needs no deeper call stack; only the selector lists nested in ":not(...)" and the like are
// recursions, as deep as the nesting the parser allows.
#pragma once

#include <vector>

#include "ast/ast_selectors.hpp"
#include "ast/backtrace.hpp"

namespace Quor {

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

// A chain of new steps that share the heads of `selector`'s steps, so that a head or a link can
// be replaced without touching `selector`.
SharedImpl<Complex_Selector> own_steps(const Complex_Selector& selector);

// Whether `parsed` is a nested selector that names its parent only through the "&" that the
// parser put in front of it, and that resolution and evaluation only append to each parent
// selector: one member, a lone implied "&", then steps whose compounds hold no "&" and no
// selector arguments, the last one without a trailing combinator.
bool is_plain_nested(const Selector_List& parsed);
// Whether plain nested selectors append to every member of `parents` in the same way: the list
// is not empty, and no member begins with a lone "&" or ends in a combinator.
bool takes_plain_nested(const Selector_List& parents);
// One plain nested selector that resolves and evaluates, against parents that take plain nested
// selectors, to what `levels` give when each is resolved and evaluated in turn against the
// answer for the one before it (outermost first): the steps of all of them, in order and linked
// by their own leading combinators, behind an "&" at the position of the last one's with the
// line breaks of all. The list has the range and flags of the last one.
SharedImpl<Selector_List> join_plain_nested(const std::vector<const Selector_List*>& levels);

// Replaces, in `list`, each member that begins with a lone "&": "& a" by "a" (which starts a new
// line when "& a" did), "& > a" by "> a". A lone "&" stays. The members' own steps and compounds
// are not changed: the list receives new ones.
void drop_leading_parent_refs(Selector_List& list);

} // namespace Quor
