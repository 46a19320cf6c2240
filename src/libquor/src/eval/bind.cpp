// Argument binding. The call's arguments and the lists they hold may be shared with variables
// and other calls, so the binding reads them and builds new nodes; a rest list that feeds
// several parameters is consumed from a working copy.
#include "eval/bind.hpp"

#include <set>
#include <stdexcept>
#include <vector>

#include "ast/ast_values.hpp"
#include "ast/exceptions.hpp"
#include "base/utilities.hpp"
#include "eval/eval.hpp"
#include "eval/scope.hpp"

namespace Quor {
namespace {

// A quoted string argument keeps its quotes only where the output needs them.
SharedImpl<Expression> quoted_as_needed(const SharedImpl<Expression>& value) {
  // A value that is no quoted string, or whose mark is already 0 or '*', comes back as the same
  // handle. requoted_arguments compares the two to tell whether the argument needs a new node.
  const String_Quoted* string = exact_cast<String_Quoted>(value);
  if (string == nullptr || string->quote_mark == 0 || string->quote_mark == '*') {
    return value;
  }
  SharedImpl<String_Quoted> copy(string->copy());
  copy->quote_mark = '*';
  return copy;
}

// The empty name is what makes bind_argument treat the result as positional.
SharedImpl<Argument> unnamed_argument(const SharedImpl<Expression>& value) {
  return SharedImpl<Argument>(new Argument(value->span, value, "", Rest::No, Keyword::No));
}

// `element` as an argument: itself when it is one, else wrapped into an unnamed one.
SharedImpl<Argument> as_argument(const SharedImpl<Expression>& element) {
  // The elements of an argument list can be arguments themselves. Passing them on unwrapped keeps
  // their names, so bind_argument can still bind them by name.
  if (Argument* argument = exact_cast<Argument>(element)) {
    return SharedImpl<Argument>(argument);
  }
  return unnamed_argument(element);
}

// The word forms bring their own leading space: 1 with " argument" gives "1 argument", 2 with "
// arguments" gives "2 arguments".
std::string plural(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + (count == 1 ? one : many);
}

// Matches arguments to parameters with two cursors. next_argument stays on a rest argument until
// its elements are used up; next_parameter moves on for positional values and the rest parameter,
// not for values bound by name. Values go straight into `target`, which doubles as the record of
// what is bound. The cursors are not reset, so a Binder serves one bind().
class Binder {
public:
  Binder(std::string_view kind, std::string_view name, const Parameters& parameters,
         const Arguments& arguments, Name_Scope& target, Eval& eval)
      : kind(kind), name(name), parameters(parameters), arguments(arguments), target(target),
        eval(eval), traces(eval.backtraces()), args(requoted_arguments()) {}

  void bind() {
    const std::size_t count = args.size();
    const std::size_t parameter_count = parameters.length();
    while (next_argument < count) {
      const SharedImpl<Argument>& argument = args[next_argument];
      if (next_parameter == parameter_count) {
        // Once all parameters are passed, an empty rest list adds nothing and is skipped, while
        // anything else is an argument too many. The message counts a rest list as one argument,
        // however many elements it holds.
        if (argument->is_rest_argument && is_empty_list(argument->value())) {
          ++next_argument;
          continue;
        }
        raise_syntax_error_traced(traces,
                                  "wrong number of arguments (" + std::to_string(count) + " for " +
                                      std::to_string(parameter_count) + ") for `" +
                                      std::string(name) + "'",
                                  arguments.span);
      }
      const SharedImpl<Parameter>& parameter = parameters.at(next_parameter);
      if (parameter->is_rest_parameter) {
        bind_rest_parameter(*parameter, argument);
        ++next_parameter;
        break;
      }
      if (argument->is_rest_argument) {
        // next_argument is not advanced here. take_from_rest_list does that when the list is used
        // up, so until then the next round offers the same argument to the next parameter.
        if (!take_from_rest_list(argument)) {
          break;
        }
        continue;
      }
      if (argument->is_keyword_argument) {
        bind_keyword_map(*argument);
        ++next_argument;
        continue;
      }
      ++next_argument;
      bind_argument(argument);
    }
    bind_what_is_left();
  }

private:
  // The call's arguments with their quoted strings quoted as needed; the call's own list when
  // no argument holds such a string, as most calls do not.
  const Node_Vector<Argument>& requoted_arguments() {
    const Node_Vector<Argument>& elements = arguments.elements();
    for (std::size_t i = 0; i < elements.size(); ++i) {
      SharedImpl<Expression> value = quoted_as_needed(elements[i]->value());
      // An empty `requoted` means that nothing has changed so far. For the arguments 1, "x", 2 the
      // first is passed over, the second copies the handle of the first and adds a new argument,
      // and the third adds its own handle unchanged.
      if (requoted.empty() && value == elements[i]->value()) {
        continue;
      }
      if (requoted.empty()) {
        requoted.reserve(elements.size());
        requoted.assign(elements.begin(), elements.begin() + static_cast<std::ptrdiff_t>(i));
      }
      requoted.push_back(value == elements[i]->value()
                             ? elements[i]
                             : argument_with_value(*elements[i], std::move(value)));
    }
    return requoted.empty() ? elements : requoted;
  }

