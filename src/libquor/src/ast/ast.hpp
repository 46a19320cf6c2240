// The syntax-tree node base: AST_Node with its position, the expression and statement
// families below it, and the operations every node answers (hash, equality, text forms,
// visitor dispatch).
//
// Nodes are reference counted (memory.hpp): members that refer to other nodes are handles,
// and a node is freed with its last handle. Freeing is iterative: destructors hand their
// child handles to `release_child`, so a chain of ten thousand operators or a
// deeply nested list is freed in a loop rather than in ten thousand nested destructor calls.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "ast/ast_fwd.hpp"
#include "base/memory.hpp"
#include "ast/operation.hpp"
#include "base/position.hpp"
#include "base/print_options.hpp"

namespace Quor {

// Every concrete node class names itself to the visitors with this, inside its body; the
// abstract classes keep AST_Node's answers, which go to the generic handler.
#define QUOR_ACCEPT_VISITORS                                                                       \
  Value* accept(Operation<Value*>* op) override {                                                  \
    return (*op)(this);                                                                            \
  }                                                                                                \
  Quor_Value* accept(Operation<Quor_Value*>* op) override {                                        \
    return (*op)(this);                                                                            \
  }                                                                                                \
  Expression* accept(Operation<Expression*>* op) override {                                        \
    return (*op)(this);                                                                            \
  }                                                                                                \
  Statement* accept(Operation<Statement*>* op) override {                                          \
    return (*op)(this);                                                                            \
  }                                                                                                \
  void accept(Operation<void>* op) override {                                                      \
    (*op)(this);                                                                                   \
  }

// Releases a handle held by a node that is being destroyed. While one such release runs on
// this thread, the handles of every node it frees are queued and released by its loop, so
// the depth of a tree never becomes the depth of the call stack.
void release_child(SharedPtr& child) noexcept;

template <class T, class Allocator>
void release_children(std::vector<SharedImpl<T>, Allocator>& children) noexcept {
  for (SharedImpl<T>& child : children) {
    release_child(child);
  }
  children.clear();
}

class AST_Node : public SharedObj {
public:
  AST_Node(const Source_Range& span, Node_Kind kind) : node_kind(kind), span(span) {}
  AST_Node(const AST_Node&) = default;
  // A node keeps its class when another is assigned to it: only the span is taken.
  AST_Node& operator=(const AST_Node& other) {
    span = other.span;
    return *this;
  }
  ~AST_Node() override = default;

  // 0 unless the class hashes itself; classes that do cache the result (0 = not computed).
  virtual uint32_t hash() const { return 0; }

  // A new node of the same class with the same contents, whose child nodes are the same
  // nodes as this one's (their handles are copied). Every concrete class makes it with its
  // copy constructor. Nobody holds it yet: the caller takes the first handle.
  virtual AST_Node* copy() const = 0;
  // Replaces the parts of a fresh copy by clones of them (see `clone`); only selectors have
  // such parts.
  virtual void copy_children_deep() {}

  // The text forms of the node, all written by Quor::Inspect (`to_text` with options is
  // defined in output/inspect.cpp): `to_text` with options uses them; without options it
  // writes output style 0; `to_source` style 5 and `debug_text` style 4, all at precision 5. A
  // class that overrides `to_text` with options changes all.
  virtual std::string debug_text() const;
  virtual std::string to_source() const;
  virtual std::string to_text() const;
  virtual std::string to_text(const Quor_Print_Options& options) const;

  // Calls the predicate with this node and answers what it answers. The node is passed as a
  // raw pointer: a handle made here would free a node that no handle holds yet.
  virtual bool find(const std::function<bool(AST_Node*)>& predicate);

  virtual Value* accept(Operation<Value*>* op) { return (*op)(this); }
  virtual Quor_Value* accept(Operation<Quor_Value*>* op) { return (*op)(this); }
  virtual Expression* accept(Operation<Expression*>* op) { return (*op)(this); }
  virtual Statement* accept(Operation<Statement*>* op) { return (*op)(this); }
  virtual void accept(Operation<void>* op) { (*op)(this); }

  Source_Range source_range() const { return span; }

