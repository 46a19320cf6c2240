// The compiler's error classes and their messages.
#include "ast/exceptions.hpp"

#include <utility>

#include "ast/ast_values.hpp"

namespace Quor {
namespace Exception {

Base::Base(const Source_Range& span, Backtraces traces, std::string message, std::string type)
    : std::runtime_error(message), message(std::move(message)), type(std::move(type)), range(span),
      traces(std::move(traces)) {}

const char* Base::what() const noexcept {
  return message.c_str();
}

std::string Base::error_type() const {
  return type;
}

InvalidQuor::InvalidQuor(const Source_Range& span, Backtraces traces, std::string message)
    : Base(span, std::move(traces), std::move(message)) {}

InvalidSyntax::InvalidSyntax(const Source_Range& span, Backtraces traces, std::string message)
    : Base(span, std::move(traces), std::move(message)) {}

NestingLimitError::NestingLimitError(const Source_Range& span, Backtraces traces,
                                     std::string message)
    : Base(span, std::move(traces), std::move(message)) {}

QuorValueError::QuorValueError(Backtraces traces, const Source_Range& span,
                               const OperationError& error)
    : Base(span, std::move(traces), error.what(), error.error_type()) {}

namespace {

std::string text_of(const Expression* node) {
  return node != nullptr ? node->to_text() : std::string();
}

std::string debug_text_of(const Expression* node) {
  return node != nullptr ? node->debug_text() : std::string();
}

std::string operation_message(std::string_view head, const std::string& left, Binary_Operator op,
                              const std::string& right) {
  std::string message(head);
  message += ": \"";
  message += left;
  message += ' ';
  message += operator_name(op);
  message += ' ';
  message += right;
  message += "\".";
  return message;
}

} // namespace

InvalidParent::InvalidParent(const AST_Node& parent, Backtraces traces, const AST_Node& selector)
    : Base(selector.span, std::move(traces)), parent_text(parent.to_text()),
      selector_text(selector.to_text()) {
  message = "Invalid parent selector for \"" + selector_text + "\": \"" + parent_text + "\"";
}

InvalidVarKwdType::InvalidVarKwdType(const Source_Range& span, Backtraces traces, std::string name,
                                     const Expression& argument)
    : Base(span, std::move(traces)), name(std::move(name)), argument_text(argument.to_text()) {
  message = "Variable keyword argument map must have string keys.\n" + this->name +
            " is not a string in " + argument_text + ".";
}

InvalidArgumentType::InvalidArgumentType(const Source_Range& span, Backtraces traces,
                                         std::string function, std::string argument,
                                         std::string type, const Expression* value)
    : Base(span, std::move(traces)), function(std::move(function)), argument(std::move(argument)),
      type_name(std::move(type)), value_text(text_of(value)) {
  message = this->argument + ": \"" + value_text + "\" is not a " + type_name + " for `" +
            this->function + "'";
}

MissingArgument::MissingArgument(const Source_Range& span, Backtraces traces, std::string function,
                                 std::string argument, std::string kind)
    : Base(span, std::move(traces)), function(std::move(function)), argument(std::move(argument)),
      kind(std::move(kind)) {
  message = this->kind + " " + this->function + " is missing argument " + this->argument + ".";
}

DuplicateKeyError::DuplicateKeyError(Backtraces traces, const Map& map, const Expression& original)
    : Base(original.span, std::move(traces)), key_text(debug_text_of(map.duplicate_key().ptr())),
      map_text(original.debug_text()) {
  message = "Duplicate key " + key_text + " in map (" + map_text + ").";
}

TypeMismatch::TypeMismatch(Backtraces traces, const Expression& value, std::string type)
    : Base(value.span, std::move(traces)), value_text(value.to_text()), type_name(std::move(type)) {
  message = value_text + " is not an " + type_name + ".";
}

InvalidValue::InvalidValue(Backtraces traces, const Expression& value)
    : Base(value.span, std::move(traces)), value_text(value.to_text()) {
  message = value_text + " isn't a valid CSS value.";
}

StackError::StackError(Backtraces traces, const AST_Node& node)
    : Base(node.span, std::move(traces), "stack level too deep", "SystemStackError") {}

std::string_view operator_name(Binary_Operator op) {
  switch (op) {
  case OPERATOR_AND:
    return "and";
  case OPERATOR_OR:
    return "or";
  case OPERATOR_EQUAL:
    return "eq";
  case OPERATOR_NOT_EQUAL:
    return "neq";
  case OPERATOR_GREATER:
    return "gt";
  case OPERATOR_GREATER_EQUAL:
    return "gte";
  case OPERATOR_LESS:
    return "lt";
  case OPERATOR_LESS_EQUAL:
    return "lte";
  case OPERATOR_ADD:
    return "plus";
  case OPERATOR_SUBTRACT:
    return "sub";
  case OPERATOR_MULTIPLY:
    return "times";
  case OPERATOR_DIVIDE:
    return "div";
  case OPERATOR_MODULO:
    return "mod";
  case OPERATOR_COUNT:
    return "[OPS]";
  }
  return "invalid";
}

ZeroDivisionError::ZeroDivisionError(const Expression& left, const Expression& right)
    : OperationError("divided by 0") {
  // The message names neither operand.
  (void)left;
  (void)right;
}

std::string ZeroDivisionError::error_type() const {
  return "ZeroDivisionError";
}

UndefinedOperation::UndefinedOperation(const Expression* left, const Expression* right,
                                       Binary_Operator op)
    : UndefinedOperation(std::string(Constants::default_operation_message), text_of(left),
                         right != nullptr ? right->to_source() : std::string(), op) {}

UndefinedOperation::UndefinedOperation(std::string head, std::string left_text,
                                       std::string right_text, Binary_Operator op)
    : OperationError(operation_message(head, left_text, op, right_text)),
      left_text(std::move(left_text)), right_text(std::move(right_text)), op(op) {}

InvalidNullOperation::InvalidNullOperation(const Expression* left, const Expression* right,
                                           Binary_Operator op)
    : UndefinedOperation(std::string(Constants::default_null_operation_message),
                         debug_text_of(left), debug_text_of(right), op) {}

AlphaChannelsNotEqual::AlphaChannelsNotEqual(const Expression& left, const Expression& right,
                                             Binary_Operator op)
    : OperationError(), left_text(left.to_text()), right_text(right.to_text()), op(op) {
  message = "Alpha channels must be equal: " + left_text + " " + std::string(operator_name(op)) +
            " " + right_text + ".";
}

} // namespace Exception
} // namespace Quor