  static bool is_empty_list(const SharedImpl<Expression>& value) {
    const List* list = subclass_cast<List>(value);
    return list != nullptr && list->empty();
  }

  void store(std::string_view key, SharedImpl<Expression> value) {
    target.store_here(key, SharedImpl<AST_Node>(value.ptr()));
  }

  // This asks the target scope itself, so a parameter's name that the scope held before the
  // binding would count as provided by the call.
  bool is_bound(std::string_view key) const { return target.holds(key); }

  // What the messages call the callee: "Function f", "Mixin m".
  std::string callee() const { return std::string(kind).append(" ").append(name); }

  // Whether a parameter has the name; the set of names is made for the first call that names
  // an argument.
  bool has_parameter(std::string_view parameter) {
    if (names.empty()) {
      for (const SharedImpl<Parameter>& declared : parameters.elements()) {
        names.insert(declared->name());
      }
    }
    return names.count(parameter) != 0;
  }

  // The keyword arguments that no parameter takes, for the rest parameter.
  const SharedImpl<List>& extra_keywords() {
    if (!extra_keywords_) {
      extra_keywords_ = new List(arguments.span, 0, SEPARATOR_SPACE, Arglist::Yes, Bracketed::No);
    }
    return extra_keywords_;
  }

  // The elements of the rest argument at the current index that no parameter took yet.
  std::vector<SharedImpl<Expression>>& rest_items(const SharedImpl<Argument>& argument) {
    // The copy is refilled only when next_argument has moved to another rest argument; otherwise
    // the elements already taken would come back. A value that is no list counts as a list of one
    // element.
    if (rest_owner != next_argument) {
      rest_owner = next_argument;
      rest.clear();
      if (const List* list = subclass_cast<List>(argument->value())) {
        rest.assign(list->elements().begin(), list->elements().end());
        rest_separator = list->separator();
        rest_is_arglist = list->is_arglist;
      } else {
        rest.push_back(argument->value());
        rest_separator = SEPARATOR_SPACE;
        rest_is_arglist = false;
      }
    }
    return rest;
  }

  [[noreturn]] void raise_key_type(const Expression& key, const Argument& argument) {
    traces.emplace_back(key.span);
    throw Exception::InvalidVarKwdType(key.span, traces, key.debug_text(), argument);
  }

  // The parameter name a keyword map's key stands for.
  std::string keyword_name(const SharedImpl<Expression>& key, const Argument& argument) {
    const String_Constant* text = subclass_cast<String_Constant>(key);
    if (text == nullptr) {
      raise_key_type(*key, argument);
    }
    // Parameter names carry the dollar sign and map keys do not: the key width, quoted or not,
    // stands for $width.
    return "$" + unquote_text(text->value());
  }

