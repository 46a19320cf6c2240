// The built-in functions as definitions: definitions made from signature texts (built-ins and
// custom C functions alike), their registration in a compile's root scope, and the
// translation of UTF-8 failures that the string functions share.
//
// Every compile registers the whole table anew in its root scope, before the custom C
// functions, which are stored under the same keys and so replace a built-in of their name.
// A function is stored under its name + "[f]"; the overloads of "rgba" under "rgba[f]" plus
// their number of arguments, with a stub under "rgba[f]" that sends the evaluator there.
#pragma once

#include <cstddef>
#include <string_view>

#include "quor.h"

#include "ast/ast_statements.hpp"
#include "ast/backtrace.hpp"

namespace Quor {

class Compile_State;
class Name_Scope;

// A new built-in definition: name and parameters read from `signature` (static text, not
// copied), every "_" of the name read as "-", at a position in "[built-in function]". Throws
// the parser's syntax error for a signature it cannot read.
SharedImpl<Definition> new_builtin_definition(const char* signature, Builtin_Callback callback,
                                              Compile_State& context);
// A new definition of a custom C function from the hook's signature (which may also name
// "*", "@warn", "@error" or "@debug"), at a position in "[c function]"; it refers to the hook,
// which outlives the compile.
SharedImpl<Definition> new_c_function_definition(Quor_Function_Hook& hook, Compile_State& context);

// The signature up to its first "(", or all of it.
std::string_view signature_function_name(std::string_view signature);

void install_builtin(Compile_State& context, const char* signature, Builtin_Callback callback,
                     Name_Scope& root);
// Stores the definition under name + "[f]" + arity.
void install_builtin_overload(Compile_State& context, const char* signature,
                              Builtin_Callback callback, std::size_t arity, Name_Scope& root);
// Stores the stub of an overloaded name under name + "[f]".
void install_overload_stub(const char* name, Name_Scope& root);
// Registers the whole table in the compile's root scope.
void install_builtins(Compile_State& context, Name_Scope& root);

// Turns the UTF-8 failure being handled into a syntax error at `span` whose message is the
// failure's class name ("utf8::invalid_utf8" and the others); any other exception goes on
// unchanged. Call only from an exception handler.
[[noreturn]] void translate_utf8_exception(const Source_Range& span, Backtraces& traces);

} // namespace Quor
