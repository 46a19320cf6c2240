// Function calls: the depth limit, the decision whether a call is plain CSS text, the text of a
// plain-CSS call, calls of user functions, built-ins and C functions with their overloads, and
// calls with interpolated names.
#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "base/scoped_push.hpp"
#include "eval/bind.hpp"
#include "eval/c_conversion.hpp"
#include "eval/compile_state.hpp"
#include "eval/eval.hpp"
#include "eval/expand.hpp"
#include "eval/scope.hpp"
#include "parse/token_matchers.hpp"

namespace Quor {
namespace {

// More backtrace entries than this stop a call: a recursion that never ends.
constexpr std::size_t max_call_depth = 1024;

// The key a function is looked up under: its name with every "_" read as "-".
std::string lookup_key(std::string_view name) {
  std::string key = function_key(name);
  std::replace(key.begin(), key.end(), '_', '-');
  return key;
}

bool is_ascii_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The special CSS functions keep their argument text: calc() with or without a vendor prefix,
// and expression() and progid: after an optional vendor prefix ("-ms-"). The name is read from
// its lookup key, where the "[" of the key's suffix ends a word as the end of the name would.
bool is_special_function(const std::string& key) {
  const char* text = key.c_str();
  if (Matchers::calc_keyword(text) != nullptr) {
    return true;
  }
  if (text[0] == '-' && is_ascii_letter(text[1])) {
    const char* after = text + 1;
    while (is_ascii_letter(*after)) {
      ++after;
    }
    if (*after == '-') {
      text = after + 1;
    }
  }
  return Matchers::expression_keyword(text) != nullptr || Matchers::progid_name(text) != nullptr;
}

// The arguments of `call` with the delayed flags of their values cleared: a division written
// as an argument is computed. The parsed arguments are shared by every evaluation of the call,
// so changed values go into a new list, made only once a value has changed; it shares the
// arguments whose values stay, as the flags of an argument node itself are read by nothing
// that comes after.
SharedImpl<Arguments> undelayed_arguments(const SharedImpl<Arguments>& arguments) {
  SharedImpl<Arguments> result =
      arguments_replaced(*arguments, [](const SharedImpl<Argument>& argument) {
        SharedImpl<Expression> value = undelayed(argument->value(), false);
        return value == argument->value() ? argument : argument_with_value(*argument, value);
      });
  return result ? result : arguments;
}

// The number of arguments an overload is chosen by: a rest list counts as its elements.
std::size_t overload_arity(const Arguments& arguments) {
  std::size_t arity = arguments.length();
  if (arguments.has_rest_argument && arity != 0) {
    if (const List* rest = subclass_cast<List>(arguments.at(arity - 1)->value())) {
      arity = arity + rest->length() - 1;
    }
  }
  return arity;
}

// The arguments of the catch-all C function: the called name first.
SharedImpl<Arguments> with_name_first(const Function_Call& call,
                                      const SharedImpl<Arguments>& arguments) {
  SharedImpl<Arguments> result(new Arguments(call.span));
  SharedImpl<Expression> name(new String_Quoted(call.span, call.name(), 0, Keep_Escapes::No,
                                                Skip_Unquoting::No, Strict_Unquote::Yes,
                                                Css_Text::No));
  result->append(SharedImpl<Argument>(new Argument(call.span, name, "", Rest::No, Keyword::No)));
  for (const SharedImpl<Argument>& argument : arguments->elements()) {
    result->append(argument);
  }
  return result;
}

// The C arguments of one call and the C function's result, freed together on every way out.
class C_Call_Values {
public:
  explicit C_Call_Values(Quor_Value* arguments) : arguments(arguments) {}
  ~C_Call_Values() {
    free_c_result(result, arguments);
    quor_free_value(arguments);
  }
  C_Call_Values(const C_Call_Values&) = delete;
  C_Call_Values& operator=(const C_Call_Values&) = delete;

  Quor_Value* const arguments;
  Quor_Value* result = nullptr;
};

// The C argument list of a C function: one value per parameter, in parameter order.
Quor_Value* c_arguments(const Definition& definition, const Name_Scope& call_scope) {
  const Node_Vector<Parameter>& parameters = definition.parameters->elements();
  Quor_Value* list = quor_new_list(parameters.size(), SEPARATOR_COMMA, false);
  if (list == nullptr) {
    throw std::bad_alloc();
  }
  To_C to_c;
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const SharedImpl<AST_Node>* value = call_scope.own(parameters[i]->name());
    list->list.items[i] = value != nullptr && *value ? (*value)->accept(&to_c) : quor_new_null();
  }
  return list;
}

std::string c_message(const Quor_Message_Value& value) {
  return value.message != nullptr ? value.message : "";
}

} // namespace

SharedImpl<Argument> argument_with_value(const Argument& argument, SharedImpl<Expression> value) {
  return new Argument(argument.span, std::move(value), argument.name(),
                      argument.is_rest_argument ? Rest::Yes : Rest::No,
                      argument.is_keyword_argument ? Keyword::Yes : Keyword::No);
}

