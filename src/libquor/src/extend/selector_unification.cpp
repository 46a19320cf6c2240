// Unification of complex selectors and selector lists through node sequences.
#include "extend/selector_unification.hpp"

#include "eval/parent_resolution.hpp"
#include "extend/node.hpp"
#include "extend/sequences.hpp"

namespace Quor {

namespace {

// The sequence of a clone of `selector` (the conversion changes line feeds) without its last
// compound; false when the chain does not end in one.
bool sequence_before_subject(const Complex_Selector& selector, Node& sequence) {
  sequence = selector_to_node(clone(selector));
  const Node::Collection& nodes = *sequence.collection();
  if (nodes.empty() || !nodes.back().is_selector()) {
    return false;
  }
  sequence.collection()->pop_back();
  return true;
}

} // namespace

SharedImpl<Selector_List> unify(const Complex_Selector& a, const Complex_Selector& b) {
  const Complex_Selector& last_a = *const_cast<Complex_Selector&>(a).last();
  const Complex_Selector& last_b = *const_cast<Complex_Selector&>(b).last();
  if (last_a.combinator() != DESCENDANT || last_b.combinator() != DESCENDANT || !last_a.head() ||
      !last_b.head()) {
    return SharedImpl<Selector_List>();
  }
  const SharedImpl<Compound_Selector> unified = unify(*last_b.head(), last_a.head());
  if (!unified) {
    return SharedImpl<Selector_List>();
  }
  Node before_a = Node::make_nil();
  Node before_b = Node::make_nil();
  if (!sequence_before_subject(a, before_a) || !sequence_before_subject(b, before_b)) {
    return SharedImpl<Selector_List>();
  }
  // The unified compound stays the subject: what comes before it in either chain is woven
  // in front of it.
  before_b.collection()->push_back(Node::make_selector(Complex_Selector(
      unified->span, DESCENDANT, unified, SharedImpl<Complex_Selector>(), SharedImpl<String>())));
  Node path = Node::make_collection();
  path.collection()->push_back(before_a);
  path.collection()->push_back(before_b);
  const Node woven = interleave_all(path);
  if (woven.collection()->empty()) {
    return SharedImpl<Selector_List>();
  }
  SharedImpl<Selector_List> result(new Selector_List(a.span, woven.collection()->size()));
  for (const Node& sequence : *woven.collection()) {
    result->append(node_to_selector(dedupe_selector_nodes(sequence)));
  }
  return result;
}

SharedImpl<Selector_List> unify(const Selector_List& list, const Selector_List& other) {
  SharedImpl<Selector_List> result(new Selector_List(list.span, 0));
  for (const SharedImpl<Complex_Selector>& member : list.elements()) {
    for (const SharedImpl<Complex_Selector>& other_member : other.elements()) {
      const SharedImpl<Selector_List> unified = unify(*member, *other_member);
      if (unified) {
        result->concat(unified->elements());
      }
    }
  }
  return result;
}

} // namespace Quor
