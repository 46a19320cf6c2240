// Unification of complex selectors and selector lists: the selectors that match exactly the
// elements that both of two selectors match. The compound level is in eval/parent_resolution;
// these levels weave the two chains with the interleaving of the "@extend" engine, whose output
// order gives the order of the unified list.
#pragma once

#include "ast/ast_selectors.hpp"

namespace Quor {

// A new list of the chains that match what both `a` and `b` match: the unified last compounds
// as the subject, and before it every interleaving of the steps before the two subjects
// (".x .a" and ".y .b" give ".x .y .a.b, .y .x .a.b"). Null when nothing unifies: the last
// compounds do not unify, or either chain ends in a combinator or in a step without a
// compound. Neither input is changed.
SharedImpl<Selector_List> unify(const Complex_Selector& a, const Complex_Selector& b);

// A new list at `list`'s range of the unifications of every member of `list` with every member
// of `other`, in that order; empty when nothing unifies.
SharedImpl<Selector_List> unify(const Selector_List& list, const Selector_List& other);

} // namespace Quor
