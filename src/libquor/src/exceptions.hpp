// The compiler's error classes. Position-less errors (OperationError and its
// subclasses) are raised by value operations and path functions that know
// nothing of source positions; the evaluator wraps them with a position.
#pragma once

#include <stdexcept>
#include <string>

#include "constants.hpp"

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

} // namespace Exception
} // namespace Quor
