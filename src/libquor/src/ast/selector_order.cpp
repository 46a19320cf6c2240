// Order and equality of selectors: namespaces, simple selectors per class, compounds, complex
// selectors and lists, and the entry points that compare selectors of any two classes.
//
// The orders key sorts, sets and maps, so each is a strict weak ordering: an order decides
// first by what the language's rules compare, and where those leave two selectors tied while a
// third tells them apart, by something further (the class of a simple selector, the length of a
// list). Equality of compounds and lists ignores the order of their members; the orders that
// must agree with that equality (heads inside a chain, lists) compare the members as sorted
// sequences, so that selectors differing only in the order of their members never order apart.
#include "ast/ast_selectors.hpp"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace Quor {

namespace {

[[noreturn]] void raise_invalid_comparison() {
  throw std::runtime_error("invalid selector base classes to compare");
}

int three_way(bool less, bool greater) {
  return less ? -1 : (greater ? 1 : 0);
}

// Byte-wise, as unsigned bytes; a proper prefix is less.
int compare_texts(std::string_view a, std::string_view b) {
  const int order = a.compare(b);
  return three_way(order<0, order> 0);
}

// Pseudo arguments and attribute values: an absent one first, then by their text forms.
int compare_strings(const SharedImpl<String>& a, const SharedImpl<String>& b) {
  if (!a || !b) {
    return three_way(!a && b, a && !b);
  }
  // The order of `String::operator<`, with each text written once.
  return compare_texts(a->to_text(), b->to_text());
}

// Absent on both sides, or present on both and equal.
bool strings_agree(const SharedImpl<String>& a, const SharedImpl<String>& b) {
  if (!a || !b) {
    return !a && !b;
  }
  return *a == *b;
}

template <class T> using Member_Pointers = std::vector<const T*>;

template <class T> Member_Pointers<T> members_of(const Node_Vector<T>& members) {
  Member_Pointers<T> pointers;
  pointers.reserve(members.size());
  for (const SharedImpl<T>& member : members) {
    pointers.push_back(member.ptr());
  }
  return pointers;
}

// The members in order; a stable sort, so that members that tie keep their order and the same
// members sort alike whatever order they came in.
Member_Pointers<Simple_Selector> sorted_members(const Compound_Selector& compound) {
  Member_Pointers<Simple_Selector> members = members_of(compound.elements());
  std::stable_sort(members.begin(), members.end(),
                   [](const Simple_Selector* a, const Simple_Selector* b) { return *a < *b; });
  return members;
}

template <class T, class Compare>
int compare_sequences(const Member_Pointers<T>& a, const Member_Pointers<T>& b, Compare compare) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (const int order = compare(*a[i], *b[i])) {
      return order;
    }
  }
  return three_way(a.size() < b.size(), a.size() > b.size());
}

// Compounds as the sets of their members, as their equality sees them.
int compare_member_sets(const Compound_Selector& a, const Compound_Selector& b) {
  return compare_sequences(sorted_members(a), sorted_members(b), Simple_Selector::compare);
}

// A step with a head orders before one without; a head without members counts as none.
int compare_heads(const Complex_Selector& a, const Complex_Selector& b) {
  const bool a_present = a.has_head_members();
  const bool b_present = b.has_head_members();
  if (!a_present || !b_present) {
    return three_way(a_present && !b_present, !a_present && b_present);
  }
  if (a.head().ptr() == b.head().ptr()) {
    return 0;
  }
  return compare_member_sets(*a.head(), *b.head());
}

int compare_chains(const Complex_Selector& a, const Complex_Selector& b) {
  const Complex_Selector* step_a = &a;
  const Complex_Selector* step_b = &b;
  while (step_a != nullptr && step_b != nullptr) {
    if (const int order = compare_heads(*step_a, *step_b)) {
      return order;
    }
    if (step_a->combinator() != step_b->combinator()) {
      return three_way(step_a->combinator() < step_b->combinator(),
                       step_a->combinator() > step_b->combinator());
    }
    step_a = step_a->tail().ptr();
    step_b = step_b->tail().ptr();
  }
  // A chain that ends first is a proper prefix of the other.
  return three_way(step_a == nullptr && step_b != nullptr, step_a != nullptr && step_b == nullptr);
}

Member_Pointers<Complex_Selector> sorted_members(const Selector_List& list) {
  Member_Pointers<Complex_Selector> members = members_of(list.elements());
  std::stable_sort(members.begin(), members.end(),
                   [](const Complex_Selector* a, const Complex_Selector* b) {
                     return compare_chains(*a, *b) < 0;
                   });
  return members;
}

