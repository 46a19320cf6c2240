// Two small converters of nodes into values: Quor::Listize turns a selector into the value the
// language shows for it (a comma list of space lists of strings), and Quor::To_Value turns an
// evaluated expression into a plain value.
//
// Both are built on the stack where they are used. Neither changes the node it converts.
#pragma once

#include "ast/ast_statements.hpp"
#include "ast/operation.hpp"
#include "base/print_options.hpp"

namespace Quor {

// "a > b, c d" gives the comma list of the space lists (a, >, b) and (c, d), each element a
// string; the parent reference alone gives null. Every other expression passes unchanged,
// anything else gives null.
class Listize : public Operation_CRTP<Expression*, Listize> {
public:
  using Operation_CRTP<Expression*, Listize>::operator();

  Expression* operator()(Selector_List* list) override;
  Expression* operator()(Complex_Selector* selector) override;
  Expression* operator()(Compound_Selector* compound) override;

  template <class T> Expression* unhandled(T* node) { return subclass_cast<Expression>(node); }
};

// Lists are rebuilt element by element, values pass through, selector lists and kept
// divisions become strings of their text in `options`; every other class throws
// std::runtime_error "invalid node for to_value".
class To_Value : public Operation_CRTP<Value*, To_Value> {
public:
  explicit To_Value(const Quor_Print_Options& options) : options(options) {}

  using Operation_CRTP<Value*, To_Value>::operator();

  Value* operator()(List* list) override;
  Value* operator()(Argument* argument) override;
  Value* operator()(Selector_List* list) override;
  Value* operator()(Binary_Expression* expression) override;
  Value* operator()(Null* value) override { return value; }
  Value* operator()(String_Constant* value) override { return value; }
  Value* operator()(String_Quoted* value) override { return value; }
  Value* operator()(Boolean* value) override { return value; }
  Value* operator()(Color* value) override { return value; }
  Value* operator()(Number* value) override { return value; }
  Value* operator()(Function* value) override { return value; }
  Value* operator()(Map* value) override { return value; }

  [[noreturn]] Value* unhandled(AST_Node* node);

private:
  const Quor_Print_Options options;
};

// The value of `node` by To_Value, in a handle.
SharedImpl<Value> to_value(Expression& node, const Quor_Print_Options& options);

} // namespace Quor
