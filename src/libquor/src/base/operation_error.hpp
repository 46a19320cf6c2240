// The position-less errors: raised by value operations, unit conversions and path functions,
// which know nothing of source positions. The evaluator wraps them into a positioned error at
// the operation that raised them (ast/exceptions.hpp).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "base/constants.hpp"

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
  // The message for units written `first` and `second`, in that order.
  static std::string message_for(std::string_view first, std::string_view second);
};

} // namespace Exception
} // namespace Quor
