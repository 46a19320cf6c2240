// The arguments of a built-in call: one record of what the callback receives, and the
// accessors through which every built-in reads its bound arguments, with the messages users
// see when an argument has the wrong type or lies out of range.
//
// Argument binding fills every parameter of the call scope under its "$" name, so a built-in
// only ever asks for its own parameters. The accessors never change an argument node: a value
// passed to a built-in is shared with the caller's variables and the tree, so anything that
// must differ (reduced units, an unquoted text) is made on a copy or read off to the side.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ast/ast_selectors.hpp"
#include "ast/ast_statements.hpp"
#include "ast/ast_values.hpp"
#include "ast/backtrace.hpp"
#include "base/print_options.hpp"

namespace Quor {

class Compile_State;
class Name_Scope;

using Selector_Stack = std::vector<SharedImpl<Selector_List>>;

// What a built-in callback receives, in one record so that each built-in reads as one
// function of its call. Every member belongs to the caller and outlives the call.
struct Builtin_Call {
  Name_Scope& scope;
  Name_Scope& caller_scope;
  Compile_State& context;
  // The definition's whole signature, quoted in argument messages.
  const char* signature;
  const Source_Range& span;
  // Newest entry: the call.
  const Backtraces& backtraces;
  // The selector lists of the enclosing rules, innermost last.
  const Selector_Stack& selectors;
};

// The body of a built-in, written against the call record.
using Builtin_Body = Value* (*)(const Builtin_Call& call);

// The Builtin_Callback that runs `body`: the definitions store this one.
template <Builtin_Body body>
Value* builtin_callback(Name_Scope& call_scope, Name_Scope& caller_scope, Compile_State& context,
                        const char* signature, const Source_Range& span,
                        const Backtraces& backtraces, const Selector_Stack& selectors) {
  return body(
      Builtin_Call{call_scope, caller_scope, context, signature, span, backtraces, selectors});
}

// A number as messages write it, as a stream writes a double by default whatever the process
// locale: six significant digits, no trailing zeros, negative zero as "-0".
std::string message_number_text(double value);

// Raises `message` as a syntax error at the call, with the call's backtrace list.
[[noreturn]] void raise_call_error(const Builtin_Call& call, std::string message);

// The bound argument `name` (with its "$"); null when the call scope has no node for it.
Expression* find_argument(std::string_view name, const Builtin_Call& call);

// The argument as a T, or the message "argument `NAME` of `SIGNATURE` must be a TYPE".
// Number and Color must be exactly that class; String_Constant and List accept their
// subclasses; Value and Expression accept any value or expression (their type name is empty).
template <class T> T* get_argument(std::string_view name, const Builtin_Call& call);

// A map argument; the empty list () stands for the empty map.
SharedImpl<Map> get_map_argument(std::string_view name, const Builtin_Call& call);

// The number's value with its units reduced, checked (not clamped) against lower..upper; out
// of range, or not a number at all (NaN), is the message "argument `NAME` of `SIGNATURE` must
// be between LOWER and UPPER".
double get_number_in_range(std::string_view name, const Builtin_Call& call, double lower,
                           double upper);
// A copy of the number argument with its units reduced and its value scaled to match.
SharedImpl<Number> get_reduced_number(std::string_view name, const Builtin_Call& call);
// The number's value with its units reduced; the units play no further part.
double get_number_value(std::string_view name, const Builtin_Call& call);
// A red, green or blue channel in 0..255: a percentage is a share of 255, other units are
// ignored, and the value is clamped.
double get_color_channel(std::string_view name, const Builtin_Call& call);
// An alpha channel in 0..1: a percentage is a share of 1; the value is clamped.
double get_alpha_channel(std::string_view name, const Builtin_Call& call);

// The text that a value stands for as a selector: a string's text without its quotes,
// anything else its text form in `options`.
std::string selector_value_text(const Expression& value, const Quor_Print_Options& options);
// `text` read as a selector list by the parser, at the position that selector arguments have;
// a text that is no selector raises the parser's error.
SharedImpl<Selector_List> read_selector_text(const std::string& text, const Builtin_Call& call);

// The argument's text, parsed as a selector list; null is refused with the message of the
// function that was called, a text that is no selector with the parser's error.
SharedImpl<Selector_List> get_selector_list_argument(std::string_view name,
                                                     const Builtin_Call& call);
// The same, narrowed to one compound selector: the head of the first selector's second step
// when it has one, else of its first; null for an empty list.
SharedImpl<Compound_Selector> get_compound_selector_argument(std::string_view name,
                                                             const Builtin_Call& call);

// Whether a string argument holds a CSS calculation or custom-property reference ("calc(" or
// "var(" at its start, letter case significant), which the colour constructors pass through
// as text; false for null.
bool is_special_number(const String_Constant* string);

// The share of 1 that a percentage alpha stands for, clamped to 0..1.
double alpha_of_percentage(double percent);

} // namespace Quor
