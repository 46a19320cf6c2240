// Node sequences: construction, equality, the conversions between complex selectors and
// sequences, and the sequence utilities of the "@extend" algorithms.
#include "extend/node.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "base/hashing.hpp"

namespace Quor {

namespace {

// Where the chains made from sequences stand: they come from no source text.
const Source_Range node_span("[NODE]", nullptr, Source_Point::none);

const Node::Collection& children_of(const Node& node) {
  static const Node::Collection none;
  return node.collection() ? *node.collection() : none;
}

SharedImpl<Complex_Selector> empty_step() {
  return SharedImpl<Complex_Selector>(
      new Complex_Selector(node_span, DESCENDANT, SharedImpl<Compound_Selector>(),
                           SharedImpl<Complex_Selector>(), SharedImpl<String>()));
}

// A hash of the namespaces and names of a chain's simple selectors, step by step, with the
// combinators. Selectors hash their other fields too, but a pseudo selector equals a wrapped
// selector of its name whatever the two hold, so only what every equality requires is hashed.
uint32_t names_hash(const Complex_Selector& selector) {
  uint32_t hash = 0;
  for (const Complex_Selector* step = &selector; step != nullptr; step = step->tail().ptr()) {
    // Members in any order, as compounds compare; no head hashes as an empty one.
    uint32_t head_hash = 0;
    if (step->head()) {
      for (const SharedImpl<Simple_Selector>& member : step->head()->elements()) {
        head_hash += hash_combine(hash_bytes(member->namespace_name()), hash_bytes(member->name()));
      }
    }
    hash = hash_combine(hash_combine(hash, hash_uint32(step->combinator())), head_hash);
  }
  return hash;
}

// How many nodes `selector_to_node` makes from the steps from `step` on.
std::size_t node_count(const Complex_Selector* step) {
  std::size_t count = 0;
  for (; step != nullptr; step = step->tail().ptr()) {
    count += (step->head() ? 1 : 0) + (step->combinator() != DESCENDANT ? 1 : 0);
  }
  return count;
}

// How many elements `flatten` (node, depth) leaves.
std::size_t flat_size(const Node& node, int depth) {
  if (depth == 0) {
    return children_of(node).size();
  }
  std::size_t size = 0;
  for (const Node& child : children_of(node)) {
    size += child.is_collection() ? flat_size(child, depth - 1) : 1;
  }
  return size;
}

} // namespace

Node::Node(Kind kind, Combinator_Kind combinator, SharedImpl<Complex_Selector> selector,
           SharedImpl<Node_Sequence> collection)
    : line_feed(selector && selector->break_before), kind_(kind), combinator_(combinator),
      selector_(std::move(selector)), collection_(std::move(collection)) {}

Node Node::make_combinator(Combinator_Kind combinator) {
  return Node(KIND_COMBINATOR, combinator, SharedImpl<Complex_Selector>(),
              SharedImpl<Node_Sequence>());
}

Node Node::make_selector(const Complex_Selector& step) {
  SharedImpl<Complex_Selector> single(step.copy());
  single->set_tail(SharedImpl<Complex_Selector>());
  single->set_combinator(DESCENDANT);
  return Node(KIND_SELECTOR, DESCENDANT, single, SharedImpl<Node_Sequence>());
}

Node Node::make_collection() {
  return Node(KIND_COLLECTION, DESCENDANT, SharedImpl<Complex_Selector>(), new Node_Sequence());
}

Node Node::make_nil() {
  return Node(KIND_NIL, DESCENDANT, SharedImpl<Complex_Selector>(), SharedImpl<Node_Sequence>());
}

bool Node::operator==(const Node& other) const {
  if (kind_ != other.kind_) {
    return false;
  }
  switch (kind_) {
  case KIND_SELECTOR:
    return selector_->equals(*other.selector_);
  case KIND_COMBINATOR:
    return combinator_ == other.combinator_;
  case KIND_COLLECTION: {
    const Collection& mine = children_of(*this);
    const Collection& theirs = children_of(other);
    if (mine.size() != theirs.size()) {
      return false;
    }
    for (std::size_t i = 0; i < mine.size(); ++i) {
      if (mine[i] != theirs[i]) {
        return false;
      }
    }
    return true;
  }
  case KIND_NIL:
    return true;
  }
  throw std::string("Comparing unknown node types. A new type was probably added and this "
                    "method wasn't implemented for it.");
}

std::size_t Node::hash() const {
  switch (kind_) {
  case KIND_SELECTOR:
    return names_hash(*selector_);
  case KIND_COMBINATOR:
    return hash_uint32(combinator_);
  case KIND_COLLECTION: {
    uint32_t hash = hash_uint32(kind_);
    for (const Node& child : children_of(*this)) {
      hash = hash_combine(hash, static_cast<uint32_t>(child.hash()));
    }
    return hash;
  }
  case KIND_NIL:
    break;
  }
  return 0;
}

bool Node::contains(const Node& node) const {
  for (const Node& child : children_of(*this)) {
    if (child == node) {
      return true;
    }
  }
  return false;
}

void Node::concat(const Node& other) {
  if (!is_collection() || !other.is_collection()) {
    throw std::string("Both the current node and rhs must be collections.");
  }
  const Collection& appended = children_of(other);
  if (&appended == static_cast<const Collection*>(collection_.ptr())) {
    // A copy first: the insertion would move the elements it reads.
    const Collection copy = appended;
    collection_->insert(collection_->end(), copy.begin(), copy.end());
    return;
  }
  collection_->insert(collection_->end(), appended.begin(), appended.end());
}

Node Node::deep_copy() const {
  Node copy(kind_, combinator_,
            selector_ ? SharedImpl<Complex_Selector>(selector_->copy()) : selector_,
            new Node_Sequence());
  copy.line_feed = line_feed;
  for (const Node& child : children_of(*this)) {
    copy.collection_->push_back(child.deep_copy());
  }
  return copy;
}

Node selector_to_node(const SharedImpl<Complex_Selector>& selector) {
  if (!selector) {
    return Node::make_nil();
  }
  Node node = Node::make_collection();
  node.line_feed = selector->break_before;
  bool pending_line_feed = selector->break_before;
  Complex_Selector* step = selector.ptr();
  // The "&" that the expander puts in front of an extending selector stands for nothing here.
  if (step->head() && step->head()->contains_parent_ref()) {
    if (!step->tail()) {
      return node;
    }
    step->tail()->break_before = step->break_before;
    step = step->tail().ptr();
  }
  Node::Collection& children = *node.collection();
  children.reserve(node_count(step));
  for (; step != nullptr; step = step->tail().ptr()) {
    if (step->head() && !step->head()->is_lone_parent()) {
      children.push_back(Node::make_selector(*step));
      if (pending_line_feed) {
        children.back().line_feed = true;
      }
      if (step->tail()) {
        step->tail()->break_before = step->break_before;
      }
      pending_line_feed = false;
    }
    if (step->combinator() != DESCENDANT) {
      children.push_back(Node::make_combinator(step->combinator()));
      if (pending_line_feed) {
        children.back().line_feed = true;
      }
      pending_line_feed = false;
    }
  }
  return node;
}

SharedImpl<Complex_Selector> node_to_selector(const Node& node) {
  if (node.is_nil()) {
    return SharedImpl<Complex_Selector>();
  }
  if (!node.is_collection()) {
    throw std::string(
        "The node to convert to a Complex_Selector_Ptr must be a collection type or nil.");
  }
  SharedImpl<Complex_Selector> first = empty_step();
  Complex_Selector* current = first.ptr();
  const Node::Collection& children = children_of(node);
  for (std::size_t i = 0; i < children.size(); ++i) {
    const Node& child = children[i];
    if (child.is_selector()) {
      current = current->set_tail(SharedImpl<Complex_Selector>(child.selector()->copy())).ptr();
    } else if (child.is_combinator()) {
      current->set_combinator(child.combinator());
      if (child.line_feed) {
        current->break_before = true;
      }
      // Two combinators in a row link through a step without head.
      if (i + 1 < children.size() && children[i + 1].is_combinator()) {
        current = current->set_tail(empty_step()).ptr();
        if (children[i + 1].line_feed) {
          current->break_before = true;
        }
      }
    } else {
      throw std::string("The node to convert's children must be only combinators or selectors.");
    }
  }
  SharedImpl<Compound_Selector> head(new Compound_Selector(node_span, 1));
  head->append(new Parent_Selector(node_span, Parent_Written::Yes));
  first->set_head(head);
  if (node.line_feed) {
    first->break_before = true;
  }
  return first;
}

std::size_t chain_length(const Node& sequence) {
  const Node::Collection& children = children_of(sequence);
  std::size_t steps = 1;
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (children[i].is_selector() || (children[i].is_combinator() && i + 1 < children.size() &&
                                      children[i + 1].is_combinator())) {
      ++steps;
    }
  }
  return steps;
}

