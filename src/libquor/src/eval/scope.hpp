// Name scopes: the chain of scopes in which evaluation finds and stores variables, functions,
// mixins and the few internal markers.
//
// The chain runs from the scope of the construct being evaluated up to the root scope of the
// compile, which holds the built-in and custom C functions and has no parent. Its only child
// is the global scope, the scope of the entry sheet's root block; every other scope lies below
// that one. A scope is made by the handler that needs it, lives as long as that handler's work
// on its construct, and never owns its parent. Stored values are shared handles: the same node
// may stand in several scopes and in the syntax tree at once, so nothing here changes a
// stored node; a store replaces the handle.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ast/ast.hpp"
#include "base/memory.hpp"
#include "eval/name_table.hpp"

namespace Quor {

// The name followed by the suffix, in one allocation at most.
inline std::string suffixed_key(std::string_view name, std::string_view suffix) {
  std::string key;
  key.reserve(name.size() + suffix.size());
  key.append(name).append(suffix);
  return key;
}

// The keys under which scopes store definitions, so that a function, a mixin and a variable
// may share a name: "f" as a function under "f[f]", as a mixin under "f[m]".
inline std::string function_key(std::string_view name) {
  return suffixed_key(name, "[f]");
}
inline std::string mixin_key(std::string_view name) {
  return suffixed_key(name, "[m]");
}

// Whether a scope belongs to a control directive, through which assignments reach the level
// the directive was opened in.
enum class Shadow { No, Yes };

class Name_Scope {
public:
  explicit Name_Scope(Name_Scope* parent = nullptr, Shadow shadow = Shadow::No)
      : parent_(parent), shadow_(shadow == Shadow::Yes) {}
  // A scope whose definitions are still held elsewhere when its construct ends (a function
  // value taken out of a block) moves its names into a copy that the root scope keeps until
  // the compile ends, so that the definitions' environment stays valid.
  ~Name_Scope();
  Name_Scope(const Name_Scope&) = delete;
  Name_Scope& operator=(const Name_Scope&) = delete;

  Name_Scope* parent() const { return parent_; }
  // The scope has a parent and a grandparent: it is neither the root nor the global scope.
  bool lies_below_global() const { return parent_ != nullptr && parent_->parent_ != nullptr; }

  // Whether this scope itself holds the key.
  bool holds(std::string_view key) const { return names.find(key) != nullptr; }
  // Whether this scope or one above it, up to the root, holds the key.
  bool contains(std::string_view key) const { return holder_of(key) != nullptr; }
  // Whether one of the scopes from this one up that lie below the global scope holds the key;
  // false on the global and the root scope.
  bool contains_below_global(std::string_view key) const {
    return holder_below_global(key) != nullptr;
  }

  // The nearest scope, from this one up, that holds the key; null when none does.
  Name_Scope* holder_of(std::string_view key) const;
  // The same, among the scopes that lie below the global scope.
  Name_Scope* holder_below_global(std::string_view key) const;
  // The global scope as seen from here: up while the scope's parent has a parent. The scope
  // itself when it is the global or the root scope.
  Name_Scope& global_scope();

  // The value stored under the key in the nearest scope that holds it, or null. A miss
  // changes nothing: no scope gets an entry for the key.
  const SharedImpl<AST_Node>* lookup(std::string_view key) const;
  // The same value's slot, which takes a new value in place of the stored one.
  SharedImpl<AST_Node>* slot_of(std::string_view key) {
    return const_cast<SharedImpl<AST_Node>*>(lookup(key));
  }
  // This scope's own value for the key, or null.
  const SharedImpl<AST_Node>* own(std::string_view key) const;

  // Replaces the value of the nearest scope that holds the key, or stores it in this scope
  // when none does.
  void find_slot(std::string_view key, SharedImpl<AST_Node> value);
  void store_here(std::string_view key, SharedImpl<AST_Node> value);
  // Removes the key from this scope's own map; a key it does not hold is ignored.
  void erase_here(std::string_view key);
  void store_global(std::string_view key, SharedImpl<AST_Node> value);
  // Assigns an existing variable of an enclosing local scope, looking through shadow scopes
  // to the level they were opened in; otherwise stores here. A plain block scope never lets
  // the walk reach the global scope.
  void store_nearest(std::string_view key, SharedImpl<AST_Node> value);

  // The names of this scope, in no order that matters.
  const Name_Table::Entries& entries() const { return names.entries(); }

private:
  // Whether a definition made in this scope is held by something besides this scope.
  bool has_escaped_definition() const;
  // Moves this scope's names and kept children into a copy owned by the root scope.
  void keep_copy();

  Name_Table names;
  Name_Scope* parent_;
  bool shadow_;
  // Set on the copies that the root scope keeps.
  bool is_kept_copy = false;
  // The kept copies whose parent this scope is; not owned.
  std::vector<Name_Scope*> kept_children;
  // The root scope's: every kept copy of the compile.
  std::vector<std::unique_ptr<Name_Scope>> kept_copies;
};

// Whether a stored variable value counts as unset for "!default": an empty handle, a node
// that is no expression, or null.
bool counts_as_unset(const SharedImpl<AST_Node>* value);

// Carries out a variable assignment against `env`, the current scope, by the rules of the
// "!default" and "!global" flags. `evaluate` gives the assigned value; it is called only on
// the paths that store, so "$a: f() !default" never calls f when $a is set.
void assign_variable(Name_Scope& env, std::string_view key, bool is_default, bool is_global,
                     const std::function<SharedImpl<AST_Node>()>& evaluate);

} // namespace Quor
