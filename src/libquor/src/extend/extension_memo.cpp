// The memos of the "@extend" engine: keys compared as written.
#include "extend/extension_memo.hpp"

#include <typeinfo>
#include <utility>

#include "ast/selector_algorithms.hpp"

namespace Quor {

namespace {

bool same_breaks(const Selector& a, const Selector& b) {
  return a.break_before == b.break_before && a.break_after == b.break_after;
}

// Texts of attribute values, pseudo arguments and references, as they print.
bool same_text(const SharedImpl<String>& a, const SharedImpl<String>& b) {
  if (!a || !b) {
    return !a && !b;
  }
  return typeid(*a) == typeid(*b) && a->to_text() == b->to_text();
}

bool same_list(const SharedImpl<Selector_List>& a, const SharedImpl<Selector_List>& b) {
  if (!a || !b) {
    return !a && !b;
  }
  return written_alike(*a, *b);
}

// What a simple selector's class adds to its namespace and name.
bool same_own_fields(const Simple_Selector& a, const Simple_Selector& b) {
  if (const Attribute_Selector* attribute = exact_cast<const Attribute_Selector>(&a)) {
    const Attribute_Selector& other = static_cast<const Attribute_Selector&>(b);
    return attribute->matcher() == other.matcher() && attribute->modifier == other.modifier &&
           same_text(attribute->value(), other.value());
  }
  if (const Pseudo_Selector* pseudo = exact_cast<const Pseudo_Selector>(&a)) {
    return same_text(pseudo->argument(), static_cast<const Pseudo_Selector&>(b).argument());
  }
  if (const Wrapped_Selector* wrapped = exact_cast<const Wrapped_Selector>(&a)) {
    return same_list(wrapped->selector(), static_cast<const Wrapped_Selector&>(b).selector());
  }
  if (const Parent_Selector* parent = exact_cast<const Parent_Selector>(&a)) {
    return parent->is_written == static_cast<const Parent_Selector&>(b).is_written;
  }
  return true;
}

bool written_alike(const Simple_Selector& a, const Simple_Selector& b) {
  return typeid(a) == typeid(b) && same_breaks(a, b) && a.name() == b.name() &&
         a.has_namespace() == b.has_namespace() && a.namespace_name() == b.namespace_name() &&
         same_own_fields(a, b);
}

bool written_alike(const Compound_Selector& a, const Compound_Selector& b) {
  if (a.length() != b.length() || !same_breaks(a, b)) {
    return false;
  }
  for (std::size_t i = 0; i < a.length(); ++i) {
    if (!written_alike(*a.at(i), *b.at(i))) {
      return false;
    }
  }
  return true;
}

bool same_head(const SharedImpl<Compound_Selector>& a, const SharedImpl<Compound_Selector>& b) {
  if (!a || !b) {
    return !a && !b;
  }
  return written_alike(*a, *b);
}

// The chain as it is now: a copy of its steps when one of them has a line feed, which the
// extension would pass down to the step's tail.
SharedImpl<Complex_Selector> as_asked(const SharedImpl<Complex_Selector>& chain) {
  for (const Complex_Selector* step = chain.ptr(); step != nullptr; step = step->tail().ptr()) {
    if (step->break_before) {
      return own_steps(*chain);
    }
  }
  return chain;
}

// Lists are not changed by their extension.
const SharedImpl<Selector_List>& as_asked(const SharedImpl<Selector_List>& list) {
  return list;
}

} // namespace

bool written_alike(const Complex_Selector& a, const Complex_Selector& b) {
  const Complex_Selector* step = &a;
  const Complex_Selector* other = &b;
  for (; step != nullptr && other != nullptr;
       step = step->tail().ptr(), other = other->tail().ptr()) {
    if (step->combinator() != other->combinator() || !same_breaks(*step, *other) ||
        !same_text(step->reference(), other->reference()) ||
        !same_head(step->head(), other->head())) {
      return false;
    }
  }
  return step == nullptr && other == nullptr;
}

bool written_alike(const Selector_List& a, const Selector_List& b) {
  if (a.length() != b.length()) {
    return false;
  }
  for (std::size_t i = 0; i < a.length(); ++i) {
    if (!written_alike(*a.at(i), *b.at(i))) {
      return false;
    }
  }
  return true;
}

template <class Key>
Memo_Key<Key>::Memo_Key(const SharedImpl<Key>& selector)
    : selector_(as_asked(selector)), hash_(selector->hash()) {}

template <class Key, class Answer> Extension_Memo<Key, Answer>::Extension_Memo() : table(8) {
  table.max_load_factor(1.0f);
}

template <class Key, class Answer>
bool Extension_Memo<Key, Answer>::find(const Entry& key, Answer& answer) const {
  const auto kept = table.find(key);
  if (kept == table.end()) {
    return false;
  }
  answer = kept->second;
  return true;
}

template <class Key, class Answer>
void Extension_Memo<Key, Answer>::keep(Entry key, Answer answer) {
  table.emplace(std::move(key), std::move(answer));
}

template class Memo_Key<Selector_List>;
template class Memo_Key<Complex_Selector>;
template class Extension_Memo<Selector_List, SharedImpl<Selector_List>>;
template class Extension_Memo<Complex_Selector, Node>;

} // namespace Quor
