// The sequence algorithms of "@extend": matching two selector sequences (their longest common
// subsequence, groups, splits, leading combinators), merging their trailing combinators, and
// interleaving them.
//
// Extending ".x .y" with ".a .b" in place of ".y" must give every selector that keeps the order
// of both chains (".x .a .b", ".a .x .b") and none that contradicts either; `interleave_two`
// builds them around what the two sequences have in common. A sequence is a collection of
// selector and combinator nodes (extend/node.hpp); a group is a run of a sequence whose
// combinators stay with their neighbours ([a, >, b] or [c]); an alternative list is a
// collection of sequences of which one is chosen later (`combine_choices`).
//
// Several operations change the sequences they are given (they take elements off them); their
// comments say so, and the callers rely on it.
#pragma once

#include <functional>
#include <vector>

#include "extend/node.hpp"

namespace Quor {

// Matching.

// The longest common subsequence of two collections under node equality; on equal table
// values the backtrack drops an element of `x`, so [a, b] and [b, a] give [a].
Node longest_common_subsequence(const Node& x, const Node& y);
// The same over two lists of groups as chains, matched by `group_match` (an element of `x`
// first), taking the selector that the match yields.
std::vector<SharedImpl<Complex_Selector>>
longest_common_subsequence(const std::vector<SharedImpl<Complex_Selector>>& x,
                           const std::vector<SharedImpl<Complex_Selector>>& y);

// Whether two groups match, and then the more specific of the two: `one` when they are equal,
// else the one of which the other is a superselector as an ancestor of the same element.
// Groups that begin with a combinator match only when equal. Null when they do not match.
SharedImpl<Complex_Selector> group_match(Complex_Selector& one, Complex_Selector& two);

// Whether `one` is a superselector of `two` when both are ancestors of one common element. The
// chains get a common last step for the test and are left as they were.
bool superselector_with_fake_parent(Complex_Selector& one, Complex_Selector& two);
bool superselector_with_fake_parent(const Node& one, const Node& two);

// A predicate over what is left of a sequence of groups, asked only while something is left; it
// reads the first group left.
using Sequence_Predicate = std::function<bool(const Node& first_group)>;

// Whether what is left begins with a group that `common`'s first group covers.
Sequence_Predicate leads_to_common_group(const Node& common);

// The groups of a sequence, in order; the sequence is not changed. [a, >, b, c, +, d] gives
// [[a, >, b], [c, +, d]].
Node group_by_combinator(const Node& sequence);

// Takes the groups before the first place where `predicate` holds off the front of `seq1`, and
// then of `seq2`, and answers the ways of putting the two runs in order: none, one run alone, or
// both runs either way round.
Node split_at_predicate(Node& seq1, Node& seq2, const Sequence_Predicate& predicate);

// Move the combinator nodes at the front (or the end) of `seq` to the end of `out`; the
// trailing ones therefore arrive last-first.
void take_leading_combinators(Node& seq, Node& out);
void take_trailing_combinators(Node& seq, Node& out);

// The leading combinators of both sequences merged, taken off both: the longer run when one
// contains the other, nil when they are incompatible.
Node merge_leading_combinators(Node& seq1, Node& seq2);

// Weaving.

// Takes the trailing combinators, with the selectors they follow, off the ends of `seq1` and
// `seq2` (whose leading combinators are gone) and puts their merged form at the front of `res`:
// selector and combinator nodes, and alternative lists where the two ends combine in more than
// one way. Answers `res`, or nil when the ends cannot describe one element; the sequences may
// then have lost elements already.
Node merge_trailing_combinators(Node& seq1, Node& seq2, Node res);

// Every interleaving of two sequences that keeps the order of each, merging what they have in
// common; nil when they cannot describe one element. The inputs are not changed.
Node interleave_two(const Node& one, const Node& two);

// `interleave_two` along a path of sequences, one step at a time, each step's last element
// kept last; an empty collection when some step cannot be interleaved. The path keeps its
// sequences.
Node interleave_all(const Node& path);

} // namespace Quor
