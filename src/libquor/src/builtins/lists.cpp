// The list built-ins. Maps count as lists of (key value) pairs and single values as lists of
// one; positions are 1-based, negative ones count from the end.
#include <cmath>
#include <string>

#include "builtins/value_functions.hpp"
#include "eval/compile_state.hpp"
#include "eval/eval.hpp"
#include "eval/operators.hpp"
#include "eval/to_value.hpp"

namespace Quor {
namespace {

// Reads, rebuilds and combines lists. Most functions first pass their argument through
// list_view(), which lets maps and single values take the same path as lists, and then turn
// 1-based positions into indexes with entry_index(). Functions that produce a list fill a new one
// or a copy, because list_view() can return the very list the caller holds. undelayed_value() and
// list_view() lie outside the unnamed namespace and serve the other built-ins too.
SharedImpl<List> new_list(const Builtin_Call& call, std::size_t reserve,
                          Quor_List_Separator separator, Bracketed bracketed = Bracketed::No) {
  return new List(call.span, reserve, separator, Arglist::No, bracketed);
}

SharedImpl<List> singleton(const Builtin_Call& call, Expression* value) {
  SharedImpl<List> list = new_list(call, 1, SEPARATOR_SPACE);
  list->append(value);
  return list;
}

// The list's argument as a list, a map's pairs or a single value's singleton.
SharedImpl<List> list_argument(std::string_view name, const Builtin_Call& call) {
  return list_view(call, get_argument<Expression>(name, call));
}

[[noreturn]] void raise_empty(const Builtin_Call& call) {
  raise_call_error(call,
                   std::string("argument `$list` of `") + call.signature + "` must not be empty");
}

// The zero-based index of position `n` in `length` entries; out of bounds is the message.
std::size_t entry_index(const Builtin_Call& call, double n, std::size_t length) {
  // With three entries, 1 gives floor(0) = 0 and -1 gives floor(3 - 1) = 2, the last one. 0 gives
  // -1 and -4 gives floor(-1) = -1, both refused. Fractions round down: 1.7 gives floor(0.7) = 0.
  const double size = static_cast<double>(length);
  const double i = n >= 0 ? std::floor(n - 1) : std::floor(size + n);
  // Written so that NaN is out of bounds too.
  if (!(i >= 0 && i <= size - 1)) {
    raise_call_error(call, std::string("index out of bounds for `") + call.signature + "`");
  }
  // Converted only after the range check, since casting a negative or too large double to an
  // unsigned type is undefined.
  return static_cast<std::size_t>(i);
}

// `separator` changed as the "$separator" argument asks.
Quor_List_Separator chosen_separator(const Builtin_Call& call, Quor_List_Separator separator) {
  // Unquoted first, so "comma" and comma mean the same. "auto" keeps the separator passed in,
  // which the caller has worked out from its lists; other words are an error.
  const std::string text = unquote_text(get_argument<String_Constant>("$separator", call)->value());
  if (text == "space") {
    return SEPARATOR_SPACE;
  }
  if (text == "comma") {
    return SEPARATOR_COMMA;
  }
  if (text != "auto") {
    raise_call_error(call, std::string("argument `$separator` of `") + call.signature +
                               "` must be `space`, `comma`, or `auto`");
  }
  return separator;
}

} // namespace

Value* undelayed_value(const Builtin_Call& call, const SharedImpl<Expression>& value) {
  // Resolves a delayed expression first and converts the result to a Value second. nth(),
  // map-get() and if() return through here, since what they pick out is held as a general
  // Expression.
  return to_value(*undelayed(value, false), call.context.print_options()).detach();
}

SharedImpl<List> list_view(const Builtin_Call& call, Expression* value) {
  // A list comes back as the same object, not a copy, so callers must not change the result. A
  // map's pairs and a singleton are built anew, and the SharedImpl keeps them alive.
  if (List* list = subclass_cast<List>(value)) {
    return list;
  }
  if (const Map* map = exact_cast<const Map>(value)) {
    return map->as_pair_list(call.span);
  }
  return singleton(call, value);
}

Value* Functions::length(const Builtin_Call& call) {
  const Expression& value = *get_argument<Expression>("$list", call);
  // The count for a value that is neither a list, a map nor a selector.
  std::size_t count = 1;
  if (const Map* map = exact_cast<const Map>(&value)) {
    count = map->length();
  } else if (const Compound_Selector* compound = exact_cast<const Compound_Selector>(&value)) {
    count = compound->length();
  } else if (const Selector_List* selectors = exact_cast<const Selector_List>(&value)) {
    count = selectors->length();
  } else if (const List* list = subclass_cast<const List>(&value)) {
    // size() leaves out the named arguments at the end of an argument list, which length() would
    // include; keywords() walks exactly the entries between the two.
    count = list->size();
  }
  return new Number(call.span, static_cast<double>(count), "", Drop_Zero::Yes);
}

Value* Functions::nth(const Builtin_Call& call) {
  const double n = get_number_value("$n", call);
  Expression* argument = find_argument("$list", call);
  // Selectors are handled before the test for zero, so position 0 in a selector list is reported
  // by entry_index() as out of bounds. Listize then turns the chosen selector into a value a style
  // sheet can use.
  if (Selector_List* selectors = exact_cast<Selector_List>(argument)) {
    if (selectors->empty()) {
      raise_empty(call);
    }
    Listize listize;
    const SharedImpl<Expression> selector(selectors->at(entry_index(call, n, selectors->length())));
    return subclass_cast<Value>(SharedImpl<Expression>(selector->accept(&listize)).detach());
  }
  if (n == 0) {
    raise_call_error(call,
                     std::string("argument `$n` of `") + call.signature + "` must be non-zero");
  }
  if (const Map* map = exact_cast<const Map>(argument)) {
    if (map->empty()) {
      raise_empty(call);
    }
    // Builds just the one pair asked for, where list_argument() would turn the whole map into
    // pairs.
    const SharedImpl<Expression>& key = map->keys()[entry_index(call, n, map->length())];
    SharedImpl<List> pair = new_list(call, 1, SEPARATOR_SPACE);
    pair->append(key);
    pair->append(map->at(key));
    return pair.detach();
  }
  const SharedImpl<List> list = list_argument("$list", call);
  if (list->empty()) {
    raise_empty(call);
  }
  return undelayed_value(call, list->item_at(entry_index(call, n, list->length())));
}

Value* Functions::set_nth(const Builtin_Call& call) {
  const double n = get_argument<Number>("$n", call)->value();
  Expression* value = get_argument<Expression>("$value", call);
  const SharedImpl<List> list = list_argument("$list", call);
  if (list->empty()) {
    raise_empty(call);
  }
  // Zero needs no test of its own: it becomes index -1, which entry_index() refuses.
  const std::size_t replaced = entry_index(call, n, list->length());
  // Separator and brackets follow the old list, and the entries other than the replaced one are
  // shared with it. For a map the result is a list of its pairs, not a map.
  SharedImpl<List> result = new_list(call, list->length(), list->separator(),
                                     list->is_bracketed() ? Bracketed::Yes : Bracketed::No);
  for (std::size_t i = 0; i < list->length(); ++i) {
    result->append(i == replaced ? SharedImpl<Expression>(value) : list->at(i));
  }
  return result.detach();
}

Value* Functions::index(const Builtin_Call& call) {
  const Expression* value = get_argument<Expression>("$value", call);
  const SharedImpl<List> list = list_argument("$list", call);
  for (std::size_t i = 0; i < list->length(); ++i) {
    // Compares with the language's own equality and stops at the first match, so of duplicates the
    // lowest position is returned. No match, as in an empty list, gives null.
    if (Operators::op_eq(list->item_at(i).ptr(), value)) {
      return new Number(call.span, static_cast<double>(i + 1), "", Drop_Zero::Yes);
    }
  }
  return new Null(call.span);
}

Value* Functions::join(const Builtin_Call& call) {
  Expression* first = find_argument("$list1", call);
  Expression* second = find_argument("$list2", call);
  const Value* bracketed_argument = get_argument<Value>("$bracketed", call);
  SharedImpl<List> l1 = subclass_cast<List>(first);
  SharedImpl<List> l2 = subclass_cast<List>(second);
  // Separator and brackets come from the first argument if it is a list, else from the second if
  // that is one, else they stay space and none.
  Quor_List_Separator separator = SEPARATOR_SPACE;
  bool bracketed = false;
  if (l1) {
    separator = l1->separator();
    bracketed = l1->is_bracketed();
  } else {
    l1 = singleton(call, get_argument<Expression>("$list1", call));
    if (l2) {
      separator = l2->separator();
      bracketed = l2->is_bracketed();
    }
  }
  if (!l2) {
    l2 = singleton(call, get_argument<Expression>("$list2", call));
  }
  // Maps were wrapped as single values above; here their pairs replace that wrapping. A map in
  // first place also sets the comma, so this must come before chosen_separator() reads the value
  // that "auto" keeps.
  if (const Map* map = exact_cast<const Map>(first)) {
    l1 = map->as_pair_list(call.span);
    separator = SEPARATOR_COMMA;
  }
  if (const Map* map = exact_cast<const Map>(second)) {
    l2 = map->as_pair_list(call.span);
  }
  separator = chosen_separator(call, separator);
  const String_Constant* bracket_text = subclass_cast<const String_Constant>(bracketed_argument);
  // Anything but the word auto, quoted or not, is taken by its truth value and overrides the
  // brackets found above.
  if (bracket_text == nullptr || unquote_text(bracket_text->value()) != "auto") {
    bracketed = !bracketed_argument->is_falsy();
  }
  SharedImpl<List> result = new_list(call, l1->length() + l2->length(), separator,
                                     bracketed ? Bracketed::Yes : Bracketed::No);
  result->concat(l1->elements());
  result->concat(l2->elements());
  return result.detach();
}

Value* Functions::append(const Builtin_Call& call) {
  Expression* value = get_argument<Expression>("$val", call);
  Expression* argument = find_argument("$list", call);
  SharedImpl<List> list = subclass_cast<List>(argument);
  if (Selector_List* selectors = exact_cast<Selector_List>(argument)) {
    Listize listize;
    list = subclass_cast<List>(selectors->accept(&listize));
  }
  if (!list) {
    list = list_argument("$list", call);
  }
  // Appending to a copy leaves the list that was passed in, and any variable holding it, as it
  // was.
  SharedImpl<List> result(list->copy());
  result->set_separator(chosen_separator(call, list->separator()));
  // Entries of an argument list are Argument nodes, which call() and keywords() look for, so the
  // new value is wrapped as a positional one.
  if (list->is_arglist) {
    result->append(new Argument(value->span, value, "", Rest::No, Keyword::No));
  } else {
    result->append(value);
  }
  return result.detach();
}

Value* Functions::zip(const Builtin_Call& call) {
  const List& lists = *get_argument<List>("$lists", call);
  std::vector<SharedImpl<List>> views;
  views.reserve(lists.length());
  // SIZE_MAX is only a start for the minimum, and any first list replaces it. Without lists it has
  // to be 0, or the result would reserve and loop up to SIZE_MAX.
  std::size_t shortest = lists.empty() ? 0 : SIZE_MAX;
  for (std::size_t i = 0; i < lists.length(); ++i) {
    views.push_back(list_view(call, lists.item_at(i).ptr()));
    shortest = std::min(shortest, views.back()->length());
  }
  // Rows stop at the shortest list: zip(1 2 3, a b) gives two rows, 1 a and 2 b, and the 3 is
  // dropped.
  SharedImpl<List> result = new_list(call, shortest, SEPARATOR_COMMA);
  for (std::size_t k = 0; k < shortest; ++k) {
    SharedImpl<List> row = new_list(call, views.size(), SEPARATOR_SPACE);
    for (const SharedImpl<List>& view : views) {
      row->append(view->at(k));
    }
    result->append(row);
  }
  return result.detach();
}

Value* Functions::list_separator(const Builtin_Call& call) {
  const List* list = subclass_cast<const List>(find_argument("$list", call));
  // A value that is no list answers "space", matching the separator singleton() gives it.
  const bool comma = list != nullptr && list->separator() == SEPARATOR_COMMA;
  return string_from_text(call, comma ? "comma" : "space");
}

Value* Functions::is_bracketed(const Builtin_Call& call) {
  // Only lists can carry brackets, so other values answer false.
  const List* list = subclass_cast<const List>(get_argument<Value>("$list", call));
  return new Boolean(call.span, list != nullptr && list->is_bracketed());
}

} // namespace Quor
