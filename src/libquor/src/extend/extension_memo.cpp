// The memos of the "@extend" engine: keys compared as written, and answers handed over to the
// selector that asks.
#include "extend/extension_memo.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "eval/parent_resolution.hpp"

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
  return a->node_kind == b->node_kind && a->to_text() == b->to_text();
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
  return a.node_kind == b.node_kind && same_breaks(a, b) && a.name() == b.name() &&
         a.has_namespace() == b.has_namespace() && a.namespace_name() == b.namespace_name() &&
         same_own_fields(a, b);
}

bool written_alike(const Compound_Selector& a, const Compound_Selector& b) {
  // Under other media queries the same requests may not apply, or raise the media error.
  if (a.length() != b.length() || !same_breaks(a, b) || a.enclosing_media != b.enclosing_media) {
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

// The parts of the selector an answer was made for, each paired with the part at the same
// place of the asking selector, which is written alike: the simple selectors of the heads and,
// for a list, the members. Only pairs of two different parts are kept.
class Places {
public:
  Places(const Selector_List& made_for, const Selector_List& asking) {
    for (std::size_t i = 0; i < made_for.length(); ++i) {
      pair(made_for.at(i).ptr(), asking.at(i).ptr());
      pair_heads(*made_for.at(i), *asking.at(i));
    }
    finish();
  }

  Places(const Complex_Selector& made_for, const Complex_Selector& asking) {
    pair_heads(made_for, asking);
    finish();
  }

  // Whether the asking selector holds the very parts of the other.
  bool same_parts() const { return count == 0; }

  // The asking selector's part in place of `part`, or null when `part` is none of the paired.
  template <class T> T* own(const T* part) const {
    const Pair* const begin = pairs();
    const Pair* const end = begin + count;
    const Pair* found = end;
    if (count <= few_count) {
      found = std::find_if(begin, end, [&](const Pair& entry) { return entry.first == part; });
    } else {
      found = std::lower_bound(begin, end, part, [](const Pair& entry, const Selector* wanted) {
        return entry.first < wanted;
      });
    }
    if (found == end || found->first != part) {
      return nullptr;
    }
    return static_cast<T*>(found->second);
  }

private:
  using Pair = std::pair<const Selector*, Selector*>;
  // Most keys hold a few simple selectors: their pairs stay off the heap and are searched in
  // order; longer keys are sorted for a binary search.
  static constexpr std::size_t few_count = 8;

  void pair(const Selector* made_for, Selector* asking) {
    if (made_for == asking) {
      return;
    }
    if (count < few_count) {
      few[count] = Pair(made_for, asking);
    } else {
      if (count == few_count) {
        many.assign(few, few + few_count);
      }
      many.emplace_back(made_for, asking);
    }
    ++count;
  }

  void pair_heads(const Complex_Selector& made_for, const Complex_Selector& asking) {
    const Complex_Selector* step = &made_for;
    const Complex_Selector* other = &asking;
    for (; step != nullptr; step = step->tail().ptr(), other = other->tail().ptr()) {
      if (!step->head()) {
        continue;
      }
      for (std::size_t i = 0; i < step->head()->length(); ++i) {
        pair(step->head()->at(i).ptr(), other->head()->at(i).ptr());
      }
    }
  }

  void finish() {
    if (count > few_count) {
      std::sort(many.begin(), many.end());
    }
  }

  const Pair* pairs() const { return count <= few_count ? few : many.data(); }

  std::size_t count = 0;
  Pair few[few_count];
  std::vector<Pair> many;
};

SharedImpl<Compound_Selector> handed_over(const SharedImpl<Compound_Selector>& head,
                                          const Places& places) {
  if (!head) {
    return head;
  }
  SharedImpl<Compound_Selector> copy;
  for (std::size_t i = 0; i < head->length(); ++i) {
    Simple_Selector* own = places.own(head->at(i).ptr());
    if (own == nullptr) {
      continue;
    }
    if (!copy) {
      copy = head->copy();
      // The sources decide which results are redundant once the answer is woven further.
      copy->sources = head->sources;
    }
    copy->at(i) = own;
  }
  return copy ? copy : head;
}

SharedImpl<Complex_Selector> handed_over(const SharedImpl<Complex_Selector>& chain,
                                         const Places& places) {
  if (Complex_Selector* own = places.own(chain.ptr())) {
    return own;
  }
  // New steps from the first one whose head changes; `target` is the new step in the place of
  // `step`.
  SharedImpl<Complex_Selector> copy;
  Complex_Selector* target = nullptr;
  for (const Complex_Selector* step = chain.ptr(); step != nullptr; step = step->tail().ptr()) {
    SharedImpl<Compound_Selector> head = handed_over(step->head(), places);
    if (!copy && head != step->head()) {
      copy = own_steps(*chain);
      target = copy.ptr();
      for (const Complex_Selector* before = chain.ptr(); before != step;
           before = before->tail().ptr()) {
        target = target->tail().ptr();
      }
    }
    if (target != nullptr) {
      target->set_head(std::move(head));
      target = target->tail().ptr();
    }
  }
  return copy ? copy : chain;
}

bool same_object(const Node& a, const Node& b) {
  return a.selector() == b.selector() && a.collection() == b.collection();
}

// New sequences only where something was handed over; the others stay shared.
Node handed_over(const Node& node, const Places& places) {
  if (node.is_selector()) {
    SharedImpl<Complex_Selector> step = handed_over(node.selector(), places);
    if (step == node.selector()) {
      return node;
    }
    Node result(Node::KIND_SELECTOR, DESCENDANT, step, SharedImpl<Node_Sequence>());
    result.line_feed = node.line_feed;
    return result;
  }
  if (!node.is_collection()) {
    return node;
  }
  const Node::Collection& children = *node.collection();
  for (std::size_t i = 0; i < children.size(); ++i) {
    Node child = handed_over(children[i], places);
    if (same_object(child, children[i])) {
      continue;
    }
    Node result = Node::make_collection();
    result.line_feed = node.line_feed;
    Node::Collection& own = *result.collection();
    own.reserve(children.size());
    own.insert(own.end(), children.begin(), children.begin() + static_cast<std::ptrdiff_t>(i));
    own.push_back(std::move(child));
    for (++i; i < children.size(); ++i) {
      own.push_back(handed_over(children[i], places));
    }
    return result;
  }
  return node;
}

List_Answer answer_for(const List_Answer& answer, const Selector_List& made_for,
                       const SharedImpl<Selector_List>& asking) {
  const Places places(made_for, *asking);
  // The asking list's position, which the rule's source-map segment starts from.
  List_Answer result{new Selector_List(asking->span, answer.list->length()), answer.extended};
  for (const SharedImpl<Complex_Selector>& member : answer.list->elements()) {
    result.list->append(places.same_parts() ? member : handed_over(member, places));
  }
  return result;
}

Node answer_for(const Node& answer, const Complex_Selector& made_for,
                const SharedImpl<Complex_Selector>& asking) {
  const Places places(made_for, *asking);
  return places.same_parts() ? answer : handed_over(answer, places);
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
  answer = answer_for(kept->second, *kept->first.selector(), key.selector());
  return true;
}

template <class Key, class Answer>
void Extension_Memo<Key, Answer>::keep(Entry key, Answer answer) {
  table.emplace(std::move(key), std::move(answer));
}

template class Memo_Key<Selector_List>;
template class Memo_Key<Complex_Selector>;
template class Extension_Memo<Selector_List, List_Answer>;
template class Extension_Memo<Complex_Selector, Node>;

} // namespace Quor
