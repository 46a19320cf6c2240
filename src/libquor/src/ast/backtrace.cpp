// Backtrace texts, warning printers and the raising of syntax errors.
#include "ast/backtrace.hpp"

#include "ast/exceptions.hpp"
#include "base/constants.hpp"
#include "base/paths.hpp"

namespace Quor {

namespace {

// Lines count from 1 on the console. The sum is taken in the line's own 32 bits, so an unset
// line (all ones) prints as 0, as the error reports show it.
std::string line_number(const Source_Range& span) {
  return std::to_string(static_cast<std::uint32_t>(span.point.line + 1));
}

// A file below the current directory is shown relative to it; one above it, or one named by
// an absolute path, is shown as the source named it.
std::string shown_path(std::string_view path) {
  const std::string cwd = current_directory();
  return console_path(make_relative_path(path, cwd, cwd), make_absolute_path(path, cwd, cwd), path);
}

// The whole block goes out in one write, so that the lines of notices from compiles on other
// threads cannot land inside it.
void write_block(std::ostream& out, const std::string& block) {
  out.write(block.data(), static_cast<std::streamsize>(block.size()));
}

} // namespace

std::string Trace_Frame::caller() const {
  switch (callee) {
  case Callee::Function:
    return ", in function `" + callee_name + "`";
  case Callee::Mixin:
    return ", in mixin `" + callee_name + "`";
  case Callee::None:
    break;
  }
  return std::string();
}

std::string format_backtraces(const Backtraces& traces, std::string_view indent) {
  const std::string cwd = current_directory();
  std::string text;
  for (auto frame = traces.rbegin(); frame != traces.rend(); ++frame) {
    if (frame == traces.rbegin()) {
      text.append(indent).append("on line ");
    } else {
      // The caller names what was called here, so it ends the line of the newer frame.
      text.append(frame->caller()).append("\n").append(indent).append("from line ");
    }
    text.append(line_number(frame->span))
        .append(" of ")
        .append(make_relative_path(path_of(frame->span), cwd, cwd));
  }
  text += '\n';
  return text;
}

void print_warning(std::string_view message, const Source_Range& span, std::ostream& out) {
  std::string block = "WARNING on line ";
  block.append(line_number(span))
      .append(", column ")
      .append(std::to_string(static_cast<std::uint32_t>(span.point.column + 1)))
      .append(" of ")
      .append(shown_path(path_of(span)))
      .append(":\n")
      .append(message)
      .append("\n\n");
  write_block(out, block);
}

void print_function_deprecation(std::string_view message, const Source_Range& span,
                                std::ostream& out) {
  std::string block = "DEPRECATION WARNING: ";
  block.append(message)
      .append("\nwill be an error in future versions of Quor.\n        on line ")
      .append(line_number(span))
      .append(" of ")
      .append(shown_path(path_of(span)))
      .append("\n");
  write_block(out, block);
}

void print_deprecation(std::string_view message, std::string_view second_message,
                       With_Column with_column, const Source_Range& span, std::ostream& out) {
  std::string block = "DEPRECATION WARNING on line ";
  block.append(line_number(span));
  if (with_column == With_Column::Yes) {
    block.append(", column ")
        .append(
            std::to_string(static_cast<std::uint32_t>(span.point.column + span.extent.column + 1)));
  }
  const std::string_view path = path_of(span);
  if (!path.empty()) {
    block.append(" of ").append(shown_path(path));
  }
  block.append(":\n").append(message).append("\n");
  if (!second_message.empty()) {
    block.append(second_message).append("\n");
  }
  block += '\n';
  write_block(out, block);
}

void print_binding_deprecation(std::string_view message, const Source_Range& span,
                               std::ostream& out) {
  std::string block = "WARNING: ";
  block.append(message)
      .append("\n        on line ")
      .append(line_number(span))
      .append(" of ")
      .append(shown_path(path_of(span)))
      .append("\nThis will be an error in future versions of Quor.\n");
  write_block(out, block);
}

void raise_syntax_error(std::string message, const Source_Range& span) {
  throw Exception::InvalidSyntax(span, Backtraces(), std::move(message));
}

void raise_syntax_error_traced(Backtraces& traces, std::string message, const Source_Range& span) {
  traces.emplace_back(span);
  throw Exception::InvalidSyntax(span, traces, std::move(message));
}

void raise_nesting_too_deep(const Source_Range& span, Backtraces* traces) {
  std::string message = std::string(Constants::value_nesting_message) + ": more than " +
                        std::to_string(Constants::value_nesting_limit) + " levels";
  if (traces != nullptr) {
    raise_syntax_error_traced(*traces, std::move(message), span);
  }
  raise_syntax_error(std::move(message), span);
}

} // namespace Quor
