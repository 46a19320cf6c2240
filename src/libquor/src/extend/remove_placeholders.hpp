// Placeholder removal: the last tree stage of every compile. Placeholder selectors ("%name")
// exist only to be extended and never reach the CSS, so every complex selector holding one
// leaves the selector lists of the rules, and of the wrapped selectors (":not(...)") inside
// them. The tree is changed in place; a rule left with an empty list stays and prints nothing.
#pragma once

#include "ast/ast_statements.hpp"
#include "ast/operation.hpp"

namespace Quor {

class Remove_Placeholders : public Operation_CRTP<void, Remove_Placeholders> {
public:
  using Operation_CRTP<void, Remove_Placeholders>::operator();

  void operator()(Block* block) override;
  void operator()(Ruleset* rule) override;
  void operator()(Media_Block* media) override;
  void operator()(Supports_Block* supports) override;
  void operator()(Directive* directive) override;

  // Keyframe rules, at-root blocks and every other node are left as they are.
  void unhandled(AST_Node* node) { (void)node; }

  // A new list at `list`'s position with the members of `list` that hold no placeholder, in
  // order; `list` is not changed.
  static SharedImpl<Selector_List> strip_placeholders(const Selector_List& list);

private:
  void visit_block(Block* block);
};

// Whether a step of the chain has a placeholder among its own members; a placeholder inside
// a wrapped selector's list does not count.
bool complex_has_placeholder(const Complex_Selector& selector);

} // namespace Quor