Expression* Eval::operator()(Function_Call* call) {
  if (traces.size() > max_call_depth || owner.stack_nearly_full()) {
    raise_syntax_error_traced(
        traces, "Stack depth exceeded max of " + std::to_string(max_call_depth), call->span);
  }
  // The custom function "*" answers the calls that no other function answers.
  static const std::string any_key = function_key("*");
  std::string key = lookup_key(call->name());
  const SharedImpl<AST_Node>* found = scope().lookup(key);
  if (found == nullptr || (!call->via_call && is_special_function(key))) {
    found = scope().lookup(any_key);
    if (found == nullptr) {
      return plain_css_call(*call);
    }
    key = any_key;
  }
  // Held from here: evaluating the arguments stores variables, never definitions.
  SharedImpl<Definition> definition(static_cast<Definition*>(found->ptr()));
  SharedImpl<Arguments> arguments = call_arguments(*call, key);
  if (call->function) {
    definition = call->function->definition;
  }
  if (definition->is_overload_stub) {
    key += std::to_string(overload_arity(*arguments));
    const SharedImpl<AST_Node>* overload = scope().lookup(key);
    if (overload == nullptr) {
      raise_syntax_error_traced(
          traces, "overloaded function `" + call->name() + "` given wrong number of arguments",
          call->span);
    }
    definition = SharedImpl<Definition>(static_cast<Definition*>(overload->ptr()));
  }
  if (call->function && call->function->is_css) {
    return call;
  }
  Name_Scope& caller_scope = scope();
  Name_Scope call_scope(definition->environment);
  Scoped_Push<Name_Scope*> opened(owner.scope_stack, &call_scope);
  if (definition->c_function != nullptr && key == any_key) {
    arguments = with_name_first(*call, arguments);
  }
  bind_arguments("Function", call->name(), *definition->parameters, *arguments, call_scope, *this);
  SharedImpl<Expression> result;
  {
    Scoped_Push<Trace_Frame> frame(traces, Trace_Frame(call->span, Callee::Function, call->name()));
    if (definition->block()) {
      result = SharedImpl<Expression>(definition->block()->accept(this));
    } else if (definition->native_function != nullptr) {
      result = SharedImpl<Expression>(
          definition->native_function(call_scope, caller_scope, context, definition->signature,
                                      call->span, traces, owner.enclosing_selectors));
    } else {
      result = call_c_function(*call, *definition, call_scope);
    }
    if (!result) {
      raise_syntax_error_traced(traces, "Function " + call->name() + " finished without @return",
                                call->span);
    }
  }
  if (result->span.point.file == Source_Point::none) {
    result = SharedImpl<Expression>(result->copy());
    result->span = call->span;
  }
  result = evaluate(result);
  if (result->is_interpolant != call->is_interpolant) {
    result = SharedImpl<Expression>(result->copy());
    result->is_interpolant = call->is_interpolant;
  }
  return result.detach();
}

SharedImpl<Arguments> Eval::call_arguments(const Function_Call& call, const std::string& key) {
  // "call" and "if" take their arguments as written: "call" passes them on to the function it
  // calls, "if" evaluates only the branch it takes.
  static const std::string call_key = function_key("call");
  static const std::string if_key = function_key("if");
  const SharedImpl<Arguments>& arguments = call.arguments();
  if (key == call_key) {
    return SharedImpl<Arguments>(static_cast<Arguments*>(evaluate(arguments).detach()));
  }
  if (key == if_key) {
    return undelayed_arguments(arguments);
  }
  if (!arguments->has_rest_argument && !arguments->has_keyword_argument) {
    return static_cast<Arguments*>(evaluate_plain_arguments(*arguments, Undelay::Yes));
  }
  return SharedImpl<Arguments>(
      static_cast<Arguments*>(evaluate(undelayed_arguments(arguments)).detach()));
}

SharedImpl<Expression> Eval::call_c_function(const Function_Call& call,
                                             const Definition& definition,
                                             const Name_Scope& call_scope) {
  C_Call_Values values(c_arguments(definition, call_scope));
  values.result =
      definition.c_function->callback(values.arguments, definition.c_function, context.run());
  const Quor_Value* result = values.result;
  if (result != nullptr && result->tag == VALUE_TAG_ERROR) {
    raise_syntax_error_traced(
        traces, "error in C function " + call.name() + ": " + c_message(result->error), call.span);
  }
  if (result != nullptr && result->tag == VALUE_TAG_WARNING) {
    raise_syntax_error_traced(
        traces, "warning in C function " + call.name() + ": " + c_message(result->warning),
        call.span);
  }
  return c_value_to_ast(result, call.name(), traces, call.span);
}

Expression* Eval::plain_css_call(const Function_Call& call) {
  for (const SharedImpl<Argument>& argument : call.arguments()->elements()) {
    const List* list = exact_cast<List>(argument->value());
    if (list != nullptr && list->size() == 0) {
      raise_syntax_error_traced(traces, "() isn't a valid CSS value.", call.span);
    }
  }
  SharedImpl<Expression> evaluated = evaluate(call.arguments());
  const Arguments& arguments = *static_cast<const Arguments*>(evaluated.ptr());
  if (arguments.has_named_arguments) {
    raise_syntax_error_traced(
        traces, "Function " + call.name() + " doesn't support keyword arguments", call.span);
  }
  // A writer puts a call's name down as it stands and nothing after it, so the name followed by
  // the arguments' text is the text of the call with these arguments.
  std::string text(call.name());
  text += arguments.to_text(print_options());
  // Only a text in matching quotes loses anything to unquoting, and a call's text begins with
  // its name.
  const Skip_Unquoting skip = text.empty() || text.front() == '"' || text.front() == '\''
                                  ? Skip_Unquoting::No
                                  : Skip_Unquoting::Yes;
  SharedImpl<String_Quoted> result(new String_Quoted(call.span, text, 0, Keep_Escapes::No, skip,
                                                     Strict_Unquote::Yes, Css_Text::No));
  result->is_interpolant = call.is_interpolant;
  return result.detach();
}

Expression* Eval::operator()(Function_Call_Schema* call) {
  SharedImpl<String_Schema> text(new String_Schema(call->span, 2, Css_Text::Yes));
  text->append(evaluate(call->name.ptr()));
  text->append(evaluate(call->arguments.ptr()));
  return evaluate(text.ptr()).detach();
}

} // namespace Quor
