// The passes of "@for" and "@each".
#include "eval/control.hpp"

#include <cmath>

#include "ast/ast_values.hpp"
#include "ast/exceptions.hpp"
#include "eval/eval.hpp"
#include "eval/scope.hpp"
#include "eval/to_value.hpp"

namespace Quor {
namespace {

// Past this size a double no longer holds every integer, so a step of 1 would be lost.
constexpr double largest_exact_integer = 9007199254740992.0;

// Both bounds pass through here one after the other, so a lower bound of the wrong type is
// reported before the upper one is evaluated. The kind check must come before the static_cast,
// which does not test the type itself.
SharedImpl<Number> number_bound(Eval& eval, const SharedImpl<Expression>& bound) {
  SharedImpl<Expression> value = eval.evaluate(bound);
  if (value->value_kind != Value_Kind::NUMBER) {
    eval.backtraces().emplace_back(value->span);
    throw Exception::TypeMismatch(eval.backtraces(), *value, "integer");
  }
  return SharedImpl<Number>(static_cast<Number*>(value.ptr()));
}

// Keeps the later conversion of the pass count to an unsigned integer defined: NaN and infinities
// stop here, and two bounds within 2^53 differ by at most 2^54, which fits 64 bits.
void check_countable(Eval& eval, const Number& bound) {
  if (!std::isfinite(bound.value()) || std::fabs(bound.value()) > largest_exact_integer) {
    raise_syntax_error_traced(eval.backtraces(),
                              "@for bounds must be finite numbers no larger than 2^53 in size.",
                              bound.span);
  }
}

void store(Name_Scope& scope, std::string_view key, SharedImpl<Expression> value) {
  scope.store_here(key, SharedImpl<AST_Node>(value.ptr()));
}

// The element of a list to bind: an argument of an argument list stands for its value.
SharedImpl<Expression> element_value(const SharedImpl<Expression>& element) {
  if (const Argument* argument = exact_cast<Argument>(element)) {
    return argument->value();
  }
  return element;
}

} // namespace

For_Passes for_passes(Eval& eval, const For& loop, Units_Named_First first) {
  SharedImpl<Number> lower = number_bound(eval, loop.lower);
  SharedImpl<Number> upper = number_bound(eval, loop.upper);
  const std::string lower_unit = lower->unit_text();
  const std::string upper_unit = upper->unit_text();
  // Units are compared as text with no conversion, so px against in is refused even though CSS can
  // convert between them.
  if (lower_unit != upper_unit) {
    const bool lower_first = first == Units_Named_First::Lower;
    raise_syntax_error_traced(
        eval.backtraces(),
        Exception::IncompatibleUnits::message_for(lower_first ? lower_unit : upper_unit,
                                                  lower_first ? upper_unit : lower_unit),
        lower->span);
  }
  check_countable(eval, *lower);
  check_countable(eval, *upper);
  const double start = lower->value();
  double end = upper->value();
  For_Passes passes{start, 1, 0, upper_unit, lower->span};
  // An inclusive end is moved one step further and then counted as exclusive: 1 through 3 gives
  // end 4 and ceil(4 - 1) = 3 passes, while 1 to 3 gives 2. A fraction rounds up, so 1 to 2.5 runs
  // for 1 and 2.
  if (start < end) {
    end += loop.is_inclusive ? 1 : 0;
    passes.count = static_cast<std::uint64_t>(std::ceil(end - start));
  } else {
    // Equal bounds also land here: 2 through 2 moves end to 1 and gives one pass, while 2 to 2
    // leaves start equal to end and gives none.
    end -= loop.is_inclusive ? 1 : 0;
    passes.step = -1;
    passes.count = start > end ? static_cast<std::uint64_t>(std::ceil(start - end)) : 0;
  }
  return passes;
}

// The loop must name at least one variable, since variables[0] is read unchecked.
void for_each_pass(Eval& eval, const Each& loop, const SharedImpl<Expression>& value,
                   Name_Scope& loop_scope, const std::function<bool()>& pass) {
  const Node_Text_List& variables = loop.variables;
  if (const Map* map = exact_cast<Map>(value)) {
    for (const SharedImpl<Expression>& key : map->keys()) {
      SharedImpl<Expression> item_key = eval.evaluate(key);
      // The lookup takes the key as the map holds it, not its evaluated form, which may be another
      // node.
      SharedImpl<Expression> item_value = eval.evaluate(map->at(key));
      if (variables.size() == 1) {
        // A single variable takes the whole entry as a space-separated pair, so (a: 1) binds a 1.
        SharedImpl<List> pair(new List(map->span, 2, SEPARATOR_SPACE, Arglist::No, Bracketed::No));
        pair->append(item_key);
        pair->append(item_value);
        store(loop_scope, variables[0], pair);
      } else {
        store(loop_scope, variables[0], item_key);
        store(loop_scope, variables[1], item_value);
      }
      if (pass()) {
        return;
      }
    }
    return;
  }
  SharedImpl<Expression> sequence = value;
  if (exact_cast<Selector_List>(value) != nullptr) {
    Listize listize;
    sequence = SharedImpl<Expression>(value->accept(&listize));
  } else if (value->value_kind != Value_Kind::LIST) {
    // Wrapping a lone value in a list lets the loop below serve it too; an empty list gives no
    // pass.
    SharedImpl<List> single(new List(value->span, 1, SEPARATOR_COMMA, Arglist::No, Bracketed::No));
    single->append(value);
    sequence = single;
  }
  const List& list = *subclass_cast<List>(sequence);
  const std::size_t count = list.length();
  for (std::size_t i = 0; i < count; ++i) {
    SharedImpl<Expression> item = element_value(list.at(i));
    const List* inner = subclass_cast<List>(item);
    if (inner != nullptr && variables.size() == 1) {
      store(loop_scope, variables[0], item);
    } else if (inner != nullptr) {
      // Names beyond the inner list's length get null and surplus elements are dropped: a, b, c
      // over the element 1 2 binds 1, 2 and null.
      for (std::size_t j = 0; j < variables.size(); ++j) {
        store(loop_scope, variables[j],
              j < inner->length() ? eval.evaluate(inner->at(j))
                                  : SharedImpl<Expression>(new Null(value->span)));
      }
    } else {
      store(loop_scope, variables[0], item);
      // The null must be stored, or these names could keep bindings from an earlier pass whose
      // element was a list.
      for (std::size_t j = 1; j < variables.size(); ++j) {
        store(loop_scope, variables[j], SharedImpl<Expression>(new Null(value->span)));
      }
    }
    if (pass()) {
      return;
    }
  }
}

} // namespace Quor
