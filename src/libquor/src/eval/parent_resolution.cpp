// Parent-reference resolution.
#include "eval/parent_resolution.hpp"

#include <algorithm>
#include <utility>

#include "ast/exceptions.hpp"
#include "base/scratch.hpp"

namespace Quor {

namespace {

bool has_parent_ref(const SharedImpl<Compound_Selector>& head) {
  return head && head->contains_parent_ref();
}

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
  return exact_cast<const Class_Selector>(&selector) != nullptr ||
         exact_cast<const Id_Selector>(&selector) != nullptr ||
         exact_cast<const Element_Selector>(&selector) != nullptr ||
         exact_cast<const Placeholder_Selector>(&selector) != nullptr;
}

// Appends the selector's compound after "&" to the parent's last compound.
void join_heads(Compound_Selector& parent_head, const Compound_Selector& head) {
  // The parser reads the text right after "&" as an element.
  const Element_Selector* suffix = exact_cast<const Element_Selector>(head.at(0));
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
      // The joined chain shares its compounds with the parent's; the one it changes is its own.
      end.set_head(SharedImpl<Compound_Selector>(end.head()->copy()));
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
    // New steps, since the last one takes the rest of the selector, but the parent's compounds:
    // a deep rule would otherwise copy every compound of every rule around it.
    SharedImpl<Complex_Selector> joined = own_steps(*parent);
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
    if (parent->last()->combinator() != DESCENDANT) {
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
    const Wrapped_Selector* wrapped = exact_cast<const Wrapped_Selector>(head->at(i));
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

SharedImpl<Selector_List> replace_parent_refs(const SharedImpl<Complex_Selector>& selector,
                                              const Selector_Stack& stack, Backtraces& traces,
                                              Implicit_Parent implicit) {
  // Every rule's selector passes here, and most have no more than a few steps.
  const std::size_t step_count = selector->length();
  Scratch<SharedImpl<Complex_Selector>, 4> room(step_count);
  SharedImpl<Complex_Selector>* const steps = room.data();
  SharedImpl<Complex_Selector> step = selector;
  for (std::size_t i = 0; i < step_count; ++i, step = step->tail()) {
    steps[i] = step;
  }
  const bool joins_all = implicit == Implicit_Parent::Yes;
  // From which steps on the chain holds a written "&": unless the implicit reference joins too,
  // the steps after the last one stay as they are.
  std::vector<bool> written_from;
  if (!joins_all) {
    written_from.assign(step_count + 1, false);
    for (std::size_t i = step_count; i-- > 0;) {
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
  std::size_t unresolved = step_count;
  if (joins_all) {
    while (unresolved > 0 && !has_parent_ref(steps[unresolved - 1]->head())) {
      --unresolved;
    }
    if (unresolved < step_count) {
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

SharedImpl<Complex_Selector> own_steps(const Complex_Selector& selector) {
  SharedImpl<Complex_Selector> first(selector.copy());
  for (Complex_Selector* step = first.ptr(); step->tail(); step = step->tail().ptr()) {
    step->set_tail(SharedImpl<Complex_Selector>(step->tail()->copy()));
  }
  return first;
}

namespace {

// Whether evaluation gives back every member of the compound as it is: no "&" and no selector
// arguments.
bool evaluates_to_itself(const Compound_Selector& compound) {
  return std::none_of(compound.elements().begin(), compound.elements().end(),
                      [](const SharedImpl<Simple_Selector>& member) {
                        return exact_cast<Parent_Selector>(member.ptr()) != nullptr ||
                               exact_cast<Wrapped_Selector>(member.ptr()) != nullptr;
                      });
}

} // namespace

bool is_plain_nested(const Selector_List& parsed) {
  if (parsed.schema() || parsed.length() != 1) {
    return false;
  }
  const Complex_Selector& member = *parsed.at(0);
  const Compound_Selector* head = member.head().ptr();
  if (head == nullptr || !head->is_lone_parent() ||
      static_cast<const Parent_Selector&>(*head->at(0)).is_written || !member.tail()) {
    return false;
  }
  for (const Complex_Selector* step = member.tail().ptr(); step != nullptr;
       step = step->tail().ptr()) {
    if (!step->has_head_members() || !evaluates_to_itself(*step->head()) ||
        (!step->tail() && step->combinator() != DESCENDANT)) {
      return false;
    }
  }
  return true;
}

bool takes_plain_nested(const Selector_List& parents) {
  return !parents.empty() &&
         std::all_of(parents.elements().begin(), parents.elements().end(),
                     [](const SharedImpl<Complex_Selector>& member) {
                       return !(member->head() && member->head()->is_lone_parent()) &&
                              member->last()->combinator() == DESCENDANT;
                     });
}

SharedImpl<Selector_List> join_plain_nested(const std::vector<const Selector_List*>& levels) {
  const Selector_List& last = *levels.back();
  const Complex_Selector& first = *levels.front()->at(0);
  SharedImpl<Complex_Selector> joined(first.copy());
  joined->span = last.at(0)->span;
  Complex_Selector* end = joined.ptr();
  for (const Selector_List* level : levels) {
    const Complex_Selector& parent_step = *level->at(0);
    // Each level's "&" joined in turn sets these flags on the first step and never clears them.
    joined->break_before = joined->break_before || parent_step.break_before;
    joined->break_after = joined->break_after || parent_step.break_after;
    if (level != levels.front()) {
      // The end of the steps so far links as a descendant, so it takes the combinator that
      // followed the level's "&".
      end->set_combinator(parent_step.combinator());
      end->set_reference(parent_step.reference());
    }
    end->set_tail(own_steps(*parent_step.tail()));
    end = end->last();
  }
  SharedImpl<Selector_List> list(new Selector_List(last.span, 1));
  list->optional = last.optional;
  list->enclosing_media = last.enclosing_media;
  list->append(joined);
  return list;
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
