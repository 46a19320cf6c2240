// "@extend" in the expander: the target is checked and evaluated, and every pair of a target
// compound and a selector of the enclosing rule goes into the compile's extension index, which
// the extension stage applies once the tree is restructured. The statement leaves no node.
// The extension stage evaluates the compounds it makes here too.
#include <string>

#include "ast/exceptions.hpp"
#include "ast/extension_index.hpp"
#include "base/scoped_push.hpp"
#include "eval/compile_state.hpp"
#include "eval/expand.hpp"

namespace Quor {
namespace {

// The first "&" in the steps of `selector`, written or implied; null when there is none.
const Simple_Selector* first_parent_reference(const Complex_Selector& selector) {
  return selector.first_simple([](const Simple_Selector& simple) {
    return exact_cast<const Parent_Selector>(&simple) != nullptr;
  });
}

// `selector` behind a step of a lone "&", the form in which the extension stage takes an
// extender: the rule's own selectors come without their leading "&".
SharedImpl<Complex_Selector> behind_parent_reference(const SharedImpl<Complex_Selector>& selector) {
  Media_Block* media = selector->enclosing_media;
  SharedImpl<Compound_Selector> head(new Compound_Selector(selector->span, 1));
  head->enclosing_media = media;
  SharedImpl<Parent_Selector> parent(new Parent_Selector(selector->span, Parent_Written::Yes));
  parent->enclosing_media = media;
  head->append(parent);
  SharedImpl<Complex_Selector> step(
      new Complex_Selector(selector->span, DESCENDANT, head, selector, SharedImpl<String>()));
  step->enclosing_media = media;
  step->break_before = selector->break_before;
  return step;
}

} // namespace

Statement* Expand::operator()(Extension* extension) {
  const SharedImpl<Selector_List> extenders = enclosing_selectors.back();
  if (!extenders || !extension->selector) {
    return nullptr;
  }
  SharedImpl<Selector_List> target = extension->selector;
  if (target->schema()) {
    // An interpolated "&" stands for the enclosing rule's selectors; any other schema is read
    // as if outside every rule.
    if (target->schema()->contains_real_parent_ref()) {
      target = target->evaluate(eval);
    } else {
      Scoped_Push<SharedImpl<Selector_List>> no_parent(enclosing_selectors, {});
      target = target->evaluate(eval);
    }
  }
  Scoped_Push<SharedImpl<Selector_List>> no_parent(enclosing_selectors, {});
  register_extensions(*target, *extenders);
  return nullptr;
}

void Expand::register_extensions(const Selector_List& target, const Selector_List& extenders) {
  for (const SharedImpl<Complex_Selector>& member : target.elements()) {
    if (const Simple_Selector* parent = first_parent_reference(*member)) {
      raise_syntax_error_traced(traces,
                                "Can't extend " + member->to_text(eval.print_options()) +
                                    ": can't extend parent selectors",
                                parent->span);
    }
  }
  const SharedImpl<Expression> evaluated(const_cast<Selector_List&>(target).accept(&eval));
  const Selector_List* list = exact_cast<Selector_List>(evaluated.ptr());
  if (list == nullptr) {
    return;
  }
  for (const SharedImpl<Complex_Selector>& member : list->elements()) {
    if (!member->head() || member->tail()) {
      raise_syntax_error_traced(traces,
                                "Can't extend " + list->to_text(eval.print_options()) +
                                    ": can't extend nested selectors",
                                member->span);
    }
    // The index keeps a compound of its own: the evaluated one may be the parsed one, which
    // the same "@extend" expanded again (in another media block, say) would share.
    SharedImpl<Compound_Selector> compound(member->head()->copy());
    compound->enclosing_media = enclosing_media.back();
    compound->optional = list->optional;
    for (const SharedImpl<Complex_Selector>& extender : extenders.elements()) {
      const bool begins_with_parent = extender->head() && extender->head()->begins_with_parent();
      context.extensions().put(
          compound,
          Extension_Entry{begins_with_parent ? extender : behind_parent_reference(extender),
                          compound});
    }
  }
}

SharedImpl<Compound_Selector>
Expand::evaluate_compound(const SharedImpl<Compound_Selector>& compound,
                          const SharedImpl<Selector_List>& enclosing) {
  Scoped_Push<SharedImpl<Selector_List>> rule(enclosing_selectors, enclosing);
  return SharedImpl<Compound_Selector>(static_cast<Compound_Selector*>(compound->accept(&eval)));
}

} // namespace Quor
