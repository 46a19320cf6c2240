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

namespace Quor {

class Name_Table {
public:
  using Entry = std::pair<std::string, SharedImpl<AST_Node>>;

  // The value stored under the key, or null.
  const SharedImpl<AST_Node>* find(std::string_view key) const;
  SharedImpl<AST_Node>* find(std::string_view key) {
    return const_cast<SharedImpl<AST_Node>*>(static_cast<const Name_Table*>(this)->find(key));
  }
  // Stores the value under the key, in place of the value stored there before.
  void store(std::string_view key, SharedImpl<AST_Node> value);
  // Removes the key's entry; a key the table does not hold is ignored.
  void erase(std::string_view key);

  const std::vector<Entry>& entries() const { return list; }

private:
  // The index slot that holds the key's position, or the empty slot where it would go.
  std::size_t slot_of(std::string_view key) const;
  void rebuild_index();

  std::vector<Entry> list;
  // Positions into `list` plus one; 0 marks an empty slot. Empty while the list is short; its
  // size is a power of two at least twice the list's.
  std::vector<std::uint32_t> index;
};

} // namespace Quor
