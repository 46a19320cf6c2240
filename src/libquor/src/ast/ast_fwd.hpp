// The names of the syntax-tree classes and the codes that classify them, for headers that
// refer to nodes without needing their definitions (the visitor interface, the error classes).
#pragma once

#include <cstdint>

// The C value record of the C interface; the visitor that converts nodes into it returns a
// pointer to one.
union Quor_Value;

namespace Quor {

class AST_Node;
class Expression;
class PreValue;
class Value;
class Statement;

// Values.
class Number;
class Color;
class String;
class String_Constant;
class String_Quoted;
class String_Schema;
class Boolean;
class Null;
class List;
class Map;
class Function;

// Unevaluated expressions, arguments and parameters.
class Binary_Expression;
class Unary_Expression;
class Function_Call;
class Function_Call_Schema;
class Variable;
class Argument;
class Arguments;
class Parameter;
class Parameters;

// Queries of "@media", "@supports" and "@at-root".
class Media_Query;
class Media_Query_Expression;
class Supports_Condition;
class Supports_Operator;
class Supports_Negation;
class Supports_Declaration;
class Supports_Interpolation;
class At_Root_Query;

// Statements.
class Has_Block;
class Block;
class Ruleset;
class Media_Block;
class Supports_Block;
class At_Root_Block;
class Directive;
class Keyframe_Rule;
class Declaration;
class Bubble;
class Trace;
class Import;
class Import_Stub;
class Assignment;
class Comment;
class Warning;
class Error;
class Debug;
class Return;
class Extension;
class Content;
class Definition;
class Mixin_Call;
class If;
class For;
class Each;
class While;

// Selectors.
class Selector;
class Simple_Selector;
class Element_Selector;
class Class_Selector;
class Id_Selector;
class Placeholder_Selector;
class Parent_Selector;
class Attribute_Selector;
class Pseudo_Selector;
class Wrapped_Selector;
class Compound_Selector;
class Complex_Selector;
class Selector_List;
class Selector_Schema;

// Every node class, abstract ones too, in the order of a walk down the class tree that lists a
// class before its subclasses, each with the last class of its subtree. Node_Kind numbers them
// in this order, so that a class and all its subclasses hold one range of kinds: the casts of
// memory.hpp test a node's class by its kind without type information. ast.cpp checks the
// ranges against the real class tree when it compiles.
#define QUOR_NODE_CLASSES(X)                                                                       \
  X(AST_Node, While)                                                                               \
  X(Expression, Selector_List)                                                                     \
  X(PreValue, Variable)                                                                            \
  X(Binary_Expression, Binary_Expression)                                                          \
  X(Function_Call, Function_Call)                                                                  \
  X(Variable, Variable)                                                                            \
  X(Value, Function)                                                                               \
  X(Number, Number)                                                                                \
  X(Color, Color)                                                                                  \
  X(String, String_Schema)                                                                         \
  X(String_Constant, String_Quoted)                                                                \
  X(String_Quoted, String_Quoted)                                                                  \
  X(String_Schema, String_Schema)                                                                  \
  X(Boolean, Boolean)                                                                              \
  X(Null, Null)                                                                                    \
  X(List, List)                                                                                    \
  X(Map, Map)                                                                                      \
  X(Function, Function)                                                                            \
  X(Unary_Expression, Unary_Expression)                                                            \
  X(Argument, Argument)                                                                            \
  X(Arguments, Arguments)                                                                          \
  X(Function_Call_Schema, Function_Call_Schema)                                                    \
  X(Media_Query_Expression, Media_Query_Expression)                                                \
  X(Media_Query, Media_Query)                                                                      \
  X(Supports_Condition, Supports_Interpolation)                                                    \
  X(Supports_Operator, Supports_Operator)                                                          \
  X(Supports_Negation, Supports_Negation)                                                          \
  X(Supports_Declaration, Supports_Declaration)                                                    \
  X(Supports_Interpolation, Supports_Interpolation)                                                \
  X(At_Root_Query, At_Root_Query)                                                                  \
  X(Selector, Selector_List)                                                                       \
  X(Simple_Selector, Wrapped_Selector)                                                             \
  X(Element_Selector, Element_Selector)                                                            \
  X(Class_Selector, Class_Selector)                                                                \
  X(Id_Selector, Id_Selector)                                                                      \
  X(Placeholder_Selector, Placeholder_Selector)                                                    \
  X(Parent_Selector, Parent_Selector)                                                              \
  X(Attribute_Selector, Attribute_Selector)                                                        \
  X(Pseudo_Selector, Pseudo_Selector)                                                              \
  X(Wrapped_Selector, Wrapped_Selector)                                                            \
  X(Compound_Selector, Compound_Selector)                                                          \
  X(Complex_Selector, Complex_Selector)                                                            \
  X(Selector_List, Selector_List)                                                                  \
  X(Parameter, Parameter)                                                                          \
  X(Parameters, Parameters)                                                                        \
  X(Selector_Schema, Selector_Schema)                                                              \
  X(Statement, While)                                                                              \
  X(Block, Block)                                                                                  \
  X(Bubble, Bubble)                                                                                \
  X(Import, Import)                                                                                \
  X(Import_Stub, Import_Stub)                                                                      \
  X(Assignment, Assignment)                                                                        \
  X(Comment, Comment)                                                                              \
  X(Warning, Warning)                                                                              \
  X(Error, Error)                                                                                  \
  X(Debug, Debug)                                                                                  \
  X(Return, Return)                                                                                \
  X(Extension, Extension)                                                                          \
  X(Content, Content)                                                                              \
  X(Has_Block, While)                                                                              \
  X(Ruleset, Ruleset)                                                                              \
  X(Media_Block, Media_Block)                                                                      \
  X(Supports_Block, Supports_Block)                                                                \
  X(At_Root_Block, At_Root_Block)                                                                  \
  X(Directive, Directive)                                                                          \
  X(Keyframe_Rule, Keyframe_Rule)                                                                  \
  X(Declaration, Declaration)                                                                      \
  X(Trace, Trace)                                                                                  \
  X(Definition, Definition)                                                                        \
  X(Mixin_Call, Mixin_Call)                                                                        \
  X(If, If)                                                                                        \
  X(For, For)                                                                                      \
  X(Each, Each)                                                                                    \
  X(While, While)

// The class of a node, set once by the constructor of its concrete class. One byte: it fills the
// padding after the reference count.
enum class Node_Kind : uint8_t {
#define QUOR_NODE_KIND(Class, Last) Class,
  QUOR_NODE_CLASSES(QUOR_NODE_KIND)
#undef QUOR_NODE_KIND
};

// The class of an expression, for tests that do not need the exact class. Codes 10 and 11 are
// kept free for the error and warning values of the C interface, which no node class takes.
// One byte: it fills the padding after the flags of an expression, which keeps every selector
// node 8 bytes smaller.
enum class Value_Kind : uint8_t {
  NONE = 0,
  BOOLEAN = 1,
  NUMBER = 2,
  COLOR = 3,
  STRING = 4,
  LIST = 5,
  MAP = 6,
  SELECTOR = 7,
  NULL_VALUE = 8,
  FUNCTION = 9,
  FUNCTION_CALL = 12,
  VARIABLE = 13,
};

// The class of a statement; the statements without a kind of their own share NONE.
enum class Statement_Kind : uint8_t {
  NONE = 0,
  RULESET = 1,
  MEDIA = 2,
  DIRECTIVE = 3,
  SUPPORTS = 4,
  AT_ROOT = 5,
  BUBBLE = 6,
  CONTENT = 7,
  KEYFRAME_RULE = 8,
  DECLARATION = 9,
  ASSIGNMENT = 10,
  IMPORT_STUB = 11,
  IMPORT = 12,
  COMMENT = 13,
  WARNING = 14,
  RETURN = 15,
  EXTENSION = 16,
  ERROR = 17,
  DEBUG = 18,
  WHILE = 19,
  EACH = 20,
  FOR = 21,
  IF = 22,
};

// The operator of a binary expression. OPERATOR_COUNT names no operator; it ends the list.
enum Binary_Operator : int32_t {
  OPERATOR_AND = 0,
  OPERATOR_OR = 1,
  OPERATOR_EQUAL = 2,
  OPERATOR_NOT_EQUAL = 3,
  OPERATOR_GREATER = 4,
  OPERATOR_GREATER_EQUAL = 5,
  OPERATOR_LESS = 6,
  OPERATOR_LESS_EQUAL = 7,
  OPERATOR_ADD = 8,
  OPERATOR_SUBTRACT = 9,
  OPERATOR_MULTIPLY = 10,
  OPERATOR_DIVIDE = 11,
  OPERATOR_MODULO = 12,
  OPERATOR_COUNT = 13,
};

// The operator of a unary expression: the arithmetic signs, boolean negation and a leading "/".
enum Unary_Operator : int32_t {
  UNARY_PLUS = 0,
  UNARY_MINUS = 1,
  UNARY_NOT = 2,
  UNARY_SLASH = 3,
};

// How the two sides of a supports condition combine.
enum Supports_Operator_Kind : int32_t {
  SUPPORTS_AND = 0,
  SUPPORTS_OR = 1,
};

} // namespace Quor
