// Listize and To_Value.
#include "eval/to_value.hpp"

#include <stdexcept>
#include <string>

namespace Quor {
namespace {

// A string of a selector's text, as the language shows selectors in values.
SharedImpl<String_Quoted> selector_string(const Source_Range& span, const std::string& text) {
  return new String_Quoted(span, text, 0, Keep_Escapes::No, Skip_Unquoting::No, Strict_Unquote::Yes,
                           Css_Text::Yes);
}

std::string combinator_text(const Complex_Selector& step) {
  switch (step.combinator()) {
  case CHILD:
    return ">";
  case GENERAL_SIBLING:
    return "~";
  case ADJACENT_SIBLING:
    return "+";
  case NAMED_REFERENCE:
    return "/" + (step.reference() ? step.reference()->to_text() : std::string()) + "/";
  // A descendant combinator has no text: the space-separated list that Listize builds already
  // expresses it.
  case DESCENDANT:
    break;
  }
  return std::string();
}

} // namespace

// Builds a comma list of space lists: ".a .b, .c > .d" becomes ((".a" ".b"), (".c" ">" ".d")).
Expression* Listize::operator()(Selector_List* list) {
  SharedImpl<List> result(
      new List(list->span, list->length(), SEPARATOR_COMMA, Arglist::No, Bracketed::No));
  result->from_selector = true;
  for (const SharedImpl<Complex_Selector>& member : list->elements()) {
    result->append(SharedImpl<Expression>(member->accept(this)));
  }
  if (result->empty()) {
    return new Null(list->span);
  }
  return result.detach();
}

Expression* Listize::operator()(Complex_Selector* selector) {
  SharedImpl<List> result(new List(selector->span, 0, SEPARATOR_SPACE, Arglist::No, Bracketed::No));
  result->from_selector = true;
  // Along the chain in a loop: one step's head, its combinator, then the next step.
  for (Complex_Selector* step = selector; step != nullptr; step = step->tail().ptr()) {
    const SharedImpl<Compound_Selector>& head = step->head();
    // A lone "&" adds no element, but its combinator is still read below, so "& > .a" gives (">"
    // ".a").
    if (head && !head->is_lone_parent()) {
      result->append(SharedImpl<Expression>(head->accept(this)));
    }
    const std::string combinator = combinator_text(*step);
    if (!combinator.empty()) {
      result->append(selector_string(step->span, combinator));
    }
  }
  // A chain of nothing but missing or lone "&" heads and descendant combinators answers a null
  // pointer, whereas an empty selector list answers a Null node.
  if (result->empty()) {
    return nullptr;
  }
  return result.detach();
}

Expression* Listize::operator()(Compound_Selector* compound) {
  std::string text;
  for (const SharedImpl<Simple_Selector>& member : compound->elements()) {
    // The parts are joined without a separator, so ".a" and ":hover" make the single string
    // ".a:hover".
    text += member->to_text();
  }
  return selector_string(compound->span, text).detach();
}

Value* To_Value::operator()(List* list) {
  // The converted elements go into a new list with the same separator, brackets and arglist flag,
  // so the list passed in keeps its own elements.
  SharedImpl<List> result(new List(list->span, list->length(), list->separator(),
                                   list->is_arglist ? Arglist::Yes : Arglist::No,
                                   list->is_bracketed() ? Bracketed::Yes : Bracketed::No));
  for (const SharedImpl<Expression>& element : list->elements()) {
    result->append(SharedImpl<Expression>(element->accept(this)));
  }
  return result.detach();
}

Value* To_Value::operator()(Argument* argument) {
  // A named argument has no plain value and answers null; an unnamed one is replaced by its
  // converted value.
  if (!argument->name().empty()) {
    return nullptr;
  }
  return argument->value()->accept(this);
}

Value* To_Value::operator()(Selector_List* list) {
  // Unlike Listize, this gives one string for the whole selector list, printed with the caller's
  // options.
  return selector_string(list->span, list->to_text(options)).detach();
}

Value* To_Value::operator()(Binary_Expression* expression) {
  // The operation is not computed here; its printed text becomes the value.
  return selector_string(expression->span, expression->to_text(options)).detach();
}

Value* To_Value::unhandled(AST_Node*) {
  // Throwing keeps an unsupported node apart from the null answer that a named argument gets.
  throw std::runtime_error("invalid node for to_value");
}

SharedImpl<Value> to_value(Expression& node, const Quor_Print_Options& options) {
  To_Value converter(options);
  // The handle takes over the raw pointer from the visitor; it is empty when `node` is a named
  // argument.
  return SharedImpl<Value>(node.accept(&converter));
}

} // namespace Quor