void nodes_to_selectors(const Node& collection, std::vector<SharedImpl<Complex_Selector>>& out) {
  for (const Node& child : children_of(collection)) {
    out.push_back(node_to_selector(child));
  }
}

Node dedupe_selector_nodes(const Node& collection) {
  const Node::Collection& children = children_of(collection);
  // Compared with each selector kept so far rather than hashed: compounds are equal whatever
  // the order of their members, which their hashes follow. The sequences of one chain are short.
  std::vector<const Complex_Selector*> met;
  std::vector<bool> kept(children.size(), true);
  for (std::size_t i = children.size(); i-- > 0;) {
    if (!children[i].is_selector()) {
      continue;
    }
    const Complex_Selector& selector = *children[i].selector();
    kept[i] = std::none_of(met.begin(), met.end(), [&](const Complex_Selector* earlier) {
      return earlier->equals(selector);
    });
    if (kept[i]) {
      met.push_back(&selector);
    }
  }
  Node result = Node::make_collection();
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (kept[i]) {
      result.collection()->push_back(children[i]);
    }
  }
  return result;
}

Node combine_choices(const Node& choices) {
  const Node::Collection& lists = children_of(choices);
  // Each way is one digit per list, the first list's digit the lowest: the ways are built
  // once each instead of growing them list by list through sequences that are dropped again.
  std::size_t ways = 1;
  for (const Node& choice_list : lists) {
    ways *= children_of(choice_list).size();
  }
  // Every way takes its line feed from the last list.
  const bool line_feed = !lists.empty() && lists.back().line_feed;
  Node result = Node::make_collection();
  members(result).reserve(ways);
  for (std::size_t way = 0; way < ways; ++way) {
    Node combined = Node::make_collection();
    combined.line_feed = line_feed;
    Node::Collection& chosen = members(combined);
    chosen.reserve(lists.size());
    std::size_t rest = way;
    for (const Node& choice_list : lists) {
      const Node::Collection& alternatives = children_of(choice_list);
      chosen.push_back(alternatives[rest % alternatives.size()]);
      rest /= alternatives.size();
    }
    members(result).push_back(std::move(combined));
  }
  return result;
}

Node flatten(const Node& node, int depth) {
  if (depth == 0) {
    return node;
  }
  Node result = Node::make_collection();
  result.line_feed = node.line_feed;
  result.collection()->reserve(flat_size(node, depth));
  for (const Node& child : children_of(node)) {
    if (!child.is_collection()) {
      result.collection()->push_back(child);
      continue;
    }
    Node flat = flatten(child, depth - 1);
    if (child.line_feed) {
      flat.line_feed = true;
      result.line_feed = true;
    }
    for (const Node& element : children_of(flat)) {
      result.collection()->push_back(element);
      if (flat.line_feed) {
        result.collection()->back().line_feed = true;
      }
    }
  }
  return result;
}

} // namespace Quor
