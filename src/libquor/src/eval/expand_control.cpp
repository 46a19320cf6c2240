// The control directives among statements: each pass expands the directive's body into the
// block that holds the directive, in one shadow scope for the whole directive.
#include "ast/exceptions.hpp"
#include "base/scoped_push.hpp"
#include "eval/control.hpp"
#include "eval/expand.hpp"
#include "eval/scope.hpp"

namespace Quor {

Statement* Expand::operator()(If* condition) {
  Name_Scope scope(current_scope(), Shadow::Yes);
  Scoped_Push<Name_Scope*> opened(scope_stack, &scope);
  Scoped_Push<SharedImpl<AST_Node>> control(control_stack, SharedImpl<AST_Node>(condition));
  if (eval.evaluate(condition->predicate)->as_bool()) {
    expand_children(*condition->block());
  } else if (condition->alternative) {
    expand_children(*condition->alternative);
  }
  return nullptr;
}

Statement* Expand::operator()(For* loop) {
  // The bounds are worked out once, before the loop's scope opens, so assignments in the body
  // cannot change the number of passes.
  const For_Passes passes = for_passes(eval, *loop, Units_Named_First::Lower);
  Name_Scope scope(current_scope(), Shadow::Yes);
  Scoped_Push<Name_Scope*> opened(scope_stack, &scope);
  Scoped_Push<SharedImpl<AST_Node>> control(control_stack, SharedImpl<AST_Node>(loop));
  double value = passes.start;
  // The count ends the loop, not a comparison of the value with the end, so rounding in the
  // repeated addition cannot add or drop a pass. With start 1, step 2 and count 3 the variable
  // takes 1, 3 and 5; a count of 0 expands nothing.
  for (std::uint64_t pass = 0; pass < passes.count; ++pass, value += passes.step) {
    // Every pass stores a new number made from the local value, so an assignment to the variable
    // in the body lasts only until the next pass.
    scope.store_here(loop->variable, SharedImpl<AST_Node>(new Number(passes.span, value,
                                                                     passes.unit, Drop_Zero::Yes)));
    expand_children(*loop->block());
  }
  return nullptr;
}

Statement* Expand::operator()(Each* loop) {
  SharedImpl<Expression> value = eval.evaluate(loop->list);
  Name_Scope scope(current_scope(), Shadow::Yes);
  Scoped_Push<Name_Scope*> opened(scope_stack, &scope);
  Scoped_Push<SharedImpl<AST_Node>> control(control_stack, SharedImpl<AST_Node>(loop));
  for_each_pass(eval, *loop, value, scope, [&] {
    expand_children(*loop->block());
    return false;
  });
  return nullptr;
}

Statement* Expand::operator()(While* loop) {
  Name_Scope scope(current_scope(), Shadow::Yes);
  Scoped_Push<Name_Scope*> opened(scope_stack, &scope);
  Scoped_Push<SharedImpl<AST_Node>> control(control_stack, SharedImpl<AST_Node>(loop));
  // The predicate is evaluated again before every pass with the loop's scope on the stack, so it
  // sees what the previous pass stored there.
  while (!eval.evaluate(loop->predicate)->is_falsy()) {
    expand_children(*loop->block());
  }
  return nullptr;
}

Statement* Expand::operator()(Return* result) {
  raise_syntax_error_traced(traces, "@return may only be used within a function", result->span);
}

} // namespace Quor
