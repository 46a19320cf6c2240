// The statement expander: its construction, blocks and the child loop, variable assignments,
// plain CSS imports and the imported sheets that are expanded in place.
#include "eval/expand.hpp"

#include <cstddef>
#include <optional>
#include <string>

#include "ast/exceptions.hpp"
#include "base/scoped_push.hpp"
#include "eval/compile_state.hpp"
#include "eval/scope.hpp"

namespace Quor {
namespace {

// The stack a compile may use below the expander for nested calls: the smallest stack a
// compile runs on (a 4 MB thread) less half a megabyte for the frames above the expander and
// the work of the deepest level. The sanitizers' red zones double the frames.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::ptrdiff_t call_stack_budget = 7 * 1024 * 1024;
#else
constexpr std::ptrdiff_t call_stack_budget = 7 * 512 * 1024;
#endif

} // namespace

Expand::Expand(Compile_State& context, Name_Scope* scope, const Selector_Stack* selectors)
    : context(context), traces(context.backtraces()),
      eval(*this), scope_stack{nullptr, scope}, target_blocks{nullptr}, control_stack(1),
      enclosing_selectors(selectors != nullptr ? *selectors : Selector_Stack(1)),
      enclosing_media(1, nullptr),
      stack_origin(static_cast<const char*>(__builtin_frame_address(0))) {}

bool Expand::stack_nearly_full() const {
  const char* here = static_cast<const char*>(__builtin_frame_address(0));
  // The stack grows down on every platform the library builds for.
  return stack_origin - here > call_stack_budget;
}

Statement* Expand::unhandled(AST_Node* node) {
  raise_syntax_error_traced(
      traces, "unknown internal error; please contact the LibQuor maintainers", node->span);
}

Statement* Expand::operator()(Block* block) {
  // Every block has a scope of its own: the first one, the entry sheet's root block, opens
  // the global scope below the root scope.
  Name_Scope scope(current_scope());
  SharedImpl<Block> result(
      new Block(block->span, block->length(), block->is_root ? Root::Yes : Root::No));
  {
    Scoped_Push<Block*> target(target_blocks, result.ptr());
    Scoped_Push<Name_Scope*> opened(scope_stack, &scope);
    expand_children(*block);
  }
  return result.detach();
}

void Expand::expand_children(Block& block) {
  std::optional<Scoped_Push<SharedImpl<AST_Node>>> control;
  if (block.is_root) {
    control.emplace(control_stack, SharedImpl<AST_Node>(&block));
  }
  const std::size_t count = block.length();
  for (std::size_t i = 0; i < count; ++i) {
    // The entry block's statements go with the local handle once expanded. Any other
    // statement is held by its block alone while it is expanded, so that a handler can tell a
    // statement that the output already holds.
    SharedImpl<Statement> taken;
    if (&block == entry_block) {
      taken = std::move(block.at(i));
    }
    const SharedImpl<Statement>& statement = taken ? taken : block.at(i);
    // A rule set decides for itself whether its parent's selector must be resolved.
    if (statement->kind != Statement_Kind::RULESET && top_entry_deferred()) {
      resolve_deferred_selector();
    }
    SharedImpl<Statement> result(statement->accept(this));
    if (result) {
      target_blocks.back()->append(result);
    }
  }
}

SharedImpl<Block> Expand::expand_entry(Block& root) {
  entry_block = &root;
  SharedImpl<Block> result(static_cast<Block*>(root.accept(this)));
  entry_block = nullptr;
  return result;
}

SharedImpl<Expression> Expand::evaluate(Expression* expression) {
  return eval.evaluate(expression);
}

Statement* Expand::operator()(Assignment* assignment) {
  assignment->accept(&eval);
  return nullptr;
}

Statement* Expand::operator()(Import* import) {
  SharedImpl<Import> result(new Import(import->span));
  const SharedImpl<List>& queries = import->import_queries();
  if (queries && queries->size() > 0) {
    SharedImpl<Expression> evaluated = eval.evaluate(queries);
    result->set_import_queries(SharedImpl<List>(subclass_cast<List>(evaluated.ptr())));
  }
  for (const SharedImpl<Expression>& url : import->urls) {
    result->urls.push_back(eval.evaluate(url));
  }
  return result.detach();
}

Statement* Expand::operator()(Import_Stub* import) {
  Scoped_Push<Trace_Frame> frame(traces, Trace_Frame(import->span));
  if (exact_cast<Block>(control_stack.back().ptr()) == nullptr) {
    raise_syntax_error_traced(traces,
                              "Import directives may not be used within control directives or "
                              "mixins.",
                              import->span);
  }
  const Compile_State::Expanding_Import record(context, import->candidate.candidate());
  // The imported statements are expanded in the current scope: an import at the top level
  // makes the sheet's variables, mixins and functions global.
  SharedImpl<Block> block(new Block(import->span, 0, Root::No));
  target_blocks.back()->append(
      new Trace(import->span, import->candidate.import_path, block, Trace::from_import));
  Scoped_Push<Block*> target(target_blocks, block.ptr());
  expand_children(*context.parsed_sheet(std::string(import->candidate.absolute_path)));
  return nullptr;
}

Statement* Expand::operator()(Warning* warning) {
  warning->accept(&eval);
  return nullptr;
}

Statement* Expand::operator()(Error* error) {
  error->accept(&eval);
  return nullptr;
}

Statement* Expand::operator()(Debug* debug) {
  debug->accept(&eval);
  return nullptr;
}

} // namespace Quor
