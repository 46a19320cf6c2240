// Name scopes: lookups along the chain, the store operations and the assignment rules of
// "!default" and "!global".
#include "eval/scope.hpp"

#include <utility>

#include "ast/ast_statements.hpp"
#include "ast/ast_values.hpp"

namespace Quor {

Name_Scope::~Name_Scope() {
  // The root has no parent to hang a copy on, and a kept copy is already owned by the root, so
  // neither is copied. Kept children alone are reason enough for a copy, because they look names
  // up through this scope.
  if (parent_ != nullptr && !is_kept_copy && (!kept_children.empty() || has_escaped_definition())) {
    keep_copy();
  }
}

bool Name_Scope::has_escaped_definition() const {
  // Definitions are stored under the keys of functions and mixins, never under variables.
  if (names.holds_variables_only()) {
    return false;
  }
  for (const auto& entry : names.entries()) {
    const Definition* definition = exact_cast<Definition>(entry.second);
    // The table's own handle is one reference, so a count of 2 means that something else holds the
    // definition too. One that belongs to another environment does not depend on this scope.
    if (definition != nullptr && definition->environment == this && definition->refcount > 1) {
      return true;
    }
  }
  return false;
}

void Name_Scope::keep_copy() {
  std::unique_ptr<Name_Scope> copy(new Name_Scope(parent_, shadow_ ? Shadow::Yes : Shadow::No));
  copy->is_kept_copy = true;
  copy->names = std::move(names);
  copy->kept_children = std::move(kept_children);
  // Children and definitions hold plain pointers to this scope, which is about to end, so both are
  // redirected to the copy.
  for (Name_Scope* child : copy->kept_children) {
    child->parent_ = copy.get();
  }
  for (auto& entry : copy->names.entries()) {
    Definition* definition = exact_cast<Definition>(entry.second);
    if (definition != nullptr && definition->environment == this) {
      definition->environment = copy.get();
    }
  }
  Name_Scope* root = parent_;
  while (root->parent_ != nullptr) {
    root = root->parent_;
  }
  // An entry here makes the parent's destructor keep a copy in its turn, so the chain above stays
  // valid level by level. It has to precede the move below, which leaves `copy` null.
  parent_->kept_children.push_back(copy.get());
  root->kept_copies.push_back(std::move(copy));
}

Name_Scope* Name_Scope::holder_of(std::string_view key) const {
  const Name_Key name(key);
  for (const Name_Scope* scope = this; scope != nullptr; scope = scope->parent_) {
    if (scope->names.find(name) != nullptr) {
      return const_cast<Name_Scope*>(scope);
    }
  }
  return nullptr;
}

Name_Scope* Name_Scope::holder_below_global(std::string_view key) const {
  const Name_Key name(key);
  for (const Name_Scope* scope = this; scope != nullptr && scope->lies_below_global();
       scope = scope->parent_) {
    if (scope->names.find(name) != nullptr) {
      return const_cast<Name_Scope*>(scope);
    }
  }
  return nullptr;
}

Name_Scope& Name_Scope::global_scope() {
  Name_Scope* scope = this;
  while (scope->lies_below_global()) {
    scope = scope->parent_;
  }
  return *scope;
}

const SharedImpl<AST_Node>* Name_Scope::lookup(std::string_view key) const {
  // One search per scope: the holder's entry is the answer.
  const Name_Key name(key);
  for (const Name_Scope* scope = this; scope != nullptr; scope = scope->parent_) {
    if (const SharedImpl<AST_Node>* value = scope->names.find(name)) {
      return value;
    }
  }
  return nullptr;
}

const SharedImpl<AST_Node>* Name_Scope::own(std::string_view key) const {
  return names.find(key);
}

void Name_Scope::find_slot(std::string_view key, SharedImpl<AST_Node> value) {
  Name_Scope* holder = holder_of(key);
  (holder != nullptr ? holder : this)->store_here(key, std::move(value));
}

void Name_Scope::store_here(std::string_view key, SharedImpl<AST_Node> value) {
  names.store(key, std::move(value));
}

void Name_Scope::erase_here(std::string_view key) {
  names.erase(key);
}

void Name_Scope::store_global(std::string_view key, SharedImpl<AST_Node> value) {
  global_scope().store_here(key, std::move(value));
}

void Name_Scope::store_nearest(std::string_view key, SharedImpl<AST_Node> value) {
  const Name_Key name(key);
  bool through = false;
  // `through` is the shadow flag of the scope just left. From a control directive opened in the
  // global scope the walk goes one step further and finds a global $a; from a plain block, or a
  // directive inside one, it stops short of the global scope.
  for (Name_Scope* scope = this; scope != nullptr && (scope->lies_below_global() || through);
       scope = scope->parent_) {
    if (scope->names.find(name) != nullptr) {
      scope->store_here(key, std::move(value));
      return;
    }
    through = scope->shadow_;
  }
  store_here(key, std::move(value));
}

bool counts_as_unset(const SharedImpl<AST_Node>* value) {
  if (value == nullptr || !*value) {
    return true;
  }
  const Expression* expression = subclass_cast<Expression>(value->ptr());
  return expression == nullptr || expression->value_kind == Value_Kind::NULL_VALUE;
}

void assign_variable(Name_Scope& env, std::string_view key, bool is_default, bool is_global,
                     const std::function<SharedImpl<AST_Node>()>& evaluate) {
  Name_Scope& global = env.global_scope();
  if (is_global) {
    if (!is_default || counts_as_unset(global.lookup(key))) {
      env.store_global(key, evaluate());
    }
    return;
  }
  if (!is_default) {
    // The value is complete before the store begins, so "$a: $a + 1" reads the old $a.
    env.store_nearest(key, evaluate());
    return;
  }
  // A local variable of an enclosing scope takes the default in its own scope.
  if (Name_Scope* holder = env.holder_below_global(key)) {
    // A local holder settles the matter without a look at the global scope: with a local $a of
    // null and a global $a of 1, "$a: 2 !default" makes the local one 2 and leaves the global at
    // 1.
    if (counts_as_unset(holder->own(key))) {
      holder->store_here(key, evaluate());
    }
    return;
  }
  if (global.contains(key)) {
    if (counts_as_unset(global.lookup(key))) {
      env.store_global(key, evaluate());
    }
    return;
  }
  // No scope up to the root holds the key, so the current scope receives it, even when that is a
  // control directive's own.
  env.store_here(key, evaluate());
}

} // namespace Quor
