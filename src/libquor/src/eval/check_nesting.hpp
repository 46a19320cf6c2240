// The nesting check: rejects statements that stand where the language does not allow them
// ("@content" outside a mixin, properties outside rules, "@return" outside a function, ...).
//
// The compile runs a fresh checker over every parsed style sheet before expansion, and once
// more over the expanded tree when expansion may have made a violation that the parsed trees
// did not show (see `CheckNesting::saw_relocation` and `is_invalid_css_value`). The first violation
// throws Exception::InvalidQuor (or Exception::InvalidValue for a declaration value that cannot be
// CSS) at the offending node; its backtrace holds one entry per enclosing imported sheet and one
// for the node. The tree is never changed.
#pragma once

#include <type_traits>
#include <vector>

#include "ast/ast_statements.hpp"
#include "ast/operation.hpp"

namespace Quor {

class CheckNesting : public Operation_CRTP<Statement*, CheckNesting> {
public:
  using Operation_CRTP<Statement*, CheckNesting>::operator();

  // The answers are the visited statements; the pipeline only wants the exceptions.
  Statement* operator()(Block* block) override;
  Statement* operator()(Definition* definition) override;
  Statement* operator()(If* condition) override;

  // Every other statement is tested against its parent, then its children are checked. The
  // handlers pass each node typed as its own class, so no type test finds its children.
  template <class T> Statement* unhandled(T* node) {
    if constexpr (std::is_same_v<T, Mixin_Call> || std::is_same_v<T, Import_Stub> ||
                  std::is_same_v<T, At_Root_Block>) {
      relocation_seen = true;
    }
    if constexpr (std::is_same_v<T, Block>) {
      allows_child(*node);
      check_children(*node, node);
      return node;
    } else if constexpr (std::is_base_of_v<Has_Block, T>) {
      allows_child(*node);
      check_children(*node, node->block().ptr());
      return node;
    } else if constexpr (std::is_base_of_v<Statement, T>) {
      allows_child(*node);
      return node;
    } else {
      return nullptr;
    }
  }
  // The generic handler's nodes, of abstract classes.
  Statement* unhandled(AST_Node* node);

  // Whether the walk met a statement whose expansion can put statements under other parents
  // than those this walk tested them against: a mixin body, and the content block that its
  // "@content" places, land where the mixin is included; an imported sheet lands where it is
  // imported; what an "@at-root" leaves is decided anew on its evaluated query (one written
  // without a query gets an empty one), above expanded statements. Without such statements the
  // expanded tree keeps the parents of the parsed one (control directives pass through in both
  // walks), so only evaluated values can break a rule there.
  bool saw_relocation() const { return relocation_seen; }

private:
  // Whether `child` leaves the parent of its own children unchanged: control directives,
  // imports and traces always; blocks that move outward, except directly under the root or an
  // "@at-root".
  static bool passes_through(const Statement* child, const Statement* parent);
  // Checks `children`, the statement's block (null for none), under the statement.
  void check_children(Statement& statement, const Block* children);
  void check_at_root_children(const At_Root_Block& at_root);
  void visit_all(const Block& block);
  // Throws at `statement` when it may not stand under the current parent.
  void allows_child(Statement& statement);
  [[noreturn]] void raise(const AST_Node& node, const char* message) const;

  // Borrowed; the statements around the one being checked, innermost last.
  std::vector<Statement*> parents;
  // One entry per imported sheet being checked.
  Backtraces backtraces;
  // The statement that the rules test children against; null at the start.
  Statement* current_parent = nullptr;
  // The mixin whose body is being checked.
  Definition* current_mixin = nullptr;
  bool relocation_seen = false;
};

// A map, or a number with compound units ("10px*px", "1px/em"), has no CSS form. The expander
// asks it of every value it evaluates, so that the compile knows whether the expanded tree needs
// the check again.
inline bool is_invalid_css_value(const Expression* value) {
  if (value == nullptr) {
    return false;
  }
  // Maps and numbers are the only classes of their kinds.
  if (value->value_kind == Value_Kind::MAP) {
    return true;
  }
  if (value->value_kind != Value_Kind::NUMBER) {
    return false;
  }
  const Number& number = static_cast<const Number&>(*value);
  return number.numerators.size() > 1 || !number.denominators.empty();
}

} // namespace Quor
