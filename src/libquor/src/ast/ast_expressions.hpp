// The expressions that still have to be evaluated (operations, calls, variable references,
// calls with interpolated names) and the argument and parameter lists of calls and
// definitions, whose appends enforce the order rules of the language.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ast/ast.hpp"
#include "ast/ast_containers.hpp"
#include "ast/ast_values.hpp"

namespace Quor {

// One parsed binary operator, with whether the source had a blank before and after it; the
// writer reproduces that spacing inside interpolation.
struct Operator_Spec {
  Binary_Operator kind;
  bool space_before = false;
  bool space_after = false;
};

// The operator as written in the source: "+", "<=", ...; "[OPS]" for OPERATOR_COUNT and
// "invalid" for any other code.
std::string_view operator_symbol(Binary_Operator op);

// Flags of a new argument or parameter.
enum class Rest { No, Yes };
enum class Keyword { No, Yes };

class Binary_Expression : public PreValue {
public:
  Binary_Expression(const Source_Range& span, const Operator_Spec& op, SharedImpl<Expression> left,
                    SharedImpl<Expression> right);
  ~Binary_Expression() override;

  QUOR_ACCEPT_VISITORS
  Binary_Expression* copy() const override { return new Binary_Expression(*this); }

  // The operator, then both operands; the spacing flags are not hashed.
  uint32_t hash() const override;
  // Equal operands. The operator is not compared: a + b equals a - b.
  bool operator==(const Expression& other) const override;
  // Marks both operands and the expression itself.
  void mark_delayed(bool delayed) override;
  bool carries_interpolant() const override;
  bool has_left_interpolant() const override;
  bool has_right_interpolant() const override;

  const Operator_Spec& op() const { return op_; }
  const SharedImpl<Expression>& left() const { return left_; }
  const SharedImpl<Expression>& right() const { return right_; }

private:
  Operator_Spec op_;
  SharedImpl<Expression> left_;
  SharedImpl<Expression> right_;
  mutable uint32_t hash_cache = 0;
};

// The operator as the text forms write it: "+", "/", and "-" for both minus and not.
std::string_view unary_symbol(Unary_Operator op);

class Unary_Expression : public Expression {
public:
  Unary_Expression(const Source_Range& span, Unary_Operator op, SharedImpl<Expression> operand);
  ~Unary_Expression() override;

  QUOR_ACCEPT_VISITORS
  Unary_Expression* copy() const override { return new Unary_Expression(*this); }

  uint32_t hash() const override;
  // Equal operands; the operator is not compared, so -$x equals +$x.
  bool operator==(const Expression& other) const override;

  Unary_Operator op() const { return op_; }
  const SharedImpl<Expression>& operand() const { return operand_; }
  // Replaces the operand and answers a handle on the new one.
  SharedImpl<Expression> set_operand(SharedImpl<Expression> operand);

private:
  Unary_Operator op_;
  SharedImpl<Expression> operand_;
  mutable uint32_t hash_cache = 0;
};

class Argument : public Expression {
public:
  // Refuses a named variable-length argument with Exception::InvalidSyntax.
  Argument(const Source_Range& span, SharedImpl<Expression> value, std::string_view name, Rest rest,
           Keyword keyword);
  ~Argument() override;

  QUOR_ACCEPT_VISITORS
  Argument* copy() const override { return new Argument(*this); }

  // The name, then the value.
  uint32_t hash() const override;
  // The same name and equal values.
  bool operator==(const Expression& other) const override;
  // Marks the value, then the argument itself.
  void mark_delayed(bool delayed) override;

  const SharedImpl<Expression>& value() const { return value_; }
  // Empty for a positional argument.
  const Node_Text& name() const { return name_; }
  std::uint16_t nesting() const override { return nesting_; }

  // The argument was written with "..." (a list of further arguments).
  bool is_rest_argument;
  // The argument carries a map of further named arguments.
  bool is_keyword_argument;

private:
  SharedImpl<Expression> value_;
  Node_Text name_;
  mutable uint32_t hash_cache = 0;
  std::uint16_t nesting_ = 0;
};

// The arguments of a call. Appending checks their order: positional, named, one
// variable-length, one keyword argument.
class Arguments : public Expression, public Vectorized<Argument> {
public:
  explicit Arguments(const Source_Range& span);

  QUOR_ACCEPT_VISITORS
  Arguments* copy() const override { return new Arguments(*this); }

  // Marks every argument, then the list itself.
  void mark_delayed(bool delayed) override;
  // Throws Exception::InvalidSyntax at the argument when it stands out of order; the
  // argument has been added by then.
  void on_added(const SharedImpl<Argument>& argument) override;

  bool has_named_arguments = false;
  bool has_rest_argument = false;
  bool has_keyword_argument = false;
};

class Function_Call : public PreValue {
public:
  Function_Call(const Source_Range& span, std::string_view name, SharedImpl<Arguments> arguments);
  ~Function_Call() override;

  QUOR_ACCEPT_VISITORS
  Function_Call* copy() const override { return new Function_Call(*this); }

  // The name, then each argument.
  uint32_t hash() const override;
  // The same name and pairwise equal arguments.
  bool operator==(const Expression& other) const override;

  // The name as written.
  const Node_Text& name() const { return name_; }
  const SharedImpl<Arguments>& arguments() const { return arguments_; }

  // The function value to call: set by call() and by calls through function values.
  SharedImpl<Function> function;
  // The call was made by the built-in call(), not written in the source.
  bool via_call = false;
  // Opaque to the core model; carried with the node.
  void* cookie = nullptr;

private:
  Node_Text name_;
  SharedImpl<Arguments> arguments_;
  mutable uint32_t hash_cache = 0;
};

// A call whose name is interpolated: evaluated into a Function_Call once the name is known.
class Function_Call_Schema : public Expression {
public:
  Function_Call_Schema(const Source_Range& span, SharedImpl<String> name,
                       SharedImpl<Arguments> arguments);
  ~Function_Call_Schema() override;

  QUOR_ACCEPT_VISITORS
  Function_Call_Schema* copy() const override { return new Function_Call_Schema(*this); }

  SharedImpl<String> name;
  SharedImpl<Arguments> arguments;
};

class Variable : public PreValue {
public:
  // The name keeps its "$".
  Variable(const Source_Range& span, std::string_view name);

  QUOR_ACCEPT_VISITORS
  Variable* copy() const override { return new Variable(*this); }

  uint32_t hash() const override;
  bool operator==(const Expression& other) const override;

  const Node_Text& name() const { return name_; }

private:
  Node_Text name_;
};

class Parameter : public AST_Node {
public:
  // A null default value makes the parameter required.
  Parameter(const Source_Range& span, std::string_view name, SharedImpl<Expression> default_value,
            Rest rest);
  ~Parameter() override;

  QUOR_ACCEPT_VISITORS
  Parameter* copy() const override { return new Parameter(*this); }

  const Node_Text& name() const { return name_; }

  SharedImpl<Expression> default_value;
  bool is_rest_parameter;

private:
  Node_Text name_;
};

// The parameters of a definition. Appending checks their order: required, optional, one
// variable-length parameter.
class Parameters : public AST_Node, public Vectorized<Parameter> {
public:
  explicit Parameters(const Source_Range& span);

  QUOR_ACCEPT_VISITORS
  Parameters* copy() const override { return new Parameters(*this); }

  // Throws Exception::InvalidSyntax at the parameter when it stands out of order; the
  // parameter has been added by then.
  void on_added(const SharedImpl<Parameter>& parameter) override;

  bool has_optional_parameters = false;
  bool has_rest_parameter = false;
};

} // namespace Quor
