// The "@extend" request index: entries in the order they were put, and a map from each simple
// selector of a key to the keys that hold it.
#include "ast/extension_index.hpp"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include "ast/backtrace.hpp"
#include "base/hashing.hpp"

namespace Quor {

namespace {

// Every equality of simple selectors requires equal names and matching namespaces, and two
// namespaces match exactly when their texts are equal. A hash of these two texts alone
// therefore never separates equal selectors, as the finer selector hash does: it tells
// [a="x"] apart from [a=x], and ":not(.a, .b)" from ":not(.b, .a)", which equal them.
std::size_t same_name_hash(const Simple_Selector& selector) {
  return hash_combine(hash_bytes(selector.namespace_name()), hash_bytes(selector.name()));
}

struct Simple_Hash {
  std::size_t operator()(const Simple_Selector* selector) const {
    return same_name_hash(*selector);
  }
};

struct Simple_Equal {
  bool operator()(const Simple_Selector* a, const Simple_Selector* b) const {
    return a->equals_simple(*b);
  }
};

using Simple_Set = std::unordered_set<const Simple_Selector*, Simple_Hash, Simple_Equal>;

bool holds_all(const Simple_Set& members, const Compound_Selector& key) {
  return std::all_of(key.elements().begin(), key.elements().end(),
                     [&members](const SharedImpl<Simple_Selector>& member) {
                       return members.count(member.ptr()) > 0;
                     });
}

} // namespace

std::size_t
Extension_Index::Same_Name_Hash::operator()(const SharedImpl<Simple_Selector>& selector) const {
  return same_name_hash(*selector);
}

bool Extension_Index::Same_Name::operator()(const SharedImpl<Simple_Selector>& a,
                                            const SharedImpl<Simple_Selector>& b) const {
  return a->name() == b->name() && a->namespace_name() == b->namespace_name();
}

void Extension_Index::put(const SharedImpl<Compound_Selector>& key, const Extension_Entry& entry) {
  if (!key || key->empty()) {
    throw std::runtime_error("internal error: subset map keys may not be empty");
  }
  const uint32_t index = static_cast<uint32_t>(entries.size());
  entries.push_back(entry);
  for (const SharedImpl<Simple_Selector>& member : key->elements()) {
    key_map[member].push_back(Key_Record{key, index});
  }
}

std::vector<Extension_Entry>
Extension_Index::lookup_subsets(const SharedImpl<Compound_Selector>& compound) const {
  std::vector<Extension_Entry> found;
  if (!compound) {
    return found;
  }
  // The members as a set, made only for a key of several members: most keys are one simple
  // selector, which the member that found it either equals or not.
  Simple_Set members;
  std::vector<uint32_t, Node_Allocator<uint32_t>> indexes;
  for (const SharedImpl<Simple_Selector>& member : compound->elements()) {
    const auto records = key_map.find(member);
    if (records == key_map.end()) {
      continue;
    }
    for (const Key_Record& record : records->second) {
      const Compound_Selector& key = *record.key;
      if (key.length() == 1) {
        // The test of the set below, whose hash the key map has already matched.
        if (key.at(0)->equals_simple(*member)) {
          indexes.push_back(record.entry_index);
        }
        continue;
      }
      if (members.empty()) {
        for (const SharedImpl<Simple_Selector>& other : compound->elements()) {
          members.insert(other.ptr());
        }
      }
      if (holds_all(members, key)) {
        indexes.push_back(record.entry_index);
      }
    }
  }
  // A key that shares several members with the compound is found once for each of them;
  // sorting the positions removes the repeats and gives the order of insertion.
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  found.reserve(indexes.size());
  for (uint32_t index : indexes) {
    found.push_back(entries[index]);
  }
  return found;
}

void register_extends(const Selector_List& extenders, Extension_Index& index,
                      const Selector_List& extended) {
  for (const SharedImpl<Complex_Selector>& member : extended.elements()) {
    const Complex_Selector* target = member.ptr();
    while (target != nullptr &&
           (!target->has_head_members() || target->head()->begins_with_parent())) {
      target = target->tail().ptr();
    }
    if (target == nullptr) {
      continue;
    }
    if (target->tail()) {
      raise_syntax_error("nested selectors may not be extended", member->span);
    }
    const SharedImpl<Compound_Selector>& head = target->head();
    head->optional = extended.optional;
    for (const SharedImpl<Complex_Selector>& extender : extenders.elements()) {
      index.put(head, Extension_Entry{extender, head});
    }
  }
}

} // namespace Quor
