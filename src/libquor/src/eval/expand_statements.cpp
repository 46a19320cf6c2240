// The statements that reach the output: rule sets (keyframe rules inside keyframes), media,
// supports and at-root blocks, other at-rules, declarations and comments. Each is built anew
// with evaluated selectors, queries, values and texts and an expanded body.
#include <algorithm>
#include <optional>
#include <string>

#include "ast/exceptions.hpp"
#include "base/flag_guard.hpp"
#include "base/scoped_push.hpp"
#include "eval/check_nesting.hpp"
#include "eval/compile_state.hpp"
#include "eval/expand.hpp"
#include "eval/scope.hpp"
#include "parse/parser.hpp"

namespace Quor {
namespace {

constexpr const char* base_level_parent_message =
    "Base-level rules cannot contain the parent-selector-referencing character '&'.";

// Whether the chain from `first` on, steps and heads, is held by nothing but the chain itself:
// a parsed rule that is expanded again (in a mixin, a loop or a sheet imported twice) then
// finds its steps held by the first expansion as well, and takes copies.
bool held_by_chain_alone(const Complex_Selector& first) {
  for (const Complex_Selector* step = &first; step != nullptr; step = step->tail().ptr()) {
    if (step->refcount != 1 || (step->head() && step->head()->refcount != 1)) {
      return false;
    }
  }
  return true;
}

// The steps after the "&" that the parser puts in front of a selector without one, when
// resolving the selector against no parent would only drop that "&": nothing after it refers to
// a parent, and its first step keeps a compound. Null otherwise.
const SharedImpl<Complex_Selector>* after_implied_parent(const Complex_Selector& selector) {
  const Compound_Selector* head = selector.head().ptr();
  if (selector.combinator() != DESCENDANT || head == nullptr || head->length() != 1) {
    return nullptr;
  }
  const Parent_Selector* parent = exact_cast<Parent_Selector>(head->at(0).ptr());
  const SharedImpl<Complex_Selector>& rest = selector.tail();
  if (parent == nullptr || parent->is_written || !rest || !rest->head() || rest->head()->empty() ||
      rest->contains_parent_ref()) {
    return nullptr;
  }
  return &rest;
}

// The selector of a rule outside every rule, taken from the parsed steps instead of being
// resolved and evaluated, when that would give the same steps: each member loses its implied
// "&" and nothing else changes (without an enclosing rule, no ":not" is dropped either). The
// steps and heads are shared, not copied, when the parsed rule alone holds them, since the
// stages after expansion change them in place; the first step is copied when it must take the
// member's line break. Null when the selector needs the full evaluation.
SharedImpl<Selector_List> unresolved_top_level_selector(const Selector_List& parsed) {
  if (parsed.schema() || parsed.empty()) {
    return {};
  }
  SharedImpl<Selector_List> result(new Selector_List(parsed.span, parsed.length()));
  result->optional = parsed.optional;
  result->enclosing_media = parsed.enclosing_media;
  for (const SharedImpl<Complex_Selector>& member : parsed.elements()) {
    const SharedImpl<Complex_Selector>* rest = after_implied_parent(*member);
    if (rest == nullptr || !held_by_chain_alone(**rest)) {
      return {};
    }
    SharedImpl<Complex_Selector> first = *rest;
    if (first->break_before != member->break_before) {
      first = first->copy();
      first->break_before = member->break_before;
    }
    result->append(first);
  }
  return result;
}

// Whether an expanded body holds nothing but rules (or nothing at all).
bool holds_only_rules(const Block& block) {
  return std::all_of(block.elements().begin(), block.elements().end(),
                     [](const SharedImpl<Statement>& statement) {
                       return statement->kind == Statement_Kind::RULESET;
                     });
}

} // namespace

SharedImpl<Block> Expand::expand_block(const SharedImpl<Block>& block) {
  if (!block) {
    return {};
  }
  return SharedImpl<Block>(static_cast<Block*>((*this)(block.ptr())));
}

bool Expand::has_parent_selector() const {
  for (const SharedImpl<Selector_List>& entry : enclosing_selectors) {
    if (entry && !entry->empty()) {
      return true;
    }
  }
  return false;
}

void Expand::check_base_level_parent(const Ruleset& rule, const Selector_List* evaluated) {
  if (has_parent_selector()) {
    return;
  }
  if (rule.is_root || target_blocks.back()->is_root) {
    const Selector_List* parsed = exact_cast<Selector_List>(rule.selector().ptr());
    if (parsed == nullptr) {
      return;
    }
    if (const Parent_Selector* parent = parsed->first_written_parent()) {
      raise_syntax_error_traced(traces, base_level_parent_message, parent->span);
    }
  } else if (evaluated != nullptr && evaluated->contains_real_parent_ref()) {
    raise_syntax_error_traced(traces, base_level_parent_message, evaluated->span);
  }
}

bool Expand::defers_selector(const Ruleset& rule) const {
  const SharedImpl<Selector_List>& parents = enclosing_selectors.back();
  if (!parents && !top_entry_deferred()) {
    return false;
  }
  // A body that begins with anything but a rule set reads the selector at once.
  const Block* body = rule.block().ptr();
  if (body == nullptr || body->empty() || body->at(0)->kind != Statement_Kind::RULESET ||
      keyframes_mode || saved_at_root_mode || !rule.selector() ||
      !is_plain_nested(*rule.selector())) {
    return false;
  }
  return !parents || takes_plain_nested(*parents);
}

void Expand::resolve_deferred_selector() {
  // The deferred rules from the innermost one out to the first whose parent entry is resolved.
  std::size_t outermost = deferred_selectors.size() - 1;
  while (outermost > 0 &&
         deferred_selectors[outermost - 1].entry + 1 == deferred_selectors[outermost].entry &&
         !enclosing_selectors[deferred_selectors[outermost - 1].entry]) {
    --outermost;
  }
  // A rule right under a resolved one is evaluated as it is written.
  SharedImpl<Selector_List> written = deferred_selectors.back().parsed;
  if (outermost + 1 < deferred_selectors.size()) {
    std::vector<const Selector_List*> levels;
    levels.reserve(deferred_selectors.size() - outermost);
    for (std::size_t i = outermost; i < deferred_selectors.size(); ++i) {
      levels.push_back(deferred_selectors[i].parsed.ptr());
    }
    written = join_plain_nested(levels);
  }
  SharedImpl<Selector_List> resolved;
  {
    // Evaluated as the outermost deferred rule's selector would have been, against its parent.
    Scoped_Push<SharedImpl<Selector_List>> parent(
        enclosing_selectors, enclosing_selectors[deferred_selectors[outermost].entry - 1]);
    resolved = written->evaluate(eval);
  }
  drop_leading_parent_refs(*resolved);
  resolved->set_enclosing_media(deferred_selectors.back().media);
  enclosing_selectors.back() = resolved;
}

Statement* Expand::operator()(Ruleset* rule) {
  Flag_Guard saved_guard(saved_at_root_mode);
  saved_at_root_mode = at_root_mode;
  const bool deferred = defers_selector(*rule);
  if (!deferred && top_entry_deferred()) {
    resolve_deferred_selector();
  }
  if (keyframes_mode) {
    SharedImpl<Keyframe_Rule> keyframe(new Keyframe_Rule(rule->span, expand_block(rule->block())));
    if (rule->selector()) {
      Scoped_Push<SharedImpl<Selector_List>> no_parent(enclosing_selectors, {});
      keyframe->name = rule->selector()->evaluate(eval);
    }
    return keyframe.detach();
  }
  Flag_Guard at_root_guard(at_root_mode);
  at_root_mode = false;

  SharedImpl<Selector_List> selector;
  std::optional<Scoped_Push<Deferred_Selector>> deferral;
  if (deferred) {
    // The entry stays null until something reads it; a rule with a parent needs no base-level
    // check.
    deferral.emplace(
        deferred_selectors,
        Deferred_Selector{enclosing_selectors.size(), rule->selector(), enclosing_media.back()});
  } else {
    if (rule->selector() && !enclosing_selectors.back() && !saved_at_root_mode) {
      selector = unresolved_top_level_selector(*rule->selector());
    }
    if (rule->selector() && !selector) {
      selector = rule->selector()->evaluate(eval);
    }
    check_base_level_parent(*rule, selector.ptr());
    if (selector) {
      drop_leading_parent_refs(*selector);
      selector->set_enclosing_media(enclosing_media.back());
    }
  }
  Scoped_Push<SharedImpl<Selector_List>> enclosing(enclosing_selectors, selector);
  // A rule at the top level gets a scope between its block's scope and the global one, so
  // that its plain assignments stay its own.
  std::optional<Name_Scope> rule_scope;
  std::optional<Scoped_Push<Name_Scope*>> rule_scope_entry;
  if (target_blocks.back()->is_root) {
    rule_scope.emplace(current_scope());
    rule_scope_entry.emplace(scope_stack, &*rule_scope);
  }
  SharedImpl<Block> block = expand_block(rule->block());
  if (entry_block != nullptr && block && holds_only_rules(*block)) {
    // The entry's tree goes to the restructurer, which drops such a rule: it prints nothing of
    // its own, and the copies of it wrapped around what moves out of the nested rules hold
    // only those rules. Its selector, as long as the rule is deep, goes now instead of with
    // the whole tree.
    selector = SharedImpl<Selector_List>();
  } else if (deferred) {
    if (top_entry_deferred()) {
      resolve_deferred_selector();
    }
    selector = enclosing_selectors.back();
  }
  SharedImpl<Ruleset> result(new Ruleset(rule->span, selector, block));
  result->is_root = rule->is_root;
  result->tabs = rule->tabs;
  return result.detach();
}

Statement* Expand::operator()(Media_Block* media) {
  // The rules of the block record this copy as their media block; it holds the evaluated
  // queries and lives as long as the compile, whatever becomes of the output's blocks.
  SharedImpl<Media_Block> recorded(media->copy());
  context.retain(recorded);
  recorded->set_block({});

  SharedImpl<Expression> queries = eval.evaluate(media->media_queries());
  const SharedImpl<AST_Node> read = read_evaluated_text(
      context, traces, queries->to_text(eval.print_options()), queries->span,
      [](Parser& parser) { return SharedImpl<AST_Node>(parser.read_whole_media_queries()); });
  SharedImpl<List> parsed(static_cast<List*>(read.ptr()));
  recorded->set_media_queries(parsed);

  SharedImpl<Block> block;
  {
    Scoped_Push<Media_Block*> enclosing(enclosing_media, recorded.ptr());
    block = expand_block(media->block());
  }
  SharedImpl<Media_Block> result(new Media_Block(media->span, parsed, block));
  result->tabs = media->tabs;
  return result.detach();
}

Statement* Expand::operator()(Supports_Block* supports) {
  SharedImpl<Expression> condition = eval.evaluate(supports->condition);
  SharedImpl<Block> block = expand_block(supports->block());
  return new Supports_Block(
      supports->span, SharedImpl<Supports_Condition>(subclass_cast<Supports_Condition>(condition)),
      block);
}

Statement* Expand::operator()(At_Root_Block* at_root) {
  SharedImpl<Expression> query =
      at_root->query ? eval.evaluate(at_root->query)
                     : SharedImpl<Expression>(new At_Root_Query(at_root->span, {}, {}));
  Flag_Guard at_root_guard(at_root_mode);
  Flag_Guard keyframes_guard(keyframes_mode);
  at_root_mode = true;
  keyframes_mode = false;
  SharedImpl<Block> block = expand_block(at_root->block());
  return new At_Root_Block(at_root->span, block,
                           SharedImpl<At_Root_Query>(exact_cast<At_Root_Query>(query)));
}

Statement* Expand::operator()(Directive* directive) {
  // An at-rule of another keyword inside keyframes ends the keyframes mode for its body.
  Flag_Guard keyframes_guard(keyframes_mode);
  keyframes_mode = directive->names_keyframes();
  SharedImpl<Expression> value;
  SharedImpl<Selector_List> selector;
  {
    Scoped_Push<SharedImpl<Selector_List>> no_parent(enclosing_selectors, {});
    if (directive->value()) {
      value = eval.evaluate(directive->value());
    }
    if (directive->selector()) {
      SharedImpl<Expression> evaluated = eval.evaluate(directive->selector());
      selector = SharedImpl<Selector_List>(subclass_cast<Selector_List>(evaluated.ptr()));
    }
  }
  // The body's rules see the enclosing rules' selectors again.
  SharedImpl<Block> block = expand_block(directive->block());
  return new Directive(directive->span, directive->keyword, selector, block, value);
}

Statement* Expand::operator()(Declaration* declaration) {
  SharedImpl<Expression> property = eval.evaluate(declaration->property);
  SharedImpl<String> name(subclass_cast<String>(property.ptr()));
  if (!name) {
    name = new String_Constant(declaration->property->span,
                               property ? property->to_text(eval.print_options()) : std::string(),
                               Css_Text::Yes);
  }
  SharedImpl<Expression> value;
  if (declaration->value) {
    value = eval.evaluate(declaration->value);
    invalid_value_made |= is_invalid_css_value(value.ptr());
  }
  SharedImpl<Block> block = expand_block(declaration->block());
  if (!block && (!value || (value->prints_nothing() && !declaration->is_important))) {
    return nullptr;
  }
  if (name == declaration->property && value == declaration->value && !declaration->block() &&
      declaration->refcount == 1) {
    // Nothing was evaluated and no earlier expansion took the parsed declaration: the output
    // takes it as it is.
    return declaration;
  }
  SharedImpl<Declaration> result(new Declaration(
      declaration->span, name, value, declaration->is_important ? Important::Yes : Important::No,
      declaration->is_custom_property ? Custom_Property::Yes : Custom_Property::No, block));
  result->tabs = declaration->tabs;
  result->is_indented = declaration->is_indented;
  return result.detach();
}

Statement* Expand::operator()(Comment* comment) {
  if (context.output_style() == STYLE_MINIFIED && !comment->is_important) {
    return nullptr;
  }
  const SharedImpl<Expression> text = eval.evaluate_comment_text(comment->text);
  return new Comment(comment->span, SharedImpl<String>(subclass_cast<String>(text.ptr())),
                     comment->is_important ? Important::Yes : Important::No);
}

} // namespace Quor
