// Test helper: built-in functions called straight through their callbacks, before the
// evaluator makes function calls.
//
// A call is written as the language writes it, «mix(#f00, #00f, $weight: 25%)», and read by the
// parser. Its arguments are bound as the evaluator binds them: positional ones to the
// parameters in order, named ones by name, the defaults of the signature for the rest, a rest
// parameter's surplus into an argument list, each stored under its "$" name in a call scope
// below the root scope that holds the built-ins. Argument values are literals: numbers,
// colours, strings and lists are values as parsed; a call of a built-in inside the arguments
// is made first, any other call (calc(), var()) becomes its unquoted text, a negated number
// is negated and a string with interpolation becomes its text.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "ast/ast_statements.hpp"
#include "builtins/arguments.hpp"
#include "eval/scope.hpp"
#include "exact_text.hpp"
#include "test_context.hpp"

namespace Quor {
namespace Testing {

class Builtin_Harness {
public:
  // A root scope with every built-in installed.
  Builtin_Harness();
  Builtin_Harness(const Builtin_Harness&) = delete;
  Builtin_Harness& operator=(const Builtin_Harness&) = delete;

  Context& context() { return test_context.get(); }
  Name_Scope& root() { return root_scope; }

  // The value that the call written in `text` answers; throws what the built-in throws.
  SharedImpl<Expression> call(std::string_view text);
  // That value's text in output style 0, or "error: " and the message of the error raised.
  std::string print(std::string_view text);
  // The value of an argument text as the harness binds it (see above).
  SharedImpl<Expression> argument_value(std::string_view text);

  // Calls the built-in that `function_call` names, at its position, with its arguments bound
  // as above.
  SharedImpl<Expression> invoke(const Function_Call& function_call);

private:
  SharedImpl<Expression> parse(std::string_view text);
  SharedImpl<Expression> resolve(const SharedImpl<Expression>& node);

  Test_Context test_context;
  Name_Scope root_scope;
  // The texts that parsed nodes point into.
  std::deque<Exact_Text> texts;
};

} // namespace Testing
} // namespace Quor
