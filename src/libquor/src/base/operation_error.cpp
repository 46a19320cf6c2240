// The position-less errors and their messages.
#include "base/operation_error.hpp"

#include <utility>

#include "base/units.hpp"

namespace Quor {
namespace Exception {

// Bases are initialised before members, so runtime_error copies the parameter while it is still
// whole, and only then is it moved.
OperationError::OperationError(std::string message)
    : std::runtime_error(message), message(std::move(message)) {}

// The pointer is valid only while this object lives and `message` stays unchanged.
const char* OperationError::what() const noexcept {
  return message.c_str();
}

std::string OperationError::error_type() const {
  return "Error";
}

IncompatibleUnits::IncompatibleUnits(const Units& a, const Units& b)
    : OperationError(message_for(b.unit_text(), a.unit_text())) {}

std::string IncompatibleUnits::message_for(std::string_view first, std::string_view second) {
  // The views become strings first, as `+` between string and string_view is missing before C++26.
  return "Incompatible units: '" + std::string(first) + "' and '" + std::string(second) + "'.";
}

} // namespace Exception
} // namespace Quor
