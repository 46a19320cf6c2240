// Unary operators, call arguments and the query nodes of "@media", "@supports" and "@at-root".
//
// Argument evaluation brings an argument list into the one form every callable receives:
// plain arguments first, then at most one rest argument holding an argument list, then at
// most one keyword argument holding a map.
#include <string>
#include <vector>

#include "eval/eval.hpp"

namespace Quor {
namespace {

// A string read from the text of a node, its quotes removed when it has matching ones.
SharedImpl<String_Quoted> string_from_text(const Source_Range& span, std::string_view text) {
  return new String_Quoted(span, text, 0, Keep_Escapes::No, Skip_Unquoting::No, Strict_Unquote::Yes,
                           Css_Text::Yes);
}

// A media feature or value written as a quoted string stands in the query without quotes.
SharedImpl<Expression> unquoted_feature(SharedImpl<Expression> value) {
  if (String_Quoted* quoted = exact_cast<String_Quoted>(value)) {
    return string_from_text(quoted->span, quoted->value());
  }
  return value;
}

// The text form of an unquoted string, which is its text as it stands; null for any other
// node. Names are the most common operands that are no number: a custom property such as --x
// reads as a minus before the name -x, and needs no writer to print.
const Node_Text* plain_text(const Expression& value) {
  if (const String_Constant* string = exact_cast<const String_Constant>(&value)) {
    return &string->value();
  }
  const String_Quoted* quoted = exact_cast<const String_Quoted>(&value);
  return quoted != nullptr && quoted->quote_mark == 0 ? &quoted->value() : nullptr;
}

template <class T> SharedImpl<T> evaluated_as(Eval& eval, const SharedImpl<Expression>& node) {
  SharedImpl<Expression> value = eval.evaluate(node);
  return SharedImpl<T>(subclass_cast<T>(value.ptr()));
}

} // namespace

Expression* Eval::operator()(Unary_Expression* expression) {
  SharedImpl<Expression> operand = evaluate(expression->operand());
  const Source_Range& span = expression->span;
  const Unary_Operator op = expression->op();
  if (op == UNARY_NOT) {
    return new Boolean(span, !operand->as_bool());
  }
  if (Number* number = exact_cast<Number>(operand)) {
    switch (op) {
    case UNARY_MINUS: {
      SharedImpl<Number> negated(number->copy());
      negated->set_value(-number->value());
      return negated.detach();
    }
    case UNARY_SLASH:
      return new String_Constant(span, "/" + number->to_text(print_options()), Css_Text::Yes);
    default:
      return operand.detach();
    }
  }
  // Any other operand gives the text of the operator and the operand. The text is written
  // from a new expression, so the parsed one keeps its operand.
  SharedImpl<Expression> written = operand;
  if (operand->value_kind == Value_Kind::NULL_VALUE &&
      exact_cast<Variable>(expression->operand())) {
    // -$x with a null $x gives "-".
    written = new String_Quoted(span, "", 0, Keep_Escapes::No, Skip_Unquoting::No,
                                Strict_Unquote::Yes, Css_Text::No);
  } else if (Color* color = exact_cast<Color>(operand)) {
    written = color->written_form.empty() ? expression->operand()
                                          : SharedImpl<Expression>(new String_Constant(
                                                color->span, color->written_form, Css_Text::Yes));
  }
  if (const Node_Text* text = plain_text(*written)) {
    std::string joined(unary_symbol(op));
    joined += *text;
    return string_from_text(span, joined).detach();
  }
  SharedImpl<Unary_Expression> text_form(new Unary_Expression(span, op, written));
  return string_from_text(span, text_form->debug_text()).detach();
}

Expression* Eval::operator()(Argument* argument) {
  SharedImpl<Expression> value = evaluate(argument->value());
  bool rest = argument->is_rest_argument;
  bool keyword = argument->is_keyword_argument;
  if (rest) {
    if (value->value_kind == Value_Kind::MAP) {
      rest = false;
      keyword = true;
    } else if (subclass_cast<List>(value) == nullptr) {
      SharedImpl<List> wrapped(
          new List(value->span, 1, SEPARATOR_COMMA, Arglist::Yes, Bracketed::No));
      wrapped->append(value);
      value = wrapped;
    }
  }
  // An argument whose value is already evaluated serves as it is: binding and the other
  // readers of evaluated arguments never change them, and a new node would differ in nothing.
  if (value == argument->value() && rest == argument->is_rest_argument &&
      keyword == argument->is_keyword_argument && !argument->is_delayed && !argument->is_expanded &&
      !argument->is_interpolant) {
    return argument;
  }
  return new Argument(argument->span, value, argument->name(), rest ? Rest::Yes : Rest::No,
                      keyword ? Keyword::Yes : Keyword::No);
}

// Without "..." arguments the evaluated list holds the evaluated arguments in their order. Most
// calls pass values that evaluate to themselves, and then the list does too: binding and the
// other readers of evaluated arguments never change them, and a new list would differ in
// nothing. An argument whose value loses a delayed flag is evaluated from the cleared value
// into a new argument, as its copy with that value would be, so that clearing and evaluating
// make one new list, not one each.
Expression* Eval::evaluate_plain_arguments(Arguments& arguments, Undelay undelay) {
  SharedImpl<Arguments> result =
      arguments_replaced(arguments, [this, undelay](const SharedImpl<Argument>& argument) {
        if (undelay == Undelay::Yes) {
          SharedImpl<Expression> value = undelayed(argument->value(), false);
          if (value != argument->value()) {
            return argument_with_value(*argument, evaluate(value));
          }
        }
        return SharedImpl<Argument>(static_cast<Argument*>(argument->accept(this)));
      });
  if (result) {
    return result.detach();
  }
  if (arguments.is_delayed || arguments.is_expanded || arguments.is_interpolant) {
    result = new Arguments(arguments.span);
    result->concat(arguments.elements());
    return result.detach();
  }
  return &arguments;
}

Expression* Eval::operator()(Arguments* arguments) {
  if (!arguments->has_rest_argument && !arguments->has_keyword_argument) {
    return evaluate_plain_arguments(*arguments, Undelay::No);
  }
  SharedImpl<Arguments> result(new Arguments(arguments->span));
  result->reserve(arguments->length());
  SharedImpl<Argument> rest;
  SharedImpl<Argument> keyword;
  for (const SharedImpl<Argument>& argument : arguments->elements()) {
    SharedImpl<Argument> evaluated(static_cast<Argument*>(argument->accept(this)));
    if (argument->is_rest_argument && !rest) {
      rest = evaluated;
    }
    if (argument->is_keyword_argument && !keyword) {
      keyword = evaluated;
    }
    if (!evaluated->is_rest_argument && !evaluated->is_keyword_argument) {
      result->append(evaluated);
    }
  }
  if (rest) {
    SharedImpl<Expression> splat = evaluate(rest->value());
    List* splat_list = subclass_cast<List>(splat);
    SharedImpl<List> list(
        new List(splat->span, 0, splat_list != nullptr ? splat_list->separator() : SEPARATOR_COMMA,
                 Arglist::Yes, Bracketed::No));
    if (splat_list != nullptr) {
      list->concat(splat_list->elements());
    } else if (splat->value_kind == Value_Kind::MAP) {
      result->append(new Argument(splat->span, splat, "", Rest::No, Keyword::Yes));
    } else {
      list->append(splat);
    }
    if (!list->empty()) {
      result->append(new Argument(splat->span, list, "", Rest::Yes, Keyword::No));
    }
  }
  if (keyword) {
    SharedImpl<Expression> value = evaluate(keyword->value());
    result->append(new Argument(value->span, value, "", Rest::No, Keyword::Yes));
  }
  return result.detach();
}

Expression* Eval::operator()(Media_Query* query) {
  SharedImpl<String> type;
  if (query->media_type()) {
    type = evaluated_as<String>(*this, query->media_type());
  }
  SharedImpl<Media_Query> result(new Media_Query(
      query->span, type, query->length(), query->is_negated ? Negated::Yes : Negated::No,
      query->is_restricted ? Restricted::Yes : Restricted::No));
  for (const SharedImpl<Media_Query_Expression>& expression : query->elements()) {
    result->append(evaluated_as<Media_Query_Expression>(*this, expression));
  }
  return result.detach();
}

Expression* Eval::operator()(Media_Query_Expression* expression) {
  SharedImpl<Expression> feature;
  SharedImpl<Expression> value;
  if (expression->feature) {
    feature = unquoted_feature(evaluate(expression->feature));
  }
  if (expression->value) {
    value = unquoted_feature(evaluate(expression->value));
  }
  return new Media_Query_Expression(expression->span, feature, value,
                                    expression->is_interpolated ? Interpolated::Yes
                                                                : Interpolated::No);
}

Expression* Eval::operator()(At_Root_Query* query) {
  SharedImpl<Expression> feature;
  SharedImpl<Expression> value;
  if (query->feature) {
    feature = evaluated_as<String>(*this, query->feature);
  }
  if (query->value) {
    value = evaluate(query->value);
  }
  return new At_Root_Query(query->span, feature, value);
}

Expression* Eval::operator()(Supports_Operator* condition) {
  return new Supports_Operator(
      condition->span, evaluated_as<Supports_Condition>(*this, condition->left),
      evaluated_as<Supports_Condition>(*this, condition->right), condition->op);
}

Expression* Eval::operator()(Supports_Negation* condition) {
  return new Supports_Negation(condition->span,
                               evaluated_as<Supports_Condition>(*this, condition->condition));
}

Expression* Eval::operator()(Supports_Declaration* condition) {
  return new Supports_Declaration(condition->span, evaluate(condition->feature),
                                  evaluate(condition->value));
}

Expression* Eval::operator()(Supports_Interpolation* condition) {
  return new Supports_Interpolation(condition->span, evaluate(condition->value));
}

} // namespace Quor
