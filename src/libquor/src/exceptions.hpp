// The compiler's error classes. Positioned errors (Base and its subclasses) carry the range
// where they arose and a copy of the backtrace list. Position-less errors (OperationError and
// its subclasses) are raised by value operations and path functions that know nothing of
// source positions; the evaluator wraps them into a QuorValueError with a position.
#pragma once

#include <stdexcept>
#include <string>

#include "backtrace.hpp"
#include "constants.hpp"
#include "position.hpp"

namespace Quor {

class Units;

namespace Exception {

// Base of the position-less errors. `what()` answers this class's own message.
class OperationError : public std::runtime_error {
public:
  explicit OperationError(std::string message = std::string(Constants::default_operation_message));
  const char* what() const noexcept override;
  virtual std::string error_type() const;

protected:
  std::string message;
};

// Units that do not convert into each other. The message names `b`'s units first: a
// conversion passes its target as `a`, an ordering passes the right operand as `a`.
class IncompatibleUnits : public OperationError {
public:
  IncompatibleUnits(const Units& a, const Units& b);
};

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

} // namespace Exception
} // namespace Quor
