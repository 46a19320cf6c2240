// Test helper: node builders.
#include "ast_builders.hpp"

namespace Quor {
namespace Testing {

// Builds small value and expression nodes directly through their constructors, without running the
// parser. Each builder allocates its node at the one fixed span and returns it in a SharedImpl
// handle. Leaf builders pass plain C++ values on, while the container builders make the node first
// and then add the children in the order given. Because the children are nodes too, calls nest to
// form whole expressions.
Source_Range test_span() {
  return Source_Range("test.prux", "", 0);
}

SharedImpl<Number> number(double value, std::string_view unit) {
  return new Number(test_span(), value, unit, Drop_Zero::Yes);
}

SharedImpl<Color> color(double r, double g, double b, double a, std::string written) {
  return new Color(test_span(), r, g, b, a, std::move(written));
}

SharedImpl<String_Constant> unquoted(std::string_view text) {
  return new String_Constant(test_span(), text, Css_Text::Yes);
}

SharedImpl<String_Quoted> quoted(std::string_view text) {
  // The text is wrapped in double quotes without any escaping, so quoted("a") passes on a literal
  // of three characters. A quote or backslash inside the text becomes part of that literal as it
  // stands.
  const std::string literal = "\"" + std::string(text) + "\"";
  return new String_Quoted(test_span(), literal, 0, Keep_Escapes::No, Skip_Unquoting::No,
                           Strict_Unquote::Yes, Css_Text::Yes);
}

SharedImpl<Boolean> boolean(bool value) {
  return new Boolean(test_span(), value);
}

SharedImpl<Null> null() {
  return new Null(test_span());
}

SharedImpl<List> list(Quor_List_Separator separator,
                      std::initializer_list<Expression_Node> elements, Bracketed bracketed) {
  // The handle takes the new list before the first append, so the list has an owner while it is
  // being filled.
  SharedImpl<List> result(
      new List(test_span(), elements.size(), separator, Arglist::No, bracketed));
  for (const Expression_Node& element : elements) {
    result->append(element);
  }
  return result;
}

SharedImpl<Map> map(std::initializer_list<std::pair<Expression_Node, Expression_Node>> pairs) {
  SharedImpl<Map> result(new Map(test_span(), pairs.size()));
  for (const auto& pair : pairs) {
    result->insert(pair.first, pair.second);
  }
  return result;
}

SharedImpl<Variable> variable(std::string name) {
  return new Variable(test_span(), std::move(name));
}

SharedImpl<Binary_Expression> binary(Binary_Operator op, Expression_Node left,
                                     Expression_Node right) {
  return new Binary_Expression(test_span(), Operator_Spec{op}, std::move(left), std::move(right));
}

SharedImpl<Argument> argument(Expression_Node value, std::string name, Rest rest, Keyword keyword) {
  return new Argument(test_span(), std::move(value), std::move(name), rest, keyword);
}

SharedImpl<Arguments> arguments(std::initializer_list<SharedImpl<Argument>> members) {
  SharedImpl<Arguments> result(new Arguments(test_span()));
  for (const SharedImpl<Argument>& member : members) {
    result->append(member);
  }
  return result;
}

SharedImpl<Function_Call> call(std::string name,
                               std::initializer_list<SharedImpl<Argument>> members) {
  // An empty member list still gives the call an Arguments node rather than a null one, so the
  // dump of such a call ends in "()".
  return new Function_Call(test_span(), std::move(name), arguments(members));
}

} // namespace Testing
} // namespace Quor
