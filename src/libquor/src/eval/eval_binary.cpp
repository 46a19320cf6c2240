// The evaluation of binary expressions: short circuits, kept divisions, the typed shortcuts of
// numbers and colours, operations written around interpolation, comparisons and arithmetic
// through the value operators.
#include <string>
#include <utility>
#include <vector>

#include "ast/exceptions.hpp"
#include "base/flag_guard.hpp"
#include "eval/eval.hpp"
#include "eval/operators.hpp"
#include "eval/to_value.hpp"
#include "parse/token_matchers.hpp"
#include "parse/parser.hpp"

namespace Quor {
namespace {

// Relies on the order of the operator enumeration: the six comparisons must stay together, with
// OPERATOR_EQUAL first and OPERATOR_LESS_EQUAL last. An operator inserted between them would be
// taken for a comparison.
bool is_comparison(Binary_Operator op) {
  return op >= OPERATOR_EQUAL && op <= OPERATOR_LESS_EQUAL;
}

bool is_short_circuit(Binary_Operator op) {
  return op == OPERATOR_AND || op == OPERATOR_OR;
}

// The operators after which a string that holds a number is read as that number, when the
// operation was written around an interpolation.
bool reads_numbers_in_strings(Binary_Operator op) {
  return op == OPERATOR_DIVIDE || op == OPERATOR_MULTIPLY || op == OPERATOR_MODULO ||
         op == OPERATOR_ADD || op == OPERATOR_SUBTRACT || op == OPERATOR_EQUAL;
}

// A number whose units are reduced, copied first when the reduction changes anything.
SharedImpl<Number> reduced(Number& number) {
  // A unit can only be reduced against another one, so a number with none or one is handed back
  // itself. With two or more, the copy is made before it is known whether anything reduces, which
  // leaves the operand untouched.
  if (number.numerators.size() + number.denominators.size() < 2) {
    return SharedImpl<Number>(&number);
  }
  SharedImpl<Number> copy(number.copy());
  copy->reduce_units();
  return copy;
}

// A matcher returns the end of what it matched, or null. Comparing that end with the end of the
// text refuses a mere prefix: as a dimension, "12px" passes and "12px solid" does not.
bool matches_whole(Matchers::Matcher matcher, const Node_Text& text) {
  const char* end = matcher(text.c_str());
  return end != nullptr && end == text.c_str() + text.size();
}

// A dimension directly followed by a number.
bool starts_with_dimension_and_number(const Node_Text& text) {
  const char* end = Matchers::dimension(text.c_str());
  return end != nullptr && Matchers::number(end) != nullptr;
}

// The text of a string node; null for anything else.
const Node_Text* string_text(const SharedImpl<Expression>& node) {
  // The pointer returned refers to text inside the node, so it is valid only while something holds
  // that node.
  const String_Constant* string = subclass_cast<String_Constant>(node.ptr());
  return string == nullptr ? nullptr : &string->value();
}

char quote_mark_of(const SharedImpl<Expression>& node) {
  const String_Constant* string = subclass_cast<String_Constant>(node.ptr());
  return string == nullptr ? 0 : string->quote_mark;
}

bool is_string(const SharedImpl<Expression>& node) {
  return subclass_cast<String_Constant>(node.ptr()) != nullptr;
}

// Both operands as they stand, for the shortcuts of numbers and colours.
struct Typed_Operands {
  // At most one pointer is set for each operand; null means that the operand is not of that class.
  // The pointers own nothing and rely on the handles they were read from.
  Number* left_number;
  Number* right_number;
  Color* left_color;
  Color* right_color;

