// The restructuring pass over the expanded tree: nested rules and blocks moved out and
// flattened, nested properties joined, trace wrappers spliced away.
#include "eval/cssize.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "ast/statement_cast.hpp"
#include "base/scoped_push.hpp"
#include "eval/compile_state.hpp"

namespace Quor {

namespace {

// A rule, or a block that must leave the rules around it.
bool is_liftable(const Statement& statement) {
  return statement.kind == Statement_Kind::RULESET || statement.moves_outward();
}

bool is_kind(const Statement* statement, Statement_Kind kind) {
  return statement != nullptr && statement->kind == kind;
}

// A statement that the caller hands out as a visitor answer; the answer's receiver takes the
// first handle (operation.hpp).
template <class T> Statement* hand_out(SharedImpl<T> node) {
  return node.detach();
}

Statement* bubble(Statement& moved) {
  return hand_out(SharedImpl<Bubble>(new Bubble(moved.span, &moved)));
}

void append_all(Block& target, const Block& source) {
  target.concat(source.elements());
}

bool value_prints(const Declaration& declaration) {
  return declaration.value && !declaration.value->prints_nothing();
}

// A statement that the pass answers with itself wherever it stands in a rule: a comment, or a
// declaration without nested properties whose value prints.
bool stays_in_rule(const SharedImpl<Statement>& statement) {
  if (statement->kind == Statement_Kind::COMMENT) {
    return true;
  }
  const Declaration* declaration = statement_cast<const Declaration>(statement.ptr());
  return declaration != nullptr && !declaration->block() && value_prints(*declaration);
}

bool is_bubble(const SharedImpl<Statement>& statement) {
  return statement->kind == Statement_Kind::BUBBLE;
}

// A copy of `statement` with `block` for its body and the statement's own tab count.
SharedImpl<Has_Block> copy_with_block(const Has_Block& statement, SharedImpl<Block> block) {
  SharedImpl<Has_Block> copy(statement.copy());
  copy->set_block(std::move(block));
  copy->tabs = statement.tabs;
  return copy;
}

} // namespace

Cssize::Cssize(Compile_State& context) : context(context), backtraces(context.backtraces()) {}

Statement* Cssize::enclosing() const {
  if (!enclosing_stack.empty()) {
    return enclosing_stack.back();
  }
  return open_blocks.empty() ? nullptr : open_blocks.front();
}

Statement* Cssize::unhandled(AST_Node* node) {
  return subclass_cast<Statement>(node);
}

SharedImpl<Block> Cssize::restructure_block(Block& block) {
  SharedImpl<Block> result(
      new Block(block.span, block.length(), block.is_root ? Root::Yes : Root::No));
  {
    Scoped_Push<Block*> open(open_blocks, result.ptr());
    append_children(block, *result);
  }
  return result;
}

Statement* Cssize::operator()(Block* block) {
  return hand_out(restructure_block(*block));
}

SharedImpl<Block> Cssize::restructure_entry(Block& root) {
  entry_block = &root;
  SharedImpl<Block> result = restructure_block(root);
  entry_block = nullptr;
  return result;
}

void Cssize::append_children(Block& source, Block& target) {
  const std::size_t count = source.length();
  for (std::size_t i = 0; i < count; ++i) {
    const SharedImpl<Statement> statement = source.at(i);
    if (&source == entry_block) {
      // The statement goes with the local handle once restructured.
      source.at(i) = SharedImpl<Statement>();
    }
    const SharedImpl<Statement> result(statement->accept(this));
    if (const Block* block = statement_cast<const Block>(result.ptr())) {
      append_all(target, *block);
    } else {
      target.append(result);
    }
  }
}

Statement* Cssize::operator()(Trace* trace) {
  if (!trace->block()) {
    return nullptr;
  }
  backtraces.emplace_back(trace->span);
  SharedImpl<Block> block = restructure_block(*trace->block());
  backtraces.pop_back();
  return hand_out(std::move(block));
}

Statement* Cssize::operator()(Declaration* declaration) {
  const Declaration* parent = statement_cast<Declaration>(enclosing());
  if (parent == nullptr && !declaration->block()) {
    // Nothing to join or to move: the declaration stays as it is.
    return value_prints(*declaration) ? declaration : nullptr;
  }
  SharedImpl<String> property = declaration->property;
  int32_t tabs = declaration->tabs;
  if (parent != nullptr) {
    property = new String_Constant(
        declaration->property->span,
        parent->property->to_text() + "-" + declaration->property->to_text(), Css_Text::No);
    if (!parent->value) {
      tabs = parent->tabs + 1;
    }
  }
  SharedImpl<Declaration> joined(new Declaration(
      declaration->span, property, declaration->value,
      declaration->is_important ? Important::Yes : Important::No,
      declaration->is_custom_property ? Custom_Property::Yes : Custom_Property::No));
  joined->is_indented = declaration->is_indented;
  joined->tabs = tabs;

  SharedImpl<Block> nested;
  if (declaration->block()) {
    Scoped_Push<Statement*> open(enclosing_stack, joined.ptr());
    nested = restructure_block(*declaration->block());
  }
  const bool prints = value_prints(*joined);
  if (nested && !nested->empty()) {
    if (!prints) {
      return hand_out(std::move(nested));
    }
    // The declaration's own value comes before the nested ones.
    SharedImpl<Block> result(new Block(nested->span, nested->length() + 1));
    result->append(joined);
    append_all(*result, *nested);
    return hand_out(std::move(result));
  }
  return prints ? hand_out(std::move(joined)) : nullptr;
}

Statement* Cssize::operator()(Ruleset* rule) {
  if (!rule->block()) {
    // The expander gives every rule a body; a rule without one is a fault of the compiler,
    // not of the style sheet.
    throw std::logic_error("the restructuring pass met a rule without a body");
  }
  const Block& written = *rule->block();
  if (!written.empty() &&
      std::all_of(written.elements().begin(), written.elements().end(), stays_in_rule)) {
    // Nothing in the rule changes or moves: the new rule takes the same body. The rule itself
    // stays out of the output, whose tab counts the pass changes in place.
    SharedImpl<Ruleset> same(new Ruleset(rule->span, rule->selector(), rule->block()));
    same->is_root = rule->is_root;
    same->tabs = rule->tabs;
    return hand_out(std::move(same));
  }
  SharedImpl<Ruleset> flat;
  {
    Scoped_Push<Statement*> open(enclosing_stack, rule);
    flat = new Ruleset(rule->span, rule->selector(), restructure_block(*rule->block()));
  }
  flat->is_root = rule->is_root;
  flat->tabs = rule->tabs;

  // Held: the rule takes a new body below.
  const SharedImpl<Block> restructured = flat->block();
  const Block& body = *restructured;
  if (!body.empty() && std::none_of(body.elements().begin(), body.elements().end(),
                                    [](const SharedImpl<Statement>& statement) {
                                      return is_liftable(*statement);
                                    })) {
    // Only the rule's own statements: nothing to split off or move out.
    return hand_out(std::move(flat));
  }
  SharedImpl<Block> props(new Block(body.span));
  SharedImpl<Block> rules(new Block(body.span));
  for (const SharedImpl<Statement>& statement : body.elements()) {
    (is_liftable(*statement) ? rules : props)->append(statement);
  }
  // A rule that holds only nested rules and blocks prints no rule of its own.
  if (!props->empty()) {
    flat->set_block(props);
    SharedImpl<Block> split(new Block(body.span, rules->length() + 1));
    split->append(flat);
    for (const SharedImpl<Statement>& statement : rules->elements()) {
      ++statement->tabs;
      split->append(statement);
    }
    rules = split;
  }
  // Without bubbles, unwrapping would copy the statements into a block like this one.
  if (std::none_of(rules->elements().begin(), rules->elements().end(), is_bubble)) {
    return hand_out(std::move(rules));
  }
  return hand_out(unwrap_bubbles(*rules, nullptr));
}

Statement* Cssize::operator()(Media_Block* media) {
  if (is_kind(enclosing(), Statement_Kind::RULESET)) {
    return lift_media(*media);
  }
  if (is_kind(enclosing(), Statement_Kind::MEDIA)) {
    // Merged with the outer block's queries when the outer block unwraps it.
    return bubble(*media);
  }
  SharedImpl<Media_Block> flat;
  {
    Scoped_Push<Statement*> open(enclosing_stack, media);
    flat =
        new Media_Block(media->span, media->media_queries(),
                        media->block() ? restructure_block(*media->block()) : SharedImpl<Block>());
  }
  flat->tabs = media->tabs;
  if (!flat->block()) {
    return hand_out(std::move(flat));
  }
  return hand_out(unwrap_bubbles(*flat->block(), flat.ptr()));
}

Statement* Cssize::operator()(Supports_Block* supports) {
  if (!supports->block() || supports->block()->empty()) {
    return supports;
  }
  if (is_kind(enclosing(), Statement_Kind::RULESET)) {
    return lift_supports(*supports);
  }
  SharedImpl<Supports_Block> flat;
  {
    Scoped_Push<Statement*> open(enclosing_stack, supports);
    flat = new Supports_Block(supports->span, supports->condition,
                              restructure_block(*supports->block()));
  }
  flat->tabs = supports->tabs;
  return hand_out(unwrap_bubbles(*flat->block(), flat.ptr()));
}

Statement* Cssize::operator()(At_Root_Block* at_root) {
  bool leaves_some = false;
  for (const Statement* statement : enclosing_stack) {
    leaves_some = leaves_some || at_root->excludes(*statement);
  }
  if (!leaves_some && at_root->block()) {
    // Nothing around the block is left behind: its statements stay where it stands.
    SharedImpl<Block> block = restructure_block(*at_root->block());
    for (const SharedImpl<Statement>& statement : block->elements()) {
      if (is_liftable(*statement)) {
        statement->tabs += at_root->tabs;
      }
    }
    return hand_out(std::move(block));
  }
  Statement* around = enclosing();
  if (around != nullptr && at_root->excludes(*around)) {
    return bubble(*at_root);
  }
  return lift_at_root(*at_root);
}

Statement* Cssize::operator()(Directive* directive) {
  if (!directive->block() || directive->block()->empty()) {
    return directive;
  }
  if (is_kind(enclosing(), Statement_Kind::RULESET)) {
    // Keyframes leave the rule as they are; other directives take a copy of it along.
    return directive->names_keyframes() ? bubble(*directive) : lift_directive(*directive);
  }
  SharedImpl<Directive> flat;
  {
    Scoped_Push<Statement*> open(enclosing_stack, directive);
    flat = new Directive(directive->span, directive->keyword, directive->selector(),
                         restructure_block(*directive->block()), directive->value());
  }
  SharedImpl<Block> result(new Block(flat->span));
  // A directive whose body restructures to nothing still prints, with an empty body.
  if (flat->block()->empty() && !flat->names_keyframes()) {
    flat->set_block(new Block(flat->block()->span));
    result->append(flat);
  }
  append_all(*result, *unwrap_bubbles(*flat->block(), flat.ptr()));
  return hand_out(std::move(result));
}

Statement* Cssize::operator()(Keyframe_Rule* keyframe) {
  if (!keyframe->block() || keyframe->block()->empty()) {
    return keyframe;
  }
  SharedImpl<Keyframe_Rule> flat(
      new Keyframe_Rule(keyframe->span, restructure_block(*keyframe->block())));
  flat->name = keyframe->name;
  return hand_out(unwrap_bubbles(*flat->block(), flat.ptr()));
}

// The lifts run with a rule set (or, for at-root blocks, any statement) enclosing the
// statement; the statement leaves it with a copy of it wrapped around its contents.

namespace {

// A block at `span` holding a new rule with `rule`'s selector around the statements of `body`.
SharedImpl<Block> inside_rule(const Ruleset& rule, const Block* body, const Source_Range& span) {
  SharedImpl<Ruleset> copy(new Ruleset(rule.span, rule.selector(), new Block(rule.block()->span)));
  copy->tabs = rule.tabs;
  if (body != nullptr) {
    append_all(*copy->block(), *body);
  }
  SharedImpl<Block> wrapper(new Block(span, 1));
  wrapper->append(copy);
  return wrapper;
}

} // namespace

Statement* Cssize::lift_media(Media_Block& media) {
  const Ruleset& rule = static_cast<const Ruleset&>(*enclosing());
  const Block* body = media.block().ptr();
  SharedImpl<Media_Block> moved(new Media_Block(
      media.span, media.media_queries(), inside_rule(rule, body, body ? body->span : media.span)));
  moved->tabs = media.tabs;
  return bubble(*moved);
}

Statement* Cssize::lift_supports(Supports_Block& supports) {
  const Ruleset& rule = static_cast<const Ruleset&>(*enclosing());
  const Block& body = *supports.block();
  SharedImpl<Supports_Block> moved(
      new Supports_Block(supports.span, supports.condition, inside_rule(rule, &body, body.span)));
  moved->tabs = supports.tabs;
  return bubble(*moved);
}

Statement* Cssize::lift_directive(Directive& directive) {
  const Has_Block& around = static_cast<const Has_Block&>(*enclosing());
  SharedImpl<Has_Block> copy = copy_with_block(around, new Block(around.span));
  append_all(*copy->block(), *directive.block());
  SharedImpl<Block> wrapper(new Block(directive.block()->span, 1));
  wrapper->append(copy);
  SharedImpl<Directive> moved(new Directive(directive.span, directive.keyword, directive.selector(),
                                            wrapper, directive.value()));
  return bubble(*moved);
}

Statement* Cssize::lift_at_root(At_Root_Block& at_root) {
  if (!at_root.block()) {
    return nullptr;
  }
  Statement* around = enclosing();
  SharedImpl<Block> wrapper(new Block(at_root.block()->span, 1));
  // Around a block (the output root) there is nothing to copy: the wrapper stays empty.
  if (const Has_Block* statement = subclass_cast<const Has_Block>(around)) {
    SharedImpl<Has_Block> copy = copy_with_block(*statement, new Block(statement->span));
    append_all(*copy->block(), *at_root.block());
    wrapper->append(copy);
  }
  SharedImpl<At_Root_Block> moved(new At_Root_Block(at_root.span, wrapper, at_root.query));
  return bubble(*moved);
}

std::vector<std::pair<bool, SharedImpl<Block>>> Cssize::group_by_bubble(const Block& block) const {
  std::vector<std::pair<bool, SharedImpl<Block>>> runs;
  for (const SharedImpl<Statement>& statement : block.elements()) {
    const bool bubbles = is_bubble(statement);
    if (runs.empty() || runs.back().first != bubbles) {
      runs.emplace_back(bubbles, new Block(statement->span));
    }
    runs.back().second->append(statement);
  }
  return runs;
}

SharedImpl<Block> Cssize::unwrap_bubbles(const Block& children, const Has_Block* parent) {
  const Root root = children.is_root ? Root::Yes : Root::No;
  SharedImpl<Block> result(new Block(children.span));
  // The copy of the parent that takes the statements between bubbles, until a bubble that
  // leaves output behind it starts a new one.
  SharedImpl<Has_Block> previous;
  for (const auto& [bubbles, run] : group_by_bubble(children)) {
    if (!bubbles) {
      if (parent == nullptr) {
        result->append(run);
      } else if (previous) {
        append_all(*previous->block(), *run);
      } else {
        previous = copy_with_block(*parent, run);
        result->append(previous);
      }
      continue;
    }
    for (const SharedImpl<Statement>& statement : run->elements()) {
      const Bubble& moving = static_cast<const Bubble&>(*statement);
      SharedImpl<Statement> inner = moving.node;
      Media_Block* inner_media = statement_cast<Media_Block>(inner);
      const Media_Block* parent_media = statement_cast<const Media_Block>(parent);
      if (inner_media != nullptr && parent_media != nullptr &&
          !(*inner_media->media_queries() == *parent_media->media_queries())) {
        SharedImpl<List> merged = merge_query_lists(*inner_media, *parent_media);
        if (merged->empty()) {
          // No medium satisfies both lists: the inner block can never apply.
          continue;
        }
        inner_media->set_media_queries(merged);
      }
      inner->tabs += moving.tabs;
      SharedImpl<Block> landed(new Block(children.span, children.length(), root));
      landed->append(inner->accept(this));
      SharedImpl<Block> spliced = splice_blocks(*landed);
      if (!spliced->empty()) {
        previous = SharedImpl<Has_Block>();
      }
      result->append(spliced);
    }
  }
  return splice_blocks(*result);
}

SharedImpl<Block> splice_blocks(const Block& block) {
  SharedImpl<Block> result(new Block(block.span, 0, block.is_root ? Root::Yes : Root::No));
  // Blocks nested in blocks are walked with a stack of their own, so no nesting of them
  // deepens the call stack.
  std::vector<std::pair<const Block*, std::size_t>> open{{&block, 0}};
  while (!open.empty()) {
    auto& [current, next] = open.back();
    if (next == current->length()) {
      open.pop_back();
      continue;
    }
    const SharedImpl<Statement>& statement = current->elements()[next++];
    if (const Block* nested = statement_cast<const Block>(statement.ptr())) {
      open.emplace_back(nested, 0);
    } else {
      result->append(statement);
    }
  }
  return result;
}

} // namespace Quor
