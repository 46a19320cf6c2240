// The value operators: arithmetic and order of numbers with units, colour arithmetic and the
// operations that join two values as text.
#include "eval/operators.hpp"

#include <array>
#include <cmath>
#include <string>

#include "ast/ast_expressions.hpp"
#include "ast/ast_values.hpp"
#include "ast/backtrace.hpp"
#include "ast/exceptions.hpp"
#include "base/utilities.hpp"

namespace Quor {
namespace Operators {

namespace {

using Arithmetic = double (*)(double, double);

// Indexed by operator code; only the arithmetic operators have an entry.
constexpr std::array<Arithmetic, OPERATOR_COUNT> arithmetic_table{
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, op_add,  op_sub,  op_mul,  op_div,  op_mod,
};

bool is_arithmetic(Binary_Operator op) {
  return op >= OPERATOR_ADD && op <= OPERATOR_MODULO;
}

// The table entry for `op`. Callers dispatch on the operator first; one that passes any other
// operator gets the undefined-operation error instead of a call through an empty entry.
Arithmetic arithmetic_for(Binary_Operator op, const Expression& left, const Expression& right) {
  if (!is_arithmetic(op)) {
    throw Exception::UndefinedOperation(&left, &right, op);
  }
  return arithmetic_table[op];
}

// The word for the operation in the colour deprecation notice, which differs from the names
// of the error messages ("minus", not "sub").
std::string_view color_operation_text(Binary_Operator op) {
  switch (op) {
  case OPERATOR_ADD:
    return "plus";
  case OPERATOR_SUBTRACT:
    return "minus";
  case OPERATOR_MULTIPLY:
    return "times";
  case OPERATOR_DIVIDE:
    return "div";
  default:
    return "";
  }
}

// A computed text that prints without quotes, as a division by zero's NaN and Infinity.
SharedImpl<Value> unquoted_text(const Source_Range& span, std::string_view text) {
  return new String_Quoted(span, text, 0, Keep_Escapes::No, Skip_Unquoting::No, Strict_Unquote::Yes,
                           Css_Text::Yes);
}

// Computed colours have no written form: the output chooses their text.
SharedImpl<Color> computed_color(const Source_Range& span, double r, double g, double b, double a) {
  return new Color(span, r, g, b, a, std::string());
}

// A string operand's own text for the string operations: a quoted string without its quotes,
// every other value in the compile's text form.
std::string operand_text(const Expression& operand, const Quor_Print_Options& options) {
  if (const String_Quoted* string = exact_cast<const String_Quoted>(&operand)) {
    return std::string(string->value());
  }
  return operand.to_text(options);
}

// The separator of the text operations other than "+"; the empty text for the operators that
// have no text form between two strings.
std::string_view text_separator(Binary_Operator op) {
  switch (op) {
  case OPERATOR_EQUAL:
  case OPERATOR_NOT_EQUAL:
  case OPERATOR_GREATER:
  case OPERATOR_GREATER_EQUAL:
  case OPERATOR_LESS:
  case OPERATOR_LESS_EQUAL:
  case OPERATOR_SUBTRACT:
  case OPERATOR_DIVIDE:
    return operator_symbol(op);
  default:
    return "";
  }
}

// "-" and "/" keep the quotes of a quoted operand, so "a" - "b" still shows two strings.
void requote_for_text_operation(std::string& text, const Expression& operand, Binary_Operator op) {
  if (op != OPERATOR_SUBTRACT && op != OPERATOR_DIVIDE) {
    return;
  }
  const String_Quoted* string = exact_cast<const String_Quoted>(&operand);
  if (string != nullptr && string->quote_mark != 0) {
    text = quote_text(text, 0);
  }
}

} // namespace

double op_add(double a, double b) {
  return a + b;
}

double op_sub(double a, double b) {
  return a - b;
}

double op_mul(double a, double b) {
  return a * b;
}

double op_div(double a, double b) {
  return a / b;
}

double op_mod(double a, double b) {
  const double remainder = std::fmod(a, b);
  const bool opposite_signs = (a > 0 && b < 0) || (a < 0 && b > 0);
  return opposite_signs && remainder != 0 ? remainder + b : remainder;
}

bool op_eq(const Expression* left, const Expression* right) {
  if (left == nullptr || right == nullptr) {
    throw Exception::UndefinedOperation(left, right, OPERATOR_EQUAL);
  }
  return *left == *right;
}

bool op_neq(const Expression* left, const Expression* right) {
  return !op_eq(left, right);
}

bool op_compare(const Expression* left, const Expression* right, Binary_Operator op) {
  const Number* left_number = exact_cast<const Number>(left);
  const Number* right_number = exact_cast<const Number>(right);
  if (left_number == nullptr || right_number == nullptr) {
    throw Exception::UndefinedOperation(left, right, op);
  }
  return *left_number < *right_number;
}

// Numbers equal within the tolerance but ordered by less-than count as both less-or-equal and
// greater-or-equal, so the orderings ask for equality only when the order alone says no.
bool op_lt(const Expression* left, const Expression* right) {
  return op_compare(left, right, OPERATOR_LESS);
}

bool op_gt(const Expression* left, const Expression* right) {
  return !op_compare(left, right, OPERATOR_GREATER) && !op_eq(left, right);
}

bool op_lte(const Expression* left, const Expression* right) {
  return op_compare(left, right, OPERATOR_LESS_EQUAL) || op_eq(left, right);
}

bool op_gte(const Expression* left, const Expression* right) {
  return !op_compare(left, right, OPERATOR_GREATER_EQUAL) || op_eq(left, right);
}

SharedImpl<Value> apply_to_numbers(Binary_Operator op, const Number& left, const Number& right,
                                   const Quor_Print_Options& options, const Source_Range& span) {
  (void)options;
  const Arithmetic apply = arithmetic_for(op, left, right);
  const double lv = left.value();
  const double rv = right.value();
  if (op == OPERATOR_MODULO && rv == 0) {
    return unquoted_text(span, "NaN");
  }
  if (op == OPERATOR_DIVIDE && rv == 0) {
    return unquoted_text(span, lv == 0 ? "NaN" : "Infinity");
  }

  SharedImpl<Number> result(left.copy());
  if (left.unitless() && right.unitless()) {
    // The plain case keeps the left operand's position.
    result->set_value(apply(lv, rv));
    return result;
  }
  if (left.unitless() && op != OPERATOR_MULTIPLY && op != OPERATOR_DIVIDE) {
    result->numerators = right.numerators;
    result->denominators = right.denominators;
  }
  if (op == OPERATOR_MULTIPLY || op == OPERATOR_DIVIDE) {
    const bool divide = op == OPERATOR_DIVIDE;
    const Units& right_units = right;
    for (const Node_Text& unit : divide ? right_units.denominators : right_units.numerators) {
      result->numerators.push_back(unit);
    }
    for (const Node_Text& unit : divide ? right_units.numerators : right_units.denominators) {
      result->denominators.push_back(unit);
    }
    const double factor = result->simplify();
    result->set_value(apply(lv, rv) * factor);
  } else {
    // The right value is converted into the left operand's reduced units, while the left value
    // is taken as it stands.
    Units left_units = left;
    left_units.simplify();
    Units right_units = right;
    const double right_value = rv * right_units.simplify();
    result->set_value(apply(lv, right_value * right_units.factor_to(left_units)));
  }
  result->units_changed();
  result->span = span;
  return result;
}

void deprecate_color_arithmetic(std::string_view left, std::string_view right, Binary_Operator op,
                                const Source_Range& span) {
  std::string message = "The operation `";
  message.append(left)
      .append(" ")
      .append(color_operation_text(op))
      .append(" ")
      .append(right)
      .append("` is deprecated and will be an error in future versions.");
  print_deprecation(message,
                    "Consider using Quor's color functions instead.\n"
                    "https://quor-lang.org/documentation/functions/color",
                    With_Column::No, span);
}

SharedImpl<Color> apply_to_colors(Binary_Operator op, const Color& left, const Color& right,
                                  const Quor_Print_Options& options, const Source_Range& span) {
  (void)options;
  const Arithmetic apply = arithmetic_for(op, left, right);
  if (!(left.a() == right.a())) {
    throw Exception::AlphaChannelsNotEqual(left, right, op);
  }
  if ((op == OPERATOR_DIVIDE || op == OPERATOR_MODULO) &&
      (right.r() == 0 || right.g() == 0 || right.b() == 0)) {
    throw Exception::ZeroDivisionError(left, right);
  }
  deprecate_color_arithmetic(left.to_text(), right.to_text(), op, span);
  return computed_color(span, apply(left.r(), right.r()), apply(left.g(), right.g()),
                        apply(left.b(), right.b()), left.a());
}

SharedImpl<Value> apply_number_color(Binary_Operator op, const Number& left, const Color& right,
                                     const Quor_Print_Options& options, const Source_Range& span) {
  if (op != OPERATOR_ADD && op != OPERATOR_MULTIPLY && op != OPERATOR_SUBTRACT &&
      op != OPERATOR_DIVIDE) {
    throw Exception::UndefinedOperation(&left, &right, op);
  }
  const std::string color_text = right.to_text(options);
  deprecate_color_arithmetic(left.to_text(), color_text, op, span);
  if (op == OPERATOR_SUBTRACT || op == OPERATOR_DIVIDE) {
    std::string text = left.to_text(options);
    text.append(operator_symbol(op)).append(color_text);
    return unquoted_text(span, text);
  }
  const Arithmetic apply = arithmetic_table[op];
  const double value = left.value();
  return computed_color(span, apply(value, right.r()), apply(value, right.g()),
                        apply(value, right.b()), right.a());
}

SharedImpl<Color> apply_color_number(Binary_Operator op, const Color& left, const Number& right,
                                     const Quor_Print_Options& options, const Source_Range& span) {
  (void)options;
  const Arithmetic apply = arithmetic_for(op, left, right);
  // Modulo by zero is refused like division: its channels would not be numbers.
  if ((op == OPERATOR_DIVIDE || op == OPERATOR_MODULO) && right.value() == 0) {
    throw Exception::ZeroDivisionError(left, right);
  }
  deprecate_color_arithmetic(left.to_text(), right.to_text(), op, span);
  const double value = right.value();
  return computed_color(span, apply(left.r(), value), apply(left.g(), value),
                        apply(left.b(), value), left.a());
}

SharedImpl<String_Constant> apply_to_strings(const Expression& left, const Expression& right,
                                             Binary_Operator op, bool space_before,
                                             bool space_after, const Quor_Print_Options& options,
                                             const Source_Range& span, bool delayed) {
  if (exact_cast<const Null>(&left) != nullptr || exact_cast<const Null>(&right) != nullptr) {
    throw Exception::InvalidNullOperation(&left, &right, op);
  }
  const std::string_view separator = text_separator(op);
  if (op != OPERATOR_ADD && separator.empty()) {
    throw Exception::UndefinedOperation(&left, &right, op);
  }
  std::string left_text = operand_text(left, options);
  std::string right_text = operand_text(right, options);
  if (op == OPERATOR_ADD) {
    return new String_Quoted(span, left_text + right_text, 0, Keep_Escapes::No, Skip_Unquoting::Yes,
                             Strict_Unquote::Yes, Css_Text::Yes);
  }
  requote_for_text_operation(left_text, left, op);
  requote_for_text_operation(right_text, right, op);
  std::string text = std::move(left_text);
  if (!delayed && space_before) {
    text += ' ';
  }
  text.append(separator);
  if (!delayed && space_after) {
    text += ' ';
  }
  text.append(right_text);
  return new String_Constant(span, text, Css_Text::Yes);
}

} // namespace Operators
} // namespace Quor
