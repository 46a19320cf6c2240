// Superselector tests.
#include "extend/superselector.hpp"

#include <algorithm>
#include <array>
#include <forward_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "eval/parent_resolution.hpp"

namespace Quor {

namespace {

// The texts of simple selectors as a set: sorted, without repeats, once `sort` has run after
// the last insertion. The tests run in the extension engine's inner loops, so the texts are
// viewed where their selectors keep them, and the few of a usual compound stand in place
// without an allocation. A wrapped selector writes its text anew on every request, so that
// text alone is copied.
class Text_Set {
public:
  void insert(const Simple_Selector& member) {
    if (exact_cast<const Wrapped_Selector>(&member) != nullptr) {
      owned.emplace_front(member.text());
      insert(std::string_view(owned.front()));
    } else {
      insert(std::string_view(member.text()));
    }
  }
  void insert(std::string_view text) {
    if (more.empty() && count < few.size()) {
      few[count++] = text;
      return;
    }
    if (more.empty()) {
      more.assign(few.begin(), few.end());
    }
    more.push_back(text);
    ++count;
  }
  void sort() {
    if (count < 2) {
      return;
    }
    std::sort(begin(), end());
    count = static_cast<std::size_t>(std::unique(begin(), end()) - begin());
    if (!more.empty()) {
      more.resize(count);
    }
  }
  bool empty() const { return count == 0; }
  // Both sorted.
  bool operator!=(const Text_Set& other) const {
    return !std::equal(begin(), end(), other.begin(), other.end());
  }
  bool is_subset_of(const Text_Set& set) const {
    return std::includes(set.begin(), set.end(), begin(), end());
  }

private:
  std::string_view* begin() { return more.empty() ? few.data() : more.data(); }
  std::string_view* end() { return begin() + count; }
  const std::string_view* begin() const { return more.empty() ? few.data() : more.data(); }
  const std::string_view* end() const { return begin() + count; }