  // The concrete class, for exact_cast and subclass_cast. Before the span, so that it takes the
  // padding after the reference count instead of a word of its own.
  const Node_Kind node_kind;
  // Where the node was read.
  Node_Span span;
};

// The kinds of a node class: its own, and the last of the classes derived from it (its own when
// none is).
template <class T> struct Node_Kinds;
#define QUOR_NODE_KINDS(Class, Last)                                                               \
  template <> struct Node_Kinds<Class> {                                                           \
    static constexpr Node_Kind first = Node_Kind::Class;                                           \
    static constexpr Node_Kind last = Node_Kind::Last;                                             \
  };
QUOR_NODE_CLASSES(QUOR_NODE_KINDS)
#undef QUOR_NODE_KINDS

// The casts of node classes read the kind.
template <class T> struct Class_Tests<T, std::enable_if_t<std::is_base_of_v<AST_Node, T>>> {
  static constexpr bool tagged = true;
  static bool is_exactly(const AST_Node& node) { return node.node_kind == Node_Kinds<T>::first; }
  static bool is_within(const AST_Node& node) {
    return node.node_kind >= Node_Kinds<T>::first && node.node_kind <= Node_Kinds<T>::last;
  }
};

// A copy of the node whose selector structure is duplicated too: lists, chains, compounds,
// simple selectors and the lists inside wrapped selectors are new nodes, while pseudo
// arguments, attribute values, references and schemas stay shared. For every node that is no
// selector, the same as a copy.
template <class T> SharedImpl<T> clone(const T& node) {
  SharedImpl<T> copy(node.copy());
  copy->copy_children_deep();
  return copy;
}

class Expression : public AST_Node {
public:
  // The static type name of the class, used by the typed argument getters of the built-ins.
  static constexpr std::string_view kind_label = "";

  Expression(const Source_Range& span, Node_Kind node, Value_Kind kind)
      : AST_Node(span, node), value_kind(kind) {}

  Expression* copy() const override = 0;

  // Whether the expression counts as true in a condition.
  virtual bool as_bool() const { return true; }
  // The type name that type-of() answers.
  virtual std::string_view kind_text() const { return ""; }
  // Whether the output leaves the expression out entirely.
  virtual bool prints_nothing() const { return false; }
  virtual bool is_falsy() const { return false; }
  // Value equality; an expression class without one equals nothing, not even itself.
  virtual bool operator==(const Expression& other) const;
  virtual bool equals(const Expression& other) const { return *this == other; }
  virtual void mark_delayed(bool delayed) { is_delayed = delayed; }
  virtual bool carries_interpolant() const { return is_interpolant; }
  virtual bool has_left_interpolant() const { return is_interpolant; }
  virtual bool has_right_interpolant() const { return is_interpolant; }

  // How many lists and maps nest inside each other here: 0 for a node that holds no list or
  // map, one more than its deepest element for a list or map, that of its value for an
  // argument. Every walk over a value recurses this deep. Only the classes that can nest keep
  // a count: a field here would push the members of every selector class past this class's
  // tail padding.
  virtual std::uint16_t nesting() const { return 0; }
  // The nesting of a list or map at `span`, so far `current`, once `inner` stands inside it: at
  // least one more than `inner`'s. Throws Exception::InvalidSyntax at `span` when that is
  // deeper than `Constants::value_nesting_limit`.
  static std::uint16_t nesting_around(std::uint16_t current, const Expression& inner,
                                      const Node_Span& span);

  bool is_delayed = false;
  bool is_expanded = false;
  // Set on the result of reading the inside of "#{...}".
  bool is_interpolant = false;
  Value_Kind value_kind;
};

// The unevaluated operations: binary expressions, function calls, variables.
class PreValue : public Expression {
public:
  using Expression::Expression;
};

// The evaluated values; each class defines its own equality.
class Value : public Expression {
public:
  using Expression::Expression;
  Value* copy() const override = 0;
  bool operator==(const Expression& other) const override = 0;
};

class Statement : public AST_Node {
public:
  Statement(const Source_Range& span, Node_Kind node, Statement_Kind kind = Statement_Kind::NONE)
      : AST_Node(span, node), kind(kind) {}

  Statement* copy() const override = 0;

  virtual bool prints_nothing() const { return false; }
  // Whether the restructuring pass moves the statement out of the rules around it.
  virtual bool moves_outward() const { return false; }
  // Whether an "@content" lies within the statement.
  virtual bool holds_content_call() const { return kind == Statement_Kind::CONTENT; }

  // The nesting depth that the indented output style adds to the indentation. Signed: the
  // restructuring pass adds and takes away depths, and a level below 0 indents as 0.
  int32_t tabs = 0;
  // After the depth, so that the kind and the flag share its word's padding.
  Statement_Kind kind;
  // Set by the restructuring pass on the last statement of a group; read by the output.
  bool group_end = false;
};

} // namespace Quor