  Typed_Operands(const SharedImpl<Expression>& left, const SharedImpl<Expression>& right)
      : left_number(exact_cast<Number>(left)), right_number(exact_cast<Number>(right)),
        left_color(exact_cast<Color>(left)), right_color(exact_cast<Color>(right)) {}
};

} // namespace

Expression* Eval::operator()(Binary_Expression* expression) {
  // A chain of operators is folded from the left, so the chain «1 + 2 + ... + n» nests n deep
  // on its left side. Its left spine is evaluated in a loop, deepest first, each result
  // standing in for the left operand of the next, so that no chain length becomes the depth
  // of the call stack. An operand that the expression would not pre-evaluate (a kept division)
  // ends the spine.
  std::vector<Binary_Expression*> spine{expression};
  for (Binary_Expression* step = expression;;) {
    Binary_Expression* left = exact_cast<Binary_Expression>(step->left());
    // This condition must agree with the way evaluate_binary treats its left operand: a short
    // circuit evaluates it in any case, other operators only when it is not delayed or when values
    // are evaluated afresh. If the two drifted apart, a kept division could be computed too early.
    if (left == nullptr ||
        !(is_short_circuit(step->op().kind) || re_evaluating || !left->is_delayed)) {
      break;
    }
    spine.push_back(left);
    step = left;
  }
  SharedImpl<Expression> value;
  // For «1 + 2 + 3 + 4» the spine holds the whole expression, then «1 + 2 + 3», then «1 + 2».
  // Walked backwards, it gives 3, 6 and 10. The deepest step starts with a null handle and so
  // evaluates its own left operand.
  for (auto step = spine.rbegin(); step != spine.rend(); ++step) {
    value = evaluate_binary(**step, std::move(value));
  }
  return value.detach();
}

// Works in stages, and the first that can answer returns: short circuit, kept division, typed
// shortcuts, splitting around an interpolation, and last the full evaluation of both operands. A
// null `left` means that the left operand has not been evaluated yet.
SharedImpl<Expression> Eval::evaluate_binary(Binary_Expression& expression,
                                             SharedImpl<Expression> left) {
  const Operator_Spec& spec = expression.op();
  const Binary_Operator op = spec.kind;
  const Source_Range& span = expression.span;
  const bool left_done = static_cast<bool>(left);

  if (is_short_circuit(op)) {
    SharedImpl<Expression> first = left_done ? left : evaluate(expression.left());
    // The result is one of the operands, not a Boolean. For «false and x» both sides of the test
    // are false, so the first operand is returned and x is never evaluated; for «null or 5» they
    // differ, so the result is 5.
    if (first->as_bool() == (op == OPERATOR_OR)) {
      return first;
    }
    return evaluate(expression.right());
  }

  // Only variables and binary expressions are resolved at this point. Other operands stay as
  // parsed, so literal numbers and colours reach the shortcuts directly, while a function call
  // waits for the full evaluation further down.
  SharedImpl<Expression> lhs = left_done ? left : expression.left();
  SharedImpl<Expression> rhs = expression.right();
  while (exact_cast<Variable>(lhs)) {
    lhs = evaluate(lhs);
  }
  while (exact_cast<Variable>(rhs)) {
    rhs = evaluate(rhs);
  }
  // A delayed operand is left alone unless values are evaluated afresh. The test also ends the
  // loop when the evaluation itself yields a kept division, which is a delayed binary expression
  // again.
  for (Binary_Expression* binary = exact_cast<Binary_Expression>(lhs);
       binary != nullptr && (re_evaluating || !binary->is_delayed);
       binary = exact_cast<Binary_Expression>(lhs)) {
    lhs = evaluate(lhs);
  }
  for (Binary_Expression* binary = exact_cast<Binary_Expression>(rhs);
       binary != nullptr && (re_evaluating || !binary->is_delayed);
       binary = exact_cast<Binary_Expression>(rhs)) {
    rhs = evaluate(rhs);
  }

  // A slash that CSS may mean literally («font: 12px/1.5») stays a division of the two
  // evaluated operands. The parsed node stays as it was: a new one is made.
  if (!re_evaluating && op == OPERATOR_DIVIDE && expression.is_delayed) {
    SharedImpl<Expression> right = evaluate(rhs);
    SharedImpl<Expression> left_value = evaluate(lhs);
    SharedImpl<Binary_Expression> kept(new Binary_Expression(span, spec, left_value, right));
    // The flag has to be set on the new node too, or the next evaluation would compute the
    // division. It is computed once undelayed() has cleared the flag or while re_evaluating is
    // set.
    kept->is_delayed = true;
    kept->is_interpolant = expression.is_interpolant;
    return kept;
  }

  const Quor_Print_Options options = print_options();
  try {
    // From here to the end of the block, operands that are already numbers or colours are answered
    // without being evaluated further. Combinations that are not settled fall through to the
    // general path.
    const Typed_Operands typed(lhs, rhs);
    const bool equality = op == OPERATOR_EQUAL || op == OPERATOR_NOT_EQUAL;
    if (typed.left_number != nullptr && typed.right_number != nullptr) {
      if (equality || is_comparison(op)) {
        const bool equal = *typed.left_number == *typed.right_number;
        bool result = equal;
        switch (op) {
        case OPERATOR_NOT_EQUAL:
          result = !equal;
          break;
        case OPERATOR_LESS:
          result = *typed.left_number < *typed.right_number;
          break;
        case OPERATOR_LESS_EQUAL:
          result = *typed.left_number < *typed.right_number || equal;
          break;
        case OPERATOR_GREATER:
          // The orderings are built from "less" and "equal" alone. For «2 > 2» less is false and
          // equal is true, so the result is false; for «3 > 2» both are false, so it is true.
          result = !(*typed.left_number < *typed.right_number) && !equal;
          break;
        case OPERATOR_GREATER_EQUAL:
          result = !(*typed.left_number < *typed.right_number);
          break;
        default:
          break;
        }
        // These nodes are shared by all such comparisons and carry no source position, so a caller
        // must not change them. The comparisons of the general path make a new Boolean instead.
        return result ? true_value : false_value;
      }
      return Operators::apply_to_numbers(op, *typed.left_number, *typed.right_number, options,
                                         span);
    }
    if (typed.left_number != nullptr && typed.right_color != nullptr) {
      // A number and a colour are never equal, so equality needs no look at their values. An
      // ordering between them is not decided here but left to the value operators below.
      if (equality) {
        return op == OPERATOR_EQUAL ? false_value : true_value;
      }
      if (!is_comparison(op)) {
        return Operators::apply_number_color(op, *typed.left_number, *typed.right_color, options,
                                             span);
      }
    }
    if (typed.left_color != nullptr && typed.right_color != nullptr) {
      const bool equal = *typed.left_color == *typed.right_color;
      // Both colours are true, so an ordering compares two equal truth values.
      switch (op) {
      case OPERATOR_EQUAL:
      case OPERATOR_LESS_EQUAL:
        return equal ? true_value : false_value;
      case OPERATOR_NOT_EQUAL:
      case OPERATOR_GREATER:
        return equal ? false_value : true_value;
      case OPERATOR_LESS:
        return false_value;
      case OPERATOR_GREATER_EQUAL:
        return true_value;
      default:
        return Operators::apply_to_colors(op, *typed.left_color, *typed.right_color, options, span);
      }
    }
    if (typed.left_color != nullptr && typed.right_number != nullptr) {
      if (equality) {
        return op == OPERATOR_EQUAL ? false_value : true_value;
      }
      if (!is_comparison(op)) {
        return Operators::apply_color_number(op, *typed.left_color, *typed.right_number, options,
                                             span);
      }
    }
  } catch (const Exception::OperationError& error) {
    // The position of the operation is added to the trace list, and the error is raised again as
    // one that carries both.
    traces.emplace_back(span);
    throw Exception::QuorValueError(traces, span, error);
  }

  // An operation written next to an interpolation («#{$a}+b», «a-#{$b}») is split so that
  // the operator applies to the neighbouring part only.
  String_Schema* left_schema = exact_cast<String_Schema>(expression.left());
  // Both schemas are read from the parsed operands, since lhs and rhs may already hold results. A
  // left operand evaluated by the caller was a binary expression, so left_schema is null in that
  // case.
  String_Schema* right_schema = exact_cast<String_Schema>(expression.right());
  const bool delayed = expression.left()->is_delayed || expression.right()->is_delayed;
  if (left_schema != nullptr && !left_schema->is_interpolant && !left_schema->empty() &&
      !left_schema->elements().back()->has_right_interpolant()) {
    SharedImpl<String_Schema> schema(new String_Schema(span, left_schema->length(), Css_Text::No));
    SharedImpl<Binary_Expression> last(
        new Binary_Expression(span, spec, left_schema->elements().back(), expression.right()));
    // The new expression takes over the delay of the original operands, so that a division which
    // was to be kept is not computed merely because it was split.
    last->is_delayed = delayed;
    // The schema was found not to be empty, so the subtraction cannot wrap around. With three
    // parts, parts 0 and 1 are evaluated by themselves, and part 2 becomes the left operand of the
    // new expression.
    const std::size_t before_last = left_schema->length() - 1;
    for (std::size_t i = 0; i < before_last; ++i) {
      schema->append(evaluate(left_schema->at(i)));
    }
    schema->append(evaluate(last.ptr()));
    return evaluate(schema.ptr());
  }
  if (right_schema != nullptr && !right_schema->is_interpolant && !right_schema->empty() &&
      (!right_schema->elements().front()->has_left_interpolant() || op == OPERATOR_DIVIDE)) {
    SharedImpl<String_Schema> schema(new String_Schema(span, right_schema->length(), Css_Text::No));
    // The mirror case: the operator applies to the first part on the right, and the other parts
    // follow unchanged in order. An already evaluated left operand is used again, so that a call
    // inside it does not run twice.
    SharedImpl<Binary_Expression> first(new Binary_Expression(
        span, spec, left_done ? left : expression.left(), right_schema->elements().front()));
    first->is_delayed = delayed;
    schema->append(evaluate(first.ptr()));
    for (std::size_t i = 1; i < right_schema->length(); ++i) {
      schema->append(evaluate(right_schema->at(i)));
    }
    return evaluate(schema.ptr());
  }

  if (is_comparison(op)) {
    // Operands are compared by their values: a kept division is computed for the purpose.
    Flag_Guard guard(re_evaluating);
    // The flag holds for this branch only; the guard puts the earlier value back at its end, also
    // when an evaluation throws.
    re_evaluating = true;
    // The expanded flag has to be cleared as well, because the handlers of lists and maps return
    // an expanded node as it is, and divisions kept inside it would stay uncomputed. undelayed()
    // copies where a flag changes, so a variable's stored value keeps its own.
    lhs = evaluate(undelayed(lhs, true));
    rhs = evaluate(undelayed(rhs, true));
  } else {
    lhs = evaluate(lhs);
  }
  // This is the only evaluation of the right operand for arithmetic. After a comparison it meets a
  // value that the branch above has already produced.
  rhs = evaluate(rhs);

  // Whether an interpolation touches the operator is a matter of how the operands were written, so
  // the parsed nodes are asked and not their values.
  Binary_Expression* left_binary = exact_cast<Binary_Expression>(expression.left());
  Binary_Expression* right_binary = exact_cast<Binary_Expression>(expression.right());
  const bool joined_by_interpolation =
      (right_schema != nullptr && right_schema->has_left_interpolant()) ||
      (left_schema != nullptr && left_schema->has_right_interpolant()) ||
      (left_binary != nullptr && left_binary->has_right_interpolant()) ||
      (right_binary != nullptr && right_binary->has_left_interpolant());
  if ((left_schema != nullptr && left_schema->contains_interpolants()) ||
      (right_schema != nullptr && right_schema->contains_interpolants()) ||
      joined_by_interpolation) {
    if (reads_numbers_in_strings(op)) {
      const Node_Text* left_text = string_text(lhs);
      if (left_text != nullptr && matches_whole(Matchers::dimension, *left_text)) {
        // The text is copied into a string before the assignment, which may release the node that
        // left_text points into.
        lhs = Parser::dimension_from_lexeme(span, std::string(*left_text));
      }
      const Node_Text* right_text = string_text(rhs);
      if (right_text != nullptr && starts_with_dimension_and_number(*right_text)) {
        rhs = Parser::dimension_from_lexeme(span, std::string(*right_text));
      }
    }
    if (joined_by_interpolation) {
      // With an interpolation right beside the operator nothing is computed: the operands are
      // written out with the operator between them. Spaces follow the source, so a and b joined by
      // a plus give "a+b" or "a + b".
      std::string text = to_value(*lhs, options)->to_text(options);
      if (spec.space_before) {
        text += ' ';
      }
      text += operator_symbol(op);
      if (spec.space_after) {
        text += ' ';
      }
      text += to_value(*rhs, options)->to_text(options);
      SharedImpl<String_Constant> result(new String_Constant(span, text, Css_Text::No));
      result->is_interpolant = expression.left()->carries_interpolant();
      return result;
    }
  }

  try {
    switch (op) {
    case OPERATOR_EQUAL:
      // Both operands are evaluated by now, so the value operators can compare kinds that the
      // shortcuts did not settle. An OperationError from them is given its position at the end of
      // the function.
      return new Boolean(span, Operators::op_eq(lhs.ptr(), rhs.ptr()));
    case OPERATOR_NOT_EQUAL:
      return new Boolean(span, Operators::op_neq(lhs.ptr(), rhs.ptr()));
    case OPERATOR_GREATER:
      return new Boolean(span, Operators::op_gt(lhs.ptr(), rhs.ptr()));
    case OPERATOR_GREATER_EQUAL:
      return new Boolean(span, Operators::op_gte(lhs.ptr(), rhs.ptr()));
    case OPERATOR_LESS:
      return new Boolean(span, Operators::op_lt(lhs.ptr(), rhs.ptr()));
    case OPERATOR_LESS_EQUAL:
      return new Boolean(span, Operators::op_lte(lhs.ptr(), rhs.ptr()));
    default:
      break;
    }

    // The kinds are looked at again because the operands may have changed since the shortcuts: a
    // call has become its result, or a string beside an interpolation has been read as a number.
    const Value_Kind left_kind = lhs->value_kind;
    const Value_Kind right_kind = rhs->value_kind;
    Number* left_number = left_kind == Value_Kind::NUMBER ? subclass_cast<Number>(lhs) : nullptr;
    Number* right_number = right_kind == Value_Kind::NUMBER ? subclass_cast<Number>(rhs) : nullptr;
    Color* left_color = left_kind == Value_Kind::COLOR ? subclass_cast<Color>(lhs) : nullptr;
    Color* right_color = right_kind == Value_Kind::COLOR ? subclass_cast<Color>(rhs) : nullptr;
    if (left_number != nullptr && right_number != nullptr) {
      // The reduced numbers live in temporary handles that last until the call has returned.
      return Operators::apply_to_numbers(op, *reduced(*left_number), *reduced(*right_number),
                                         options, span);
    }
    if (left_number != nullptr && right_color != nullptr) {
      return Operators::apply_number_color(op, *left_number, *right_color, options, span);
    }
    if (left_color != nullptr && right_number != nullptr) {
      return Operators::apply_color_number(op, *left_color, *right_number, options, span);
    }
    if (left_color != nullptr && right_color != nullptr) {
      return Operators::apply_to_colors(op, *left_color, *right_color, options, span);
    }

    // What remains is handled as text, in the form of values.
    SharedImpl<Value> left_value = to_value(*lhs, options);
    SharedImpl<Value> right_value = to_value(*rhs, options);
    // Maps and functions cannot take part in a text operation. The trace points at the offending
    // value itself, not at the whole operation, and the left operand is checked first.
    for (const Value* value : {left_value.ptr(), right_value.ptr()}) {
      if (value->value_kind == Value_Kind::MAP || value->value_kind == Value_Kind::FUNCTION) {
        traces.emplace_back(value->span);
        throw Exception::InvalidValue(traces, *value);
      }
    }
    const bool interpolated = expression.has_right_interpolant() ||
                              expression.has_left_interpolant() || expression.is_interpolant;
    // The last argument is true for every subtraction, and for other operators only when no
    // interpolation touches or marks the expression.
    SharedImpl<String_Constant> result = Operators::apply_to_strings(
        *left_value, *right_value, op, spec.space_before, spec.space_after, options, span,
        op == OPERATOR_SUBTRACT || !interpolated);
    if (op != OPERATOR_SUBTRACT) {
      // A string on the left decides the quoting even when it has no quotes: «"a" + b» is quoted,
      // «a + "b"» is not. Only when the left operand is no string does the right one decide, as in
      // «1 + "b"». A subtraction keeps the mark that apply_to_strings gave it.
      result->quote_mark = is_string(lhs) ? quote_mark_of(lhs) : quote_mark_of(rhs);
    }
    result->is_interpolant = expression.is_interpolant;
    return result;
  } catch (const Exception::OperationError& error) {
    // Covers the comparisons, the arithmetic and the text operations of this block, in the same
    // way as the shortcuts above.
    traces.emplace_back(span);
    throw Exception::QuorValueError(traces, span, error);
  }
}

} // namespace Quor
