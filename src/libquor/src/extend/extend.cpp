// The "@extend" engine and its visitor: extension of lists, complex and compound selectors,
// the trimming of redundant results, the walk over the tree and the check of the requests.
#include "extend/extend.hpp"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "base/paths.hpp"
#include "eval/parent_resolution.hpp"
#include "extend/remove_placeholders.hpp"
#include "extend/selector_unification.hpp"
#include "extend/sequences.hpp"
#include "extend/superselector.hpp"

namespace Quor {

namespace {

Node one_element(const Node& node) {
  Node result = Node::make_collection();
  members(result).push_back(node);
  return result;
}

bool holds_wrapped_list(const Compound_Selector& head) {
  return std::any_of(head.elements().begin(), head.elements().end(),
                     [](const SharedImpl<Simple_Selector>& member) {
                       const Wrapped_Selector* wrapped = exact_cast<Wrapped_Selector>(member.ptr());
                       return wrapped != nullptr && wrapped->selector();
                     });
}

// Whether a lookup of some head of `list` may find a request. A wrapped selector is looked up
// as a member of its head; the list inside it is extended, and asked, on its own.
bool reaches_index(const Selector_List& list, const Extension_Index& index) {
  return std::any_of(list.elements().begin(), list.elements().end(),
                     [&index](const SharedImpl<Complex_Selector>& member) {
                       return member->first_simple([&index](Simple_Selector& simple) {
                         return index.has_key_named_like(SharedImpl<Simple_Selector>(&simple));
                       }) != nullptr;
                     });
}

// `list` without the members that hold a placeholder. Most lists hold none: they stay as they
// are.
SharedImpl<Selector_List> without_placeholders(const SharedImpl<Selector_List>& list) {
  const bool has_placeholder = std::any_of(
      list->elements().begin(), list->elements().end(),
      [](const SharedImpl<Complex_Selector>& member) { return complex_has_placeholder(*member); });
  return has_placeholder ? Remove_Placeholders::strip_placeholders(*list) : list;
}

// A chain that the engine may change: new steps (line feeds, links) with new compounds
// (sources), which share the simple selectors.
SharedImpl<Complex_Selector> private_chain(const Complex_Selector& selector) {
  SharedImpl<Complex_Selector> chain = own_steps(selector);
  for (Complex_Selector* step = chain.ptr(); step != nullptr; step = step->tail().ptr()) {
    if (step->head()) {
      step->set_head(SharedImpl<Compound_Selector>(step->head()->copy()));
    }
  }
  return chain;
}

// Records `sources` in every head of `chain`. The sources are read only for their
// specificity and nothing changes them, so the heads share them.
void add_sources(Complex_Selector& chain, const Selector_Source_Set& sources) {
  // The heads the engine makes start without sources: they share one copy of the set, which
  // needs no comparison of chains, until one of them adds to it.
  Compound_Sources shared;
  for (Complex_Selector* step = &chain; step != nullptr; step = step->tail().ptr()) {
    if (!step->head()) {
      continue;
    }
    Compound_Sources& kept = step->head()->sources;
    if (kept.empty()) {
      if (shared.empty()) {
        shared = sources;
      }
      kept = shared;
    } else {
      kept.insert(sources.begin(), sources.end());
    }
  }
}

// The media queries of a block as text; two targets match when their texts are equal.
std::string media_text(const Media_Block& media) {
  return media.media_queries()->to_text(Quor_Print_Options(STYLE_DEPTH_INDENTED));
}

bool same_media(const Media_Block* target, const Media_Block* found) {
  if (found == nullptr || !target->media_queries() || !found->media_queries()) {
    return false;
  }
  return target == found || media_text(*target) == media_text(*found);
}

std::string message_text(const AST_Node& node) {
  return node.to_text(Quor_Print_Options(STYLE_DEPTH_INDENTED));
}

[[noreturn]] void raise_media_mismatch(Backtraces& traces, const Compound_Selector& target,
                                       const Complex_Selector& selector) {
  const std::string cwd = current_directory();
  const std::string path(path_of(target.span));
  raise_syntax_error_traced(traces,
                            "You may not @extend an outer selector from within @media.\n"
                            "You may only @extend selectors within the same directive.\n"
                            "From \"@extend " +
                                message_text(target) + "\" on line " +
                                std::to_string(target.span.point.line + 1) + " of " +
                                make_relative_path(path, cwd, cwd) + "\n",
                            selector.span);
}

[[noreturn]] void raise_failed_request(Backtraces& traces, const Extension_Entry& entry) {
  Complex_Selector* extender = entry.extender ? entry.extender->first_non_parent_step() : nullptr;
  const std::string extender_text = extender != nullptr ? message_text(*extender) : "NULL";
  const std::string target_text = entry.target ? message_text(*entry.target) : "NULL";
  static const Source_Range no_position("", nullptr, Source_Point::none);
  raise_syntax_error_traced(traces,
                            "\"" + extender_text + "\" failed to @extend \"" + target_text +
                                "\".\nThe selector \"" + target_text +
                                "\" was not found.\nUse \"@extend " + target_text +
                                " !optional\" if the extend should be able to fail.",
                            entry.target ? Source_Range(entry.target->span) : no_position);
}

// A sequence as drop_redundant compares it. What a chain of it would give is read off its
// nodes, since the chain's steps hold their selectors' heads and its first step (a lone "&")
// counts for nothing; the chain itself is made only for a comparison that the nodes cannot
// decide.
struct Compared_Sequence {
  Node sequence = Node::make_nil();
  uint32_t specificity = 0;
  // The largest specificity among the sources of the heads. The union of the heads' sets has
  // the same largest member, and building it would cost a comparison of chains per member.
  uint32_t source_specificity = 0;
  std::size_t length = 0;
  SharedImpl<Complex_Selector> chain;
};

Compared_Sequence compared_sequence(const Node& sequence) {
  Compared_Sequence compared;
  compared.sequence = sequence;
  compared.length = chain_length(sequence);
  for (const Node& node : members(sequence)) {
    if (!node.is_selector()) {
      continue;
    }
    const SharedImpl<Compound_Selector>& head = node.selector()->head();
    if (!head) {
      continue;
    }
    compared.specificity += head->specificity();
    for (const SharedImpl<Complex_Selector>& source : head->sources) {
      compared.source_specificity = std::max(compared.source_specificity, source->specificity());
    }
  }
  return compared;
}

// drop_redundant makes one list per group it trims.
using Compared_Sequences = std::vector<Compared_Sequence, Node_Allocator<Compared_Sequence>>;

Compared_Sequences compared_sequences(const Node& group) {
  Compared_Sequences result;
  result.reserve(members(group).size());
  for (const Node& sequence : members(group)) {
    result.push_back(compared_sequence(sequence));
  }
  return result;
}

const Complex_Selector& chain_of(Compared_Sequence& compared) {
  if (!compared.chain) {
    compared.chain = node_to_selector(compared.sequence);
  }
  return *compared.chain;
}

// The head of the last step of a sequence's chain when the sequence ends in a selector.
const Compound_Selector* subject_head(const Compared_Sequence& compared) {
  const Node::Collection& nodes = members(compared.sequence);
  if (nodes.empty() || !nodes.back().is_selector()) {
    return nullptr;
  }
  return nodes.back().selector()->head().ptr();
}

// Whether `super`'s chain is a superselector of `sub`'s. A longer chain never is, and the
// last heads must match whatever comes before them; both are known without the chains.
bool covers(Compared_Sequence& super, Compared_Sequence& sub) {
  if (super.length > sub.length) {
    return false;
  }
  const Compound_Selector* super_subject = subject_head(super);
  const Compound_Selector* sub_subject = subject_head(sub);
  if (super_subject != nullptr && sub_subject != nullptr &&
      !is_superselector(*super_subject, *sub_subject, "")) {
    return false;
  }
  return is_superselector(chain_of(super), chain_of(sub), "");
}

// How deep extensions of extensions, and extensions inside wrapped selectors, may nest: each
// level is a recursion, and the compile may run on a thread with a small stack.
constexpr int max_extension_depth = 512;

} // namespace

// Holds one level of the engine's nesting while an inner extension runs; refuses a level past
// the limit with a positioned error.
class Extend::Depth_Guard {
public:
  Depth_Guard(Extend& engine, const Source_Range& span) : engine(engine) {
    if (engine.extension_depth >= max_extension_depth) {
      raise_syntax_error_traced(engine.error_traces(),
                                "@extend requests chained more than " +
                                    std::to_string(max_extension_depth) + " deep",
                                span);
    }
    ++engine.extension_depth;
  }
  ~Depth_Guard() { --engine.extension_depth; }
  Depth_Guard(const Depth_Guard&) = delete;
  Depth_Guard& operator=(const Depth_Guard&) = delete;

private:
  Extend& engine;
};

Extend::Extend(const Extension_Index& index) : index(index) {}

Backtraces& Extend::error_traces() {
  return traces != nullptr ? *traces : own_traces;
}

void Extend::operator()(Block* block) {
  ++block_depth;
  for (const SharedImpl<Statement>& statement : block->elements()) {
    statement->accept(this);
  }
  --block_depth;
  // Every rule set has been extended by now.
  if (block_depth == 0 && block->is_root) {
    check_failed_requests();
  }
}

void Extend::operator()(Ruleset* rule) {
  extend_ruleset_selector(*rule);
  if (rule->block()) {
    (*this)(rule->block().ptr());
  }
}

void Extend::operator()(Media_Block* media) {
  if (media->block()) {
    (*this)(media->block().ptr());
  }
}

void Extend::operator()(Supports_Block* supports) {
  if (supports->block()) {
    (*this)(supports->block().ptr());
  }
}

void Extend::operator()(Directive* directive) {
  if (directive->block()) {
    (*this)(directive->block().ptr());
  }
}

void Extend::check_failed_requests() {
  const std::vector<Extension_Entry> entries = index.entries_in_order();
  for (const Extension_Entry& entry : entries) {
    if (!entry.target || (!entry.target->extended && !entry.target->optional)) {
      raise_failed_request(error_traces(), entry);
    }
  }
}

void Extend::extend_ruleset_selector(Ruleset& rule) {
  const SharedImpl<Block>& block = rule.block();
  // A rule of nested rules only prints them.
  const bool prints_itself =
      block && std::any_of(block->elements().begin(), block->elements().end(),
                           [](const SharedImpl<Statement>& statement) {
                             return exact_cast<Ruleset>(statement.ptr()) == nullptr;
                           });
  if (!prints_itself || !rule.selector()) {
    return;
  }
  bool extended = false;
  SharedImpl<Selector_List> list = extend_list(rule.selector(), Replace::No, extended, {});
  // Nothing that a request names, nothing wrapped: the rule keeps its list.
  if (!extended && list == rule.selector()) {
    return;
  }
  // A list without requests may still have had wrapped selectors extended: they are in new
  // members of the answer, so the rule takes it as well.
  // One sorted array instead of a hashed set: this runs for every rule of the sheet.
  std::vector<const Complex_Selector*> old_members;
  old_members.reserve(rule.selector()->length());
  for (const SharedImpl<Complex_Selector>& member : rule.selector()->elements()) {
    old_members.push_back(member.ptr());
  }
  std::sort(old_members.begin(), old_members.end());
  const bool rebuilt = std::any_of(list->elements().begin(), list->elements().end(),
                                   [&](const SharedImpl<Complex_Selector>& member) {
                                     return !std::binary_search(old_members.begin(),
                                                                old_members.end(), member.ptr());
                                   });
  if (extended || rebuilt) {
    // In place, also in the list that the memo keeps: every rule drops them from its list.
    drop_leading_parent_refs(*list);
    rule.selector(list);
  }
}

SharedImpl<Selector_List> Extend::extend_list_fresh(const SharedImpl<Selector_List>& list,
                                                    Replace replace) {
  bool extended = false;
  return extend_list(list, replace, extended, {});
}

SharedImpl<Selector_List> Extend::extend_list(const SharedImpl<Selector_List>& list,
                                              Replace replace, bool& extended,
                                              const Seen_Compound_Set& seen) {
  // Most lists of a sheet hold nothing that a request names. Their answer is their own members,
  // also when handed over from the memo to a list written alike, so they need neither the
  // lookups of each head nor a place in the memo.
  if (!reaches_index(*list, index)) {
    extended = false;
    return extend_wrapped_selectors(without_placeholders(list), seen);
  }
  const List_Memo::Entry key(list);
  List_Answer answer;
  if (!list_memo.find(key, answer)) {
    answer.list = extend_members(*list, replace, answer.extended, seen);
    list_memo.keep(key, answer);
  }
  // The flag of the list that the answer was made for. Taking every kept answer as extended
  // would have a negation around this list evaluated where the first one's was not, which drops
  // a negation that holds another.
  extended = answer.extended;
  return extend_wrapped_selectors(answer.list, seen);
}

SharedImpl<Selector_List> Extend::extend_members(const Selector_List& list, Replace replace,
                                                 bool& extended, const Seen_Compound_Set& seen) {
  SharedImpl<Selector_List> result(new Selector_List(list.span, list.length()));
  extended = false;
  for (const SharedImpl<Complex_Selector>& member : list.elements()) {
    if (!has_extension_for(*member)) {
      result->append(member);
      continue;
    }
    extended = true;
    // The extension changes line feeds and sources of the chain it works on.
    SharedImpl<Complex_Selector> own = private_chain(*member);
    const Node sequences = extend_complex(own, seen, replace, true);
    if (!own->contains_placeholder() && !sequences.contains(selector_to_node(own))) {
      result->append(own);
      continue;
    }
    const Node::Collection& found = members(sequences);
    const std::size_t skipped = replace == Replace::Yes && found.size() >= 2 ? 1 : 0;
    for (std::size_t i = skipped; i < found.size(); ++i) {
      result->append(node_to_selector(found[i]));
    }
  }
  return without_placeholders(result);
}

SharedImpl<Selector_List> Extend::extend_wrapped_selectors(const SharedImpl<Selector_List>& list,
                                                           const Seen_Compound_Set& seen) {
  SharedImpl<Selector_List> result = list;
  for (std::size_t index_in_list = 0; index_in_list < list->length(); ++index_in_list) {
    const SharedImpl<Complex_Selector>& member = list->at(index_in_list);
    SharedImpl<Complex_Selector> owned;
    std::size_t position = 0;
    for (const Complex_Selector* step = member.ptr(); step != nullptr;
         step = step->tail().ptr(), ++position) {
      const SharedImpl<Compound_Selector>& head = step->head();
      if (!head || seen.count(head) > 0 || !holds_wrapped_list(*head)) {
        continue;
      }
      SharedImpl<Compound_Selector> extended = extend_wrapped_head(*head, *result, seen);
      if (!owned) {
        owned = own_steps(*member);
      }
      Complex_Selector* target = owned.ptr();
      for (std::size_t i = 0; i < position; ++i) {
        target = target->tail().ptr();
      }
      target->set_head(extended);
    }
    if (owned) {
      if (result == list) {
        result = list->copy();
      }
      result->at(index_in_list) = owned;
    }
  }
  return result;
}

SharedImpl<Compound_Selector> Extend::extend_wrapped_head(const Compound_Selector& head,
                                                          const Selector_List& enclosing,
                                                          const Seen_Compound_Set& seen) {
  Seen_Compound_Set with_head = seen;
  with_head.insert(SharedImpl<Compound_Selector>(const_cast<Compound_Selector*>(&head)));
  SharedImpl<Compound_Selector> result(new Compound_Selector(head.span, head.length()));
  for (const SharedImpl<Simple_Selector>& member : head.elements()) {
    const Wrapped_Selector* wrapped = exact_cast<Wrapped_Selector>(member.ptr());
    if (wrapped == nullptr || !wrapped->selector()) {
      result->append(member);
      continue;
    }
    const SharedImpl<Selector_List>& inner = wrapped->selector();
    if (inner->empty()) {
      result->append(new Element_Selector(member->span, wrapped->name()));
      continue;
    }
    bool inner_extended = false;
    SharedImpl<Selector_List> extended;
    {
      Depth_Guard deeper(*this, member->span);
      extended = extend_list(inner, Replace::No, inner_extended, with_head);
    }
    if (wrapped->name() != ":not") {
      SharedImpl<Wrapped_Selector> copy(wrapped->copy());
      copy->selector(extended);
      result->append(copy);
      continue;
    }
    // A negation of a list is the negations of its members, one wrapped selector each.
    for (const SharedImpl<Complex_Selector>& alternative : extended->elements()) {
      SharedImpl<Wrapped_Selector> copy(wrapped->copy());
      SharedImpl<Selector_List> single(new Selector_List(inner->span, 0));
      Complex_Selector* first = alternative->first_non_parent_step();
      if (first != nullptr && first->has_head_members()) {
        single->append(SharedImpl<Complex_Selector>(first));
      }
      copy->selector(single);
      result->append(copy);
    }
    if (evaluate_compound && inner_extended) {
      result = evaluate_compound(result,
                                 SharedImpl<Selector_List>(const_cast<Selector_List*>(&enclosing)));
    }
  }
  return result;
}

bool Extend::has_extension_for(const Complex_Selector& selector) {
  for (const Complex_Selector* step = &selector; step != nullptr; step = step->tail().ptr()) {
    const SharedImpl<Compound_Selector>& head = step->head();
    if (!head) {
      continue;
    }
    const std::vector<Extension_Entry> entries = index.lookup_subsets(head);
    for (const Extension_Entry& entry : entries) {
      const Media_Block* target_media = entry.target->enclosing_media;
      if (target_media != nullptr && !same_media(target_media, head->enclosing_media)) {
        raise_media_mismatch(error_traces(), *entry.target, selector);
      }
    }
    if (!entries.empty()) {
      return true;
    }
  }
  return false;
}

Node Extend::extend_complex(const SharedImpl<Complex_Selector>& selector,
                            const Seen_Compound_Set& seen, Replace replace, bool top) {
  const Complex_Memo::Entry key(selector);
  Node kept = Node::make_nil();
  if (complex_memo.find(key, kept)) {
    return kept;
  }
  const Node node = selector_to_node(selector);
  // A rule's own selector is a source of the extensions of its compounds; a chain of other
  // compounds, since its compounds are about to hold it. Sources are read for their
  // specificity and order alone, so the simple selectors are shared.
  Selector_Source_Set own_source;
  if (top && !selector->contains_placeholder()) {
    own_source.insert(private_chain(*selector));
  }
  Node choices = Node::make_collection();
  members(choices).reserve(members(node).size());
  for (const Node& element : members(node)) {
    if (!element.is_selector()) {
      members(choices).push_back(one_element(one_element(element)));
      continue;
    }
    const SharedImpl<Complex_Selector>& step = element.selector();
    Node extended = extend_compound(step->head(), seen, replace);
    if (element.line_feed) {
      extended.line_feed = true;
    }
    add_sources(*step, own_source);
    // The compound itself stays one of the choices, unless an extension covers it. A longer
    // chain never covers it, which is known without building the chain.
    const std::size_t step_length = step->length();
    const bool covered =
        std::any_of(members(extended).begin(), members(extended).end(), [&](const Node& seq) {
          return chain_length(seq) <= step_length &&
                 is_superselector(*node_to_selector(seq), *step, "");
        });
    if (!covered) {
      if (element.line_feed) {
        step->break_before = true;
      }
      members(extended).insert(members(extended).begin(), selector_to_node(step));
    }
    members(choices).push_back(std::move(extended));
  }
  Node weaves = Node::make_collection();
  const Node paths = combine_choices(choices);
  members(weaves).reserve(members(paths).size());
  for (const Node& path : members(paths)) {
    Node woven = interleave_all(path);
    woven.line_feed = path.line_feed;
    members(weaves).push_back(std::move(woven));
  }
  Node result = flatten(drop_redundant(weaves, replace), 1);
  complex_memo.keep(key, result);
  return result;
}

Node Extend::extend_compound(const SharedImpl<Compound_Selector>& compound,
                             const Seen_Compound_Set& seen, Replace replace) {
  Node results = Node::make_collection();
  if (!compound) {
    return results;
  }
  struct Candidate {
    SharedImpl<Compound_Selector> targets;
    SharedImpl<Complex_Selector> extended;
  };
  std::vector<Candidate, Node_Allocator<Candidate>> candidates;
  for (const auto& group : group_extensions_by_extender(index.lookup_subsets(compound))) {
    SharedImpl<Compound_Selector> targets(new Compound_Selector(compound->span, 0));
    for (const Extension_Entry& entry : group.second) {
      targets->concat(entry.target->elements());
      // Found, whether or not the unification below succeeds.
      entry.target->extended = true;
    }
    const SharedImpl<Compound_Selector> rest = compound->difference(*targets);
    const SharedImpl<Complex_Selector>& extender = group.first;
    SharedImpl<Compound_Selector> inner = extender->last()->head();
    if (!inner) {
      inner = new Compound_Selector(compound->span, 0);
    }
    const SharedImpl<Compound_Selector> unified = unify(*inner, rest);
    if (!unified || unified->empty()) {
      continue;
    }
    SharedImpl<Complex_Selector> step(new Complex_Selector(
        compound->span, DESCENDANT, unified, SharedImpl<Complex_Selector>(), SharedImpl<String>()));
    SharedImpl<Complex_Selector> extended = step;
    // An extender of one step is replaced as a whole.
    if (extender->tail()) {
      extended = private_chain(*extender);
      const Combinator_Kind link = extended->detach_last();
      extended->append_at_end(step, link);
    }
    Selector_Source_Set sources = compound->sources;
    sources.insert(extender);
    add_sources(*extended, sources);
    candidates.push_back(Candidate{targets, extended});
  }
  // Many extenders of one target give many results: repeats are found by hash, not by a
  // comparison with every result before.
  std::unordered_set<Node, Node_Hash, std::equal_to<Node>, Node_Allocator<Node>> met;
  for (const Candidate& candidate : candidates) {
    if (seen.count(candidate.targets) > 0) {
      continue;
    }
    Seen_Compound_Set with_targets = seen;
    with_targets.insert(candidate.targets);
    Depth_Guard deeper(*this, compound->span);
    const Node sequences = extend_complex(candidate.extended, with_targets, replace, false);
    for (const Node& sequence : members(sequences)) {
      if (met.insert(sequence).second) {
        members(results).push_back(sequence);
      }
    }
  }
  return results;
}

std::vector<Extension_Group, Node_Allocator<Extension_Group>>
group_extensions_by_extender(const std::vector<Extension_Entry>& entries) {
  std::vector<Extension_Group, Node_Allocator<Extension_Group>> groups;
  groups.reserve(entries.size());
  // Most compounds have no request at all, or one: neither needs the hashes.
  if (entries.size() <= 1) {
    for (const Extension_Entry& entry : entries) {
      groups.emplace_back(entry.extender, Extension_Group::second_type{entry});
    }
    return groups;
  }
  std::unordered_map<uint32_t, std::size_t> group_of_hash;
  for (const Extension_Entry& entry : entries) {
    const uint32_t hash = entry.extender->hash();
    const auto found = group_of_hash.find(hash);
    if (found == group_of_hash.end()) {
      group_of_hash.emplace(hash, groups.size());
      groups.emplace_back(entry.extender, Extension_Group::second_type{entry});
    } else {
      groups[found->second].second.push_back(entry);
    }
  }
  return groups;
}

Node drop_redundant(const Node& groups, Replace replace) {
  // A lone group has no other to be covered by.
  if (members(groups).size() > 100 || members(groups).size() < 2) {
    return groups;
  }
  Node result = Node::make_collection();
  members(result) = members(groups);
  // The chains of every group of `result`, kept in step with it.
  std::vector<Compared_Sequences, Node_Allocator<Compared_Sequences>> compared;
  compared.reserve(members(result).size());
  for (const Node& group : members(result)) {
    compared.push_back(compared_sequences(group));
  }
  for (std::size_t k = 0; k < members(groups).size(); ++k) {
    const Node& group = members(groups)[k];
    Node trimmed = Node::make_collection();
    trimmed.line_feed = group.line_feed;
    Compared_Sequences kept;
    Compared_Sequences candidates = std::move(compared[k]);
    compared[k].clear();
    members(trimmed).reserve(candidates.size());
    kept.reserve(candidates.size());
    for (Compared_Sequence& candidate : candidates) {
      const uint32_t limit = std::max(replace == Replace::Yes ? candidate.specificity : 0,
                                      candidate.source_specificity);
      bool redundant = false;
      for (std::size_t h = 0; h < members(result).size() && !redundant; ++h) {
        if (members(result)[h].collection() == group.collection()) {
          continue;
        }
        redundant =
            std::any_of(compared[h].begin(), compared[h].end(), [&](Compared_Sequence& other) {
              return other.specificity >= limit && covers(other, candidate);
            });
      }
      if (!redundant) {
        members(trimmed).push_back(candidate.sequence);
        kept.push_back(candidate);
      }
    }
    members(result)[k] = trimmed;
    compared[k] = std::move(kept);
  }
  return result;
}

} // namespace Quor
