// The "@extend" requests of one compile: which complex selector extends which compound, and the
// lookup of the requests whose target lies within a given compound.
//
// The expander puts one entry for every extending selector and target, the selector built-ins
// fill an index of their own, and the extension stage asks, for each compound of the style sheet,
// which entries have a target made only of simple selectors that the compound holds as well.
// The index holds handles on every selector it was given and releases them with itself.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "ast/ast_selectors.hpp"

namespace Quor {

// One request: the extender's selectors also apply wherever the target matches. Copies share
// the two selectors.
struct Extension_Entry {
  SharedImpl<Complex_Selector> extender;
  SharedImpl<Compound_Selector> target;
};

class Extension_Index {
public:
  // Adds the entry under the key compound, which is in every use the entry's target. Throws
  // std::runtime_error for a key without members (or none at all), adding nothing.
  void put(const SharedImpl<Compound_Selector>& key, const Extension_Entry& entry);

  // Copies of the entries whose key's members all occur in the compound (equal by
  // `Simple_Selector::equals_simple`, in any order; the compound may hold more), each once, in
  // the order in which they were put.
  std::vector<Extension_Entry> lookup_subsets(const SharedImpl<Compound_Selector>& compound) const;

  // Whether some key holds a simple selector of `selector`'s namespace and name. When none does,
  // no lookup finds an entry through `selector`: simple selectors are equal only with the same
  // namespace and name.
  bool has_key_named_like(const SharedImpl<Simple_Selector>& selector) const {
    return key_map.count(selector) > 0;
  }

  bool empty() const { return entries.empty(); }
  // Every entry put, in the order in which they were put.
  const std::vector<Extension_Entry>& entries_in_order() const { return entries; }

private:
  // A key compound and the position of its entry.
  struct Key_Record {
    SharedImpl<Compound_Selector> key;
    uint32_t entry_index;
  };

  // Group simple selectors by namespace and name: every two that are equal share a group.
  struct Same_Name_Hash {
    std::size_t operator()(const SharedImpl<Simple_Selector>& selector) const;
  };
  struct Same_Name {
    bool operator()(const SharedImpl<Simple_Selector>& a,
                    const SharedImpl<Simple_Selector>& b) const;
  };

  std::vector<Extension_Entry> entries;
  // For every simple selector of some key, the records of the keys that hold it, in the order
  // they were put.
  std::unordered_map<SharedImpl<Simple_Selector>, std::vector<Key_Record>, Same_Name_Hash,
                     Same_Name>
      key_map;
};

// The requests of the selector built-ins that extend or replace selectors: every member of
// `extenders` extends the target compound of every member of `extended`, which is its first
// step that neither lacks a head nor begins with "&". Each target takes the optional flag of
// `extended`. Raises "nested selectors may not be extended" at a member whose target is
// followed by further steps; the entries put before stay. A member without a target step (a
// lone "&...") requests nothing.
void register_extends(const Selector_List& extenders, Extension_Index& index,
                      const Selector_List& extended);

} // namespace Quor
