// Unification of compounds, complex selectors and selector lists: the selectors that match
// exactly the elements that both of two selectors match. Null means that no element can match
// both. The complex and list levels weave the two chains with the interleaving of the "@extend"
// engine, whose output order gives the order of the unified list.
#pragma once

#include "ast/ast_selectors.hpp"

namespace Quor {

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