  void bind_rest_parameter(const Parameter& parameter, const SharedImpl<Argument>& argument) {
    if (argument->is_rest_argument) {
      if (subclass_cast<List>(argument->value()) == nullptr) {
        throw std::runtime_error("invalid state");
      }
      // These are the elements that earlier parameters left over. With the parameters $a, $more...
      // and the rest list 1 2 3, $a has taken 1 and $more becomes the argument list 2 3 with the
      // separator of the passed list.
      std::vector<SharedImpl<Expression>>& items = rest_items(argument);
      SharedImpl<List> list(
          new List(parameter.span, items.size(), rest_separator, Arglist::Yes, Bracketed::No));
      for (const SharedImpl<Expression>& item : items) {
        list->append(as_argument(item));
      }
      store(parameter.name(), list);
      return;
    }
    // The list is stored while still empty and filled below through the same handle, so the
    // parameter is bound whichever way the method returns.
    SharedImpl<List> list(
        new List(parameter.span, 0, SEPARATOR_COMMA, Arglist::Yes, Bracketed::No));
    store(parameter.name(), list);
    if (argument->is_keyword_argument) {
      const Map* map = subclass_cast<Map>(argument->value());
      for (const SharedImpl<Expression>& key : map->keys()) {
        list->append(SharedImpl<Argument>(new Argument(
            key->span, map->at(key), keyword_name(key, *argument), Rest::No, Keyword::No)));
      }
      return;
    }
    while (next_argument < args.size()) {
      const SharedImpl<Argument>& next = args[next_argument];
      if (next->is_rest_argument) {
        if (const List* values = subclass_cast<List>(next->value())) {
          // The copy must be fetched before next_argument moves, since rest_items goes by that
          // index. The reference stays valid until rest_items is called for another argument.
          std::vector<SharedImpl<Expression>>& items = rest_items(next);
          ++next_argument;
          if (items.empty()) {
            continue;
          }
          list->set_separator(values->separator());
          for (const SharedImpl<Expression>& item : items) {
            // An element that is already an argument is unwrapped first, so that no argument ends
            // up nested in another.
            const Argument* wrapped = exact_cast<Argument>(item);
            list->append(unnamed_argument(wrapped != nullptr ? wrapped->value() : item));
          }
        } else {
          ++next_argument;
        }
        return;
      }
      ++next_argument;
      list->append(SharedImpl<Argument>(
          new Argument(next->span, next->value(), next->name(), Rest::No, Keyword::No)));
    }
  }

  // Takes the next element of a rest argument for the current parameter; false when the
  // rest list is empty, which leaves the remaining parameters to their defaults.
  bool take_from_rest_list(const SharedImpl<Argument>& argument) {
    std::vector<SharedImpl<Expression>>& items = rest_items(argument);
    if (items.empty()) {
      return false;
    }
    const std::size_t room = parameters.length() - next_parameter;
    // Too many list elements bring a warning and are cut off, where too many plain arguments are
    // an error. For parameters $a, $b and the call 0, (1 2 3)... the room is 1 when the list is
    // reached: 3 + 2 - 1 = 4 were passed, and only 1 is kept. This can hold only at a list's first
    // element, since each later step takes one element and at most one parameter.
    if (items.size() > room && !parameters.has_rest_parameter) {
      const std::size_t passed = items.size() + args.size() - 1;
      print_binding_deprecation(callee() + " takes " +
                                    plural(parameters.length(), " argument", " arguments") +
                                    " but " + plural(passed, " was passed", " were passed."),
                                arguments.span);
      items.resize(room);
    }
    // The handle is taken before the erase, which destroys the element at the front.
    SharedImpl<Argument> first = as_argument(items.front());
    items.erase(items.begin());
    if (items.empty() || (!rest_is_arglist && next_parameter + 1 == parameters.length())) {
      ++next_argument;
    }
    bind_argument(first);
    return true;
  }

  void bind_keyword_map(const Argument& argument) {
    const Map* map = subclass_cast<Map>(argument.value());
    if (map == nullptr) {
      throw std::runtime_error("invalid state");
    }
    // Keys bind by name and leave next_parameter where it is. A positional argument that later
    // reaches one of these parameters is refused as provided twice.
    for (const SharedImpl<Expression>& key : map->keys()) {
      const std::string parameter = keyword_name(key, argument);
      if (!has_parameter(parameter)) {
        raise_syntax_error_traced(traces, callee() + " has no parameter named " + parameter,
                                  argument.span);
      }
      store(parameter, map->at(key));
    }
  }

