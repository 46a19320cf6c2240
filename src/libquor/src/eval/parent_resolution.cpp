// The selector algorithms: unification of simple selectors into compounds, superselector tests,
// and parent-reference resolution.
#include "eval/parent_resolution.hpp"

#include <algorithm>
#include <array>
#include <forward_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "ast/exceptions.hpp"

namespace Quor {

namespace {

bool has_parent_ref(const SharedImpl<Compound_Selector>& head) {
  return head && head->contains_parent_ref();
}

template <class T> const T* exactly(const Simple_Selector& selector) {
  return exact_cast<const T>(&selector);
}

const Complex_Selector& last_step(const Complex_Selector& selector) {
  const Complex_Selector* step = &selector;
  while (step->tail()) {
    step = step->tail().ptr();
  }
  return *step;
}

// Unification.

// Attribute and pseudo selectors follow the type, class, id and placeholder selectors of a
// compound.
bool is_attribute_or_pseudo(const Simple_Selector& selector) {
  return exactly<Pseudo_Selector>(selector) != nullptr ||
         exactly<Wrapped_Selector>(selector) != nullptr ||
         exactly<Attribute_Selector>(selector) != nullptr;
}

// The position of the first attribute or pseudo selector; the length when there is none.
std::size_t first_attribute_or_pseudo(const Compound_Selector& compound) {
  const std::vector<SharedImpl<Simple_Selector>>& members = compound.elements();
  const auto found =
      std::find_if(members.begin(), members.end(), [](const SharedImpl<Simple_Selector>& member) {
        return is_attribute_or_pseudo(*member);
      });
  return static_cast<std::size_t>(found - members.begin());
}

// Puts the selector where it belongs, unless the compound already holds one of the same text.
void place(const SharedImpl<Simple_Selector>& simple, Compound_Selector& compound) {
  const std::string text = simple->text();
  for (const SharedImpl<Simple_Selector>& member : compound.elements()) {
    if (member->text() == text) {
      return;
    }
  }
  const std::size_t position = first_attribute_or_pseudo(compound);
  // A new attribute or pseudo selector goes last, except before a pseudo-element, which must
  // end the compound; everything else goes before the attribute and pseudo selectors.
  const bool before_pseudo =
      !is_attribute_or_pseudo(*simple) ||
      (compound.length() > 0 && compound.elements().back()->names_pseudo_element());
  if (position < compound.length() && before_pseudo) {
    compound.insert(position, simple);
  } else {
    compound.append(simple);
  }
}

// The element both match: the more specific namespace and a name for "*". A new selector, so
// that neither element changes.
SharedImpl<Simple_Selector> unify_elements(const Element_Selector& element,
                                           const Element_Selector& other) {
  const bool keeps_namespace = (element.has_namespace() && element.namespace_name() != "*") ||
                               (other.has_namespace() && other.namespace_name() == "*");
  SharedImpl<Simple_Selector> merged(keeps_namespace ? element.copy() : other.copy());
  merged->set_name(element.name() == "*" ? other.name() : element.name());
  merged->span = element.span;
  return merged;
}

bool is_class_or_id(const Simple_Selector& selector) {
  return exactly<Class_Selector>(selector) != nullptr || exactly<Id_Selector>(selector) != nullptr;
}

// The element rule: a compound names at most one element, and it comes first.
bool place_element(const SharedImpl<Simple_Selector>& simple, const Element_Selector& element,
                   Compound_Selector& compound) {
  if (compound.empty()) {
    compound.append(simple);
    return true;
  }
  const Simple_Selector& first = *compound.at(0);
  const Element_Selector* first_element = exactly<Element_Selector>(first);
  if (element.name() == "*") {
    if (first_element != nullptr) {
      compound.at(0) = unify_elements(element, *first_element);
    } else if (is_class_or_id(first) && element.has_namespace() &&
               element.namespace_name() != "*" && !first.has_namespace()) {
      // "ns|*" still restricts a class or id to its namespace; any other "*" adds nothing.
      compound.insert(0, simple);
    }
    return true;
  }
  if (first_element == nullptr) {
    compound.insert(0, simple);
    return true;
  }
  if (first_element->name() != "*" && first_element->namespace_name() != "*" &&
      first_element->name() != element.name()) {
    return false;
  }
  compound.at(0) = unify_elements(element, *first_element);
  return true;
}

// Whether the compound holds a member of class T that `differs` tells apart from the selector.
template <class T, class Differs>
bool holds_other(const Compound_Selector& compound, const Differs& differs) {
  return std::any_of(compound.elements().begin(), compound.elements().end(),
                     [&differs](const SharedImpl<Simple_Selector>& member) {
                       const T* same_class = exactly<T>(*member);
                       return same_class != nullptr && differs(*same_class);
                     });
}

// Merges the selector into a compound of the caller's own; false when no element can match
// both.
bool merge(const SharedImpl<Simple_Selector>& simple, Compound_Selector& compound) {
  const Simple_Selector& selector = *simple;
  if (const Element_Selector* element = exactly<Element_Selector>(selector)) {
    return place_element(simple, *element, compound);
  }
  if (exactly<Class_Selector>(selector) != nullptr) {
    compound.break_after = selector.break_after;
  } else if (exactly<Id_Selector>(selector) != nullptr) {
    // An element has one id.
    if (holds_other<Id_Selector>(compound, [&selector](const Id_Selector& id) {
          return id.name() != selector.name();
        })) {
      return false;
    }
    compound.break_after = selector.break_after;
  } else if (exactly<Pseudo_Selector>(selector) != nullptr && selector.names_pseudo_element()) {
    // A compound names at most one pseudo-element.
    if (holds_other<Pseudo_Selector>(compound, [&selector](const Pseudo_Selector& pseudo) {
          return pseudo.names_pseudo_element() && pseudo.name() != selector.name();
        })) {
      return false;
    }
  }
  place(simple, compound);
  return true;
}

// Superselector tests.

// The texts of simple selectors as a set: sorted, without repeats, once `sort` has run after
// the last insertion. The tests run in the extension engine's inner loops, so the texts are
// viewed where their selectors keep them, and the few of a usual compound stand in place
// without an allocation. A wrapped selector writes its text anew on every request, so that
// text alone is copied.
class Text_Set {
public:
  void insert(const Simple_Selector& member) {
    if (exactly<Wrapped_Selector>(member) != nullptr) {
      owned.push_front(member.text());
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
  const Wrapped_Selector* other = exactly<Wrapped_Selector>(*sub.at(position));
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
    const Wrapped_Selector* wrapped = exactly<Wrapped_Selector>(member);
    if (wrapped != nullptr) {
      const std::string& name = wrapped->name();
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

// Parent-reference resolution.

SharedImpl<Selector_List> list_of(const SharedImpl<Complex_Selector>& member) {
  SharedImpl<Selector_List> list(new Selector_List(member->span, 1));
  list->append(member);
  return list;
}

// Below a null innermost entry (inside an interpolated selector), a written "&" refers to the
// nearest rule.
SharedImpl<Selector_List> nearest_parent(const Selector_Stack& stack) {
  for (auto entry = stack.rbegin(); entry != stack.rend(); ++entry) {
    if (*entry) {
      return *entry;
    }
  }
  return SharedImpl<Selector_List>();
}

// A copy of the step with another head and tail.
SharedImpl<Complex_Selector> step_with(const Complex_Selector& step,
                                       SharedImpl<Compound_Selector> head,
                                       SharedImpl<Complex_Selector> tail) {
  SharedImpl<Complex_Selector> copy(step.copy());
  copy->set_head(std::move(head));
  copy->set_tail(std::move(tail));
  return copy;
}

// The head without the "&" it begins with, as a new compound.
SharedImpl<Compound_Selector> without_parent(const Compound_Selector& head) {
  SharedImpl<Compound_Selector> rest(head.copy());
  rest->erase(0);
  return rest;
}

// A copy of the step with a copy of its head, sharing the head's simple selectors and the tail.
SharedImpl<Complex_Selector> step_copy(const Complex_Selector& step) {
  SharedImpl<Complex_Selector> copy(step.copy());
  if (copy->head()) {
    copy->set_head(SharedImpl<Compound_Selector>(copy->head()->copy()));
  }
  return copy;
}

// The chain as steps and heads of its own, which resolution and the stages after it change in
// place; the simple selectors, which nothing changes there, stay shared.
SharedImpl<Complex_Selector> chain_copy(const Complex_Selector& chain) {
  SharedImpl<Complex_Selector> first = step_copy(chain);
  for (Complex_Selector* step = first.ptr(); step->tail(); step = step->tail().ptr()) {
    step->set_tail(step_copy(*step->tail()));
  }
  return first;
}

SharedImpl<Complex_Selector> chain_copy_or_none(const SharedImpl<Complex_Selector>& chain) {
  return chain ? chain_copy(*chain) : SharedImpl<Complex_Selector>();
}

// The resolutions of the steps after the one being resolved: null after the last step.
struct Tails {
  SharedImpl<Selector_List> list;
  // Whether the chains were made by this resolution and nothing else holds them, so that their
  // first use may take them as they are; otherwise every use takes a copy.
  bool owned = false;

  bool any() const { return list && !list->empty(); }
};

// Whether the last member of a parent's compound is a name that the text written right after
// "&" continues ("&-b" under ".a" gives ".a-b").
bool takes_suffix(const Simple_Selector& selector) {
  return exactly<Class_Selector>(selector) != nullptr ||
         exactly<Id_Selector>(selector) != nullptr ||
         exactly<Element_Selector>(selector) != nullptr ||
         exactly<Placeholder_Selector>(selector) != nullptr;
}

// Appends the selector's compound after "&" to the parent's last compound.
void join_heads(Compound_Selector& parent_head, const Compound_Selector& head) {
  // The parser reads the text right after "&" as an element.
  const Element_Selector* suffix = exactly<Element_Selector>(*head.at(0));
  if (suffix != nullptr && !parent_head.empty() && takes_suffix(*parent_head.elements().back())) {
    const Simple_Selector& last = *parent_head.elements().back();
    SharedImpl<Simple_Selector> joined(last.copy());
    joined->set_name(last.name() + suffix->name());
    joined->span = suffix->span;
    parent_head.at(parent_head.length() - 1) = joined;
    parent_head.span = head.span;
    for (std::size_t i = 1; i < head.length(); ++i) {
      parent_head.append(head.at(i));
    }
    return;
  }
  parent_head.concat(head.elements());
}

// Joins `rest`, the resolved selector from its "&" on with the "&" taken out of its head, to the
// end of `joined`, a copy of one parent selector that nothing else holds.
void replace_parent_step(Complex_Selector& joined, const Complex_Selector& rest,
                         Backtraces& traces) {
  if (rest.break_before) {
    joined.break_before = true;
  }
  if (rest.break_after) {
    joined.break_after = true;
  }
  Complex_Selector& end = *joined.last();
  // Two combinators can only meet where no compound stands between them.
  const bool both_combined = end.combinator() != DESCENDANT && rest.combinator() != DESCENDANT;
  if (rest.has_head_members()) {
    if (both_combined) {
      traces.push_back(Trace_Frame(joined.span));
      throw Exception::InvalidParent(joined, traces, rest);
    }
    if (end.head()) {
      join_heads(*end.head(), *rest.head());
    }
  }
  if (both_combined) {
    // "&" in "& > b" under "a >": a step without head keeps the second combinator.
    end.set_tail(new Complex_Selector(joined.span, rest.combinator(),
                                      SharedImpl<Compound_Selector>(), rest.tail(),
                                      rest.reference()));
    return;
  }
  // A parent that ends in a combinator keeps it: "& b" under "a >" gives "a > b".
  if (end.combinator() == DESCENDANT) {
    end.set_combinator(rest.combinator());
    end.set_reference(rest.reference());
  }
  end.set_tail(rest.tail());
}

// The step's selectors with its "&" replaced by each parent selector in turn.
SharedImpl<Selector_List> join_parents(const Complex_Selector& step, const Tails& tails,
                                       const Selector_List& parents, Backtraces& traces) {
  SharedImpl<Selector_List> answer(new Selector_List(step.span, parents.length()));
  auto join = [&](const SharedImpl<Complex_Selector>& parent,
                  const SharedImpl<Complex_Selector>& rest) {
    SharedImpl<Complex_Selector> joined = chain_copy(*parent);
    joined->span = step.span;
    replace_parent_step(*joined, *rest, traces);
    answer->append(joined);
  };
  if (tails.any()) {
    // Tail by tail, and the parents in their order within each.
    for (const SharedImpl<Complex_Selector>& tail : tails.list->elements()) {
      bool first_use = tails.owned;
      for (const SharedImpl<Complex_Selector>& parent : parents.elements()) {
        join(parent,
             step_with(step, without_parent(*step.head()), first_use ? tail : chain_copy(*tail)));
        first_use = false;
      }
    }
    return answer;
  }
  for (const SharedImpl<Complex_Selector>& parent : parents.elements()) {
    // Nothing follows the "&" that could complete a parent ending in a combinator.
    if (last_step(*parent).combinator() != DESCENDANT) {
      traces.push_back(Trace_Frame(step.span));
      throw Exception::InvalidParent(*parent, traces, step);
    }
    SharedImpl<Complex_Selector> rest =
        step_with(step, without_parent(*step.head()), chain_copy_or_none(step.tail()));
    // The parent's own line break stands; the one before the "&" is not added to it.
    rest->break_before = false;
    join(parent, rest);
  }
  return answer;
}

// The step's selectors without a parent to put in place of its "&": the "&" is dropped, and so
// is a step left empty.
SharedImpl<Selector_List> drop_parent(const Complex_Selector& step, const Tails& tails) {
  SharedImpl<Selector_List> answer(new Selector_List(step.span, 1));
  // Every tail given to `add` is this resolution's own.
  auto add = [&](SharedImpl<Complex_Selector> tail) {
    if (tail && step.combinator() == DESCENDANT && step.head()->is_lone_parent()) {
      // The whole step goes, and its line break passes to the first step kept, which may be
      // changed in place.
      SharedImpl<Complex_Selector> kept = skip_empty_steps(tail);
      if (kept) {
        kept->break_before = step.break_before;
      }
      answer->append(kept);
      return;
    }
    SharedImpl<Compound_Selector> head = without_parent(*step.head());
    if (head->empty()) {
      head = SharedImpl<Compound_Selector>();
    }
    answer->append(skip_empty_steps(step_with(step, head, std::move(tail))));
  };
  if (!tails.any()) {
    add(chain_copy_or_none(step.tail()));
    return answer;
  }
  for (const SharedImpl<Complex_Selector>& tail : tails.list->elements()) {
    add(tails.owned ? tail : chain_copy(*tail));
  }
  return answer;
}

// The head with the "&" inside its wrapped selectors resolved, as a new compound; the head itself
// when none of them holds one.
SharedImpl<Compound_Selector> resolve_wrapped(const SharedImpl<Compound_Selector>& head,
                                              const Selector_Stack& stack, Backtraces& traces,
                                              Implicit_Parent implicit) {
  SharedImpl<Compound_Selector> resolved = head;
  for (std::size_t i = 0; i < head->length(); ++i) {
    const Wrapped_Selector* wrapped = exactly<Wrapped_Selector>(*head->at(i));
    if (wrapped == nullptr || !wrapped->selector()) {
      continue;
    }
    SharedImpl<Selector_List> list =
        replace_parent_refs(wrapped->selector(), stack, traces, implicit);
    if (list == wrapped->selector()) {
      continue;
    }
    if (resolved == head) {
      resolved = head->copy();
    }
    SharedImpl<Wrapped_Selector> copy(wrapped->copy());
    copy->selector(list);
    resolved->at(i) = copy;
  }
  return resolved;
}

Tails with_tails_of(const SharedImpl<Complex_Selector>& step, const Tails& tails) {
  if (!tails.any()) {
    // The last step is copied here, so that the chains built on it are owned throughout.
    return Tails{list_of(step_copy(*step)), true};
  }
  return Tails{with_tails(step, tails.list), tails.owned};
}

// One step of a chain resolved, given the resolutions of the steps after it.
Tails resolve_step(const SharedImpl<Complex_Selector>& step, const Tails& tails,
                   const Selector_Stack& stack, Backtraces& traces, Implicit_Parent implicit) {
  const SharedImpl<Compound_Selector>& head = step->head();
  if (!step->has_head_members()) {
    return with_tails_of(step, tails);
  }
  SharedImpl<Selector_List> parents = stack.empty() ? SharedImpl<Selector_List>() : stack.back();
  const bool parent_first = head->begins_with_parent();
  // Only a written "&" looks past the innermost entry; the implicit one then has no parent.
  if (parent_first && !parents && head->contains_real_parent_ref()) {
    parents = nearest_parent(stack);
  }
  SharedImpl<Complex_Selector> resolved = step;
  if (parents) {
    SharedImpl<Compound_Selector> resolved_head = resolve_wrapped(head, stack, traces, implicit);
    if (resolved_head != head) {
      resolved = step_with(*step, resolved_head, step->tail());
    }
  }
  if (!parent_first) {
    return with_tails_of(resolved, tails);
  }
  if (parents && !parents->empty()) {
    return Tails{join_parents(*resolved, tails, *parents, traces), true};
  }
  return Tails{drop_parent(*resolved, tails), true};
}

} // namespace

SharedImpl<Compound_Selector> unify_into(const SharedImpl<Simple_Selector>& simple,
                                         const Compound_Selector& compound) {
  SharedImpl<Compound_Selector> working(compound.copy());
  if (!merge(simple, *working)) {
    return SharedImpl<Compound_Selector>();
  }
  return working;
}

SharedImpl<Compound_Selector> unify(const Compound_Selector& compound,
                                    const SharedImpl<Compound_Selector>& other) {
  if (compound.empty() || !other) {
    return other;
  }
  SharedImpl<Compound_Selector> working(other->copy());
  for (const SharedImpl<Simple_Selector>& member : compound.elements()) {
    if (!merge(member, *working)) {
      return SharedImpl<Compound_Selector>();
    }
  }
  return working;
}

bool is_superselector(const Compound_Selector& super, const Compound_Selector& sub,
                      std::string_view wrapping) {
  // A pseudo-element selects another element: the two must name the same ones.
  if (pseudo_element_names(super) != pseudo_element_names(sub)) {
    return false;
  }
  if (!super.empty() && !sub.empty()) {
    const Element_Selector* super_element = exactly<Element_Selector>(*super.at(0));
    const Element_Selector* sub_element = exactly<Element_Selector>(*sub.at(0));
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
    const Wrapped_Selector* wrapped = exactly<Wrapped_Selector>(*member);
    if (wrapped != nullptr) {
      const std::string& name = wrapped->name();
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
  const SharedImpl<Compound_Selector>& head = last_step(super).head();
  return head && is_superselector(*head, sub, wrapping);
}

bool is_superselector(const Complex_Selector& super, const Complex_Selector& sub,
                      std::string_view wrapping) {
  // A trailing combinator leaves the subject open.
  if (last_step(super).combinator() != DESCENDANT || last_step(sub).combinator() != DESCENDANT) {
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
      const SharedImpl<Compound_Selector>& subject = last_step(*right).head();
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

SharedImpl<Selector_List> replace_parent_refs(const SharedImpl<Complex_Selector>& selector,
                                              const Selector_Stack& stack, Backtraces& traces,
                                              Implicit_Parent implicit) {
  std::vector<SharedImpl<Complex_Selector>> steps;
  steps.reserve(selector->length());
  for (SharedImpl<Complex_Selector> step = selector; step; step = step->tail()) {
    steps.push_back(step);
  }
  const bool joins_all = implicit == Implicit_Parent::Yes;
  // From which steps on the chain holds a written "&": unless the implicit reference joins too,
  // the steps after the last one stay as they are.
  std::vector<bool> written_from;
  if (!joins_all) {
    written_from.assign(steps.size() + 1, false);
    for (std::size_t i = steps.size(); i-- > 0;) {
      const SharedImpl<Compound_Selector>& head = steps[i]->head();
      written_from[i] = written_from[i + 1] || (head && head->contains_real_parent_ref());
    }
    if (!written_from[0]) {
      return list_of(selector);
    }
  }
  // A step's selectors are made from those of the steps after it, so the chain is resolved from
  // its last step back, in a loop. When every step joins, the steps after the last one that holds
  // a parent reference of either kind resolve to themselves: they are taken as one copy.
  Tails tails;
  std::size_t unresolved = steps.size();
  if (joins_all) {
    while (unresolved > 0 && !has_parent_ref(steps[unresolved - 1]->head())) {
      --unresolved;
    }
    if (unresolved < steps.size()) {
      tails = Tails{list_of(chain_copy(*steps[unresolved])), true};
    }
  }
  for (std::size_t i = unresolved; i-- > 0;) {
    if (!joins_all && !written_from[i]) {
      tails = Tails{list_of(steps[i]), false};
    } else {
      tails = resolve_step(steps[i], tails, stack, traces, implicit);
    }
  }
  return tails.list;
}

SharedImpl<Selector_List> replace_parent_refs(const SharedImpl<Selector_List>& list,
                                              const Selector_Stack& stack, Backtraces& traces,
                                              Implicit_Parent implicit) {
  if (!list->contains_parent_ref()) {
    return list;
  }
  SharedImpl<Selector_List> resolved(new Selector_List(list->span, list->length()));
  for (const SharedImpl<Complex_Selector>& member : list->elements()) {
    resolved->concat(replace_parent_refs(member, stack, traces, implicit)->elements());
  }
  return resolved;
}

SharedImpl<Selector_List> with_tails(const SharedImpl<Complex_Selector>& selector,
                                     const SharedImpl<Selector_List>& tails) {
  if (!tails || tails->empty()) {
    return list_of(selector);
  }
  SharedImpl<Selector_List> result(new Selector_List(selector->span, tails->length()));
  for (const SharedImpl<Complex_Selector>& tail : tails->elements()) {
    SharedImpl<Complex_Selector> step = step_copy(*selector);
    step->set_tail(tail);
    result->append(step);
  }
  return result;
}

SharedImpl<Complex_Selector> skip_empty_steps(const SharedImpl<Complex_Selector>& selector) {
  for (const Complex_Selector* step = selector.ptr(); step != nullptr; step = step->tail().ptr()) {
    const bool empty = step->combinator() == DESCENDANT &&
                       (!step->has_head_members() || step->head()->is_lone_parent());
    if (empty) {
      continue;
    }
    if (step == selector.ptr()) {
      return selector;
    }
    // The line break before the dropped steps passes to the first one kept.
    SharedImpl<Complex_Selector> kept(step->copy());
    kept->break_before = selector->break_before;
    return kept;
  }
  return SharedImpl<Complex_Selector>();
}

void drop_leading_parent_refs(Selector_List& list) {
  for (std::size_t i = 0; i < list.length(); ++i) {
    SharedImpl<Complex_Selector>& member = list.at(i);
    const SharedImpl<Compound_Selector>& head = member->head();
    if (!head || !head->is_lone_parent()) {
      continue;
    }
    if (member->combinator() != DESCENDANT) {
      member = step_with(*member, without_parent(*head), member->tail());
    } else if (member->tail()) {
      SharedImpl<Complex_Selector> tail(member->tail()->copy());
      tail->break_before = tail->break_before || member->break_before;
      member = tail;
    }
  }
}

} // namespace Quor
