// Quor::Extend, the "@extend" stage: applies the requests of an Extension_Index to the selector
// lists of the restructured tree, and reports the first request whose target was never found.
//
// For every compound of every complex selector the engine looks up the requests whose target
// the compound contains, builds the extended selectors, weaves them into the surrounding chain
// (extend/sequences.hpp) and drops the results that another one already covers. The compile
// runs it after the restructuring pass and before placeholder removal, only when the index
// holds a request; the selector built-ins build their own over an index of their own and call
// `extend_list_fresh`.
//
// The engine never changes a selector that something else may hold: it extends private clones
// of the rules' selectors and hands out new lists, so the parsed tree, the requests' extenders
// and other rules that share selector objects read the same before and after. What it does
// change: the extended marks of the index's target compounds, which the final check reads.
// Lists and complex selectors written alike are extended once (extend/extension_memo.hpp); the
// answers are kept for the life of the object, handed over to each later selector written like
// them, and reused whatever the seen set of the later call. The lists of wrapped selectors are
// extended on every call, in the asking list's own wrapped selectors.
#pragma once

#include <functional>
#include <set>

#include "ast/ast_statements.hpp"
#include "ast/backtrace.hpp"
#include "ast/extension_index.hpp"
#include "ast/operation.hpp"
#include "extend/extension_memo.hpp"
#include "extend/node.hpp"

namespace Quor {

// Orders compounds by `Compound_Selector::less_than`.
struct Compound_Selector_Order {
  bool operator()(const SharedImpl<Compound_Selector>& a,
                  const SharedImpl<Compound_Selector>& b) const {
    return a->less_than(*b);
  }
};

// The compounds already used as the source of an extension on the current path, which stops
// endless cycles (".a" extending ".b" and ".b" extending ".a").
using Seen_Compound_Set = std::set<SharedImpl<Compound_Selector>, Compound_Selector_Order,
                                   Node_Allocator<SharedImpl<Compound_Selector>>>;

// Whether the first selector an extension yields, the selector itself, is left out.
enum class Replace { No, Yes };

class Extend : public Operation_CRTP<void, Extend> {
public:
  // The evaluation of a compound selector as the expander makes it inside a rule whose
  // selectors are the given list (the expander's `enclosing_selectors` with that list on top);
  // answers the evaluated compound.
  using Compound_Evaluator = std::function<SharedImpl<Compound_Selector>(
      const SharedImpl<Compound_Selector>& compound, const SharedImpl<Selector_List>& enclosing)>;

  // `index` must outlive the engine, which never changes its entries (only their targets'
  // extended marks).
  explicit Extend(const Extension_Index& index);

  using Operation_CRTP<void, Extend>::operator();

  // Visits every statement; for the root block, then checks the requests.
  void operator()(Block* block) override;
  void operator()(Ruleset* rule) override;
  void operator()(Media_Block* media) override;
  void operator()(Supports_Block* supports) override;
  void operator()(Directive* directive) override;
  // At-root blocks, keyframe rules, declarations and every other node are not entered.
  void unhandled(AST_Node* node) { (void)node; }

  // Extends one rule set's selector list, unless its block holds nothing but rule sets.
  void extend_ruleset_selector(Ruleset& rule);

  // A new list: every member extended, placeholders removed, wrapped selectors' lists extended.
  // Sets `extended` when some member had a request, also when the answer was kept from before.
  // A kept answer comes handed over in a list of its own; a list extended anew may be the one
  // the memo keeps, which the caller changes only as every caller changes its answer. A list
  // that holds nothing a request names, no placeholder and no wrapped list comes back as itself.
  SharedImpl<Selector_List> extend_list(const SharedImpl<Selector_List>& list, Replace replace,
                                        bool& extended, const Seen_Compound_Set& seen);
  // The same with nothing seen yet; for the selector built-ins.
  SharedImpl<Selector_List> extend_list_fresh(const SharedImpl<Selector_List>& list,
                                              Replace replace);

  // Whether a request's target lies within some compound of `selector`. Raises the media
  // error for a target made within one "@media" and found under other media queries.
  bool has_extension_for(const Complex_Selector& selector);
  // The sequences that `selector` stands for once extended; `top` for a member of a rule's
  // list. Changes `selector`'s line feeds and the sources of its compounds: callers hand in
  // chains of their own.
  Node extend_complex(const SharedImpl<Complex_Selector>& selector, const Seen_Compound_Set& seen,
                      Replace replace, bool top);
  // The sequences of the extenders of the requests whose target lies within `compound`, each
  // unified with what the target leaves of the compound, and extended in turn.
  Node extend_compound(const SharedImpl<Compound_Selector>& compound, const Seen_Compound_Set& seen,
                       Replace replace);

  // Lent by the compile (the selector built-ins lend neither): the expander's backtrace list,
  // which the errors of this stage carry, and its evaluation of compounds, which drops a
  // ":not" that an extension leaves with more than one compound inside a rule.
  Backtraces* traces = nullptr;
  Compound_Evaluator evaluate_compound;

private:
  // The members of `list` extended and its placeholders removed: what the list memo keeps.
  SharedImpl<Selector_List> extend_members(const Selector_List& list, Replace replace,
                                           bool& extended, const Seen_Compound_Set& seen);
  // `list` with the wrapped selectors' lists of its members' heads extended: a new list when
  // that changes a member, since `list` may be a kept answer.
  SharedImpl<Selector_List> extend_wrapped_selectors(const SharedImpl<Selector_List>& list,
                                                     const Seen_Compound_Set& seen);
  SharedImpl<Compound_Selector> extend_wrapped_head(const Compound_Selector& head,
                                                    const Selector_List& enclosing,
                                                    const Seen_Compound_Set& seen);
  // Raises the error for the first request whose target no compound of the tree contained.
  void check_failed_requests();
  Backtraces& error_traces();

  const Extension_Index& index;
  List_Memo list_memo;
  Complex_Memo complex_memo;
  class Depth_Guard;

  // Blocks entered and not yet left: only the outermost one checks the requests.
  int block_depth = 0;
  // Inner extensions being made: of extenders, and of the lists of wrapped selectors.
  int extension_depth = 0;
  // Where the errors of an engine without a lent list go.
  Backtraces own_traces;
};

// The entries of one extender, keyed by it.
using Extension_Group = std::pair<SharedImpl<Complex_Selector>,
                                  std::vector<Extension_Entry, Node_Allocator<Extension_Entry>>>;

// The groups of `entries` by extender: groups in the order of their first entries, each
// keyed by the extender of its first entry; extenders with equal hashes share a group.
std::vector<Extension_Group, Node_Allocator<Extension_Group>>
group_extensions_by_extender(const std::vector<Extension_Entry>& entries);

// Drops from each group of sequences those that a sequence of another group covers as a
// superselector of at least the same specificity (the selector's own when replacing, and the
// largest of the selectors it was extended from). More than 100 groups are left as they are.
Node drop_redundant(const Node& groups, Replace replace);

} // namespace Quor
