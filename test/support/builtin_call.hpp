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
// is negated, a string with interpolation becomes its text and a variable is the value stored
// under its name in the root scope.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "ast/ast_statements.hpp"
#include "builtins/arguments.hpp"
#include "eval/scope.hpp"
#include "exact_text.hpp"
#include "driver/context.hpp"

namespace Quor {
namespace Testing {

class Builtin_Harness {
public:
  // A root scope with every built-in installed, in a compile whose settings are a new job's:
  // output style 0 and `precision` digits.
  explicit Builtin_Harness(int precision = 5);
  Builtin_Harness(const Builtin_Harness&) = delete;
  Builtin_Harness& operator=(const Builtin_Harness&) = delete;

  Context& context() { return compile; }
  Name_Scope& root() { return root_scope; }

  // The value that the call written in `text` answers; throws what the built-in throws.
  SharedImpl<Expression> call(std::string_view text);
  // That value's text in output style 0, or "error: " and the message of the error raised.
  std::string print(std::string_view text);
  // For a call that answers a colour, its unrounded channels: "r g b / a" with up to ten
  // significant digits; otherwise what `print` answers.
  std::string channels(std::string_view text);
  // The value of an argument text as the harness binds it (see above).
  SharedImpl<Expression> argument_value(std::string_view text);

  // Calls the built-in that `function_call` names, at its position, with its arguments bound
  // as above.
  SharedImpl<Expression> invoke(const Function_Call& function_call);

private:
  SharedImpl<Expression> parse(std::string_view text);
  SharedImpl<Expression> resolve(const SharedImpl<Expression>& node);

  // Declared before the context, which refers to them.
  Quor_Settings settings{};
  Data_Context compile;
  Name_Scope root_scope;
  // The texts that parsed nodes point into.
  std::deque<Exact_Text> texts;
};

// A row of a call table: a call and what it prints (or its channels), or "error: " + message.
struct Call_Case {
  const char* input;
  const char* expected;
};

// Whether a table compares Builtin_Harness::print or Builtin_Harness::channels.
enum class Reading { Printed, Channels };

// Runs every row in a new harness, each failure naming its row.
void expect_calls(Reading reading, const Call_Case* cases, std::size_t count);

template <std::size_t N> void expect_printed(const Call_Case (&cases)[N]) {
  expect_calls(Reading::Printed, cases, N);
}
template <std::size_t N> void expect_channels(const Call_Case (&cases)[N]) {
  expect_calls(Reading::Channels, cases, N);
}

} // namespace Testing
} // namespace Quor
