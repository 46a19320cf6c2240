// The accessors of built-in arguments and their messages.
#include "builtins/arguments.hpp"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

#include "builtins/registration.hpp"
#include "eval/compile_state.hpp"
#include "eval/scope.hpp"
#include "parse/parser.hpp"

namespace Quor {
namespace {

// The path of the positions of selector texts parsed from arguments.
constexpr const char* selector_argument_path = "[SELECTOR]";

// Which classes pass for a T: the value classes that have subclasses of their own accept
// them, the others only themselves.
template <class T> T* argument_as(Expression* node) {
  return exact_cast<T>(node);
}
template <> String_Constant* argument_as<String_Constant>(Expression* node) {
  return subclass_cast<String_Constant>(node);
}
template <> List* argument_as<List>(Expression* node) {
  return subclass_cast<List>(node);
}
template <> Value* argument_as<Value>(Expression* node) {
  return subclass_cast<Value>(node);
}
template <> Expression* argument_as<Expression>(Expression* node) {
  return node;
}

[[noreturn]] void raise_type_message(std::string_view name, const Builtin_Call& call,
                                     std::string_view type_name) {
  raise_call_error(call, "argument `" + std::string(name) + "` of `" + call.signature +
                             "` must be a " + std::string(type_name));
}

// The simplification runs on a copy of the number's unit part, so the argument node keeps its
// value and units. For a number of 2 in/px, `simplify` cancels the pair and answers 96, which
// gives 192. Units that remain after that are dropped without an error.
double reduced_value(const Number& number) {
  Units units(number);
  return number.value() * units.simplify();
}

// The error text is put together as name, `null_message`, function name and a closing quote, so a
// caller's `null_message` has to end with the opening quote mark.
SharedImpl<Selector_List> parse_selector_argument(std::string_view name, const Builtin_Call& call,
                                                  std::string_view null_message) {
  Expression* argument = get_argument<Expression>(name, call);
  // Null is refused before the value is turned into text, since its text form would otherwise go
  // to the selector parser like any other.
  if (argument->value_kind == Value_Kind::NULL_VALUE) {
    raise_call_error(call, std::string(name) + std::string(null_message) +
                               std::string(signature_function_name(call.signature)) + "'");
  }
  return read_selector_text(selector_value_text(*argument, call.context.print_options()), call);
}

} // namespace

// The classic locale keeps '.' as the decimal point whatever the global locale is. The stream's
// default precision gives six significant digits: 255 stays "255", 0.1234567 becomes "0.123457".
std::string message_number_text(double value) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << value;
  return text.str();
}

// Must not return: `raise_type_message` is declared noreturn and ends in this call.
void raise_call_error(const Builtin_Call& call, std::string message) {
  Backtraces traces = call.backtraces;
  raise_syntax_error_traced(traces, std::move(message), call.span);
}

// Null stands for two cases, a name without a slot in the call's own scope and a slot that holds
// an empty handle. The pointer is borrowed from the scope's handle.
Expression* find_argument(std::string_view name, const Builtin_Call& call) {
  // Binding stores an expression, or an empty handle, under each parameter in the call scope
  // itself; the scopes above it hold no parameters of the call.
  const SharedImpl<AST_Node>* slot = call.scope.own(name);
  // The cast checks nothing at run time, so whatever is bound under a parameter name has to be an
  // `Expression`.
  return slot != nullptr ? static_cast<Expression*>(slot->ptr()) : nullptr;
}

// `argument_as` decides which classes pass, and a null result becomes the type error, worded with
// the label of T. For `Expression` every node passes, so only an absent argument fails.
template <class T> T* get_argument(std::string_view name, const Builtin_Call& call) {
  T* argument = argument_as<T>(find_argument(name, call));
  if (argument == nullptr) {
    raise_type_message(name, call, T::kind_label);
  }
  return argument;
}

// The template's body is in this source file, so other sources can link only against the types
// instantiated here. A new T needs a line here, and its own `argument_as` above if its subclasses
// are to be accepted.
template Number* get_argument<Number>(std::string_view, const Builtin_Call&);
template Color* get_argument<Color>(std::string_view, const Builtin_Call&);
template String_Constant* get_argument<String_Constant>(std::string_view, const Builtin_Call&);
template List* get_argument<List>(std::string_view, const Builtin_Call&);
template Value* get_argument<Value>(std::string_view, const Builtin_Call&);
template Expression* get_argument<Expression>(std::string_view, const Builtin_Call&);