  void bind_argument(const SharedImpl<Argument>& handle) {
    const Argument& argument = *handle;
    // Naming a parameter does not move next_parameter. In a call with $a: 1, 2 the 2 is therefore
    // still meant for the first parameter, and if that is $a the call fails as providing it twice.
    if (argument.name().empty()) {
      const Node_Text& parameter = parameters.at(next_parameter)->name();
      if (is_bound(parameter)) {
        raise_provided_twice(parameter, argument);
      }
      store(parameter, argument.value());
      ++next_parameter;
      return;
    }
    const Node_Text& parameter = argument.name();
    if (!has_parameter(parameter)) {
      if (!parameters.has_rest_parameter) {
        raise_syntax_error_traced(traces, callee() + " has no parameter named " + parameter,
                                  argument.span);
      }
      // The checks below still run for such a name and store it in the scope as well, so a second
      // argument of the same name is refused.
      extra_keywords()->append(handle);
    }
    // The rest parameter is looked for in the last place only. Its name passes has_parameter like
    // any other, so it has to be refused here.
    if (parameters.has_rest_parameter &&
        parameters.at(parameters.length() - 1)->name() == parameter) {
      raise_syntax_error_traced(
          traces, "argument " + parameter + " of " + callee() + "cannot be used as named argument",
          argument.span);
    }
    if (is_bound(parameter)) {
      raise_provided_twice(parameter, argument);
    }
    store(parameter, argument.value());
  }

  [[noreturn]] void raise_provided_twice(const Node_Text& parameter, const Argument& argument) {
    raise_syntax_error_traced(
        traces, "parameter " + parameter + " provided more than once in call to " + callee(),
        argument.span);
  }

  void bind_what_is_left() {
    // Parameters before next_parameter were filled by position. Later ones may have been bound by
    // name and are skipped.
    for (std::size_t i = next_parameter; i < parameters.length(); ++i) {
      const Parameter& parameter = *parameters.at(i);
      if (is_bound(parameter.name())) {
        continue;
      }
      if (parameter.is_rest_parameter) {
        store(parameter.name(), extra_keywords());
      } else if (parameter.default_value) {
        // Defaults are evaluated in the order of declaration, after all passed values were stored,
        // so the earlier parameters are in `target` by then. A default whose parameter was passed
        // is not evaluated.
        store(parameter.name(), eval.evaluate(parameter.default_value));
      } else {
        throw Exception::MissingArgument(arguments.span, traces, std::string(name),
                                         std::string(parameter.name()), std::string(kind));
      }
    }
  }

  std::string_view kind;
  std::string_view name;
  const Parameters& parameters;
  const Arguments& arguments;
  Name_Scope& target;
  Eval& eval;
  Backtraces& traces;
  // The parameters' names, which outlive the binding; empty until has_parameter needs them.
  std::set<std::string_view> names;
  // Filled only when an argument's quotes change; `args` is this or the call's own list.
  Node_Vector<Argument> requoted;
  // Must stay declared after `arguments` and `requoted`: members are initialized in this order,
  // and requoted_arguments reads the one and fills the other. As it may refer to the object's own
  // `requoted`, a copied Binder would point into the original.
  const Node_Vector<Argument>& args;
  SharedImpl<List> extra_keywords_;
  std::size_t next_argument = 0;
  std::size_t next_parameter = 0;
  // The working copy of the rest argument at index `rest_owner`.
  std::size_t rest_owner = static_cast<std::size_t>(-1);
  std::vector<SharedImpl<Expression>> rest;
  Quor_List_Separator rest_separator = SEPARATOR_SPACE;
  bool rest_is_arglist = false;
};

} // namespace

// Values are stored as they are matched and nothing is undone on an error, so after an exception
// `target` may hold part of the parameters.
void bind_arguments(std::string_view kind, std::string_view name, const Parameters& parameters,
                    const Arguments& arguments, Name_Scope& target, Eval& eval) {
  Binder(kind, name, parameters, arguments, target, eval).bind();
}

} // namespace Quor
