// The value type of the "@extend" algorithms: one step of a complex selector, one combinator, a
// sequence of further nodes, or nothing.
//
// A complex selector such as "a > .b .c" becomes the sequence [a, ">", .b, .c]: descendant links
// are implied between consecutive selector nodes, so a combinator node never holds DESCENDANT.
// Lists of alternatives, lists of sequences and lists of such lists are nested sequences. Copies
// of a node share its sequence: a change made through one copy is seen by all, which the
// algorithms rely on when they hand sequences in and take elements off them; `deep_copy` is
// used where a sequence is taken apart. Nesting comes from the algorithms (a path of choices of
// sequences), never from the input, so the recursions over nested sequences stay shallow.
//
// Internal inconsistencies (an operation on a node of the wrong kind) throw bare texts, which
// the C interface reports with their own status.
#pragma once

#include <cstdint>
#include <vector>

#include "ast/ast_selectors.hpp"

namespace Quor {

class Node_Sequence;

class Node {
public:
  enum Kind : int32_t {
    KIND_SELECTOR = 0,
    KIND_COMBINATOR = 1,
    KIND_COLLECTION = 2,
    KIND_NIL = 3,
  };
  // Sequences are short: a vector, with the few insertions at the front made in place.
  using Collection = std::vector<Node, Node_Allocator<Node>>;

  // The line-feed flag is the selector's `break_before` when a selector is given.
  Node(Kind kind, Combinator_Kind combinator, SharedImpl<Complex_Selector> selector,
       SharedImpl<Node_Sequence> collection);

  static Node make_combinator(Combinator_Kind combinator);
  // Holds a copy of `step` without its tail, linked as DESCENDANT; `step` is not changed.
  static Node make_selector(const Complex_Selector& step);
  // A new empty sequence.
  static Node make_collection();
  // The "no result" answer, as when two sequences cannot be merged; an empty collection is an
  // answer that holds nothing.
  static Node make_nil();

  Kind kind() const { return kind_; }
  bool is_selector() const { return kind_ == KIND_SELECTOR; }
  bool is_combinator() const { return kind_ == KIND_COMBINATOR; }
  bool is_collection() const { return kind_ == KIND_COLLECTION; }
  bool is_nil() const { return kind_ == KIND_NIL; }

  Combinator_Kind combinator() const { return combinator_; }
  // A one-step selector for selector nodes; null otherwise.
  const SharedImpl<Complex_Selector>& selector() const { return selector_; }
  // The children of a collection node; null for the other kinds. Shared with every copy.
  const SharedImpl<Node_Sequence>& collection() const { return collection_; }

  // Nodes of one kind: equal steps (as complex selectors), the same combinator, children equal
  // place by place; nil equals nil.
  bool operator==(const Node& other) const;
  bool operator!=(const Node& other) const { return !(*this == other); }

  // Equal nodes hash alike.
  std::size_t hash() const;
  // Whether one of the children equals `node`; the receiver is a collection.
  bool contains(const Node& node) const;
  // Appends the children of `other`, in order; both must be collections.
  void concat(const Node& other);
  // A copy whose nested sequences are new sequences, recursively; selector children hold copies
  // of their steps, whose compounds stay shared. The copy always has a sequence of its own.
  Node deep_copy() const;

  // The selector, or the sequence, stood on a new line; carried into and out of the selectors'
  // `break_before`.
  bool line_feed = false;

private:
  Kind kind_;
  Combinator_Kind combinator_;
  SharedImpl<Complex_Selector> selector_;
  SharedImpl<Node_Sequence> collection_;
};

// The sequence of a collection node, counted like the syntax tree's nodes: every copy of the
// node holds it through a handle, and the last handle frees it.
class Node_Sequence : public SharedObj, public Node::Collection {};

struct Node_Hash {
  std::size_t operator()(const Node& node) const { return node.hash(); }
};

// The children of `collection`, which must be a collection node.
inline Node::Collection& members(const Node& collection) {
  return *collection.collection();
}

// The sequence of `selector`'s steps, nil for null. A first step whose head holds a parent
// reference is left out, and its line feed passes to its tail; a step whose head is a lone "&"
// gives only its combinator. Changes `break_before` of the chain's steps: each step with a head
// passes its own to its tail.
Node selector_to_node(const SharedImpl<Complex_Selector>& selector);

// A new chain from a sequence, null for nil. It begins with a step whose head is a lone "&",
// which `selector_to_node` leaves out again; two combinators in a row get a step without head
// between them.
SharedImpl<Complex_Selector> node_to_selector(const Node& node);

// The number of steps of `node_to_selector` (sequence), counted without building them: the
// first step, one per selector, and one between two combinators in a row.
std::size_t chain_length(const Node& sequence);

// Appends `node_to_selector` of every child of `collection`, in order.
void nodes_to_selectors(const Node& collection, std::vector<SharedImpl<Complex_Selector>>& out);

// A new collection without repeated selector nodes: each survives at its last occurrence;
// every other node stays.
Node dedupe_selector_nodes(const Node& collection);

// Every way of taking one alternative from each of the choice lists: a collection of sequences,
// each the chosen alternatives in order (each appended as one child). The alternatives of the
// last list vary slowest; a list without alternatives leaves no way at all.
Node combine_choices(const Node& choices);

// Splices nested sequences into their parent, `depth` levels deep (all levels when negative);
// the node itself at depth 0. A nested sequence that stood on a new line passes its line feed
// on to the result and to each of its elements.
Node flatten(const Node& node, int depth);

} // namespace Quor
