// Variables, strings and interpolation: reading a variable from the scopes, joining the parts of
// an interpolated string, and the text that interpolation writes for each kind of value.
#include <string>

#include "ast/exceptions.hpp"
#include "eval/eval.hpp"
#include "eval/scope.hpp"

namespace Quor {
namespace {

bool is_quoted(const Expression* node) {
  return exact_cast<const String_Quoted>(node) != nullptr;
}

// A schema of several parts whose first and last parts are the two halves of one quoted
// literal around interpolations («"a#{$b}c"» read as plain text pieces): its text is written
// into quotes, so the interpolated values keep their escapes.
bool writes_into_quotes(const String_Schema& schema) {
  if (schema.length() < 2) {
    return false;
  }
  const Expression* first = schema.elements().front().ptr();
  const Expression* last = schema.elements().back().ptr();
  if (is_quoted(first) || is_quoted(last)) {
    return false;
  }
  const String_Constant* first_text = subclass_cast<const String_Constant>(first);
  const String_Constant* last_text = subclass_cast<const String_Constant>(last);
  if (first_text == nullptr || last_text == nullptr || last_text->value().empty() ||
      first_text->value().empty()) {
    return false;
  }
  const char quote = first_text->value().front();
  return (quote == '"' || quote == '\'') && last_text->value().back() == quote;
}

// The node itself when its interpolant flag already is `interpolant`, else a copy that has it.
SharedImpl<Expression> with_interpolant(const SharedImpl<Expression>& node, bool interpolant) {
  if (node->is_interpolant == interpolant) {
    return node;
  }
  SharedImpl<Expression> copy(node->copy());
  copy->is_interpolant = interpolant;
  return copy;
}

std::string newlines_to_blanks(std::string text) {
  for (char& c : text) {
    if (c == '\n') {
      c = ' ';
    }
  }
  return text;
}

} // namespace

Expression* Eval::operator()(Variable* variable) {
  const Node_Text& name = variable->name();
  // The evaluated value goes back into the same slot; evaluating a value stores no names, and a
  // map keeps its entries where they are.
  SharedImpl<AST_Node>* slot = scope().slot_of(name);
  SharedImpl<Expression> value;
  if (slot != nullptr) {
    // Only expressions (or empty handles) are stored under variable names.
    value = SharedImpl<Expression>(static_cast<Expression*>(slot->ptr()));
  }
  if (!value) {
    raise_syntax_error_traced(traces, "Undefined variable: \"" + name + "\".", variable->span);
  }
  if (Argument* argument = exact_cast<Argument>(value)) {
    value = argument->value();
  }
  // The stored node is shared with the other places that hold it; the flags this reading
  // gives it go on a copy.
  const SharedImpl<Expression> shared = value;
  value = undelayed(shared, re_evaluating);
  Number* number = exact_cast<Number>(value);
  if ((number != nullptr && !number->drops_leading_zero) ||
      value->is_interpolant != variable->is_interpolant) {
    if (value == shared) {
      value = SharedImpl<Expression>(value->copy());
    }
    value->is_interpolant = variable->is_interpolant;
    if (Number* copy = exact_cast<Number>(value)) {
      copy->drops_leading_zero = true;
    }
  }
  SharedImpl<Expression> result = evaluate(value);
  if (!re_evaluating) {
    *slot = result;
  }
  return result.detach();
}

Expression* Eval::operator()(String_Quoted* string) {
  SharedImpl<String_Quoted> result(new String_Quoted(string->span, string->value(), 0,
                                                     Keep_Escapes::No, Skip_Unquoting::Yes,
                                                     Strict_Unquote::Yes, Css_Text::No));
  result->quote_mark = string->quote_mark;
  result->is_interpolant = string->is_interpolant;
  return result.detach();
}

Expression* Eval::operator()(String_Schema* schema) {
  const bool into_quotes = writes_into_quotes(*schema);
  // The same for every part: evaluating a part leaves the message flag as it found it.
  const Quor_Print_Options options = print_options();
  std::string text;
  bool previous_quoted = false;
  bool previous_interpolant = false;
  bool first = true;
  for (const SharedImpl<Expression>& part : schema->elements()) {
    // Two quoted parts with no interpolation between them («"a" "b"») stay apart.
    if (!part->is_interpolant && !previous_interpolant &&
        (previous_quoted || (!first && is_quoted(part.ptr())))) {
      text += ' ';
    }
    SharedImpl<Expression> value = evaluate(part);
    if (value) {
      interpolate_text(text, value, into_quotes, value->is_interpolant, options);
    }
    previous_quoted = is_quoted(part.ptr());
    previous_interpolant = part->is_interpolant;
    first = false;
  }
  const Css_Text css = schema->is_css ? Css_Text::Yes : Css_Text::No;
  if (!schema->is_interpolant) {
    if (schema->length() >= 2 && text.empty()) {
      return new Null(schema->span);
    }
    return new String_Constant(schema->span, text, css);
  }
  SharedImpl<String_Quoted> result(new String_Quoted(schema->span, text, 0, Keep_Escapes::No,
                                                     Skip_Unquoting::No, Strict_Unquote::No, css));
  if (result->quote_mark != 0) {
    result->quote_mark = '*';
  } else if (!in_comment) {
    result->set_value(fold_newlines_to_space(result->value()));
  }
  result->is_interpolant = true;
  return result.detach();
}

void Eval::interpolate_text(std::string& text, const SharedImpl<Expression>& evaluated,
                            bool into_quotes, bool was_interpolant,
                            const Quor_Print_Options& options) {
  SharedImpl<Expression> value = evaluated;
  bool in_parentheses = false;
  if (Arguments* arguments = exact_cast<Arguments>(value)) {
    SharedImpl<List> list(new List(arguments->span, arguments->length(), SEPARATOR_COMMA,
                                   Arglist::No, Bracketed::No));
    for (const SharedImpl<Argument>& argument : arguments->elements()) {
      list->append(argument->value());
    }
    list->is_interpolant = arguments->is_interpolant;
    value = list;
    text += '(';
    in_parentheses = true;
  }
  if (Number* number = exact_cast<Number>(value)) {
    Units units(*number);
    units.simplify();
    if (units.numerators.size() > 1 || !units.denominators.empty()) {
      traces.emplace_back(number->span);
      throw Exception::InvalidValue(traces, *number);
    }
  }
  if (Argument* argument = exact_cast<Argument>(value)) {
    value = argument->value();
  }
  if (was_interpolant) {
    // An interpolated quoted string loses its quotes.
    if (String_Quoted* quoted = exact_cast<String_Quoted>(value)) {
      SharedImpl<String_Constant> unquoted(
          new String_Constant(quoted->span, quoted->value(), Css_Text::Yes));
      unquoted->is_interpolant = quoted->is_interpolant;
      value = unquoted;
    }
  }
  if (exact_cast<Null>(value) != nullptr) {
    return;
  }
  if (exact_cast<Parent_Selector>(value) != nullptr) {
    value = evaluate(value);
  }
  if (List* list = exact_cast<List>(value)) {
    SharedImpl<List> texts(
        new List(list->span, list->length(), list->separator(), Arglist::No, Bracketed::No));
    for (const SharedImpl<Expression>& element : list->elements()) {
      std::string element_text;
      interpolate_text(element_text, with_interpolant(element, list->is_interpolant), into_quotes,
                       list->is_interpolant, options);
      if (exact_cast<Null>(element) == nullptr) {
        texts->append(new String_Quoted(element->span, element_text, 0, Keep_Escapes::No,
                                        Skip_Unquoting::No, Strict_Unquote::Yes, Css_Text::Yes));
      }
    }
    texts->is_interpolant = list->is_interpolant;
    if (list->size() > 1) {
      text += newlines_to_blanks(decode_hex_escapes(texts->to_text(options)));
    } else {
      text += texts->to_text(options);
    }
  } else if (value) {
    const std::string written = value->to_text(options);
    // Both rewrites for the inside of quotes change escapes only: a text without a backslash,
    // as most are, goes in as it was written.
    if (!into_quotes || written.find('\\') == std::string::npos) {
      text += written;
    } else if (value->is_interpolant) {
      text += protect_escaped_quotes(written);
    } else {
      text += decode_hex_escapes(written);
    }
  }
  if (in_parentheses) {
    text += ')';
  }
}

} // namespace Quor
