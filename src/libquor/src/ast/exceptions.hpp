// The compiler's error classes. Positioned errors (Base and its subclasses) carry the range
// where they arose and a copy of the backtrace list. Position-less errors (OperationError of
// base/operation_error.hpp and its subclasses) are raised by value operations and path
// functions that know nothing of source positions; the evaluator wraps them into a
// QuorValueError with a position.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "ast/ast_fwd.hpp"
#include "ast/backtrace.hpp"
#include "base/constants.hpp"
#include "base/operation_error.hpp"
#include "base/position.hpp"

namespace Quor {
namespace Exception {

// Base of the positioned errors. `what()` answers this class's own message, which a subclass
// may still replace in its constructor.
class Base : public std::runtime_error {
public:
  Base(const Source_Range& span, Backtraces traces,
       std::string message = std::string(Constants::default_error_message),
       std::string type = "Error");
  const char* what() const noexcept override;
  virtual std::string error_type() const;

  const Source_Range& span() const noexcept { return range; }
  // The calls and imports open when the error arose, oldest first.
  const Backtraces& backtraces() const noexcept { return traces; }

protected:
  std::string message;
  std::string type;
  Source_Range range;
  Backtraces traces;
};

// A style sheet that cannot be read: the parser's syntax errors with their context.
class InvalidQuor : public Base {
public:
  InvalidQuor(const Source_Range& span, Backtraces traces, std::string message);
};

// The errors that node classes, import resolution and evaluation raise through
// `raise_syntax_error` and `raise_syntax_error_traced`.
class InvalidSyntax : public Base {
public:
  InvalidSyntax(const Source_Range& span, Backtraces traces, std::string message);
};

// The parser's nesting went deeper than its limit.
class NestingLimitError : public Base {
public:
  NestingLimitError(const Source_Range& span, Backtraces traces, std::string message);
};

// An operation error placed at the operation that raised it; keeps its message and its
// error type ("ZeroDivisionError" stays a division by zero).
class QuorValueError : public Base {
public:
  QuorValueError(Backtraces traces, const Source_Range& span, const OperationError& error);
};

// The errors below describe nodes. Each builds its whole message from the nodes' text forms
// when it is made, and keeps texts, never the nodes: an error outlives the frames it leaves,
// and with them the handles that kept its nodes alive.

// A parent selector that cannot be joined with the selector that refers to it.
class InvalidParent : public Base {
public:
  InvalidParent(const AST_Node& parent, Backtraces traces, const AST_Node& selector);

  const std::string parent_text;
  const std::string selector_text;
};

// A keyword-argument map with a key that is not a string.
class InvalidVarKwdType : public Base {
public:
  InvalidVarKwdType(const Source_Range& span, Backtraces traces, std::string name,
                    const Expression& argument);

  const std::string name;
  const std::string argument_text;
};

// An argument of a built-in function of the wrong type. Without a value the message has
// nothing between its quotes.
class InvalidArgumentType : public Base {
public:
  InvalidArgumentType(const Source_Range& span, Backtraces traces, std::string function,
                      std::string argument, std::string type, const Expression* value);

  const std::string function;
  const std::string argument;
  const std::string type_name;
  const std::string value_text;
};

// A required parameter that the call gives no argument for. The kind names the callable
// ("Mixin", "Function").
class MissingArgument : public Base {
public:
  MissingArgument(const Source_Range& span, Backtraces traces, std::string function,
                  std::string argument, std::string kind);

  const std::string function;
  const std::string argument;
  const std::string kind;
};

// A map literal, or a map evaluated from one, that holds a key twice. Placed at the map as
// written.
class DuplicateKeyError : public Base {
public:
  DuplicateKeyError(Backtraces traces, const Map& map, const Expression& original);

  const std::string key_text;
  const std::string map_text;
};

// A value that is not of the type a construct needs ("integer" for the bounds of "@for").
class TypeMismatch : public Base {
public:
  TypeMismatch(Backtraces traces, const Expression& value, std::string type);

  const std::string value_text;
  const std::string type_name;
};

// A value that cannot stand in CSS output: a map, a number with compound units.
class InvalidValue : public Base {
public:
  InvalidValue(Backtraces traces, const Expression& value);

  const std::string value_text;
};

// Mixin calls nested too deep. Placed at the call; its error type is "SystemStackError".
class StackError : public Base {
public:
  StackError(Backtraces traces, const AST_Node& node);
};

// The word for an operator in operation messages: "plus", "lt", ...; "[OPS]" for
// OPERATOR_COUNT and "invalid" for any other code.
std::string_view operator_name(Binary_Operator op);

// Division (or modulo) by zero; its error type is "ZeroDivisionError".
class ZeroDivisionError : public OperationError {
public:
  ZeroDivisionError(const Expression& left, const Expression& right);
  std::string error_type() const override;
};

// An operator applied to values it is not defined for. The left operand is quoted in output
// style 0, the right one in the source style, so that an empty list on the right shows as ().
// A missing operand is quoted as the empty text.
class UndefinedOperation : public OperationError {
public:
  UndefinedOperation(const Expression* left, const Expression* right, Binary_Operator op);

  const std::string left_text;
  const std::string right_text;
  const Binary_Operator op;

protected:
  UndefinedOperation(std::string head, std::string left_text, std::string right_text,
                     Binary_Operator op);
};

// A null operand of a string operation. Both operands are quoted in their debug form, so
// strings show their quotes.
class InvalidNullOperation : public UndefinedOperation {
public:
  InvalidNullOperation(const Expression* left, const Expression* right, Binary_Operator op);
};

// Arithmetic on two colours whose alpha channels differ.
class AlphaChannelsNotEqual : public OperationError {
public:
  AlphaChannelsNotEqual(const Expression& left, const Expression& right, Binary_Operator op);

  const std::string left_text;
  const std::string right_text;
  const Binary_Operator op;
};

} // namespace Exception
} // namespace Quor