int compare_lists(const Selector_List& a, const Selector_List& b) {
  return compare_sequences(sorted_members(a), sorted_members(b), compare_chains);
}

// Both lists absent, or both present and equal.
bool lists_agree(const SharedImpl<Selector_List>& a, const SharedImpl<Selector_List>& b) {
  if (!a || !b) {
    return !a && !b;
  }
  return a->equals(*b);
}

// The heads of two steps agree when both are absent, when one is absent and the other has no
// members, or when both are equal.
bool heads_agree(const Complex_Selector& a, const Complex_Selector& b) {
  if (!a.head() || !b.head()) {
    return !a.has_head_members() && !b.has_head_members();
  }
  return a.head()->equals(*b.head());
}

} // namespace

// Simple selectors.

bool Simple_Selector::namespace_matches(const Simple_Selector& a, const Simple_Selector& b) {
  if (a.has_namespace() != b.has_namespace()) {
    const Simple_Selector& written = a.has_namespace() ? a : b;
    if (!written.namespace_->empty()) {
      return false;
    }
  }
  return a.namespace_name() == b.namespace_name();
}

int Simple_Selector::compare(const Simple_Selector& a, const Simple_Selector& b) {
  // Two namespaces match exactly when their texts are equal (a selector written without "|"
  // has the empty namespace), so comparing the texts orders by namespace first.
  if (const int namespaces = compare_texts(a.namespace_name(), b.namespace_name())) {
    return namespaces;
  }
  if (const int names = compare_texts(a.name_, b.name_)) {
    return names;
  }
  // An element and an attribute named alike, or a pseudo and a wrapped selector, would tie
  // while other selectors of their classes order between them.
  if (a.class_rank() != b.class_rank()) {
    return three_way(a.class_rank() < b.class_rank(), a.class_rank() > b.class_rank());
  }
  return a.compare_own_fields(b);
}

bool operator<(const Simple_Selector& a, const Simple_Selector& b) {
  return Simple_Selector::compare(a, b) < 0;
}

bool Simple_Selector::equals_simple(const Simple_Selector& other) const {
  return name_ == other.name_ && namespace_matches(*this, other);
}

bool Simple_Selector::less_than_selector(const Selector* other) const {
  if (other == nullptr) {
    return false;
  }
  if (const Simple_Selector* simple = subclass_cast<const Simple_Selector>(other)) {
    return *this < *simple;
  }
  return true;
}

bool Simple_Selector::equals_selector(const Selector* other) const {
  const Simple_Selector* simple = subclass_cast<const Simple_Selector>(other);
  return simple != nullptr && equals_simple(*simple);
}

bool Element_Selector::equals_simple(const Simple_Selector& other) const {
  return exact_cast<const Element_Selector>(&other) != nullptr &&
         Simple_Selector::equals_simple(other);
}

bool Attribute_Selector::equals_simple(const Simple_Selector& other) const {
  if (exact_cast<const Attribute_Selector>(&other) == nullptr) {
    return false;
  }
  const Attribute_Selector& attribute = static_cast<const Attribute_Selector&>(other);
  return Simple_Selector::equals_simple(other) && matcher_ == attribute.matcher_ &&
         strings_agree(value_, attribute.value_);
}

int Attribute_Selector::compare_own_fields(const Simple_Selector& other) const {
  const Attribute_Selector& attribute = static_cast<const Attribute_Selector&>(other);
  if (const int matchers = compare_texts(matcher_, attribute.matcher_)) {
    return matchers;
  }
  return compare_strings(value_, attribute.value_);
}

bool Pseudo_Selector::equals_simple(const Simple_Selector& other) const {
  if (exact_cast<const Pseudo_Selector>(&other) == nullptr) {
    return Simple_Selector::equals_simple(other);
  }
  const Pseudo_Selector& pseudo = static_cast<const Pseudo_Selector&>(other);
  return Simple_Selector::equals_simple(other) && strings_agree(argument_, pseudo.argument_);
}

int Pseudo_Selector::compare_own_fields(const Simple_Selector& other) const {
  return compare_strings(argument_, static_cast<const Pseudo_Selector&>(other).argument_);
}

bool Wrapped_Selector::equals_simple(const Simple_Selector& other) const {
  if (exact_cast<const Wrapped_Selector>(&other) == nullptr) {
    return Simple_Selector::equals_simple(other);
  }
  const Wrapped_Selector& wrapped = static_cast<const Wrapped_Selector&>(other);
  return Simple_Selector::equals_simple(other) && lists_agree(selector_, wrapped.selector_);
}