SharedImpl<Map> get_map_argument(std::string_view name, const Builtin_Call& call) {
  Expression* argument = find_argument(name, call);
  if (Map* map = exact_cast<Map>(argument)) {
    return map;
  }
  // An empty list also passes for a map and is answered as a new, empty one; a list with elements
  // falls through to the type error.
  const List* list = subclass_cast<List>(argument);
  if (list != nullptr && list->empty()) {
    return new Map(call.span, 0);
  }
  raise_type_message(name, call, Map::kind_label);
}

// Both bounds are inclusive, and the units left after reduction are not looked at: with bounds 0
// and 100, 50px gives 50.
double get_number_in_range(std::string_view name, const Builtin_Call& call, double lower,
                           double upper) {
  const double value = reduced_value(*get_argument<Number>(name, call));
  // Written so that NaN fails too.
  if (value >= lower && value <= upper) {
    return value;
  }
  raise_call_error(call, "argument `" + std::string(name) + "` of `" + call.signature +
                             "` must be between " + message_number_text(lower) + " and " +
                             message_number_text(upper));
}

SharedImpl<Number> get_reduced_number(std::string_view name, const Builtin_Call& call) {
  // The reduction changes the number in place, so it is done on a copy and the bound argument
  // stays as it was passed.
  SharedImpl<Number> number(get_argument<Number>(name, call)->copy());
  number->reduce_units();
  return number;
}

double get_number_value(std::string_view name, const Builtin_Call& call) {
  return reduced_value(*get_argument<Number>(name, call));
}

double get_color_channel(std::string_view name, const Builtin_Call& call) {
  const Number& number = *get_argument<Number>(name, call);
  double value = reduced_value(number);
  // Percentages scale to the 0 to 255 range before clamping: 50% gives 127.5, which is not rounded
  // here, and 120% gives 306, then 255. Other units are ignored.
  if (number.unit_text() == "%") {
    value = value * 255 / 100;
  }
  return std::clamp(value, 0.0, 255.0);
}

double get_alpha_channel(std::string_view name, const Builtin_Call& call) {
  const Number& number = *get_argument<Number>(name, call);
  const double value = reduced_value(number);
  // Only a percentage is divided by 100: 50% gives 0.5, while a plain 50 is clamped to 1.
  if (number.unit_text() == "%") {
    return alpha_of_percentage(value);
  }
  return std::clamp(value, 0.0, 1.0);
}

double alpha_of_percentage(double percent) {
  return std::clamp(percent / 100, 0.0, 1.0);
}

std::string selector_value_text(const Expression& value, const Quor_Print_Options& options) {
  // The text without quotes, read off the string: its quote mark stays as it is.
  if (const String_Constant* string = subclass_cast<const String_Constant>(&value)) {
    return std::string(string->value());
  }
  return value.to_text(options);
}

SharedImpl<Selector_List> read_selector_text(const std::string& text, const Builtin_Call& call) {
  // The nodes and a parse error's excerpt point into the text, which must outlive the call.
  const char* kept = call.context.keep_text(text);
  const Source_Range span(selector_argument_path, nullptr, Source_Point::none);
  return Parser::read_selector(kept, call.context, call.backtraces, span);
}

SharedImpl<Selector_List> get_selector_list_argument(std::string_view name,
                                                     const Builtin_Call& call) {
  return parse_selector_argument(name, call,
                                 ": null is not a valid selector: it must be a string,\n"
                                 "a list of strings, or a list of lists of strings for `");
}

SharedImpl<Compound_Selector> get_compound_selector_argument(std::string_view name,
                                                             const Builtin_Call& call) {
  const SharedImpl<Selector_List> list =
      parse_selector_argument(name, call, ": null is not a string for `");
  // An empty list gives an empty handle, which callers have to test before use.
  if (list->empty()) {
    return {};
  }
  // Only the first complex selector counts, so the others of a comma-separated list are ignored.
  // If it has a tail, the answer is the head of that tail and not its own head.
  const Complex_Selector& first = *list->at(0);
  return first.tail() ? first.tail()->head() : first.head();
}

// Accepts null and answers false for it, so callers may pass the result of a failed cast.
bool is_special_number(const String_Constant* string) {
  if (string == nullptr) {
    return false;
  }
  const Node_Text& text = string->value();
  // Searching backwards from position 0 can match only at the very start, so this is a
  // case-sensitive prefix test: "calc(1px + 2%)" passes, " calc(1px)" and "CALC(1px)" do not.
  return text.rfind("calc(", 0) == 0 || text.rfind("var(", 0) == 0;
}

} // namespace Quor
