// What the control directives share between function bodies, where the evaluator runs them,
// and style-sheet bodies, where the statement expander does: the passes of "@for" and the
// bindings of each pass of "@each".
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ast/ast_statements.hpp"

namespace Quor {

class Eval;
class Name_Scope;

// Which bound the message about differing units names first.
enum class Units_Named_First { Lower, Upper };

// The passes of a "@for": its variable takes start, start ± 1, ... for `count` passes, each a
// number with `unit` at `span`. Counted before the loop, so the loop always ends.
struct For_Passes {
  double start;
  double step;
  std::uint64_t count;
  std::string unit;
  Source_Range span;
};

// Evaluates both bounds of `loop` in the current scope and counts its passes. A bound that is
// no number raises Exception::TypeMismatch ("integer"); bounds whose unit texts differ raise
// "Incompatible units: ..." at the lower bound; a bound that is not finite or lies beyond 2^53
// in size (past which a step of 1 is lost) is refused at that bound.
For_Passes for_passes(Eval& eval, const For& loop, Units_Named_First first);

// Runs `pass` once for each element of `value`, the evaluated list expression of `loop`, after
// storing the element's bindings in `loop_scope`: a map gives key and value pairs, a selector
// list its comma-separated selectors, a list its elements, any other value one pass. `pass`
// answers true to stop the loop.
void for_each_pass(Eval& eval, const Each& loop, const SharedImpl<Expression>& value,
                   Name_Scope& loop_scope, const std::function<bool()>& pass);

} // namespace Quor