int Wrapped_Selector::compare_own_fields(const Simple_Selector& other) const {
  const SharedImpl<Selector_List>& list = static_cast<const Wrapped_Selector&>(other).selector_;
  if (!selector_ || !list) {
    return three_way(!selector_ && list, selector_ && !list);
  }
  return compare_lists(*selector_, *list);
}

// Compound selectors.

bool Compound_Selector::less_than(const Compound_Selector& other) const {
  return compare_sequences(members_of(elements_), members_of(other.elements_),
                           Simple_Selector::compare) < 0;
}

bool Compound_Selector::equals(const Compound_Selector& other) const {
  if (length() != other.length()) {
    return false;
  }
  // The extension engine compares shared and one-member compounds in its lookups: neither
  // needs the sorted copies.
  if (this == &other) {
    return true;
  }
  if (length() == 1) {
    return at(0)->equals_simple(*other.at(0));
  }
  const Member_Pointers<Simple_Selector> mine = sorted_members(*this);
  const Member_Pointers<Simple_Selector> theirs = sorted_members(other);
  for (std::size_t i = 0; i < mine.size(); ++i) {
    if (!mine[i]->equals_simple(*theirs[i])) {
      return false;
    }
  }
  return true;
}

bool Compound_Selector::less_than_selector(const Selector* other) const {
  if (other == nullptr) {
    raise_invalid_comparison();
  }
  if (const Compound_Selector* compound = exact_cast<const Compound_Selector>(other)) {
    return less_than(*compound);
  }
  return subclass_cast<const Simple_Selector>(other) == nullptr;
}

bool Compound_Selector::equals_selector(const Selector* other) const {
  if (other == nullptr) {
    raise_invalid_comparison();
  }
  const Compound_Selector* compound = exact_cast<const Compound_Selector>(other);
  return compound != nullptr && equals(*compound);
}

// Complex selectors.

bool Complex_Selector_Order::operator()(const SharedImpl<Complex_Selector>& a,
                                        const SharedImpl<Complex_Selector>& b) const {
  return a->less_than(*b);
}

bool Complex_Selector::less_than(const Complex_Selector& other) const {
  return compare_chains(*this, other) < 0;
}

bool Complex_Selector::equals(const Complex_Selector& other) const {
  const Complex_Selector* mine = this;
  const Complex_Selector* theirs = &other;
  while (mine != nullptr && theirs != nullptr) {
    if (!heads_agree(*mine, *theirs) || mine->combinator_ != theirs->combinator_) {
      return false;
    }
    mine = mine->tail_.ptr();
    theirs = theirs->tail_.ptr();
  }
  return mine == nullptr && theirs == nullptr;
}

bool Complex_Selector::less_than_selector(const Selector* other) const {
  if (other == nullptr) {
    raise_invalid_comparison();
  }
  if (const Complex_Selector* complex = exact_cast<const Complex_Selector>(other)) {
    return less_than(*complex);
  }
  return exact_cast<const Selector_List>(other) != nullptr;
}

bool Complex_Selector::equals_selector(const Selector* other) const {
  if (other == nullptr) {
    raise_invalid_comparison();
  }
  const Complex_Selector* complex = exact_cast<const Complex_Selector>(other);
  return complex != nullptr && equals(*complex);
}

// Selector lists.

bool Selector_List::less_than(const Selector_List& other) const {
  return compare_lists(*this, other) < 0;
}

bool Selector_List::equals(const Selector_List& other) const {
  if (length() != other.length()) {
    return false;
  }
  const Member_Pointers<Complex_Selector> mine = sorted_members(*this);
  const Member_Pointers<Complex_Selector> theirs = sorted_members(other);
  for (std::size_t i = 0; i < mine.size(); ++i) {
    if (!mine[i]->equals(*theirs[i])) {
      return false;
    }
  }
  return true;
}

bool Selector_List::less_than_selector(const Selector* other) const {
  const Selector_List* list = exact_cast<const Selector_List>(other);
  return list != nullptr && less_than(*list);
}

bool Selector_List::equals_selector(const Selector* other) const {
  const Selector_List* list = exact_cast<const Selector_List>(other);
  return list != nullptr && equals(*list);
}

bool Selector_List::operator==(const Expression& other) const {
  // A value list never equals a selector list, whatever it holds.
  const Selector* selector = subclass_cast<const Selector>(&other);
  return selector != nullptr && equals_selector(selector);
}

// Selector schemas.

bool Selector_Schema::less_than_selector(const Selector* other) const {
  if (other == nullptr) {
    raise_invalid_comparison();
  }
  return false;
}

bool Selector_Schema::equals_selector(const Selector* other) const {
  if (other == nullptr) {
    raise_invalid_comparison();
  }
  return false;
}

} // namespace Quor
