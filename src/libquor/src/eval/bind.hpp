// Argument binding: gives the parameters of a function or mixin their values for one call.
#pragma once

#include <string>
#include <string_view>

#include "ast/ast_expressions.hpp"

namespace Quor {

class Eval;
class Name_Scope;

// Stores one entry per parameter in `target`'s own map: positional arguments in order, named
// arguments by name, the remainder into the rest parameter as an argument list, keyword maps
// spread over the parameters they name, and the evaluated defaults for what is left (in
// `eval`'s current scope, so a default sees the parameters bound before it). `kind` is
// "Function" or "Mixin"; `name` is the callable's name as the call wrote it. `arguments` are
// evaluated; neither they nor the values they hold are changed. Misuse raises a positioned
// error with `eval`'s backtrace list.
void bind_arguments(std::string_view kind, std::string_view name, const Parameters& parameters,
                    const Arguments& arguments, Name_Scope& target, Eval& eval);

} // namespace Quor
