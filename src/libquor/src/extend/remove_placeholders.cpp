// Placeholder removal over the restructured tree.
#include "extend/remove_placeholders.hpp"

#include <algorithm>

#include "eval/parent_resolution.hpp"

namespace Quor {

namespace {

// The wrapped selectors among the members of every step of `selector`.
void strip_wrapped_placeholders(const Complex_Selector& selector) {
  selector.for_each_simple([](Simple_Selector& member) {
    Wrapped_Selector* wrapped = exact_cast<Wrapped_Selector>(&member);
    if (wrapped == nullptr || !wrapped->selector()) {
      return;
    }
    // With ":not(.a, %b)" the new list holds only ".a"; with ":not(%b)" it is empty but not null.
    SharedImpl<Selector_List> clean = Remove_Placeholders::strip_placeholders(*wrapped->selector());
    drop_leading_parent_refs(*clean);
    wrapped->selector(clean);
  });
}

} // namespace

bool complex_has_placeholder(const Complex_Selector& selector) {
  return selector.first_simple(
             [](const Simple_Selector& member) { return member.is_placeholder(); }) != nullptr;
}

// The kept members are the same objects that `list` holds, not copies, so a later change inside
// one of them shows through both lists.
SharedImpl<Selector_List> Remove_Placeholders::strip_placeholders(const Selector_List& list) {
  SharedImpl<Selector_List> kept(new Selector_List(list.span, 0));
  for (const SharedImpl<Complex_Selector>& member : list.elements()) {
    if (!complex_has_placeholder(*member)) {
      kept->append(member);
    }
  }
  return kept;
}

void Remove_Placeholders::visit_block(Block* block) {
  // The visitors of nested statements pass their block's pointer on unchecked, so a missing block
  // ends here.
  if (block == nullptr) {
    return;
  }
  for (const SharedImpl<Statement>& statement : block->elements()) {
    // Comes back to the overload for the statement's own type, which is how rules nested in other
    // blocks are reached.
    statement->accept(this);
  }
}

void Remove_Placeholders::operator()(Block* block) {
  visit_block(block);
}

void Remove_Placeholders::operator()(Ruleset* rule) {
  // This handle keeps the original list alive: the rule may get a new list below, and the loop
  // after that still walks the old one.
  if (const SharedImpl<Selector_List> list = rule->selector()) {
    // A new list is built only when some member has to go; otherwise the rule keeps the list
    // object it has.
    if (std::any_of(list->elements().begin(), list->elements().end(),
                    [](const SharedImpl<Complex_Selector>& member) {
                      return complex_has_placeholder(*member);
                    })) {
      rule->selector(strip_placeholders(*list));
    }
    // The removed members too: they may share wrapped selectors with members that stay.
    for (const SharedImpl<Complex_Selector>& member : list->elements()) {
      strip_wrapped_placeholders(*member);
    }
  }
  visit_block(rule->block().ptr());
}

void Remove_Placeholders::operator()(Media_Block* media) {
  visit_block(media->block().ptr());
}

void Remove_Placeholders::operator()(Supports_Block* supports) {
  visit_block(supports->block().ptr());
}

void Remove_Placeholders::operator()(Directive* directive) {
  visit_block(directive->block().ptr());
}

} // namespace Quor
