// Selector evaluation: parent references resolved against the enclosing rules, the round-robin
// order of a list's alternatives, the ":not" arguments that a rule drops, and interpolated
// selector text read again as a selector list.
#include <cstddef>
#include <string>
#include <vector>

#include "base/flag_guard.hpp"
#include "base/scoped_push.hpp"
#include "eval/compile_state.hpp"
#include "eval/eval.hpp"
#include "eval/expand.hpp"
#include "parse/parser.hpp"

namespace Quor {
namespace {

// The heads of `selector`'s steps from its first step that is not a lone "&", in order.
std::vector<Complex_Selector*> evaluated_steps(Complex_Selector& selector) {
  std::vector<Complex_Selector*> steps;
  for (Complex_Selector* step = selector.first_non_parent_step(); step != nullptr;
       step = step->tail().ptr()) {
    steps.push_back(step);
  }
  return steps;
}

// Takes the top entry off a selector stack for as long as it lives, and puts it back.
class Lifted_Entry {
public:
  explicit Lifted_Entry(Selector_Stack& stack) : stack(stack), entry(stack.back()) {
    stack.pop_back();
  }
  ~Lifted_Entry() { stack.push_back(entry); }
  Lifted_Entry(const Lifted_Entry&) = delete;
  Lifted_Entry& operator=(const Lifted_Entry&) = delete;

  const SharedImpl<Selector_List>& get() const { return entry; }

private:
  Selector_Stack& stack;
  const SharedImpl<Selector_List> entry;
};

bool is_negation(AST_Node* node) {
  const Wrapped_Selector* wrapped = exact_cast<Wrapped_Selector>(node);
  return wrapped != nullptr && wrapped->name() == ":not";
}

} // namespace

Expression* Eval::operator()(Selector_List* list) {
  std::vector<SharedImpl<Selector_List>> alternatives;
  alternatives.reserve(list->length());
  for (const SharedImpl<Complex_Selector>& member : list->elements()) {
    SharedImpl<Expression> evaluated = evaluate(member);
    alternatives.emplace_back(static_cast<Selector_List*>(evaluated.ptr()));
  }
  SharedImpl<Selector_List> result(new Selector_List(list->span, list->length()));
  result->optional = list->optional;
  result->enclosing_media = list->enclosing_media;
  // All first alternatives of the members come first, then all second ones, and so on.
  for (std::size_t round = 0;; ++round) {
    bool appended = false;
    for (const SharedImpl<Selector_List>& member : alternatives) {
      if (round < member->length()) {
        result->append(member->at(round));
        appended = true;
      }
    }
    if (!appended) {
      break;
    }
  }
  return result.detach();
}

Expression* Eval::operator()(Complex_Selector* selector) {
  const Implicit_Parent implicit =
      owner.saved_at_root_mode ? Implicit_Parent::No : Implicit_Parent::Yes;
  const SharedImpl<Complex_Selector> written(selector);
  SharedImpl<Selector_List> resolved;
  if (in_selector_schema) {
    // Inside an interpolated selector's own text, no enclosing selector applies.
    Scoped_Push<SharedImpl<Selector_List>> no_parent(owner.enclosing_selectors, {});
    resolved = replace_parent_refs(written, owner.enclosing_selectors, traces, implicit);
  } else {
    resolved = replace_parent_refs(written, owner.enclosing_selectors, traces, implicit);
  }

  // The heads are evaluated; a member whose heads change is cloned first, since resolution
  // may answer steps of the parsed selector itself.
  SharedImpl<Selector_List> result;
  for (std::size_t i = 0; i < resolved->length(); ++i) {
    SharedImpl<Complex_Selector> member = resolved->at(i);
    std::vector<SharedImpl<Compound_Selector>> heads;
    heads.reserve(member->length());
    bool changed = false;
    for (Complex_Selector* step = member->first_non_parent_step(); step != nullptr;
         step = step->tail().ptr()) {
      SharedImpl<Compound_Selector> head;
      if (step->head()) {
        SharedImpl<Expression> evaluated = evaluate(step->head());
        head = SharedImpl<Compound_Selector>(static_cast<Compound_Selector*>(evaluated.ptr()));
        changed = changed || head != step->head();
      }
      heads.push_back(head);
    }
    if (changed) {
      member = clone(*member);
      const std::vector<Complex_Selector*> cloned_steps = evaluated_steps(*member);
      for (std::size_t k = 0; k < cloned_steps.size(); ++k) {
        if (heads[k]) {
          cloned_steps[k]->set_head(heads[k]);
        }
      }
      if (!result) {
        result = new Selector_List(resolved->span, resolved->length());
        for (std::size_t j = 0; j < i; ++j) {
          result->append(resolved->at(j));
        }
      }
    }
    if (result) {
      result->append(member);
    }
  }
  return (result ? result : resolved).detach();
}

Expression* Eval::operator()(Compound_Selector* compound) {
  SharedImpl<Compound_Selector> result;
  for (std::size_t i = 0; i < compound->length(); ++i) {
    const SharedImpl<Simple_Selector>& member = compound->at(i);
    if (exact_cast<Parent_Selector>(member) != nullptr) {
      continue;
    }
    SharedImpl<Expression> evaluated = evaluate(member);
    SharedImpl<Simple_Selector> simple(static_cast<Simple_Selector*>(evaluated.ptr()));
    if (simple != member) {
      // A changed member goes into a copy: the compound may be the parsed one.
      if (!result) {
        result = compound->copy();
      }
      result->erase(i);
      result->insert(i, simple);
    }
  }
  return result ? result.detach() : compound;
}

Expression* Eval::operator()(Wrapped_Selector* selector) {
  const Selector_List* list = selector->selector().ptr();
  if (selector->name() != ":not" || !owner.enclosing_selectors.back() || list == nullptr) {
    return selector;
  }
  // Inside a rule, a ":not" of more than one compound selector is dropped.
  const bool dropped = const_cast<Selector_List*>(list)->find(is_negation) ||
                       (list->length() == 1 && list->at(0)->length() > 1) || list->length() >= 2;
  if (!dropped) {
    return selector;
  }
  SharedImpl<Wrapped_Selector> emptied(selector->copy());
  emptied->set_name(" ");
  emptied->selector(new Selector_List(list->span, 0));
  return emptied.detach();
}

Expression* Eval::operator()(Parent_Selector* selector) {
  if (!owner.enclosing_selectors.back()) {
    // "&" as a value outside any rule.
    return new Null(selector->span);
  }
  // The enclosing list's own "&" is resolved against the entry below it.
  Lifted_Entry enclosing(owner.enclosing_selectors);
  return evaluate(enclosing.get()).detach();
}

Expression* Eval::operator()(Selector_Schema* schema) {
  std::string text;
  {
    Flag_Guard guard(in_selector_schema);
    in_selector_schema = true;
    Quor_Print_Options options = print_options();
    options.in_selector = true;
    SharedImpl<Expression> contents = evaluate(schema->contents);
    if (contents) {
      text = contents->to_text(options);
    }
  }
  const Parser::Chroot chroot = schema->connects_parent ? Parser::Chroot::No : Parser::Chroot::Yes;
  SharedImpl<AST_Node> list = read_evaluated_text(
      context, traces, unquote_text(rtrim_whitespace(text)), schema->span, [&](Parser& parser) {
        const Parser::Media_Scope media(parser, schema->enclosing_media);
        return SharedImpl<AST_Node>(parser.read_whole_selector_list(chroot));
      });
  return evaluate(static_cast<Selector_List*>(list.ptr())).detach();
}

} // namespace Quor
