// The control directives inside function bodies, and the message statements "@warn",
// "@error" and "@debug" wherever they stand: written to standard error, raised, or handed to a
// custom C function of the same name.
#include <iostream>
#include <new>
#include <string>

#include "ast/exceptions.hpp"
#include "base/flag_guard.hpp"
#include "base/paths.hpp"
#include "base/scoped_push.hpp"
#include "base/utilities.hpp"
#include "eval/c_conversion.hpp"
#include "eval/compile_state.hpp"
#include "eval/control.hpp"
#include "eval/eval.hpp"
#include "eval/expand.hpp"
#include "eval/scope.hpp"

namespace Quor {
namespace {

// The text a message statement writes: the value's source form without its outer quotes.
std::string message_text(const Expression& message) {
  return unquote_text(message.to_source());
}

} // namespace

// Looks the statement's name up as a function key, such as "@warn", and calls the C function
// stored there with the message as its single argument. False means nothing is stored under the
// key, and the caller then does its own output or raise. True means the function has run; its
// result is freed here and does not reach the caller.
bool Eval::message_hook_answers(const char* name, const Statement& statement,
                                const SharedImpl<Expression>& message) {
  const std::string key = function_key(name);
  const SharedImpl<AST_Node>* stored = scope().lookup(key);
  if (stored == nullptr) {
    return false;
  }
  Quor_Function_Hook* hook = static_cast<Definition*>(stored->ptr())->c_function;
  Quor_Value* arguments = quor_new_list(1, SEPARATOR_COMMA, false);
  if (arguments == nullptr) {
    throw std::bad_alloc();
  }
  To_C to_c;
  arguments->list.items[0] = message->accept(&to_c);
  Quor_Value* result = hook->callback(arguments, hook, context.run());
  // The text is copied out because the result is freed before the raise, which leaves the function
  // by exception. An error value counts only for "@error"; one returned for "@warn" or "@debug" is
  // ignored.
  std::string failure;
  if (result != nullptr && result->tag == VALUE_TAG_ERROR && std::string(name) == "@error") {
    failure = std::string("error in C function @error: ") +
              (result->error.message != nullptr ? result->error.message : "");
  }
  // This call still takes the argument list, so the list is freed after it.
  free_c_result(result, arguments);
  quor_free_value(arguments);
  if (!failure.empty()) {
    raise_syntax_error_traced(traces, failure, statement.span);
  }
  return true;
}

// Null means that no value was returned, so the enclosing body goes on with its next statement.
// The predicate, the block and the alternative all run with the new scope open.
Expression* Eval::operator()(If* condition) {
  Name_Scope scope(&this->scope());
  Scoped_Push<Name_Scope*> opened(owner.scope_stack, &scope);
  if (evaluate(condition->predicate)->is_falsy()) {
    return condition->alternative ? condition->alternative->accept(this) : nullptr;
  }
  return condition->block()->accept(this);
}

Expression* Eval::operator()(For* loop) {
  // The bounds are worked out before the loop's scope opens, so they see the variables outside it.
  const For_Passes passes = for_passes(*this, *loop, Units_Named_First::Upper);
  Name_Scope scope(&this->scope(), Shadow::Yes);
  Scoped_Push<Name_Scope*> opened(owner.scope_stack, &scope);
  double value = passes.start;
  // The integer count ends the loop, so rounding in the summed value cannot add or drop a pass.
  // Start 1, step 1 and count 3 give 1, 2 and 3.
  for (std::uint64_t pass = 0; pass < passes.count; ++pass, value += passes.step) {
    scope.store_here(loop->variable, SharedImpl<AST_Node>(new Number(passes.span, value,
                                                                     passes.unit, Drop_Zero::Yes)));
    if (Expression* result = loop->block()->accept(this)) {
      return result;
    }
  }
  return nullptr;
}

Expression* Eval::operator()(Each* loop) {
  SharedImpl<Expression> value = evaluate(loop->list);
  Name_Scope scope(&this->scope(), Shadow::Yes);
  Scoped_Push<Name_Scope*> opened(owner.scope_stack, &scope);
  SharedImpl<Expression> result;
  // The callback reports whether the body gave a value; the holder outside it keeps that value
  // alive until it is detached for the caller.
  for_each_pass(*this, *loop, value, scope, [&] {
    result = SharedImpl<Expression>(loop->block()->accept(this));
    return static_cast<bool>(result);
  });
  return result.detach();
}

// One scope serves all passes, and the predicate is evaluated again inside it before each one.
Expression* Eval::operator()(While* loop) {
  Name_Scope scope(&this->scope(), Shadow::Yes);
  Scoped_Push<Name_Scope*> opened(owner.scope_stack, &scope);
  while (!evaluate(loop->predicate)->is_falsy()) {
    if (Expression* result = loop->block()->accept(this)) {
      return result;
    }
  }
  return nullptr;
}

Expression* Eval::operator()(Warning* warning) {
  Flag_Guard style(in_message);
  in_message = true;
  SharedImpl<Expression> message = evaluate(warning->message);
  if (message_hook_answers("@warn", *warning, message)) {
    return nullptr;
  }
  // Pushed after the hook has declined, so that the printed backtrace includes the statement
  // itself.
  Scoped_Push<Trace_Frame> frame(traces, Trace_Frame(warning->span));
  std::cerr << "WARNING: " + message_text(*message) + "\n" +
                   format_backtraces(traces, "         ") + "\n";
  return nullptr;
}

Expression* Eval::operator()(Error* error) {
  SharedImpl<Expression> message;
  {
    // The inner block restores the flag before the error is raised, while the message outlives it.
    Flag_Guard style(in_message);
    in_message = true;
    message = evaluate(error->message);
    if (message_hook_answers("@error", *error, message)) {
      return nullptr;
    }
  }
  raise_syntax_error_traced(traces, message_text(*message), error->span);
}

Expression* Eval::operator()(Debug* debug) {
  Flag_Guard style(in_message);
  in_message = true;
  SharedImpl<Expression> message = evaluate(debug->value);
  if (message_hook_answers("@debug", *debug, message)) {
    return nullptr;
  }
  const std::string path(path_of(debug->span));
  // Sources are registered by absolute path; one below the current directory shows relative.
  const std::string relative =
      make_relative_path(path, context.working_directory(), context.working_directory());
  // A file outside the working directory keeps its registered path: from /a/b, /a/b/x/c shows as
  // x/c, but /a/d stays /a/d instead of ../d.
  const std::string shown = relative.compare(0, 3, "../") == 0 ? path : relative;
  std::cerr << shown + ":" + std::to_string(debug->span.point.line + 1) +
                   " DEBUG: " + message_text(*message) + "\n";
  return nullptr;
}

} // namespace Quor
