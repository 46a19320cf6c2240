// Test helper: parsed style sheets in the shape the expander hands on.
#include "resolved_tree.hpp"

#include "eval/parent_resolution.hpp"
#include "fragment_parser.hpp"

namespace Quor {
namespace Testing {

namespace {

// Parses a text and then walks the tree depth first, replacing each rule's selector in place with
// its resolved one. resolve() and resolve_children() call each other and share one stack of
// enclosing selectors, whose top is the parent of whatever is visited next. read_resolved() starts
// the stack with a null list, which stands for "no parent" at the top level.
bool leaves_rules(const At_Root_Block& at_root) {
  return at_root.query ? at_root.query->excludes("rule") : true;
}

void resolve(Block& block, Selector_Stack& stack, Backtraces& traces);

// Rules in a keyframes directive become keyframe rules named by their selectors.
void name_keyframes(Block& block) {
  Block named(block.span, block.length());
  for (const SharedImpl<Statement>& statement : block.elements()) {
    if (const Ruleset* rule = exact_cast<const Ruleset>(statement)) {
      SharedImpl<Keyframe_Rule> keyframe(new Keyframe_Rule(rule->span, rule->block()));
      keyframe->name = rule->selector();
      named.append(keyframe);
    } else {
      named.append(statement);
    }
  }
  // Assigned into the same Block object, so the directive that owns the block needs no change.
  block = named;
}

void resolve_children(Statement& statement, Selector_Stack& stack, Backtraces& traces) {
  const Has_Block* owner = subclass_cast<const Has_Block>(&statement);
  if (owner == nullptr || !owner->block()) {
    return;
  }
  const Directive* directive = exact_cast<const Directive>(&statement);
  if (directive != nullptr && directive->names_keyframes()) {
    name_keyframes(*owner->block());
    // Nothing below a keyframes directive is resolved, so a frame selector is not joined with the
    // rules around it.
    return;
  }
  const At_Root_Block* at_root = exact_cast<const At_Root_Block>(&statement);
  const bool detached = at_root != nullptr && leaves_rules(*at_root);
  if (detached) {
    // The null list hides the outer selectors from the children until it is popped below.
    stack.push_back(SharedImpl<Selector_List>());
  }
  resolve(*owner->block(), stack, traces);
  if (detached) {
    stack.pop_back();
  }
}

void resolve(Block& block, Selector_Stack& stack, Backtraces& traces) {
  for (const SharedImpl<Statement>& statement : block.elements()) {
    Ruleset* rule = exact_cast<Ruleset>(statement);
    if (rule != nullptr && rule->selector()) {
      // Resolved before it is pushed, while the top is still the parent: in "a { b {} }", "b"
      // meets "a" on top and becomes "a b".
      rule->selector(replace_parent_refs(rule->selector(), stack, traces, Implicit_Parent::Yes));
      stack.push_back(rule->selector());
    }
    resolve_children(*statement, stack, traces);
    // The same test as for the push, which keeps the stack balanced.
    if (rule != nullptr && rule->selector()) {
      stack.pop_back();
    }
  }
}

} // namespace

SharedImpl<Block> read_resolved(std::string_view text) {
  SharedImpl<Block> root = read_document(text);
  Selector_Stack stack{SharedImpl<Selector_List>()};
  Backtraces traces;
  resolve(*root, stack, traces);
  return root;
}

std::string text_of(const AST_Node& node, int32_t style) {
  return node.to_text(Quor_Print_Options(style));
}

} // namespace Testing
} // namespace Quor
