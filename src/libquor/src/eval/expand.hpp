// Quor::Expand, the statement expander: turns the parsed tree of a style sheet into the
// expanded tree that the nesting check, the restructuring pass, "@extend" and the CSS writer
// read.
//
// It walks the statements in order, evaluates every expression through the evaluator it owns,
// stores variables in the scope chain, splices imported sheets and builds new statement nodes
// for everything that reaches the output: rule sets (keyframe rules inside keyframes), media,
// supports and at-root blocks, other at-rules, declarations, comments, plain CSS imports and
// one Trace per imported sheet. The parsed tree is read, never rebuilt, so a sheet imported
// twice expands twice from the same nodes; only the entry's statements, which nothing reads
// twice, are released as they are expanded. Assignments leave no node.
//
// Every push onto the stacks below goes through a Scoped_Push, and every flag change through
// a Flag_Guard, so all of them are back at their construction state when a handler returns,
// whether normally or through an error.
//
// Handlers: expand.cpp (the class, blocks, assignments, imports), expand_statements.cpp
// (rules, at-rules, declarations and comments), expand_extensions.cpp ("@extend", and the
// compounds that the extension stage evaluates).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ast/ast_statements.hpp"
#include "ast/operation.hpp"
#include "eval/eval.hpp"
#include "eval/parent_resolution.hpp"

namespace Quor {

class Compile_State;
class Name_Scope;

namespace Testing {
class Expand_Access;
}

class Expand : public Operation_CRTP<Statement*, Expand> {
public:
  // `scope` is the scope the root block's own scope is opened in: the compile's root scope,
  // or a caller's current scope. `selectors` is the caller's selector stack; none gives a
  // stack of one null entry.
  Expand(Compile_State& context, Name_Scope* scope, const Selector_Stack* selectors = nullptr);
  Expand(const Expand&) = delete;
  Expand& operator=(const Expand&) = delete;

  using Operation_CRTP<Statement*, Expand>::operator();

  // expand.cpp
  Statement* operator()(Block* block) override;
  Statement* operator()(Assignment* assignment) override;
  Statement* operator()(Import* import) override;
  Statement* operator()(Import_Stub* import) override;
  // The message statements are the evaluator's.
  Statement* operator()(Warning* warning) override;
  Statement* operator()(Error* error) override;
  Statement* operator()(Debug* debug) override;

  // expand_mixins.cpp
  Statement* operator()(Definition* definition) override;
  Statement* operator()(Mixin_Call* call) override;
  Statement* operator()(Content* content) override;

  // expand_control.cpp
  Statement* operator()(If* condition) override;
  Statement* operator()(For* loop) override;
  Statement* operator()(Each* loop) override;
  Statement* operator()(While* loop) override;
  Statement* operator()(Return* result) override;

  // expand_statements.cpp
  Statement* operator()(Ruleset* rule) override;
  Statement* operator()(Media_Block* media) override;
  Statement* operator()(Supports_Block* supports) override;
  Statement* operator()(At_Root_Block* at_root) override;
  Statement* operator()(Directive* directive) override;
  Statement* operator()(Declaration* declaration) override;
  Statement* operator()(Comment* comment) override;

  // expand_extensions.cpp
  Statement* operator()(Extension* extension) override;

  // The Block operation on the entry sheet's root, which is expanded once and read by nothing
  // after: each of its statements is released as soon as it is expanded, so that the parsed
  // tree shrinks while the expanded one grows instead of both being whole at the end.
  SharedImpl<Block> expand_entry(Block& root);

  // The value of `expression` in the current scope, within the enclosing selectors; null gives
  // null.
  SharedImpl<Expression> evaluate(Expression* expression);
  // `compound` evaluated as inside a rule whose selectors are `enclosing`.
  SharedImpl<Compound_Selector> evaluate_compound(const SharedImpl<Compound_Selector>& compound,
                                                  const SharedImpl<Selector_List>& enclosing);
  // Set once a declaration's value has been evaluated to one without a CSS form.
  bool invalid_value_made = false;

