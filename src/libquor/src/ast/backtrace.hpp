// Backtraces and the diagnostics that do not stop a compile: the text of a backtrace list, the
// warning and deprecation printers, and the two ways a syntax error is raised.
//
// The compile context owns the backtrace list of a running compile; every call that is entered
// appends a frame and removes it when it returns. Positioned errors keep a copy of the list.
//
// The printers write one block per notice to standard error (tests pass a stream of their
// own). Paths are shown in console form: relative to the current directory when the file lies
// below it, else as the source named it.
#pragma once

#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/position.hpp"

namespace Quor {

// What the call of a backtrace entry entered.
enum class Callee { None, Function, Mixin };

// One entry of a backtrace list.
struct Trace_Frame {
  // Where the call was made (or the plain position recorded).
  Source_Range span;
  Callee callee = Callee::None;
  // The name of the function or mixin being called; empty for a plain position. Every call
  // pushes a frame, and the text that names the callee is only made when a backtrace is
  // written, so that a call costs no more than the copy of a short name.
  std::string callee_name;

  explicit Trace_Frame(const Source_Range& span) : span(span) {}
  Trace_Frame(const Source_Range& span, Callee callee, std::string_view callee_name)
      : span(span), callee(callee), callee_name(callee_name) {}

  // ", in function `NAME`" or ", in mixin `NAME`"; empty for a plain position.
  std::string caller() const;
};

// A backtrace list, oldest entry first.
using Backtraces = std::vector<Trace_Frame>;

// Whether a deprecation notice names the column as well as the line.
enum class With_Column { No, Yes };

// The text of a backtrace list, newest entry first: `indent` "on line " L " of " PATH for the
// newest entry; for each older one its caller text, a line feed and `indent` "from line " L
// " of " PATH; then a line feed. Paths are relative to the current directory.
// Throws what `current_directory` throws.
std::string format_backtraces(const Backtraces& traces, std::string_view indent);

// "WARNING on line L, column C of PATH:", the message and an empty line.
void print_warning(std::string_view message, const Source_Range& span,
                   std::ostream& out = std::cerr);

// "DEPRECATION WARNING: " message, "will be an error in future versions of Quor." and
// "        on line L of PATH".
void print_function_deprecation(std::string_view message, const Source_Range& span,
                                std::ostream& out = std::cerr);

// "DEPRECATION WARNING on line L[, column C][ of PATH]:", the message, the second message when
// it is not empty, and an empty line. C is the span's column plus its extent's column (where
// the span ends, when it stays on one line); the path is left out when the span has none.
void print_deprecation(std::string_view message, std::string_view second_message,
                       With_Column with_column, const Source_Range& span,
                       std::ostream& out = std::cerr);

// "WARNING: " message, "        on line L of PATH" and
// "This will be an error in future versions of Quor.".
void print_binding_deprecation(std::string_view message, const Source_Range& span,
                               std::ostream& out = std::cerr);

// Throws Exception::InvalidSyntax at `span` with an empty backtrace list.
[[noreturn]] void raise_syntax_error(std::string message, const Source_Range& span);

// Appends a plain frame for `span` to `traces`, then throws Exception::InvalidSyntax at `span`
// with a copy of the list. The frame stays, so the list tells where the compile stopped.
[[noreturn]] void raise_syntax_error_traced(Backtraces& traces, std::string message,
                                            const Source_Range& span);

// Throws Exception::InvalidSyntax at `span` for a value that would nest deeper than
// `Constants::value_nesting_limit`; with `traces`, as `raise_syntax_error_traced` does.
[[noreturn]] void raise_nesting_too_deep(const Source_Range& span, Backtraces* traces = nullptr);

} // namespace Quor
