// The compiler's error classes and their messages.
#include "exceptions.hpp"

#include <utility>

#include "units.hpp"

namespace Quor {
namespace Exception {

// The base class copies the text before the member takes it by move; reversing that would leave
// `std::runtime_error` with a moved-from string.
OperationError::OperationError(std::string message)
    : std::runtime_error(message), message(std::move(message)) {}

// The pointer is into the member, so it holds only while this object lives and `message` is
// unchanged.
const char* OperationError::what() const noexcept {
  return message.c_str();
}

std::string OperationError::error_type() const {
  return "Error";
}

// If `a` reads "px" and `b` reads "s", the message is "Incompatible units: 's' and 'px'."
IncompatibleUnits::IncompatibleUnits(const Units& a, const Units& b)
    : OperationError("Incompatible units: '" + b.unit_text() + "' and '" + a.unit_text() + "'.") {}

Base::Base(const Source_Range& span, Backtraces traces, std::string message, std::string type)
    : std::runtime_error(message), message(std::move(message)), type(std::move(type)), range(span),
      traces(std::move(traces)) {}

const char* Base::what() const noexcept {
  return message.c_str();
}

std::string Base::error_type() const {
  return type;
}

// Passes no type, so `error_type()` gives the default "Error".
InvalidQuor::InvalidQuor(const Source_Range& span, Backtraces traces, std::string message)
    : Base(span, std::move(traces), std::move(message)) {}

InvalidSyntax::InvalidSyntax(const Source_Range& span, Backtraces traces, std::string message)
    : Base(span, std::move(traces), std::move(message)) {}

NestingLimitError::NestingLimitError(const Source_Range& span, Backtraces traces,
                                     std::string message)
    : Base(span, std::move(traces), std::move(message)) {}

// Both calls are virtual, so a subclass's own type survives; the text is copied, so `error` need
// not outlive this object.
QuorValueError::QuorValueError(Backtraces traces, const Source_Range& span,
                               const OperationError& error)
    : Base(span, std::move(traces), error.what(), error.error_type()) {}

} // namespace Exception
} // namespace Quor
