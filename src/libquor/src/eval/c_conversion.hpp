// The border between the syntax tree's values and the C values that custom functions receive
// and return.
#pragma once

#include <string_view>

#include "ast/ast_values.hpp"
#include "ast/backtrace.hpp"
#include "ast/operation.hpp"
#include "quor.h"

namespace Quor {

// Turns an evaluated value into a new C value owned by the caller; null when a record cannot
// be allocated. Elements, keys and values convert recursively; a class without a C form
// becomes an error value "unknown type for C-API".
class To_C : public Operation_CRTP<Quor_Value*, To_C> {
public:
  using Operation_CRTP<Quor_Value*, To_C>::operator();

  Quor_Value* operator()(Boolean* value) override;
  Quor_Value* operator()(Number* value) override;
  Quor_Value* operator()(Color* value) override;
  Quor_Value* operator()(String_Constant* value) override;
  Quor_Value* operator()(String_Quoted* value) override;
  Quor_Value* operator()(List* value) override;
  Quor_Value* operator()(Map* value) override;
  Quor_Value* operator()(Null* value) override;
  Quor_Value* operator()(Arguments* value) override;
  Quor_Value* operator()(Argument* value) override;

  template <class T> Quor_Value* unhandled(T*) { return quor_new_error("unknown type for C-API"); }
};

// The value that the C function `function` returned, as a new tree value at `span`. An error
// or warning value anywhere inside, and a null pointer anywhere (the result itself, an item of
// a list, a key or value of a map), raise a positioned error with `traces`. Reads `value`
// only.
SharedImpl<Value> c_value_to_ast(const Quor_Value* value, std::string_view function,
                                 Backtraces& traces, const Source_Range& span);

// Frees the result of a C function whose arguments were `arguments`: every record reachable
// from `result` once, except those that belong to `arguments` (which the caller frees), so a
// function that hands back an argument, or the same record twice, causes no double free.
void free_c_result(Quor_Value* result, const Quor_Value* arguments);

} // namespace Quor
