// Test helper: statement builders.
#include "statement_builders.hpp"

#include <utility>

namespace Quor {
namespace Testing {

SharedImpl<Block> block(std::initializer_list<Statement_Node> statements, Root root) {
  SharedImpl<Block> result(new Block(test_span(), statements.size(), root));
  for (const Statement_Node& statement : statements) {
    result->append(statement);
  }
  return result;
}

SharedImpl<Declaration> declaration(std::string_view property, Expression_Node value,
                                    Custom_Property custom) {
  return new Declaration(test_span(), unquoted(property), std::move(value), Important::No, custom);
}

SharedImpl<Comment> comment(std::string_view text, Important important) {
  return new Comment(test_span(), unquoted(text), important);
}

SharedImpl<Ruleset> rule(SharedImpl<Selector_List> selector, SharedImpl<Block> body) {
  return new Ruleset(test_span(), std::move(selector), std::move(body));
}

SharedImpl<Media_Block> media(SharedImpl<Block> body) {
  return new Media_Block(test_span(), list(SEPARATOR_COMMA, {}), std::move(body));
}

SharedImpl<Supports_Block> supports(SharedImpl<Block> body) {
  return new Supports_Block(test_span(), SharedImpl<Supports_Condition>(), std::move(body));
}

SharedImpl<Directive> directive(std::string keyword, SharedImpl<Block> body) {
  return new Directive(test_span(), std::move(keyword), SharedImpl<Selector_List>(),
                       std::move(body), SharedImpl<Expression>());
}

SharedImpl<Content> content() {
  return new Content(test_span());
}

SharedImpl<At_Root_Query> at_root_query(std::string_view mode,
                                        std::initializer_list<std::string_view> names) {
  SharedImpl<List> kinds = list(SEPARATOR_SPACE, {});
  for (std::string_view name : names) {
    kinds->append(unquoted(name));
  }
  return new At_Root_Query(test_span(), unquoted(mode), kinds);
}

} // namespace Testing
} // namespace Quor
