// Test helper: short builders for value and expression nodes, so that table rows read like the
// values they stand for. Every node is made at `test_span()` and returned in a handle.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ast/ast_expressions.hpp"
#include "ast/ast_values.hpp"

namespace Quor {
namespace Testing {

// Line 0, column 0 of "test.prux".
Source_Range test_span();

using Expression_Node = SharedImpl<Expression>;

// A number's unit list as standard texts, to compare with a table's.
inline std::vector<std::string> texts_of(const Node_Text_List& units) {
  return std::vector<std::string>(units.begin(), units.end());
}

// A computed number: its zero flag is set, as the evaluator sets it.
SharedImpl<Number> number(double value, std::string_view unit = "");
SharedImpl<Color> color(double r, double g, double b, double a = 1.0, std::string written = "");
SharedImpl<String_Constant> unquoted(std::string_view text);
// A quoted string as the parser makes it from `"text"`.
SharedImpl<String_Quoted> quoted(std::string_view text);
SharedImpl<Boolean> boolean(bool value);
SharedImpl<Null> null();
SharedImpl<List> list(Quor_List_Separator separator,
                      std::initializer_list<Expression_Node> elements,
                      Bracketed bracketed = Bracketed::No);
SharedImpl<Map> map(std::initializer_list<std::pair<Expression_Node, Expression_Node>> pairs);
SharedImpl<Variable> variable(std::string name);
SharedImpl<Binary_Expression> binary(Binary_Operator op, Expression_Node left,
                                     Expression_Node right);
SharedImpl<Argument> argument(Expression_Node value, std::string name = "", Rest rest = Rest::No,
                              Keyword keyword = Keyword::No);
SharedImpl<Arguments> arguments(std::initializer_list<SharedImpl<Argument>> members);
SharedImpl<Function_Call> call(std::string name,
                               std::initializer_list<SharedImpl<Argument>> members);

} // namespace Testing
} // namespace Quor
