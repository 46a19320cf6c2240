// The insertion-ordered key/value table of maps, and the key rule it finds keys by.
#include "ast/ast_containers.hpp"

#include <cstring>

#include "ast/ast_values.hpp"

namespace Quor {

namespace {

// The same double as a key: equal values (so 0 and -0, which hash alike), or the same bits
// (so that a NaN key finds itself).
bool same_key_value(double a, double b) {
  return a == b || std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

// Numbers are compared here by value and unit texts exactly, not by the tolerant, converting
// number equality: 1px and 1.0px are one key, 1in and 96px two. A 32-bit hash match alone
// never merges two keys.
bool hash_key_equal(const SharedImpl<Expression>& stored, const SharedImpl<Expression>& key) {
  if (!stored || !key) {
    return false;
  }
  // A key is always itself, also where its class's equality says otherwise; this also spares
  // a deep comparison whenever a map looks up its own keys.
  if (stored == key) {
    return true;
  }
  const Number* a = exact_cast<Number>(stored);
  const Number* b = exact_cast<Number>(key);
  if (a != nullptr && b != nullptr) {
    return same_key_value(a->value(), b->value()) && a->numerators == b->numerators &&
           a->denominators == b->denominators;
  }
  return *stored == *key;
}

std::size_t Hashed::Key_Hash::operator()(const SharedImpl<Expression>& key) const {
  if (!key) {
    return 0;
  }
  // A selector list ("&" as a value) equals another that holds its members in another order,
  // which hashes differently: selector keys share one hash, and equality tells them apart.
  if (key->value_kind == Value_Kind::SELECTOR) {
    return static_cast<std::size_t>(Value_Kind::SELECTOR);
  }
  return key->hash();
}

Hashed::Hashed(std::size_t reserve) {
  table.reserve(reserve);
  key_order.reserve(reserve);
}

Hashed::~Hashed() {
  for (auto& entry : table) {
    release_child(entry.second);
  }
  // The table's keys are the key order's objects, so clearing it frees none of them.
  table.clear();
  release_children(key_order);
}

void Hashed::on_added(const SharedImpl<Expression>& key, const SharedImpl<Expression>& value) {
  (void)key;
  (void)value;
}

void Hashed::insert(const SharedImpl<Expression>& key, const SharedImpl<Expression>& value) {
  hash_cache = 0;
  const auto found = table.find(key);
  if (found == table.end()) {
    key_order.push_back(key);
    table.emplace(key, value);
  } else {
    if (!first_duplicate) {
      first_duplicate = key;
    }
    found->second = value;
  }
  on_added(key, value);
}

void Hashed::merge(const Hashed& other) {
  if (empty()) {
    if (&other != this) {
      table = other.table;
      key_order = other.key_order;
      for (const auto& pair : table) {
        on_added(pair.first, pair.second);
      }
    }
    return;
  }
  for (const SharedImpl<Expression>& key : other.key_order) {
    insert(key, other.at(key));
  }
  first_duplicate = SharedImpl<Expression>();
}

SharedImpl<Expression> Hashed::at(const SharedImpl<Expression>& key) const {
  const auto found = table.find(key);
  return found == table.end() ? SharedImpl<Expression>() : found->second;
}

} // namespace Quor
