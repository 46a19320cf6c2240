// The names of one scope: the scan of a short list, and the hash index of a long one with
// linear probing.
#include "eval/name_table.hpp"

#include "base/hashing.hpp"

namespace Quor {
namespace {

// Up to this many entries a scan is cheaper than hashing the key.
constexpr std::size_t longest_scanned_list = 8;

// The room made with the first entry: enough for the parameters of most calls at once.
constexpr std::size_t first_list_capacity = 4;

} // namespace

std::uint32_t Name_Key::hash() const {
  if (!hashed) {
    hash_value = hash_bytes(text);
    hashed = true;
  }
  return hash_value;
}

std::size_t Name_Table::slot_of(const Name_Key& key) const {
  const std::size_t mask = index.size() - 1;
  std::size_t slot = key.hash() & mask;
  while (index[slot] != 0 && list[index[slot] - 1].first != key.text) {
    slot = (slot + 1) & mask;
  }
  return slot;
}

const SharedImpl<AST_Node>* Name_Table::search(const Name_Key& key) const {
  if (index.empty()) {
    for (const Entry& entry : list) {
      if (entry.first == key.text) {
        return &entry.second;
      }
    }
    return nullptr;
  }
  const std::uint32_t position = index[slot_of(key)];
  return position == 0 ? nullptr : &list[position - 1].second;
}

void Name_Table::store(std::string_view key, SharedImpl<AST_Node> value) {
  const Name_Key name(key);
  if (SharedImpl<AST_Node>* stored = find(name)) {
    *stored = std::move(value);
    return;
  }
  if (list.empty()) {
    list.reserve(first_list_capacity);
  }
  if (!name.names_variable) {
    variables_only = false;
  }
  list.emplace_back(key, std::move(value));
  if (list.size() <= longest_scanned_list) {
    return;
  }
  if (list.size() * 2 > index.size()) {
    rebuild_index();
  } else {
    index[slot_of(name)] = static_cast<std::uint32_t>(list.size());
  }
}

void Name_Table::rebuild_index() {
  std::size_t size = 32;
  while (size < list.size() * 4) {
    size *= 2;
  }
  index.assign(size, 0);
  for (std::size_t position = 0; position < list.size(); ++position) {
    index[slot_of(Name_Key(list[position].first))] = static_cast<std::uint32_t>(position + 1);
  }
}

void Name_Table::erase(std::string_view key) {
  if (index.empty()) {
    for (std::size_t position = 0; position < list.size(); ++position) {
      if (list[position].first == key) {
        list[position] = std::move(list.back());
        list.pop_back();
        return;
      }
    }
    return;
  }
  std::size_t slot = slot_of(Name_Key(key));
  const std::uint32_t position = index[slot];
  if (position == 0) {
    return;
  }
  // The last entry moves into the freed place, and its slot follows it.
  if (position != list.size()) {
    index[slot_of(Name_Key(list.back().first))] = position;
    list[position - 1] = std::move(list.back());
  }
  list.pop_back();
  // Backward-shift deletion: every later entry of the probe run that may sit in the freed slot
  // moves into it, so that no search stops early at the gap.
  const std::size_t mask = index.size() - 1;
  index[slot] = 0;
  for (std::size_t next = (slot + 1) & mask; index[next] != 0; next = (next + 1) & mask) {
    const std::size_t home = hash_bytes(list[index[next] - 1].first) & mask;
    // The entry may move to `slot` when its home does not lie in (slot, next], cyclically.
    const bool home_after_gap =
        slot <= next ? (home > slot && home <= next) : (home > slot || home <= next);
    if (!home_after_gap) {
      index[slot] = index[next];
      index[next] = 0;
      slot = next;
    }
  }
}

} // namespace Quor
