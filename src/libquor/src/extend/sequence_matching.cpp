// Matching of selector sequences: the longest common subsequence over nodes and over groups,
// the superselector test with a common subject, grouping, splitting and leading combinators.
#include "extend/sequences.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "extend/superselector.hpp"

namespace Quor {

namespace {

// An (n + 1) by (m + 1) table in one block: the engine builds one for every pair of sequences
// it weaves.
class Table {
public:
  // Row 0 and column 0 stand for an empty prefix and must stay 0, since the recurrence reads them.
  // Rows lie one after another: with n = 2 and m = 3 there are 12 cells, and (1, 2) is cell 1 * 4
  // + 2 = 6.
  Table(std::size_t n, std::size_t m) : columns(m + 1), cells((n + 1) * (m + 1), 0) {}
  int32_t& operator()(std::size_t i, std::size_t j) { return cells[i * columns + j]; }
  int32_t operator()(std::size_t i, std::size_t j) const { return cells[i * columns + j]; }

private:
  std::size_t columns;
  std::vector<int32_t, Node_Allocator<int32_t>> cells;
};

// The subsequence table of two sequences of lengths n and m, where `matches (i, j)` tells
// whether element i of the first equals element j of the second (both from 1).
template <class Matches> Table subsequence_table(std::size_t n, std::size_t m, Matches matches) {
  Table table(n, m);
  for (std::size_t i = 1; i <= n; ++i) {
    for (std::size_t j = 1; j <= m; ++j) {
      // Cell (i, j) is the length of the best match between the first i and the first j elements.
      // It needs the cells to the left, above and diagonally before it, so both loops must run
      // upwards.
      table(i, j) =
          matches(i, j) ? table(i - 1, j - 1) + 1 : std::max(table(i, j - 1), table(i - 1, j));
    }
  }
  return table;
}

// Walks the table back from its far corner and calls `take (i, j)` for every matched pair, last
// pair first; ties drop an element of the first sequence.
template <class Matches, class Take>
void backtrack(const Table& table, std::size_t i, std::size_t j, Matches matches, Take take) {
  while (i > 0 && j > 0) {
    // A matching pair is taken at once because the table counted it the same way, so `matches`
    // must answer as it did during filling. For [a, b] against [b, a], (2, 2) does not match and
    // both neighbours are 1; the tie drops b, and (1, 2) then yields a.
    if (matches(i, j)) {
      take(i, j);
      --i;
      --j;
    } else if (table(i - 1, j) < table(i, j - 1)) {
      --j;
    } else {
      --i;
    }
  }
}

// The common subject of `superselector_with_fake_parent`: an element that both chains are
// ancestors of.
SharedImpl<Complex_Selector> fake_subject() {
  static const Source_Range fake_span("[FAKE]", nullptr, Source_Point::none);
  SharedImpl<Compound_Selector> head(new Compound_Selector(fake_span, 1));
  head->append(new Element_Selector(fake_span, "temp"));
  return SharedImpl<Complex_Selector>(new Complex_Selector(
      fake_span, DESCENDANT, head, SharedImpl<Complex_Selector>(), SharedImpl<String>()));
}

// The first element of a collection, which must have one.
const Node& first_of(const Node& collection) {
  return collection.collection()->front();
}

} // namespace

// Positions count from 1 in the table, hence the `- 1` on each access. The result takes its nodes
// from `x`, collected last pair first and then reversed into sequence order.
Node longest_common_subsequence(const Node& x, const Node& y) {
  const Node::Collection& xs = *x.collection();
  const Node::Collection& ys = *y.collection();
  auto matches = [&](std::size_t i, std::size_t j) { return xs[i - 1] == ys[j - 1]; };
  const Table table = subsequence_table(xs.size(), ys.size(), matches);
  Node result = Node::make_collection();
  backtrack(table, xs.size(), ys.size(), matches,
            [&](std::size_t i, std::size_t) { result.collection()->push_back(xs[i - 1]); });
  std::reverse(result.collection()->begin(), result.collection()->end());
  return result;
}

// A match need not be equality: what goes into the result is the selector `group_match` chose,
// which can come from either input.
std::vector<SharedImpl<Complex_Selector>>
longest_common_subsequence(const std::vector<SharedImpl<Complex_Selector>>& x,
                           const std::vector<SharedImpl<Complex_Selector>>& y) {
  // Each pair is matched once; the backtrack reads the answers again.
  const std::size_t columns = y.size() + 1;
  // Laid out like the table, with row 0 and column 0 left null. Filling the table visits every
  // other pair, so each answer the backtrack asks for is already there.
  Node_Vector<Complex_Selector> matched((x.size() + 1) * columns);
  auto match_of = [&](std::size_t i, std::size_t j) -> SharedImpl<Complex_Selector>& {
    return matched[i * columns + j];
  };
  const Table table = subsequence_table(x.size(), y.size(), [&](std::size_t i, std::size_t j) {
    match_of(i, j) = group_match(*x[i - 1], *y[j - 1]);
    return static_cast<bool>(match_of(i, j));
  });
  std::vector<SharedImpl<Complex_Selector>> result;
  backtrack(
      table, x.size(), y.size(),
      [&](std::size_t i, std::size_t j) { return static_cast<bool>(match_of(i, j)); },
      [&](std::size_t i, std::size_t j) { result.push_back(match_of(i, j)); });
  std::reverse(result.begin(), result.end());
  return result;
}

// Of two groups where one covers the other, the narrower is returned: ".a" and ".a.b" give ".a.b".
// The result is a handle to one of the arguments, not a copy, so both must already be owned by
// handles.
SharedImpl<Complex_Selector> group_match(Complex_Selector& one, Complex_Selector& two) {
  if (one.equals(two)) {
    return SharedImpl<Complex_Selector>(&one);
  }
  // Checked after equality, so equal groups match whatever their first combinator is, while
  // unequal ones are compared only when both first steps are plain descendants.
  if (one.combinator() != DESCENDANT || two.combinator() != DESCENDANT) {
    return SharedImpl<Complex_Selector>();
  }
  if (superselector_with_fake_parent(one, two)) {
    return SharedImpl<Complex_Selector>(&two);
  }
  if (superselector_with_fake_parent(two, one)) {
    return SharedImpl<Complex_Selector>(&one);
  }
  return SharedImpl<Complex_Selector>();
}

bool superselector_with_fake_parent(Complex_Selector& one, Complex_Selector& two) {
  SharedImpl<Complex_Selector> subject = fake_subject();
  // When both arguments are the same object its end is linked once. A second pass would save the
  // DESCENDANT just set as the original combinator, and restoring it would lose a trailing ">".
  Complex_Selector* ends[] = {one.last(), &one == &two ? nullptr : two.last()};
  Combinator_Kind combinators[2] = {DESCENDANT, DESCENDANT};
  for (int k = 0; k < 2; ++k) {
    if (ends[k] != nullptr) {
      combinators[k] = ends[k]->combinator();
      // Both chains are changed in place for the length of the test, which avoids copying them;
      // the caller sees them restored on return.
      ends[k]->set_tail(subject);
      ends[k]->set_combinator(DESCENDANT);
    }
  }
  const bool answer = is_superselector(one, two, "");
  // Back as they were, trailing combinators included.
  for (int k = 0; k < 2; ++k) {
    if (ends[k] != nullptr) {
      ends[k]->set_tail(SharedImpl<Complex_Selector>());
      ends[k]->set_combinator(combinators[k]);
    }
  }
  return answer;
}

// Works on freshly built chains, so nothing has to be restored. Neither node may be nil, because
// `node_to_selector` gives null for it and the result is dereferenced.
bool superselector_with_fake_parent(const Node& one, const Node& two) {
  SharedImpl<Complex_Selector> subject = fake_subject();
  SharedImpl<Complex_Selector> first = node_to_selector(one);
  SharedImpl<Complex_Selector> second = node_to_selector(two);
  first->append_at_end(subject, DESCENDANT);
  second->append_at_end(subject, DESCENDANT);
  return is_superselector(*first, *second, "");
}

Sequence_Predicate leads_to_common_group(const Node& common) {
  // The captured copy shares its sequence with the caller's node, so the first group is looked up
  // at each call: taking it off `common` changes what the predicate tests. `common` may be empty
  // only as long as the predicate is not called.
  return [common](const Node& first_group) {
    return superselector_with_fake_parent(first_group, first_of(common));
  };
}

Node group_by_combinator(const Node& sequence) {
  const Node::Collection& rest = *sequence.collection();
  Node groups = Node::make_collection();
  std::size_t next = 0;
  while (next < rest.size()) {
    Node group = Node::make_collection();
    Node::Collection& members = *group.collection();
    do {
      // A group goes on while a combinator stands on either side of the gap, so [a, ">", b, c]
      // becomes [[a, ">", b], [c]]. The first element is taken without a test, so each round moves
      // forward.
      members.push_back(rest[next++]);
    } while (next < rest.size() && (members.back().is_combinator() || rest[next].is_combinator()));
    groups.collection()->push_back(group);
  }
  return groups;
}

// Cuts the groups before the first one that satisfies `predicate` off both sequences, or all of
// them when none does, and returns the possible orders of the two chunks. Chunks [x] and [y] give
// [[x, y], [y, x]]; a single chunk gives one order, and two empty ones an empty collection.
Node split_at_predicate(Node& seq1, Node& seq2, const Sequence_Predicate& predicate) {
  auto take_chunk = [&predicate](Node& seq) {
    Node::Collection& groups = *seq.collection();
    const auto stop = std::find_if(groups.begin(), groups.end(), predicate);
    Node chunk = Node::make_collection();
    // Copied out before the erase, which invalidates `stop`. The erase works on the shared
    // sequence, so every copy of the caller's node loses these groups too.
    chunk.collection()->assign(groups.begin(), stop);
    groups.erase(groups.begin(), stop);
    return chunk;
  };
  Node chunk1 = take_chunk(seq1);
  Node chunk2 = take_chunk(seq2);
  Node result = Node::make_collection();
  const bool has1 = !chunk1.collection()->empty();
  const bool has2 = !chunk2.collection()->empty();
  if (has1 && has2) {
    Node first = Node::make_collection();
    first.concat(chunk1);
    first.concat(chunk2);
    Node second = Node::make_collection();
    second.concat(chunk2);
    second.concat(chunk1);
    result.collection()->push_back(first);
    result.collection()->push_back(second);
  } else if (has1) {
    result.collection()->push_back(chunk1);
  } else if (has2) {
    result.collection()->push_back(chunk2);
  }
  return result;
}

// Keeps the combinators in order. `seq` and `out` must not share a sequence, since the insert
// would then invalidate the range it reads from.
void take_leading_combinators(Node& seq, Node& out) {
  Node::Collection& members = *seq.collection();
  const auto first_other = std::find_if(members.begin(), members.end(),
                                        [](const Node& node) { return !node.is_combinator(); });
  out.collection()->insert(out.collection()->end(), members.begin(), first_other);
  members.erase(members.begin(), first_other);
}

void take_trailing_combinators(Node& seq, Node& out) {
  Node::Collection& members = *seq.collection();
  while (!members.empty() && members.back().is_combinator()) {
    // Taken from the back, so `out` receives them reversed: [a, ">", "+"] leaves [a] and appends
    // "+", then ">".
    out.collection()->push_back(members.back());
    members.pop_back();
  }
}

// Both sequences lose their leading combinators even when the answer is nil.
Node merge_leading_combinators(Node& seq1, Node& seq2) {
  Node ops1 = Node::make_collection();
  Node ops2 = Node::make_collection();
  take_leading_combinators(seq1, ops1);
  take_leading_combinators(seq2, ops2);
  const Node common = longest_common_subsequence(ops1, ops2);
  // The runs are compatible when the shorter is a subsequence of the longer, which is then
  // returned: [">"] and ["+", ">"] give ["+", ">"], while [">"] and ["+"] give nil. Two empty runs
  // give an empty collection, not nil.
  if (common != ops1 && common != ops2) {
    return Node::make_nil();
  }
  return ops1.collection()->size() > ops2.collection()->size() ? ops1 : ops2;
}

} // namespace Quor
