// The two container bases of nodes that hold children: Vectorized, an ordered list of handles
// with a cached element hash and a hook after every append, and Hashed, an insertion-ordered
// table from key node to value node that remembers the first key that arrived twice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "ast/ast.hpp"
#include "base/hashing.hpp"

namespace Quor {

// The handles of a node's children, kept where the node itself is.
template <class T> using Node_Vector = std::vector<SharedImpl<T>, Node_Allocator<SharedImpl<T>>>;

template <class T> class Vectorized {
public:
  explicit Vectorized(std::size_t reserve = 0) { elements_.reserve(reserve); }
  virtual ~Vectorized() { release_children(elements_); }

  // Runs after every element that `append` added; the order checks of argument and
  // parameter lists live here.
  virtual void on_added(const SharedImpl<T>& element) { (void)element; }

  // Ignores a null handle: nothing is added and the hook does not run.
  virtual void append(const SharedImpl<T>& element) {
    if (!element) {
      return;
    }
    element_hash = 0;
    elements_.push_back(element);
    on_added(elements_.back());
  }

  // Room for `count` elements in all, so that appending them allocates once.
  void reserve(std::size_t count) { elements_.reserve(count); }

  // From any list of handles: another node's children, a vector or a braced list.
  template <class Handles = std::vector<SharedImpl<T>>> void concat(const Handles& others) {
    for (const SharedImpl<T>& element : others) {
      append(element);
    }
  }

  // Throws std::out_of_range for an index at or past the end.
  SharedImpl<T>& at(std::size_t index) {
    check_index(index);
    return elements_[index];
  }
  const SharedImpl<T>& at(std::size_t index) const {
    check_index(index);
    return elements_[index];
  }

  // The elements' hashes folded in order; 0 for no elements. Cached until the next append.
  virtual uint32_t elements_hash() const {
    if (element_hash == 0) {
      for (const SharedImpl<T>& element : elements_) {
        element_hash = hash_combine(element_hash, element->hash());
      }
    }
    return element_hash;
  }

  std::size_t length() const { return elements_.size(); }
  bool empty() const { return elements_.empty(); }
  const Node_Vector<T>& elements() const { return elements_; }

protected:
  Node_Vector<T> elements_;
  mutable uint32_t element_hash = 0;

private:
  void check_index(std::size_t index) const {
    if (index >= elements_.size()) {
      throw std::out_of_range("invalid vector subscript");
    }
  }
};

// Whether two map keys are the same key: numbers when their values and unit texts are
// exactly alike (no tolerance, no unit conversion), anything else by node equality; a node is
// always the same key as itself. A null key equals nothing.
bool hash_key_equal(const SharedImpl<Expression>& stored, const SharedImpl<Expression>& key);

class Hashed {
public:
  explicit Hashed(std::size_t reserve = 0);
  virtual ~Hashed();

  // Runs after every pair that `insert` or `merge` added or replaced.
  virtual void on_added(const SharedImpl<Expression>& key, const SharedImpl<Expression>& value);

  // A new key goes to the end of the key order; an existing key keeps its place and its
  // stored key object, takes the new value, and is remembered as the duplicate key when it is
  // the first to arrive twice.
  void insert(const SharedImpl<Expression>& key, const SharedImpl<Expression>& value);

  // Takes over the other's pairs: wholesale when this table is empty, else key by key in the
  // other's order, after which no duplicate key is remembered.
  void merge(const Hashed& other);

  // The value stored under the key, or a null handle.
  SharedImpl<Expression> at(const SharedImpl<Expression>& key) const;

  std::size_t length() const { return key_order.size(); }
  bool empty() const { return key_order.empty(); }
  // The keys in the order in which they first arrived.
  const Node_Vector<Expression>& keys() const { return key_order; }
  // The first key that arrived a second time, or null.
  const SharedImpl<Expression>& duplicate_key() const { return first_duplicate; }

protected:
  struct Key_Hash {
    std::size_t operator()(const SharedImpl<Expression>& key) const;
  };
  struct Key_Equal {
    bool operator()(const SharedImpl<Expression>& a, const SharedImpl<Expression>& b) const {
      return hash_key_equal(a, b);
    }
  };
  using Table = std::unordered_map<
      SharedImpl<Expression>, SharedImpl<Expression>, Key_Hash, Key_Equal,
      Node_Allocator<std::pair<const SharedImpl<Expression>, SharedImpl<Expression>>>>;

  Table table;
  Node_Vector<Expression> key_order;
  // Kept for the owner's hash (0 = not computed); every insertion clears it.
  mutable uint32_t hash_cache = 0;
  SharedImpl<Expression> first_duplicate;
};

} // namespace Quor
