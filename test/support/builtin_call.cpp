// Built-in functions called through their callbacks.
#include "builtin_call.hpp"

#include <iomanip>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "ast/exceptions.hpp"
#include "builtins/registration.hpp"
#include "parse/parser.hpp"

namespace Quor {
namespace Testing {
namespace {

// Makes built-in calls without the evaluator. `call` parses a text, requires the result to be a
// single function call and hands it to `invoke`, which binds the arguments in a fresh scope and
// runs the native callback. Argument values come from `resolve`, which goes back into `invoke` for
// a nested built-in, so the two recurse as deep as the text nests. All calls on one harness share
// its context and root scope, and `print` and `channels` turn a result or a raised error into text
// to compare.
constexpr const char* call_path = "call.prux";

// The definition to call: an overloaded name is looked up again with the argument count.
const Definition& definition_of(const Name_Scope& root, const Function_Call& function_call) {
  const std::string key = function_key(normalized_name(function_call.name()));
  const SharedImpl<AST_Node>* found = root.lookup(key);
  const Definition* definition = found ? exact_cast<const Definition>(found->ptr()) : nullptr;
  // A stub only marks the name as overloaded. With two written arguments, named ones included, the
  // second lookup uses the key followed by "2".
  if (definition != nullptr && definition->is_overload_stub) {
    found = root.lookup(key + std::to_string(function_call.arguments()->length()));
    definition = found ? exact_cast<const Definition>(found->ptr()) : nullptr;
  }
  // Null here means an unknown name, an entry that is not a definition, or an overload without
  // that argument count. A std::logic_error passes the handlers of `print` and `channels`, so a
  // mistake in a test is not turned into an "error: " text that a table could match.
  if (definition == nullptr) {
    throw std::logic_error("no built-in " + function_call.name());
  }
  return *definition;
}

// Settings are read when the context is made, so they are set first.
Quor_Settings job_settings(int precision) {
  Quor_Settings settings{};
  settings.output_style = STYLE_DEPTH_INDENTED;
  settings.precision = precision;
  return settings;
}

} // namespace

Builtin_Harness::Builtin_Harness(int precision)
    : settings(job_settings(precision)), compile(settings, nullptr, nullptr) {
  install_builtins(context(), root_scope);
}

SharedImpl<Expression> Builtin_Harness::parse(std::string_view text) {
  // Each parse adds a text and none is removed, so positions in values from earlier calls stay
  // valid as long as the harness lives.
  const Exact_Text& kept = texts.emplace_back(text);
  Parser parser = Parser::over_text(kept.view(), context(), Backtraces(), nullptr,
                                    Source_Range(call_path, kept.begin(), 0));
  return parser.read_list(Keep_Delayed::No);
}

SharedImpl<Expression> Builtin_Harness::call(std::string_view text) {
  const SharedImpl<Expression> parsed = parse(text);
  const Function_Call* function_call = exact_cast<Function_Call>(parsed);
  if (function_call == nullptr) {
    throw std::logic_error("not a call: " + std::string(text));
  }
  return invoke(*function_call);
}

std::string Builtin_Harness::print(std::string_view text) {
  try {
    return call(text)->to_text();
  } catch (const Exception::Base& error) {
    return std::string("error: ") + error.what();
  } catch (const std::runtime_error& error) {
    return std::string("error: ") + error.what();
  }
}

std::string Builtin_Harness::channels(std::string_view text) {
  try {
    const SharedImpl<Expression> value = call(text);
    const Color* color = exact_cast<Color>(value);
    if (color == nullptr) {
      return value->to_text();
    }
    std::ostringstream out;
    out.imbue(std::locale::classic());
    // Ten significant digits show what a rounded colour would hide: a channel of 127.5 prints as
    // 127.5. The classic locale keeps the decimal point whatever the global locale is.
    out << std::setprecision(10) << color->r() << " " << color->g() << " " << color->b() << " / "
        << color->a();
    return out.str();
  } catch (const Exception::Base& error) {
    return std::string("error: ") + error.what();
  }
}

SharedImpl<Expression> Builtin_Harness::argument_value(std::string_view text) {
  return resolve(parse(text));
}

SharedImpl<Expression> Builtin_Harness::resolve(const SharedImpl<Expression>& node) {
  if (const Function_Call* function_call = exact_cast<Function_Call>(node)) {
    // Only names found in the root scope are called. The check comes before `invoke` because
    // `definition_of` throws for an unknown name.
    if (root_scope.contains(function_key(normalized_name(function_call->name())))) {
      return invoke(*function_call);
    }
    return new String_Constant(node->span, node->to_text(), Css_Text::No);
  }
  if (const Variable* variable = exact_cast<Variable>(node)) {
    // The lookup goes to the root scope even while a default value is being resolved; parameters
    // already bound in the call scope are not seen here.
    const SharedImpl<AST_Node>* value = root_scope.lookup(variable->name());
    if (value == nullptr) {
      throw std::logic_error("no variable " + variable->name());
    }
    return subclass_cast<Expression>(value->ptr());
  }
  if (exact_cast<String_Schema>(node) != nullptr) {
    return new String_Constant(node->span, node->to_text(), Css_Text::No);
  }
  if (const Unary_Expression* unary = exact_cast<Unary_Expression>(node)) {
    const SharedImpl<Expression> operand = resolve(unary->operand());
    if (const Number* number = exact_cast<Number>(operand); number && unary->op() == UNARY_MINUS) {
      // The operand may be the very value stored under a variable in the root scope, so the sign
      // is changed on a copy: negating a stored 10 in place would leave -10 for later calls. A
      // minus before anything but a number, and other unary operators, fall through and return the
      // node as parsed.
      SharedImpl<Number> negated(number->copy());
      negated->set_value(-number->value());
      return negated;
    }
  }
  if (const List* list = exact_cast<List>(node)) {
    // A new list is filled so that the parsed one stays as read; separator, argument-list mark and
    // brackets are carried over because built-ins can tell them apart.
    SharedImpl<List> resolved(new List(list->span, list->length(), list->separator(),
                                       list->is_arglist ? Arglist::Yes : Arglist::No,
                                       list->is_bracketed() ? Bracketed::Yes : Bracketed::No));
    for (const SharedImpl<Expression>& element : list->elements()) {
      resolved->append(resolve(element));
    }
    return resolved;
  }
  return node;
}

SharedImpl<Expression> Builtin_Harness::invoke(const Function_Call& function_call) {
  const Definition& definition = definition_of(root_scope, function_call);
  const Arguments& arguments = *function_call.arguments();
  Name_Scope call_scope(&root_scope);
  // Index of the first argument not yet taken by position. It stops at a named argument, so
  // positional ones are expected first. With parameters $a, $b, $c and f(1, 2, $c: 3), $a and $b
  // move it to 2, $c is found by name, and it stays at 2.
  std::size_t next_positional = 0;
  for (const SharedImpl<Parameter>& parameter : definition.parameters->elements()) {
    SharedImpl<Expression> value;
    if (parameter->is_rest_parameter) {
      SharedImpl<List> rest(
          new List(function_call.span, 0, SEPARATOR_COMMA, Arglist::Yes, Bracketed::No));
      // Takes the remaining unnamed arguments and passes over named ones. The index ends at the
      // argument count, so the check for surplus arguments below cannot fail after a rest
      // parameter.
      for (; next_positional < arguments.length(); ++next_positional) {
        if (arguments.at(next_positional)->name().empty()) {
          rest->append(resolve(arguments.at(next_positional)->value()));
        }
      }
      value = rest;
    } else {
      // A name is tried first, then the position, then the default. A match by name does not move
      // `next_positional`; if a name is written twice, the last value is kept.
      for (const SharedImpl<Argument>& argument : arguments.elements()) {
        if (argument->name() == parameter->name()) {
          value = resolve(argument->value());
        }
      }
      if (!value && next_positional < arguments.length() &&
          arguments.at(next_positional)->name().empty()) {
        value = resolve(arguments.at(next_positional++)->value());
      }
      if (!value && parameter->default_value) {
        value = resolve(parameter->default_value);
      }
      if (!value) {
        throw std::logic_error(definition.name + " is missing " + parameter->name());
      }
    }
    call_scope.store_here(parameter->name(), value);
  }
  // An unnamed argument is left when no parameter took it: f(1, 2) with one parameter stops at
  // index 1 and throws.
  if (next_positional < arguments.length() && arguments.at(next_positional)->name().empty()) {
    throw std::logic_error(definition.name + " takes fewer arguments");
  }
  // The callback gets a trace with one frame, at the position of the call, and an empty selector
  // stack, as for a call outside any rule.
  Backtraces traces{Trace_Frame(function_call.span, Callee::Function, definition.name)};
  const Selector_Stack no_selectors;
  return definition.native_function(call_scope, root_scope, context(), definition.signature,
                                    function_call.span, traces, no_selectors);
}

void expect_calls(Reading reading, const Call_Case* cases, std::size_t count) {
  // The rows share this harness, so whatever one call leaves in the context or root scope is there
  // for the next. A failed comparison lets the loop go on, but a std::logic_error ends it.
  Builtin_Harness harness;
  for (const Call_Case& c : std::vector<Call_Case>(cases, cases + count)) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(reading == Reading::Printed ? harness.print(c.input) : harness.channels(c.input),
              c.expected);
  }
}

} // namespace Testing
} // namespace Quor
