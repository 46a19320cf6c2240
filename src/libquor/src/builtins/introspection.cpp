// The built-ins that ask about values and about the names in scope, and those that control
// evaluation: call() and if() run the evaluator over the caller's scope.
#include <iostream>
#include <set>
#include <string>

#include "ast/exceptions.hpp"
#include "base/constants.hpp"
#include "builtins/value_functions.hpp"
#include "eval/compile_state.hpp"
#include "eval/expand.hpp"
#include "eval/scope.hpp"
#include "parse/parser.hpp"

namespace Quor {
namespace {

// Answers questions about values and names, and runs calls and branches on behalf of style sheets.
// Name arguments are unquoted and have "_" folded to "-" before a scope is searched:
// variable-exists() asks the caller's scope, while the global variable, function and mixin checks
// go through global_lookup(). Answers are new nodes at the call's span, apart from inspect(),
// which hands a string back as it is. call() and if() build an Expand over the caller's scope and
// selectors, so what they evaluate sees the names visible at the call.
const std::set<std::string, std::less<>> supported_features = {
    "global-variable-shadowing", "extend-selector-pseudoclass", "at-error", "units-level-3",
    "custom-property"};

// A new string at the call holding `text` exactly, printed without quotes.
String_Quoted* exact_text(const Builtin_Call& call, std::string_view text) {
  // The text is taken literally: escapes are not kept, and Skip_Unquoting stops the constructor
  // from looking for quotes to strip.
  return new String_Quoted(call.span, text, 0, Keep_Escapes::No, Skip_Unquoting::Yes,
                           Strict_Unquote::Yes, Css_Text::Yes);
}

Boolean* answer(const Builtin_Call& call, bool value) {
  return new Boolean(call.span, value);
}

// A name argument as names are looked up: unquoted, every "_" read as "-".
std::string name_text(const String_Constant& name) {
  // For example, "my_name" in quotes and my-name without them both come out as my-name.
  return normalized_name(unquote_text(name.value()));
}

std::string name_argument(const Builtin_Call& call) {
  return name_text(*get_argument<String_Constant>("$name", call));
}

// The "$name" argument of the functions that refuse anything but a string with their own
// message.
std::string function_name_argument(const Builtin_Call& call, const char* function) {
  // A missing value is reported as "null" in the message instead of being dereferenced, which is
  // why find_argument() is used here and its result tested.
  const Expression* value = find_argument("$name", call);
  const String_Constant* name = subclass_cast<const String_Constant>(value);
  if (name == nullptr) {
    const std::string text = value != nullptr ? value->to_text() : "null";
    raise_call_error(call, "$name: " + text + " is not a string for `" + function + "'");
  }
  return name_text(*name);
}

// What the global scope (and the root scope above it) holds under `key`.
const SharedImpl<AST_Node>* global_lookup(const Builtin_Call& call, std::string_view key) {
  // Reaching the root scope matters for function-exists() and get-function(): built-ins are stored
  // in a root scope, not among the style sheet's own definitions.
  return call.caller_scope.global_scope().lookup(key);
}

// Units of a number in their canonical form, for comparing numbers of one family.
Units canonical_units(const Number& number) {
  // Works on a copy, so the number being compared keeps its own units.
  Units units(number);
  units.canonicalize();
  return units;
}

} // namespace

Value* Functions::type_of(const Builtin_Call& call) {
  const Expression& value = *get_argument<Expression>("$value", call);
  // Selectors have a kind of their own inside the evaluator, but style sheets see them as lists.
  if (value.value_kind == Value_Kind::SELECTOR) {
    return exact_text(call, "list");
  }
  return exact_text(call, value.kind_text());
}

Value* Functions::unit(const Builtin_Call& call) {
  const SharedImpl<Number> number = get_reduced_number("$number", call);
  // A quoted string, so that it prints "px" and still equals 'px' and px, has the length of the
  // unit and unquotes to it, as style sheets that compare units expect.
  String_Quoted* result = exact_text(call, number->unit_text());
  result->quote_mark = '"';
  return result;
}

Value* Functions::unitless(const Builtin_Call& call) {
  return answer(call, get_reduced_number("$number", call)->unitless());
}

Value* Functions::comparable(const Builtin_Call& call) {
  const SharedImpl<Number> first = get_reduced_number("$number-1", call);
  const SharedImpl<Number> second = get_reduced_number("$number-2", call);
  // A number without units compares with anything, so this is settled before the units are looked
  // at. Otherwise numerators and denominators must both agree once canonical: 1in and 1px are both
  // lengths and match, 1px and 1s do not.
  if (first->unitless() || second->unitless()) {
    return answer(call, true);
  }
  const Units a = canonical_units(*first);
  const Units b = canonical_units(*second);
  return answer(call, a.numerators == b.numerators && a.denominators == b.denominators);
}

Value* Functions::variable_exists(const Builtin_Call& call) {
  // Variables are stored with their "$", which the argument leaves out: "my_size" is looked up as
  // "$my-size".
  return answer(call, call.caller_scope.contains("$" + name_argument(call)));
}

Value* Functions::global_variable_exists(const Builtin_Call& call) {
  return answer(call, global_lookup(call, "$" + name_argument(call)) != nullptr);
}

Value* Functions::function_exists(const Builtin_Call& call) {
  const std::string name = function_name_argument(call, "function-exists");
  return answer(call, global_lookup(call, function_key(name)) != nullptr);
}

Value* Functions::mixin_exists(const Builtin_Call& call) {
  return answer(call, global_lookup(call, mixin_key(name_argument(call))) != nullptr);
}

Value* Functions::feature_exists(const Builtin_Call& call) {
  // Only unquoted, not folded like a name: "units-level-3" is found, "units_level_3" is not.
  const std::string name = unquote_text(get_argument<String_Constant>("$name", call)->value());
  return answer(call, supported_features.count(name) != 0);
}

Value* Functions::content_exists(const Builtin_Call& call) {
  // The "is_in_mixin" entry in the global scope marks that a mixin is running. Outside one the
  // question is an error, not false.
  if (global_lookup(call, "is_in_mixin") == nullptr) {
    raise_call_error(call, Constants::content_exists_outside_mixin_message);
  }
  // The content block passed to a mixin sits under the mixin key of "@content", and the search
  // stops short of the global scope.
  return answer(call, call.caller_scope.contains_below_global(mixin_key("@content")));
}

Value* Functions::get_function(const Builtin_Call& call) {
  const std::string name = function_name_argument(call, "get-function");
  const Expression* css = find_argument("$css", call);
  if (exact_cast<const Boolean>(css) == nullptr) {
    raise_call_error(call,
                     std::string("argument `$css` of `") + call.signature + "` must be a bool");
  }
  // With $css true no lookup takes place: the name is wrapped in an empty definition, so a plain
  // CSS function needs no definition in the style sheet.
  if (!css->is_falsy()) {
    SharedImpl<Definition> plain(new Definition(call.span, name, new Parameters(call.span),
                                                new Block(call.span), Definition_Kind::FUNCTION));
    return new Function(call.span, plain, Css_Function::Yes);
  }
  const SharedImpl<AST_Node>* found = global_lookup(call, function_key(name));
  // The slot holds a general node, so the cast and the null test below cover both a name that is
  // absent and an entry that is no Definition.
  Definition* definition = found != nullptr ? exact_cast<Definition>(found->ptr()) : nullptr;
  if (definition == nullptr) {
    raise_call_error(call, "Function not found: " + name);
  }
  return new Function(call.span, definition, Css_Function::No);
}

Value* Functions::call(const Builtin_Call& call) {
  Expression* target = find_argument("$name", call);
  Function* function = exact_cast<Function>(target);
  std::string name;
  // Two kinds of target are accepted. A string gives only a name, which is left to be resolved
  // when the call is evaluated; a function value also attaches itself to the call further down, so
  // the definition it carries goes with it.
  if (const String_Constant* string = subclass_cast<const String_Constant>(target)) {
    name = name_text(*string);
    std::cerr << "DEPRECATION WARNING: Passing a string to call() is deprecated and will be "
                 "illegal\nin Quor 4.0. Use call(get-function(" +
                     quote_text(name, '"') + ")) instead.\n\n";
  } else if (function != nullptr) {
    if (function->definition) {
      name = function->definition->name;
    }
  } else {
    // Without a name there is nothing to call.
    Backtraces traces = call.backtraces;
    traces.push_back(Trace_Frame(call.span));
    throw Exception::InvalidArgumentType(call.span, traces, "call", "$function", "function",
                                         target);
  }
  const SharedImpl<List> passed(get_argument<List>("$args", call)->copy());
  SharedImpl<Arguments> arguments(new Arguments(call.span));
  for (std::size_t i = 0; i < passed->length(); ++i) {
    // Only an argument list holds Argument nodes, and their name and flags must be carried over or
    // named arguments would turn positional. Entries of an ordinary list are passed by position.
    const Argument* original =
        passed->is_arglist ? exact_cast<Argument>(passed->at(i).ptr()) : nullptr;
    if (original != nullptr) {
      arguments->append(new Argument(call.span, passed->item_at(i), original->name(),
                                     original->is_rest_argument ? Rest::Yes : Rest::No,
                                     original->is_keyword_argument ? Keyword::Yes : Keyword::No));
    } else {
      arguments->append(new Argument(call.span, passed->item_at(i), "", Rest::No, Keyword::No));
    }
  }
  SharedImpl<Function_Call> function_call(new Function_Call(call.span, name, arguments));
  function_call->via_call = true;
  if (function != nullptr) {
    function_call->function = function;
  }
  Expand expand(call.context, &call.caller_scope, &call.selectors);
  // detach() releases the result from the temporary SharedImpl, which would otherwise be its owner
  // when this returns.
  return subclass_cast<Value>(expand.evaluate(function_call.ptr()).detach());
}

Value* Functions::not_(const Builtin_Call& call) {
  return answer(call, get_argument<Expression>("$value", call)->is_falsy());
}

Value* Functions::if_(const Builtin_Call& call) {
  Expand expand(call.context, &call.caller_scope, &call.selectors);
  const SharedImpl<Expression> condition =
      expand.evaluate(get_argument<Expression>("$condition", call));
  // Just one of the two branches is evaluated here, so an error or a side effect waiting in the
  // other one does not occur.
  const char* branch = condition->is_falsy() ? "$if-false" : "$if-true";
  return undelayed_value(call, expand.evaluate(get_argument<Expression>(branch, call)));
}

Value* Functions::inspect(const Builtin_Call& call) {
  Expression* value = get_argument<Expression>("$value", call);
  // Null and false are spelled out, and strings returned as the same node with their quotes,
  // before the general printing below.
  if (value->value_kind == Value_Kind::NULL_VALUE) {
    return exact_text(call, "null");
  }
  if (exact_cast<Boolean>(value) != nullptr && value->is_falsy()) {
    return exact_text(call, "false");
  }
  if (value->value_kind == Value_Kind::STRING) {
    return subclass_cast<Value>(value);
  }
  // The options are a local copy, so switching to the source style affects this text and not the
  // output of the compile.
  Quor_Print_Options options = call.context.print_options();
  options.output_style = STYLE_SOURCE;
  return exact_text(call, value->to_text(options));
}

} // namespace Quor
