// The selector built-ins: nesting, appending, unification, extension and replacement of
// selectors, their simple members, parsing and the superselector test.
//
// Selector arguments are strings or lists of strings, read with the selector parser; selector
// results are given as the language shows selectors in values (Quor::Listize). The arguments
// themselves are never changed: every selector is parsed anew for the call.
#pragma once

#include "builtins/arguments.hpp"

namespace Quor {
namespace Functions {

Value* selector_nest(const Builtin_Call& call);
Value* selector_append(const Builtin_Call& call);
Value* selector_extend(const Builtin_Call& call);
Value* selector_replace(const Builtin_Call& call);
Value* selector_unify(const Builtin_Call& call);
Value* is_superselector(const Builtin_Call& call);
Value* simple_selectors(const Builtin_Call& call);
Value* selector_parse(const Builtin_Call& call);

} // namespace Functions
} // namespace Quor
