// The visitor interface: every walk over the syntax tree is an Operation of the walk's result
// type, with one handler per node class.
//
// A node answers `AST_Node::accept` by calling the handler of its own concrete class (double
// dispatch); the abstract classes call the generic AST_Node handler. A concrete visitor derives
// Operation_CRTP, which routes every class the visitor does not handle itself to the visitor's
// own `unhandled`, and overrides the handlers it cares about. Results are raw node pointers; a
// caller that keeps one takes a handle on it. Visitors are plain objects, never shared through
// handles.
//
// The walks come in five result types, each with its accept operation: void (the text and CSS
// writers, the "@extend" engine, the placeholder remover), Statement* (expansion, the nesting
// check, the restructuring pass), Expression* (evaluation, selectors turned into lists),
// Value* (plain values) and Quor_Value* (values for the C interface). A translation unit that
// defines a visitor needs every visited class complete, since `unhandled` receives each as a
// node: ast_statements.hpp brings them all.
#pragma once

#include "ast/ast_fwd.hpp"

namespace Quor {

// The node classes that have a handler of their own, in the order of the handler slots. Adding
// a node class to the visitors is one line here; the class then names itself with
// QUOR_ACCEPT_VISITORS (ast.hpp), and its constructors pass its kind (QUOR_NODE_CLASSES,
// ast_fwd.hpp) to the base.
#define QUOR_VISITED_CLASSES(X)                                                                    \
  X(Selector_List)                                                                                 \
  X(Complex_Selector)                                                                              \
  X(Compound_Selector)                                                                             \
  X(Wrapped_Selector)                                                                              \
  X(Pseudo_Selector)                                                                               \
  X(Attribute_Selector)                                                                            \
  X(Id_Selector)                                                                                   \
  X(Class_Selector)                                                                                \
  X(Element_Selector)                                                                              \
  X(Placeholder_Selector)                                                                          \
  X(Selector_Schema)                                                                               \
  X(Arguments)                                                                                     \
  X(Argument)                                                                                      \
  X(Parameters)                                                                                    \
  X(Parameter)                                                                                     \
  X(Parent_Selector)                                                                               \
  X(Null)                                                                                          \
  X(At_Root_Query)                                                                                 \
  X(Media_Query_Expression)                                                                        \
  X(Media_Query)                                                                                   \
  X(Supports_Interpolation)                                                                        \
  X(Supports_Declaration)                                                                          \
  X(Supports_Negation)                                                                             \
  X(Supports_Operator)                                                                             \
  X(Supports_Condition)                                                                            \
  X(String_Constant)                                                                               \
  X(String_Quoted)                                                                                 \
  X(String_Schema)                                                                                 \
  X(Boolean)                                                                                       \
  X(Color)                                                                                         \
  X(Number)                                                                                        \
  X(Variable)                                                                                      \
  X(Function_Call_Schema)                                                                          \
  X(Function_Call)                                                                                 \
  X(Unary_Expression)                                                                              \
  X(Binary_Expression)                                                                             \
  X(Function)                                                                                      \
  X(Map)                                                                                           \
  X(List)                                                                                          \
  X(Mixin_Call)                                                                                    \
  X(Definition)                                                                                    \
  X(Extension)                                                                                     \
  X(Content)                                                                                       \
  X(Return)                                                                                        \
  X(While)                                                                                         \
  X(Each)                                                                                          \
  X(For)                                                                                           \
  X(If)                                                                                            \
  X(Comment)                                                                                       \
  X(Debug)                                                                                         \
  X(Error)                                                                                         \
  X(Warning)                                                                                       \
  X(Import_Stub)                                                                                   \
  X(Import)                                                                                        \
  X(Assignment)                                                                                    \
  X(Declaration)                                                                                   \
  X(Keyframe_Rule)                                                                                 \
  X(Directive)                                                                                     \
  X(At_Root_Block)                                                                                 \
  X(Media_Block)                                                                                   \
  X(Supports_Block)                                                                                \
  X(Trace)                                                                                         \
  X(Bubble)                                                                                        \
  X(Ruleset)                                                                                       \
  X(Block)

template <class T> class Operation {
public:
#define QUOR_DECLARE_HANDLER(Class) virtual T operator()(Class* node) = 0;
  QUOR_VISITED_CLASSES(QUOR_DECLARE_HANDLER)
#undef QUOR_DECLARE_HANDLER

  // The generic handler: abstract classes, and classes without a handler of their own.
  virtual T operator()(AST_Node* node) = 0;

  virtual ~Operation() = default;
};

// Implements every handler by passing the node, typed as its own class, to D::unhandled. D
// overrides the handlers of the classes it treats itself, and brings the others into scope with
// `using Operation_CRTP<T, D>::operator();`.
template <class T, class D> class Operation_CRTP : public Operation<T> {
public:
#define QUOR_ROUTE_HANDLER(Class)                                                                  \
  T operator()(Class* node) override {                                                             \
    return static_cast<D*>(this)->unhandled(node);                                                 \
  }
  QUOR_VISITED_CLASSES(QUOR_ROUTE_HANDLER)
#undef QUOR_ROUTE_HANDLER

  T operator()(AST_Node* node) override {
    return static_cast<D*>(this)->unhandled(node);
  }
};

} // namespace Quor
