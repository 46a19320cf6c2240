// The names of one scope: a flat list of entries, searched directly while short and through a
// hash index once it grows.
//
// Most scopes hold a handful of names (a call's parameters, a loop variable), where a scan of
// the list beats any tree or hash; the root and the global scope hold hundreds, and those get an
// open-addressing index of positions into the list. The order of the entries is the order of
// the stores, except that an erase moves the last entry into the freed place; nothing depends
// on it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ast/ast.hpp"
#include "base/memory.hpp"
#include "base/node_region.hpp"

namespace Quor {

// A key with its hash, worked out when a long table first needs it: a lookup that walks a
// scope chain up to the root passes the global and the root table, and hashes once for both.
class Name_Key {
public:
  explicit Name_Key(std::string_view text)
      : text(text), names_variable(!text.empty() && text.front() == '$') {}

  const std::string_view text;
  // Variables are stored under their "$" names; functions, mixins and markers under keys of
  // other forms ("f[f]", "m[m]").
  const bool names_variable;
  std::uint32_t hash() const;

private:
  mutable std::uint32_t hash_value = 0;
  mutable bool hashed = false;
};

class Name_Table {
public:
  using Entry = std::pair<std::string, SharedImpl<AST_Node>>;
  // A scope is made for every call and most of them store a name or two: their lists come and
  // go as often as nodes, and come from where nodes do.
  using Entries = std::vector<Entry, Node_Allocator<Entry>>;

  // The value stored under the key, or null. Most scopes hold variables only, and a function
  // or mixin lookup passes them all on its way to the global scope: a table that never stored
  // another key answers it without a search.
  const SharedImpl<AST_Node>* find(const Name_Key& key) const {
    if (list.empty() || (variables_only && !key.names_variable)) {
      return nullptr;
    }
    return search(key);
  }
  const SharedImpl<AST_Node>* find(std::string_view key) const { return find(Name_Key(key)); }
  SharedImpl<AST_Node>* find(const Name_Key& key) {
    return const_cast<SharedImpl<AST_Node>*>(static_cast<const Name_Table*>(this)->find(key));
  }
  // Stores the value under the key, in place of the value stored there before.
  void store(std::string_view key, SharedImpl<AST_Node> value);
  // Removes the key's entry; a key the table does not hold is ignored.
  void erase(std::string_view key);

  const Entries& entries() const { return list; }
  // Whether every key the table stored named a variable.
  bool holds_variables_only() const { return variables_only; }

private:
  const SharedImpl<AST_Node>* search(const Name_Key& key) const;
  // The index slot that holds the key's position, or the empty slot where it would go.
  std::size_t slot_of(const Name_Key& key) const;
  void rebuild_index();

  Entries list;
  // Positions into `list` plus one; 0 marks an empty slot. Empty while the list is short; its
  // size is a power of two at least twice the list's.
  std::vector<std::uint32_t> index;
  // Cleared by the first store of a key that names no variable, and never set again.
  bool variables_only = true;
};

} // namespace Quor