  // Classes that never stand in a parsed tree as statements: keyframe rules, traces and
  // bubbles (made by the expander and the restructuring pass), and every expression.
  [[noreturn]] Statement* unhandled(AST_Node* node);

private:
  // The evaluator works on its owner's scope and selector stacks.
  friend class Eval;
  friend class Testing::Expand_Access;

  // Expands the statements of `block` into the current target block. The statement count is
  // taken once: a statement added meanwhile is not visited.
  void expand_children(Block& block);

  // Whether the nested calls have used up the stack that a compile may take, which the call
  // and mixin depth limits then enforce early: a level can cost several kilobytes when its
  // body nests control directives and expressions.
  bool stack_nearly_full() const;

  // The scope that the current statement reads and writes names in.
  Name_Scope* current_scope() const { return scope_stack.back(); }

  Compile_State& context;
  Backtraces& traces;
  Eval eval;
  // The mixin calls being expanded.
  int32_t mixin_depth = 0;
  // Set while the body of a keyframes directive is expanded: its rules are keyframe rules.
  bool keyframes_mode = false;
  // Set while the body of an "@at-root" is expanded, cleared inside every rule set.
  bool at_root_mode = false;
  // The at-root mode when the innermost rule set was entered.
  bool saved_at_root_mode = false;
  std::vector<Name_Scope*> scope_stack;
  // The block that receives expanded statements is the last.
  std::vector<Block*> target_blocks;
  // The root blocks and control directives whose bodies are being expanded, innermost last.
  std::vector<SharedImpl<AST_Node>> control_stack;
  // The selectors of the enclosing rule sets, innermost last; null where no parent applies,
  // and for a rule whose selector is deferred until it is resolved.
  Selector_Stack enclosing_selectors;
  // A rule set whose plain nested selector (parent_resolution.hpp) is resolved only when
  // something may read it: before any statement of its body other than such a rule set, and
  // for its own output. A deep chain of rules that print nothing then resolves only the
  // selectors that are read, each from the nearest resolved one, instead of every level from
  // the one around it. Every other statement thus finds the innermost entry resolved, and the
  // entries further out may stay deferred: a written "&" under a null entry and the base-level
  // check find a resolved entry first, and "&" as a value evaluates the innermost list, whose
  // compounds were evaluated inside a rule already, with the entry below it null.
  struct Deferred_Selector {
    // The rule's place in `enclosing_selectors`.
    std::size_t entry;
    SharedImpl<Selector_List> parsed;
    // The innermost media block around the rule; not owned.
    Media_Block* media;
  };
  // Innermost last; their entries follow each other directly where rules nest directly.
  std::vector<Deferred_Selector> deferred_selectors;
  // The media blocks being expanded, innermost last; not owned.
  std::vector<Media_Block*> enclosing_media;

  // Where the stack stood when the expander was made.
  const char* stack_origin;
  // The entry's root block while `expand_entry` runs, else null.
  Block* entry_block = nullptr;
  // The Block operation on `block`; null gives null.
  SharedImpl<Block> expand_block(const SharedImpl<Block>& block);
  // Whether some enclosing rule set gives a parent selector.
  bool has_parent_selector() const;
  // Whether the rule's selector may be deferred: a plain nested one, under a parent that takes
  // it, with no keyframes or "@at-root" mode in force, of a rule whose body begins with a rule.
  bool defers_selector(const Ruleset& rule) const;
  // Whether the innermost entry of `enclosing_selectors` is a deferred one not resolved yet.
  bool top_entry_deferred() const {
    return !deferred_selectors.empty() &&
           deferred_selectors.back().entry + 1 == enclosing_selectors.size() &&
           !enclosing_selectors.back();
  }
  // Resolves the innermost entry of `enclosing_selectors`, which `top_entry_deferred` tells
  // is deferred.
  void resolve_deferred_selector();
  // The base-level "&" check of a rule set whose evaluated selector list is `evaluated`.
  void check_base_level_parent(const Ruleset& rule, const Selector_List* evaluated);
  // Puts one request for every compound of the evaluated `target` and every selector of
  // `extenders` into the context's extension index. Raises the errors of a target that holds
  // "&" or more than one compound.
  void register_extensions(const Selector_List& target, const Selector_List& extenders);
};

} // namespace Quor
