// The restructuring pass: turns the expanded tree into the flat shape CSS allows.
//
// The compile runs it once, on the expanded root, after the second nesting check and before
// "@extend" and placeholder removal; its answer replaces the root. Nested property
// declarations are joined into hyphenated names ("font { family: x }" gives "font-family");
// media, supports and at-root blocks and the directives that move outward leave the rules
// around them, taking a copy of the enclosing rule along; each rule is split into the rule
// with its own declarations followed by what was nested in it; media blocks nested in media
// blocks get the merged query lists; call-trace wrappers are spliced away. The tab counts
// left on the statements indent nested output in the depth-indented style.
//
// Handlers answer raw statement pointers (operation.hpp): the node itself, a new node, a
// Block whose statements take the node's place, a Bubble that must move further out, or null
// for a statement that vanishes. Nodes of the input tree are shared into the output and their
// tab counts are changed in place.
#pragma once

#include <utility>
#include <vector>

#include "ast/ast_statements.hpp"
#include "ast/operation.hpp"

namespace Quor {

class Compile_State;

class Cssize : public Operation_CRTP<Statement*, Cssize> {
public:
  // The context outlives the pass; its backtrace list shows the trace wrappers being unwrapped
  // and its print options give the text of media types.
  explicit Cssize(Compile_State& context);

  using Operation_CRTP<Statement*, Cssize>::operator();

  // The pipeline's entry: a new block holding the restructured statements.
  Statement* operator()(Block* block) override;
  Statement* operator()(Ruleset* rule) override;
  Statement* operator()(Media_Block* media) override;
  Statement* operator()(Supports_Block* supports) override;
  Statement* operator()(At_Root_Block* at_root) override;
  Statement* operator()(Directive* directive) override;
  Statement* operator()(Keyframe_Rule* keyframe) override;
  Statement* operator()(Trace* trace) override;
  Statement* operator()(Declaration* declaration) override;

  // Every other statement (comments, imports, bubbles) stays as it is; a null value and any
  // other expression give null.
  Statement* unhandled(AST_Node* node);

  // The Block operation on the expanded root, which is read by nothing after: each of its
  // statements is released as soon as it is restructured, so that the expanded tree shrinks
  // while the restructured one grows instead of both being whole at the end.
  SharedImpl<Block> restructure_entry(Block& root);

  // The merged query lists of a media block nested in another: every inner query combined
  // with every outer one, inner queries first; empty when no pair can hold at once.
  SharedImpl<List> merge_query_lists(const Media_Block& inner, const Media_Block& outer) const;
  // The query that holds exactly where both do, or null when none can; the outer query's
  // features come first.
  SharedImpl<Media_Query> merge_queries(const Media_Query& inner, const Media_Query& outer) const;

private:
  // The statement that encloses the one being restructured: the innermost open statement, or
  // the output root block at the top.
  Statement* enclosing() const;
  SharedImpl<Block> restructure_block(Block& block);
  void append_children(Block& source, Block& target);

  Statement* lift_media(Media_Block& media);
  Statement* lift_supports(Supports_Block& supports);
  Statement* lift_directive(Directive& directive);
  Statement* lift_at_root(At_Root_Block& at_root);

  // Maximal runs of bubbles and of other statements, in order: (is a run of bubbles, run).
  std::vector<std::pair<bool, SharedImpl<Block>>> group_by_bubble(const Block& block) const;
  // Moves the bubbles of `children` out, restructuring each again where it lands; the other
  // statements stay, inside copies of `parent` when one is given.
  SharedImpl<Block> unwrap_bubbles(const Block& children, const Has_Block* parent);

  Compile_State& context;
  Backtraces& backtraces;
  // The expanded root while `restructure_entry` runs, else null.
  Block* entry_block = nullptr;
  // Borrowed; the output blocks under construction, the root first.
  std::vector<Block*> open_blocks;
  // Borrowed; the statements around the one being restructured, innermost last.
  std::vector<Statement*> enclosing_stack;
};

// A new block with the statements of `block`, where each statement that is itself a Block
// (at any depth) is replaced by its statements in order.
SharedImpl<Block> splice_blocks(const Block& block);

} // namespace Quor
