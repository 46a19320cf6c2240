// The value operators: what the binary operators of the language mean on evaluated values.
//
// Every operation takes evaluated operands, builds new value nodes and never changes its
// operands, so a number or colour shared by several expressions stays as it was. Errors are
// position-less Exception::OperationError subclasses; the evaluator places them at the
// operation that raised them. Colour arithmetic prints a deprecation notice to standard
// error before its result is built.
#pragma once

#include <string>
#include <string_view>

#include "ast/ast_fwd.hpp"
#include "base/memory.hpp"
#include "base/position.hpp"
#include "base/print_options.hpp"

namespace Quor {
namespace Operators {

// The plain IEEE operations.
double op_add(double a, double b);
double op_sub(double a, double b);
double op_mul(double a, double b);
double op_div(double a, double b);
// The remainder whose sign follows the divisor: -5 % 3 is 1, 5 % -3 is -1.
double op_mod(double a, double b);

// Value equality (Expression::operator==). A missing operand throws
// Exception::UndefinedOperation for OPERATOR_EQUAL.
bool op_eq(const Expression* left, const Expression* right);
bool op_neq(const Expression* left, const Expression* right);

// Numeric order of two numbers (Number::operator<). Anything else throws
// Exception::UndefinedOperation naming `op`; numbers whose units do not convert throw
// Exception::IncompatibleUnits.
bool op_compare(const Expression* left, const Expression* right, Binary_Operator op);
bool op_lt(const Expression* left, const Expression* right);
bool op_gt(const Expression* left, const Expression* right);
bool op_lte(const Expression* left, const Expression* right);
bool op_gte(const Expression* left, const Expression* right);

// One of the five arithmetic operators on two numbers: a new Number with units, or the
// unquoted text NaN or Infinity for a division or modulo by zero. `options` is not read.
SharedImpl<Value> apply_to_numbers(Binary_Operator op, const Number& left, const Number& right,
                                   const Quor_Print_Options& options, const Source_Range& span);

// Prints the notice that arithmetic on colours is deprecated, for the operation
// `left op right` at `span`.
void deprecate_color_arithmetic(std::string_view left, std::string_view right, Binary_Operator op,
                                const Source_Range& span);

// Channel-wise arithmetic on two colours with equal alpha; the result keeps the left alpha.
SharedImpl<Color> apply_to_colors(Binary_Operator op, const Color& left, const Color& right,
                                  const Quor_Print_Options& options, const Source_Range& span);

// number + colour and number * colour give a colour; number - colour and number / colour the
// unquoted text of both joined by the operator; any other operator is undefined.
SharedImpl<Value> apply_number_color(Binary_Operator op, const Number& left, const Color& right,
                                     const Quor_Print_Options& options, const Source_Range& span);

// Each colour channel combined with the number's value, units ignored; the alpha is kept.
SharedImpl<Color> apply_color_number(Binary_Operator op, const Color& left, const Number& right,
                                     const Quor_Print_Options& options, const Source_Range& span);

// The operation on two values as text: "+" concatenates into a String_Quoted without a quote
// mark (the caller chooses it); "-", "/" and the comparisons join both texts with the
// operator into a String_Constant, with the blanks written around it unless `delayed`.
// A null operand throws Exception::InvalidNullOperation; "*", "%", "and" and "or" throw
// Exception::UndefinedOperation.
SharedImpl<String_Constant> apply_to_strings(const Expression& left, const Expression& right,
                                             Binary_Operator op, bool space_before,
                                             bool space_after, const Quor_Print_Options& options,
                                             const Source_Range& span, bool delayed);

} // namespace Operators
} // namespace Quor
