// Weaving of selector sequences: the merge of their trailing combinators and their
// interleavings, for two sequences and along a path.
#include "extend/sequences.hpp"

#include <utility>

#include "extend/selector_unification.hpp"
#include "extend/superselector.hpp"

namespace Quor {

namespace {

// Takes the last element off a sequence.
Node pop_last(Node& seq) {
  Node last = members(seq).back();
  members(seq).pop_back();
  return last;
}

// The merged end, built from its last element to its first: each round puts its nodes in
// front of those of the rounds before.
class Merged_End {
public:
  // Puts `first` and then `second` in front.
  void put_in_front(const Node& first, const Node& second) {
    reversed.push_back(second);
    reversed.push_back(first);
  }
  void put_in_front(const Node& node) { reversed.push_back(node); }

  // `res` with the merged end in front.
  Node finish(Node& res) {
    Node::Collection& tail = members(res);
    tail.insert(tail.begin(), reversed.rbegin(), reversed.rend());
    return res;
  }

private:
  Node::Collection reversed;
};

bool covers(const Node& super, const Node& sub) {
  return is_superselector(*super.selector(), *sub.selector(), "");
}

// A clone of the step of `base` whose head is `base`'s head unified with `other`'s, as a
// selector node; nil when the two heads cannot be unified.
Node merged_step(const Node& base, const Node& other) {
  SharedImpl<Compound_Selector> head = unify(*base.selector()->head(), other.selector()->head());
  if (!head) {
    return Node::make_nil();
  }
  SharedImpl<Complex_Selector> merged = clone(*base.selector());
  merged->set_head(head);
  return Node::make_selector(*merged);
}

// A sequence of the given nodes.
Node sequence_of(std::initializer_list<Node> nodes) {
  Node result = Node::make_collection();
  members(result).assign(nodes.begin(), nodes.end());
  return result;
}

bool is_sibling(Combinator_Kind combinator) {
  return combinator == GENERAL_SIBLING || combinator == ADJACENT_SIBLING;
}

// Two subjects linked to the common element by "~": when neither covers the other, either
// may come first, or both may be one element.
Node general_siblings(const Node& sel1, const Node& sel2) {
  Node tilde = Node::make_combinator(GENERAL_SIBLING);
  Node alternatives = sequence_of(
      {sequence_of({sel1, tilde, sel2, tilde}), sequence_of({sel2, tilde, sel1, tilde})});
  Node merged = merged_step(sel1, sel2);
  if (!merged.is_nil()) {
    members(alternatives).push_back(sequence_of({merged, tilde}));
  }
  return alternatives;
}

// A subject linked by "~" and one linked by "+": the "~" one comes before, or both are the
// "+" one.
Node mixed_siblings(const Node& tilde_sel, const Node& plus_sel) {
  Node tilde = Node::make_combinator(GENERAL_SIBLING);
  Node plus = Node::make_combinator(ADJACENT_SIBLING);
  Node alternatives = sequence_of({sequence_of({tilde_sel, tilde, plus_sel, plus})});
  Node merged = merged_step(plus_sel, tilde_sel);
  if (!merged.is_nil()) {
    members(alternatives).push_back(sequence_of({merged, plus}));
  }
  return alternatives;
}

// One combinator left on one side only: it is kept, and a child combinator makes a covering
// last selector of the other side redundant.
void take_one_sided(Node& seq, Node& other, const Node& op, Merged_End& end) {
  if (op.combinator() == CHILD && !members(other).empty() &&
      covers(members(other).back(), members(seq).back())) {
    members(other).pop_back();
  }
  end.put_in_front(members(seq).back(), op);
  members(seq).pop_back();
}

} // namespace

Node merge_trailing_combinators(Node& seq1, Node& seq2, Node res) {
  Merged_End end;
  // Each round takes at least one selector off a sequence, so the loop ends.
  while (true) {
    Node ops1 = Node::make_collection();
    Node ops2 = Node::make_collection();
    take_trailing_combinators(seq1, ops1);
    take_trailing_combinators(seq2, ops2);
    const std::size_t count1 = members(ops1).size();
    const std::size_t count2 = members(ops2).size();
    if (count1 == 0 && count2 == 0) {
      return end.finish(res);
    }
    if (count1 > 1 || count2 > 1) {
      const Node common = longest_common_subsequence(ops1, ops2);
      if (common != ops1 && common != ops2) {
        return Node::make_nil();
      }
      // Last-first, so each goes to the front: the run ends in sequence order.
      for (const Node& op : members(count1 > count2 ? ops1 : ops2)) {
        end.put_in_front(op);
      }
      return end.finish(res);
    }
    if (count1 == 1 && count2 == 1) {
      const Node op1 = members(ops1).front();
      const Node op2 = members(ops2).front();
      if (members(seq1).empty() || members(seq2).empty()) {
        return Node::make_nil();
      }
      const Node sel1 = pop_last(seq1);
      const Node sel2 = pop_last(seq2);
      const Combinator_Kind c1 = op1.combinator();
      const Combinator_Kind c2 = op2.combinator();
      if (c1 == GENERAL_SIBLING && c2 == GENERAL_SIBLING) {
        if (covers(sel1, sel2)) {
          end.put_in_front(sel2, op1);
        } else if (covers(sel2, sel1)) {
          end.put_in_front(sel1, op1);
        } else {
          end.put_in_front(general_siblings(sel1, sel2));
        }
      } else if ((c1 == GENERAL_SIBLING && c2 == ADJACENT_SIBLING) ||
                 (c1 == ADJACENT_SIBLING && c2 == GENERAL_SIBLING)) {
        const Node& tilde_sel = c1 == GENERAL_SIBLING ? sel1 : sel2;
        const Node& plus_sel = c1 == GENERAL_SIBLING ? sel2 : sel1;
        const Node& plus_op = c1 == GENERAL_SIBLING ? op2 : op1;
        if (covers(tilde_sel, plus_sel)) {
          end.put_in_front(plus_sel, plus_op);
        } else {
          end.put_in_front(mixed_siblings(tilde_sel, plus_sel));
        }
      } else if (c1 == CHILD && is_sibling(c2)) {
        // The sibling comes last; the child link is merged in the next round.
        end.put_in_front(sel2, op2);
        members(seq1).push_back(sel1);
        members(seq1).push_back(op1);
      } else if (c2 == CHILD && is_sibling(c1)) {
        end.put_in_front(sel1, op1);
        members(seq2).push_back(sel2);
        members(seq2).push_back(op2);
      } else if (c1 == c2) {
        const Node merged = merged_step(sel1, sel2);
        if (merged.is_nil()) {
          return Node::make_nil();
        }
        end.put_in_front(merged, op1);
      } else {
        return Node::make_nil();
      }
      continue;
    }
    if (count1 == 1) {
      if (members(seq1).empty()) {
        return Node::make_nil();
      }
      take_one_sided(seq1, seq2, members(ops1).front(), end);
    } else {
      if (members(seq2).empty()) {
        return Node::make_nil();
      }
      take_one_sided(seq2, seq1, members(ops2).front(), end);
    }
  }
}

Node interleave_two(const Node& one, const Node& two) {
  if (members(one).empty()) {
    return sequence_of({two});
  }
  if (members(two).empty()) {
    return sequence_of({one});
  }
  Node seq1 = Node::make_collection();
  seq1.concat(one);
  Node seq2 = Node::make_collection();
  seq2.concat(two);
  const Node init = merge_leading_combinators(seq1, seq2);
  if (init.is_nil()) {
    return init;
  }
  const Node fin = merge_trailing_combinators(seq1, seq2, Node::make_collection());
  if (fin.is_nil()) {
    return fin;
  }
  // Every part of the end becomes a list of alternatives.
  for (Node& part : members(fin)) {
    if (!part.is_collection()) {
      part = sequence_of({part});
    }
  }
  Node groups1 = group_by_combinator(seq1);
  Node groups2 = group_by_combinator(seq2);

  Node common = Node::make_collection();
  // With the groups of one side all merged into the end, nothing is common: the chains that
  // the comparison needs are not built.
  if (!members(groups1).empty() && !members(groups2).empty()) {
    std::vector<SharedImpl<Complex_Selector>> chains2;
    std::vector<SharedImpl<Complex_Selector>> chains1;
    nodes_to_selectors(groups2, chains2);
    nodes_to_selectors(groups1, chains1);
    for (const SharedImpl<Complex_Selector>& chain : longest_common_subsequence(chains2, chains1)) {
      members(common).push_back(selector_to_node(chain));
    }
  }

  Node diff = sequence_of({sequence_of({init})});
  Node::Collection& common_groups = members(common);
  for (std::size_t next = 0; next < common_groups.size(); ++next) {
    // What is left of the common groups begins with this one.
    const Sequence_Predicate leads = leads_to_common_group(sequence_of({common_groups[next]}));
    members(diff).push_back(split_at_predicate(groups1, groups2, leads));
    members(diff).push_back(sequence_of({common_groups[next]}));
    for (Node* groups : {&groups1, &groups2}) {
      if (!members(*groups).empty()) {
        members(*groups).erase(members(*groups).begin());
      }
    }
  }
  members(diff).push_back(split_at_predicate(groups1, groups2, [](const Node&) { return false; }));
  members(diff).insert(members(diff).end(), members(fin).begin(), members(fin).end());

  Node choices = Node::make_collection();
  for (const Node& part : members(diff)) {
    if (part.is_collection() && !members(part).empty()) {
      members(choices).push_back(part);
    }
  }
  Node result = combine_choices(choices);
  for (Node& sequence : members(result)) {
    sequence = flatten(sequence, -1);
  }
  return result;
}

namespace {

// A sequence that `interleave_all` is still building; kept by value and moved from step to
// step, since most steps of a path are a single element that only lengthens it.
struct Prefix {
  Node::Collection elements;
  bool line_feed = false;
};

using Prefixes = std::vector<Prefix, Node_Allocator<Prefix>>;

} // namespace

Node interleave_all(const Node& path) {
  // Both lists are kept for the whole path, so a step's list reuses the room of the step
  // before last.
  Prefixes prefixes(1);
  Prefixes next;
  // What the steps not yet taken add at least: room for it is made once.
  std::size_t rest = 0;
  for (const Node& step : members(path)) {
    rest += members(step).size();
  }
  for (const Node& step : members(path)) {
    const Node::Collection& elements = members(step);
    rest -= elements.size();
    if (elements.empty()) {
      continue;
    }
    // Only the last element is changed below, and only when its step stands on a new line:
    // then it needs a step of its own, since the path's sequences may be kept answers of the
    // engine.
    Node last = elements.back();
    if (last.is_selector() && last.selector()->break_before) {
      last = last.deep_copy();
    }
    const auto current_end = elements.end() - 1;
    next.clear();
    next.reserve(prefixes.size());
    // A prefix of the given elements, with room for the rest of the path.
    auto prefix_of = [rest](Node::Collection::const_iterator begin,
                            Node::Collection::const_iterator end) {
      Node::Collection sequence;
      sequence.reserve(static_cast<std::size_t>(end - begin) + 1 + rest);
      sequence.assign(begin, end);
      return sequence;
    };
    auto put_with_last = [&next, &last, rest](Node::Collection sequence) {
      sequence.reserve(sequence.size() + 1 + rest);
      sequence.push_back(last);
      Prefix extended{std::move(sequence), false};
      // Only the first sequence built for a step starts a new line.
      if (last.is_selector()) {
        extended.line_feed = last.line_feed;
        last.line_feed = false;
        last.selector()->break_before = false;
      }
      next.push_back(std::move(extended));
    };
    Node current = Node::make_nil();
    for (Prefix& prefix : prefixes) {
      // With one side empty, the one interleaving is the other side: most steps of a path
      // are a single element.
      if (prefix.elements.empty()) {
        put_with_last(prefix_of(elements.begin(), current_end));
        continue;
      }
      if (current_end == elements.begin()) {
        put_with_last(std::move(prefix.elements));
        continue;
      }
      if (current.is_nil()) {
        current = Node::make_collection();
        members(current).assign(elements.begin(), current_end);
      }
      Node before = Node::make_collection();
      members(before) = std::move(prefix.elements);
      const Node woven = interleave_two(before, current);
      if (woven.is_nil()) {
        return Node::make_collection();
      }
      for (const Node& sequence : members(woven)) {
        put_with_last(prefix_of(members(sequence).begin(), members(sequence).end()));
      }
    }
    prefixes.swap(next);
  }
  Node result = Node::make_collection();
  members(result).reserve(prefixes.size());
  for (Prefix& prefix : prefixes) {
    Node sequence = Node::make_collection();
    members(sequence) = std::move(prefix.elements);
    sequence.line_feed = prefix.line_feed;
    members(result).push_back(std::move(sequence));
  }
  return result;
}

} // namespace Quor