  // The texts while they are few; all of them move to `more` with the first that does not fit.
  std::array<std::string_view, 4> few;
  std::vector<std::string_view> more;
  std::size_t count = 0;
  // Holds its strings in place, so the views into them stay valid.
  std::forward_list<std::string> owned;
};

// The names of the pseudo-elements without their colons, so that "::before" and the CSS 2
// spelling ":before" count alike.
Text_Set pseudo_element_names(const Compound_Selector& compound) {
  Text_Set names;
  for (const SharedImpl<Simple_Selector>& member : compound.elements()) {
    if (member->names_pseudo_element()) {
      const std::string_view name = member->name();
      names.insert(name.substr(std::min(name.find_first_not_of(':'), name.size())));
    }
  }
  names.sort();
  return names;
}

Text_Set texts_after_first(const Compound_Selector& compound) {
  Text_Set texts;
  for (std::size_t i = 1; i < compound.length(); ++i) {
    texts.insert(*compound.at(i));
  }
  texts.sort();
  return texts;
}

bool is_matches(std::string_view name) {
  return name == ":matches" || name == ":-moz-any";
}

// The argument of a wrapped selector as the tests compare it: without leading "&" steps. A copy,
// so that the tested selector stays as it is.
SharedImpl<Selector_List> without_leading_parents(const Selector_List& list) {
  SharedImpl<Selector_List> copy(list.copy());
  drop_leading_parent_refs(*copy);
  return copy;
}

// Whether the wrapped member of the super compound is covered by a wrapped selector of the same
// name at the same position of the sub compound.
bool covers_at(const Wrapped_Selector& wrapped, const Compound_Selector& sub,
               std::size_t position) {
  if (position >= sub.length()) {
    return false;
  }
  const Wrapped_Selector* other = exact_cast<const Wrapped_Selector>(sub.at(position));
  return other != nullptr && other->name() == wrapped.name() && is_superselector(wrapped, *other);
}

// The texts that the super compound requires, or the answer when one of its wrapped members
// decides alone.
struct Required_Texts {
  Text_Set texts;
  std::optional<bool> answer;
};

Required_Texts required_texts(const Compound_Selector& super, const Compound_Selector& sub,
                              std::string_view wrapping) {
  Required_Texts required;
  for (std::size_t i = 0; i < super.length(); ++i) {
    const Simple_Selector& member = *super.at(i);
    const Wrapped_Selector* wrapped = exact_cast<const Wrapped_Selector>(&member);
    if (wrapped != nullptr) {
      const Node_Text& name = wrapped->name();
      if (name == ":not") {
        if (!wrapped->selector()) {
          throw std::runtime_error("wrapped not selector is not a list");
        }
        // What the negation excludes must not be all that the sub compound matches.
        if (is_superselector(*wrapped->selector(), sub, ":not")) {
          required.answer = false;
          return required;
        }
      } else if (is_matches(name) && wrapped->selector()) {
        // Inside a ":matches", only a ":matches" of the same spelling compares.
        if (!wrapping.empty()) {
          if (wrapping != name) {
            required.answer = false;
            return required;
          }
        } else if (is_superselector(*wrapped->selector(), sub, name)) {
          required.answer = true;
          return required;
        }
      }
      if (covers_at(*wrapped, sub, i)) {
        continue;
      }
    }
    required.texts.insert(member);
  }
  required.texts.sort();
  return required;
}

bool combinators_fit(Combinator_Kind super, Combinator_Kind sub) {
  if (super != DESCENDANT) {
    if (sub == DESCENDANT) {
      return false;
    }
    // "a ~ b" covers "a + b"; a child is no sibling.
    return super == GENERAL_SIBLING ? sub != CHILD : super == sub;
  }
  return sub == DESCENDANT || sub == CHILD;
}

} // namespace

bool is_superselector(const Compound_Selector& super, const Compound_Selector& sub,
                      std::string_view wrapping) {
  // A pseudo-element selects another element: the two must name the same ones.
  if (pseudo_element_names(super) != pseudo_element_names(sub)) {
    return false;
  }
  if (!super.empty() && !sub.empty()) {
    const Element_Selector* super_element = exact_cast<const Element_Selector>(super.at(0));
    const Element_Selector* sub_element = exact_cast<const Element_Selector>(sub.at(0));
    if (super_element != nullptr && sub_element != nullptr) {
      return super_element->text() == sub_element->text() &&
             texts_after_first(super).is_subset_of(texts_after_first(sub));
    }
  }
  const Required_Texts required = required_texts(super, sub, wrapping);
  if (required.answer) {
    return *required.answer;
  }
  Text_Set offered;
  for (const SharedImpl<Simple_Selector>& member : sub.elements()) {
    const Wrapped_Selector* wrapped = exact_cast<const Wrapped_Selector>(member);
    if (wrapped != nullptr) {
      const Node_Text& name = wrapped->name();
      if (name == ":not" && wrapped->selector()) {
        // The super compound must not be all that the sub compound excludes.
        if (is_superselector(super, *without_leading_parents(*wrapped->selector()), ":not")) {
          return false;
        }
      } else if (is_matches(name)) {
        if (!wrapping.empty() && wrapping != name) {
          return false;
        }
        if (wrapped->selector()) {
          return is_superselector(super, *without_leading_parents(*wrapped->selector()), name);
        }
      }
    }
    offered.insert(*member);
  }
  offered.sort();
  return required.texts.empty() || required.texts.is_subset_of(offered);
}

bool is_superselector(const Compound_Selector& super, const Complex_Selector& sub,
                      std::string_view wrapping) {
  return sub.head() && is_superselector(super, *sub.head(), wrapping);
}

bool is_superselector(const Compound_Selector& super, const Selector_List& sub,
                      std::string_view wrapping) {
  return std::any_of(sub.elements().begin(), sub.elements().end(),
                     [&](const SharedImpl<Complex_Selector>& member) {
                       return is_superselector(super, *member, wrapping);
                     });
}

bool is_superselector(const Complex_Selector& super, const Compound_Selector& sub,
                      std::string_view wrapping) {
  const SharedImpl<Compound_Selector>& head = super.last()->head();
  return head && is_superselector(*head, sub, wrapping);
}

bool is_superselector(const Complex_Selector& super, const Complex_Selector& sub,
                      std::string_view wrapping) {
  // A trailing combinator leaves the subject open.
  if (super.last()->combinator() != DESCENDANT || sub.last()->combinator() != DESCENDANT) {
    return false;
  }
  const Complex_Selector* left = &super;
  const Complex_Selector* right = &sub;
  std::size_t left_length = super.length();
  std::size_t right_length = sub.length();
  // Each round matches the first step of the super chain to a step of the sub chain and goes on
  // with the two chains after them.
  while (true) {
    if (!left->head() || !right->head() || left_length > right_length) {
      return false;
    }
    if (left_length == 1) {
      const SharedImpl<Compound_Selector>& subject = right->last()->head();
      return subject && is_superselector(*left->head(), *subject, wrapping);
    }
    // A combinator other than descendant ties the next steps together: they must agree as well.
    if (left->combinator() != DESCENDANT && right->tail()) {
      const Complex_Selector& left_next = *left->tail();
      const Complex_Selector& right_next = *right->tail();
      if (left_next.combinator() != right_next.combinator() ||
          static_cast<bool>(left_next.head()) != static_cast<bool>(right_next.head())) {
        return false;
      }
      if (left_next.head() && !is_superselector(*left_next.head(), *right_next.head(), "")) {
        return false;
      }
    }
    const Complex_Selector* match = nullptr;
    std::size_t matched_steps = 0;
    for (const Complex_Selector* step = right; step->tail(); step = step->tail().ptr()) {
      ++matched_steps;
      if (step->head() && is_superselector(*left->head(), *step->head(), wrapping)) {
        match = step;
        break;
      }
    }
    if (match == nullptr || !combinators_fit(left->combinator(), match->combinator())) {
      return false;
    }
    left = left->tail().ptr();
    --left_length;
    right = match->tail().ptr();
    right_length -= matched_steps;
    wrapping = "";
  }
}

bool is_superselector(const Complex_Selector& super, const Selector_List& sub,
                      std::string_view wrapping) {
  return std::all_of(sub.elements().begin(), sub.elements().end(),
                     [&](const SharedImpl<Complex_Selector>& member) {
                       return is_superselector(super, *member, wrapping);
                     });
}

bool is_superselector(const Selector_List& super, const Compound_Selector& sub,
                      std::string_view wrapping) {
  return std::any_of(super.elements().begin(), super.elements().end(),
                     [&](const SharedImpl<Complex_Selector>& member) {
                       return is_superselector(*member, sub, wrapping);
                     });
}

bool is_superselector(const Selector_List& super, const Complex_Selector& sub,
                      std::string_view wrapping) {
  (void)wrapping;
  return std::any_of(super.elements().begin(), super.elements().end(),
                     [&](const SharedImpl<Complex_Selector>& member) {
                       return is_superselector(*member, sub, "");
                     });
}

bool is_superselector(const Selector_List& super, const Selector_List& sub,
                      std::string_view wrapping) {
  return std::all_of(sub.elements().begin(), sub.elements().end(),
                     [&](const SharedImpl<Complex_Selector>& member) {
                       return is_superselector(super, *member, wrapping);
                     });
}

bool is_superselector(const Wrapped_Selector& super, const Wrapped_Selector& sub) {
  // ":current" matches by time, which no structure tells.
  if (super.name() != sub.name() || super.name() == ":current") {
    return false;
  }
  if (!super.selector() || !sub.selector()) {
    throw std::runtime_error("is_superselector expected a Selector_List");
  }
  return is_superselector(*super.selector(), *sub.selector(), "");
}

} // namespace Quor
