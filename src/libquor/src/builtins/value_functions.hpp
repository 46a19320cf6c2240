// The built-ins of strings, numbers, lists, maps, introspection and control, with the pieces
// that several of their families share.
//
// No built-in changes a value it receives: arguments are shared with the caller's variables
// and the tree, so a result that must differ from an argument is a new node or a copy.
#pragma once

#include <string_view>

#include "builtins/arguments.hpp"

namespace Quor {

// A new string at the call read from `text`: a text in matching quotes gives a quoted string
// (quotes removed, escapes resolved), any other text an unquoted one holding it unchanged.
String_Quoted* string_from_text(const Builtin_Call& call, std::string_view text);

// The value as a list: a list itself, a map its comma list of (key value) pairs, any other
// value a new space list holding just it.
SharedImpl<List> list_view(const Builtin_Call& call, Expression* value);

// A stored list item, map value or evaluated branch as a result: its delayed flags cleared on
// a copy (the node may be shared with a variable or a map), and a kept division, which has no
// value class, as the text it prints.
Value* undelayed_value(const Builtin_Call& call, const SharedImpl<Expression>& value);

// The callbacks' bodies, in the namespace of the colour functions.
namespace Functions {

// Strings.
Value* unquote(const Builtin_Call& call);
Value* quote(const Builtin_Call& call);
Value* str_length(const Builtin_Call& call);
Value* str_insert(const Builtin_Call& call);
Value* str_index(const Builtin_Call& call);
Value* str_slice(const Builtin_Call& call);
Value* to_upper_case(const Builtin_Call& call);
Value* to_lower_case(const Builtin_Call& call);

// Numbers.
Value* percentage(const Builtin_Call& call);
Value* round(const Builtin_Call& call);
Value* ceil(const Builtin_Call& call);
Value* floor(const Builtin_Call& call);
Value* abs(const Builtin_Call& call);
Value* min(const Builtin_Call& call);
Value* max(const Builtin_Call& call);
Value* random(const Builtin_Call& call);
Value* unique_id(const Builtin_Call& call);

// Lists.
Value* length(const Builtin_Call& call);
Value* nth(const Builtin_Call& call);
Value* set_nth(const Builtin_Call& call);
Value* index(const Builtin_Call& call);
Value* join(const Builtin_Call& call);
Value* append(const Builtin_Call& call);
Value* zip(const Builtin_Call& call);
Value* list_separator(const Builtin_Call& call);
Value* is_bracketed(const Builtin_Call& call);

// Maps.
Value* map_get(const Builtin_Call& call);
Value* map_merge(const Builtin_Call& call);
Value* map_remove(const Builtin_Call& call);
Value* map_keys(const Builtin_Call& call);
Value* map_values(const Builtin_Call& call);
Value* map_has_key(const Builtin_Call& call);
Value* keywords(const Builtin_Call& call);

// Introspection and control.
Value* type_of(const Builtin_Call& call);
Value* unit(const Builtin_Call& call);
Value* unitless(const Builtin_Call& call);
Value* comparable(const Builtin_Call& call);
Value* variable_exists(const Builtin_Call& call);
Value* global_variable_exists(const Builtin_Call& call);
Value* function_exists(const Builtin_Call& call);
Value* mixin_exists(const Builtin_Call& call);
Value* feature_exists(const Builtin_Call& call);
Value* call(const Builtin_Call& call);
Value* content_exists(const Builtin_Call& call);
Value* get_function(const Builtin_Call& call);
Value* not_(const Builtin_Call& call);
Value* if_(const Builtin_Call& call);
Value* inspect(const Builtin_Call& call);

} // namespace Functions
} // namespace Quor
