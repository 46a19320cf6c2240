// The selector built-ins.
#include <string>
#include <string_view>

#include "ast/exceptions.hpp"
#include "ast/extension_index.hpp"
#include "builtins/selector_functions.hpp"
#include "eval/compile_state.hpp"
#include "eval/parent_resolution.hpp"
#include "eval/to_value.hpp"
#include "extend/extend.hpp"
#include "extend/selector_unification.hpp"
#include "extend/superselector.hpp"

namespace Quor {
namespace {

// Implements the selector functions: each reads its arguments into freshly parsed selector lists,
// computes a new selector or a truth value, and returns it as a language value, mostly through
// `listed`. Nesting and appending take a rest argument and fold its lists from left to right, the
// result so far acting as parent of the next list. Extending and replacing share one helper and
// differ in argument names and the `Replace` flag. No state survives a call; the caller's selector
// stack and backtraces are copied before being passed on.
constexpr std::string_view selectors_name = "$selectors";

// A selector list as the language shows it in values; null for a list without members.
Value* listed(Selector_List& list) {
  Listize listize;
  return subclass_cast<Value>(list.accept(&listize));
}

// The selectors of every element of the "$selectors" rest argument, in order, each read from
// the text that `options` give it. Refuses an empty argument and a null element with the
// messages of `function`.
std::vector<SharedImpl<Selector_List>> selectors_argument(const Builtin_Call& call,
                                                          std::string_view function,
                                                          const Quor_Print_Options& options) {
  const List& arguments = *get_argument<List>(selectors_name, call);
  if (arguments.empty()) {
    // `selector_nest` and `selector_append` take `front()` of the returned vector without a check
    // and rely on this refusal.
    raise_call_error(call, std::string(selectors_name) +
                               ": At least one selector must be passed for `" +
                               std::string(function) + "'");
  }
  std::vector<SharedImpl<Selector_List>> lists;
  lists.reserve(arguments.length());
  for (std::size_t i = 0; i < arguments.length(); ++i) {
    const SharedImpl<Expression> element = arguments.item_at(i);
    // Both forms of null are tested: an absent node, which must not be dereferenced below, and a
    // node holding the null value.
    if (!element || element->value_kind == Value_Kind::NULL_VALUE) {
      raise_call_error(call, std::string(selectors_name) +
                                 ": null is not a valid selector: it must be a string,\n"
                                 "a list of strings, or a list of lists of strings for '" +
                                 std::string(function) + "'");
    }
    lists.push_back(read_selector_text(selector_value_text(*element, options), call));
  }
  return lists;
}

// `child` with the part after its implied parent step appended to `parent`'s last compound:
// ".a" and "-x" give ".a-x", ".a" and ".b > .c" give ".a.b > .c". A child that writes its "&"
// is resolved against `parent` as nesting resolves it: ".a" and "&.b" give ".a.b".
SharedImpl<Selector_List> appended(const SharedImpl<Complex_Selector>& parent,
                                   const SharedImpl<Complex_Selector>& child,
                                   const Builtin_Call& call) {
  Backtraces traces = call.backtraces;
  if (child->contains_real_parent_ref()) {
    // The stack holds this one parent and nothing of the surrounding rule, so "&" can only mean
    // the selector being appended to.
    Selector_Stack stack{SharedImpl<Selector_List>(new Selector_List(parent->span, 1))};
    stack.back()->append(parent);
    return replace_parent_refs(child, stack, traces, Implicit_Parent::Yes);
  }
  // The parent is combined with every member of the next list, so the suffix goes onto a clone.
  const SharedImpl<Complex_Selector> result = clone(*parent);
  const SharedImpl<Complex_Selector>& rest = child->tail();
  // A child such as "> .b" carries its combinator on the implied parent step. Nothing could then
  // join the parent's last compound, so it is refused.
  if (rest && child->combinator() != DESCENDANT) {
    const Quor_Print_Options options(STYLE_DEPTH_INDENTED);
    raise_call_error(call, "Can't append \"" + child->to_text(options) + "\" to \"" +
                               result->to_text(options) + "\" for `selector-append'");
  }
  SharedImpl<Selector_List> list(new Selector_List(parent->span, 1));
  list->append(result);
  if (!rest) {
    return list;
  }
  // The parent's last step absorbs the first real step of the child, then takes over its
  // combinator and tail. For ".a" and ".b > .c", the head ".a" gains ".b", the combinator becomes
  // ">" and the tail ".c", giving ".a.b > .c".
  Complex_Selector& last = *result->last();
  if (rest->head()) {
    // A last step without a head needs an empty compound to receive the child's simple selectors.
    if (!last.head()) {
      last.set_head(new Compound_Selector(rest->span, rest->head()->length()));
    }
    last.head()->concat(rest->head()->elements());
  }
  last.set_combinator(rest->combinator());
  last.set_reference(rest->reference());
  last.set_tail(rest->tail());
  return list;
}

// `list`'s selectors extended by the requests that make every member of `extenders` extend
// `extended`.
Value* extended_selectors(const Builtin_Call& call, std::string_view list_name,
                          std::string_view extended_name, std::string_view extenders_name,
                          Replace replace) {
  const SharedImpl<Selector_List> list = get_selector_list_argument(list_name, call);
  const SharedImpl<Selector_List> extended = get_selector_list_argument(extended_name, call);
  const SharedImpl<Selector_List> extenders = get_selector_list_argument(extenders_name, call);
  Extension_Index index;
  // A failure while registering is raised again as an error of this call, keeping its message.
  try {
    register_extends(*extenders, index, *extended);
  } catch (const Exception::Base& error) {
    raise_call_error(call, error.what());
  }
  Extend extend(index);
  Backtraces traces = call.backtraces;
  // `extend` keeps a pointer to this local copy, which must therefore outlive the extension below.
  extend.traces = &traces;
  return listed(*extend.extend_list_fresh(list, replace));
}

} // namespace

namespace Functions {

// The first list is taken as it stands; each later one is resolved against the result so far.
// ".a", ".b" and "&-c" give ".a .b" after the first round and ".a .b-c" after the second.
Value* selector_nest(const Builtin_Call& call) {
  const std::vector<SharedImpl<Selector_List>> lists =
      selectors_argument(call, "selector-nest", call.context.print_options());
  Selector_Stack stack = call.selectors;
  Backtraces traces = call.backtraces;
  SharedImpl<Selector_List> result = lists.front();
  for (std::size_t i = 1; i < lists.size(); ++i) {
    // The result so far must be on top while the next list is resolved, and is popped so that the
    // following round sees just its own parent above the call's stack.
    stack.push_back(result);
    SharedImpl<Selector_List> resolved =
        replace_parent_refs(lists[i], stack, traces, Implicit_Parent::Yes);
    stack.pop_back();
    result = resolved;
  }
  return listed(*result);
}

// Every member so far is paired with every member of the next list, parents in the outer loop:
// ".a, .b" and "-x, -y" give ".a-x, .a-y, .b-x, .b-y". Member counts thus multiply with each
// argument.
Value* selector_append(const Builtin_Call& call) {
  const std::vector<SharedImpl<Selector_List>> lists =
      selectors_argument(call, "selector-append", Quor_Print_Options(STYLE_DEPTH_INDENTED));
  SharedImpl<Selector_List> result = lists.front();
  for (std::size_t i = 1; i < lists.size(); ++i) {
    SharedImpl<Selector_List> members(new Selector_List(result->span, 0));
    for (const SharedImpl<Complex_Selector>& parent : result->elements()) {
      for (const SharedImpl<Complex_Selector>& child : lists[i]->elements()) {
        members->concat(appended(parent, child, call)->elements());
      }
    }
    result = members;
  }
  return listed(*result);
}

// Selectors that cannot match the same element, such as "#a" and "#b", leave a list without
// members, which becomes null.
Value* selector_unify(const Builtin_Call& call) {
  const SharedImpl<Selector_List> first = get_selector_list_argument("$selector1", call);
  const SharedImpl<Selector_List> second = get_selector_list_argument("$selector2", call);
  return listed(*unify(*first, *second));
}

// Splits one compound into a comma list of strings: ".a.b:hover" gives ".a", ".b" and ":hover".
// Without a compound the result is an empty list positioned at the call.
Value* simple_selectors(const Builtin_Call& call) {
  const SharedImpl<Compound_Selector> compound = get_compound_selector_argument("$selector", call);
  const Source_Range span = compound ? Source_Range(compound->span) : call.span;
  SharedImpl<List> result(new List(span, compound ? compound->length() : 0, SEPARATOR_COMMA,
                                   Arglist::No, Bracketed::No));
  if (!compound) {
    return result.detach();
  }
  // A fixed style keeps the member texts independent of the compile's output style.
  const Quor_Print_Options options(STYLE_DEPTH_INDENTED);
  for (const SharedImpl<Simple_Selector>& simple : compound->elements()) {
    result->append(new String_Quoted(simple->span, simple->to_text(options), 0, Keep_Escapes::No,
                                     Skip_Unquoting::No, Strict_Unquote::Yes, Css_Text::Yes));
  }
  return result.detach();
}

// The extendee stays beside the extender: ".a.b" with ".b" extended by ".c" gives ".a.b, .a.c".
Value* selector_extend(const Builtin_Call& call) {
  return extended_selectors(call, "$selector", "$extendee", "$extender", Replace::No);
}

// Here the original gives way: ".a.b" with ".b" replaced by ".c" gives ".a.c" alone.
Value* selector_replace(const Builtin_Call& call) {
  return extended_selectors(call, "$selector", "$original", "$replacement", Replace::Yes);
}

Value* selector_parse(const Builtin_Call& call) {
  return listed(*get_selector_list_argument("$selector", call));
}

// The order of the arguments matters: ".a" is a superselector of ".a.b", but not the reverse.
Value* is_superselector(const Builtin_Call& call) {
  const SharedImpl<Selector_List> super = get_selector_list_argument("$super", call);
  const SharedImpl<Selector_List> sub = get_selector_list_argument("$sub", call);
  return new Boolean(call.span, Quor::is_superselector(*super, *sub, ""));
}

} // namespace Functions
} // namespace Quor
