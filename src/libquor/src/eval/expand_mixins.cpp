// Definitions of mixins and functions, mixin calls and "@content".
#include <optional>
#include <string>

#include "ast/backtrace.hpp"
#include "ast/exceptions.hpp"
#include "base/scoped_push.hpp"
#include "eval/bind.hpp"
#include "eval/expand.hpp"
#include "eval/scope.hpp"
#include "parse/token_matchers.hpp"

namespace Quor {
namespace {

// A 502nd nested mixin call (content calls included) is refused.
constexpr int32_t max_mixin_depth = 500;

// Names of CSS functions with parse rules of their own, which a function should not take.
bool is_reserved_function_name(const Node_Text& name) {
  if (name == "element" || name == "expression" || name == "url") {
    return true;
  }
  // The match must reach the end of the name: one that merely begins with the keyword and goes on
  // is not reserved.
  const char* end = Matchers::calc_keyword(name.c_str());
  return end != nullptr && *end == '\0';
}

// Counts one open mixin call for as long as it is expanded.
class Mixin_Depth {
public:
  explicit Mixin_Depth(int32_t& depth) : depth(depth) { ++depth; }
  ~Mixin_Depth() { --depth; }
  Mixin_Depth(const Mixin_Depth&) = delete;
  Mixin_Depth& operator=(const Mixin_Depth&) = delete;

private:
  int32_t& depth;
};

// The global marker that a mixin call is being expanded; the outermost call removes it.
class Mixin_Marker {
public:
  // The earlier state is read before the marker is stored. A nested call finds it set and leaves
  // it in place, so it stays until the outermost call ends, by an exception too.
  explicit Mixin_Marker(Name_Scope& global) : global(global), was_set(global.holds(key)) {
    global.store_here(key, SharedImpl<AST_Node>());
  }
  ~Mixin_Marker() {
    if (!was_set) {
      global.erase_here(key);
    }
  }
  Mixin_Marker(const Mixin_Marker&) = delete;
  Mixin_Marker& operator=(const Mixin_Marker&) = delete;

private:
  static constexpr const char* key = "is_in_mixin";
  Name_Scope& global;
  const bool was_set;
};

} // namespace

Statement* Expand::operator()(Definition* definition) {
  const bool is_function = definition->definition_kind == Definition_Kind::FUNCTION;
  // The scope is recorded in a copy, so the parsed definition stays unchanged and can be expanded
  // again in another scope with an environment of its own.
  SharedImpl<Definition> stored(definition->copy());
  stored->environment = current_scope();
  current_scope()->store_here(is_function ? function_key(definition->name)
                                          : mixin_key(definition->name),
                              SharedImpl<AST_Node>(stored.ptr()));
  if (is_function && is_reserved_function_name(definition->name)) {
    print_deprecation("Naming a function \"" + definition->name +
                          "\" is disallowed and will be an error in future versions of Quor.",
                      "This name conflicts with an existing CSS function with special parse "
                      "rules.",
                      With_Column::No, definition->span);
  }
  return nullptr;
}

Statement* Expand::operator()(Mixin_Call* call) {
  // The depth counts the calls already open, since this one is added only below: the first call
  // sees 0, the 501st sees 500 and passes, the 502nd sees 501 and is refused.
  if (mixin_depth > max_mixin_depth || stack_nearly_full()) {
    throw Exception::StackError(traces, *call);
  }
  Mixin_Depth depth(mixin_depth);
  Name_Scope* caller_scope = current_scope();
  const SharedImpl<AST_Node>* found = caller_scope->lookup(mixin_key(call->name));
  if (found == nullptr) {
    raise_syntax_error_traced(traces, "no mixin named " + call->name, call->span);
  }
  SharedImpl<Definition> definition(static_cast<Definition*>(found->ptr()));
  if (call->block() && call->name != "@content" && !definition->block()->holds_content_call()) {
    raise_syntax_error_traced(
        traces, "Mixin \"" + call->name + "\" does not accept a content block.", call->span);
  }
  // Arguments belong to the caller: they are evaluated before the mixin's trace frame and scope
  // are pushed.
  SharedImpl<Expression> arguments = eval.evaluate(call->arguments);
  Scoped_Push<Trace_Frame> frame(traces, Trace_Frame(call->span, Callee::Mixin, call->name));
  // The parent is the scope of the definition, not of the caller, so the body does not see the
  // caller's local variables unless the mixin was defined there.
  Name_Scope call_scope(definition->environment);
  Scoped_Push<Name_Scope*> opened(scope_stack, &call_scope);
  if (call->block()) {
    SharedImpl<Definition> content(
        new Definition(call->span, "@content", SharedImpl<Parameters>(new Parameters(call->span)),
                       call->block(), Definition_Kind::MIXIN));
    // The passed block is stored as a mixin without parameters whose environment is the caller's
    // scope, so its names resolve where it was written and not among the mixin's variables.
    content->environment = caller_scope;
    call_scope.store_here(mixin_key("@content"), SharedImpl<AST_Node>(content.ptr()));
  }
  bind_arguments("Mixin", call->name, *definition->parameters,
                 *static_cast<Arguments*>(arguments.ptr()), call_scope, eval);
  SharedImpl<Block> body(new Block(call->span, 0, Root::No));
  SharedImpl<Trace> trace(new Trace(call->span, call->name, body, Trace::from_mixin));
  Mixin_Marker marker(caller_scope->global_scope());
  // The body stands in for the block that holds the call, so it takes over that block's root flag.
  // This must come before the push below, after which the top entry is the body itself.
  if (target_blocks.back() != nullptr) {
    body->is_root = target_blocks.back()->is_root;
  }
  Scoped_Push<Block*> target(target_blocks, body.ptr());
  for (const SharedImpl<Statement>& statement : definition->block()->elements()) {
    if (Ruleset* rule = exact_cast<Ruleset>(statement)) {
      // The flag is set on the parsed rule at every call, because the same mixin may be called at
      // the root once and inside a rule the next time.
      rule->is_root = body->is_root;
    }
    SharedImpl<Statement> result(statement->accept(this));
    if (result) {
      body->append(result);
    }
  }
  return trace.detach();
}

Statement* Expand::operator()(Content* content) {
  if (!current_scope()->contains(mixin_key("@content"))) {
    return nullptr;
  }
  // Held in an optional so that the null parent entry, pushed only at the root, outlasts the
  // condition and covers the whole call.
  std::optional<Scoped_Push<SharedImpl<Selector_List>>> no_parent;
  if (target_blocks.back() != nullptr && target_blocks.back()->is_root) {
    no_parent.emplace(enclosing_selectors, SharedImpl<Selector_List>());
  }
  // The stored block runs through the ordinary mixin call, which gives it a trace frame and counts
  // it towards the depth limit. The call carries no block of its own, so "@content" inside the
  // passed block is looked up from the caller's scope.
  SharedImpl<Mixin_Call> call(new Mixin_Call(content->span, "@content",
                                             SharedImpl<Arguments>(new Arguments(content->span)),
                                             SharedImpl<Block>()));
  return call->accept(this);
}

} // namespace Quor
