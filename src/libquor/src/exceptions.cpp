// The compiler's error classes and their messages.
#include "exceptions.hpp"

#include <utility>

namespace Quor {
namespace Exception {

OperationError::OperationError(std::string message)
    : std::runtime_error(message), message(std::move(message)) {}

const char* OperationError::what() const noexcept {
  return message.c_str();
}

std::string OperationError::error_type() const {
  return "Error";
}

} // namespace Exception
} // namespace Quor
