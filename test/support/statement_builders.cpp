// Test helper: statement builders.
#include "statement_builders.hpp"

#include <utility>

namespace Quor {
namespace Testing {

// Builds statement nodes directly, without a parser, all placed at the test span. The builders
// take finished child nodes, so a tree is written from the inside out as nested calls. Parts that
// a builder has no parameter for are passed on empty or with a fixed value.
SharedImpl<Block> block(std::initializer_list<Statement_Node> statements, Root root) {
  SharedImpl<Block> result(new Block(test_span(), statements.size(), root));
  for (const Statement_Node& statement : statements) {
    result->append(statement);
  }
  return result;
}

// The declaration is never important; the property name becomes an unquoted string node.
SharedImpl<Declaration> declaration(std::string_view property, Expression_Node value,
                                    Custom_Property custom) {
  return new Declaration(test_span(), unquoted(property), std::move(value), Important::No, custom);
}

SharedImpl<Comment> comment(std::string_view text, Important important) {
  return new Comment(test_span(), unquoted(text), important);
}

// The selector may be null, as one_of_each_statement() passes it.
SharedImpl<Ruleset> rule(SharedImpl<Selector_List> selector, SharedImpl<Block> body) {
  return new Ruleset(test_span(), std::move(selector), std::move(body));
}

// The query list is present but has no members.
SharedImpl<Media_Block> media(SharedImpl<Block> body) {
  return new Media_Block(test_span(), list(SEPARATOR_COMMA, {}), std::move(body));
}

// The condition is a null pointer, so this suits code that does not look at it.
SharedImpl<Supports_Block> supports(SharedImpl<Block> body) {
  return new Supports_Block(test_span(), SharedImpl<Supports_Condition>(), std::move(body));
}

// The keyword includes its at sign, as in "@page"; selector and value are null.
SharedImpl<Directive> directive(std::string keyword, SharedImpl<Block> body) {
  return new Directive(test_span(), std::move(keyword), SharedImpl<Selector_List>(),
                       std::move(body), SharedImpl<Expression>());
}

SharedImpl<Content> content() {
  return new Content(test_span());
}

// The names become unquoted strings in a space-separated list, in the order given: the mode
// "without" with {"media", "rule"} gives a list of two.
SharedImpl<At_Root_Query> at_root_query(std::string_view mode,
                                        std::initializer_list<std::string_view> names) {
  SharedImpl<List> kinds = list(SEPARATOR_SPACE, {});
  for (std::string_view name : names) {
    kinds->append(unquoted(name));
  }
  return new At_Root_Query(test_span(), unquoted(mode), kinds);
}

// Each entry is about the smallest node of its class, with empty blocks and null optional parts,
// such as the missing alternative of the If. Code run over the result must therefore cope with
// null selectors, conditions and blocks. A test that loops over it covers a new statement class
// only once that class has an entry here.
std::vector<Statement_Node> one_of_each_statement() {
  return {
      block({}),
      rule({}, block({})),
      media(block({})),
      supports(block({})),
      new At_Root_Block(test_span(), block({}), nullptr),
      directive("@page"),
      new Keyframe_Rule(test_span(), block({})),
      declaration("a", number(1)),
      new Bubble(test_span(), content()),
      new Trace(test_span(), "m", block({})),
      new Import(test_span()),
      new Import_Stub(test_span(), {Import_Request("a", "b"), ""}),
      new Assignment(test_span(), "$a", number(1), Default::No, Global::No),
      comment("/**/"),
      new Warning(test_span(), unquoted("a")),
      new Error(test_span(), unquoted("a")),
      new Debug(test_span(), unquoted("a")),
      new Return(test_span(), number(1)),
      new Extension(test_span(), selector_list("a")),
      content(),
      new Definition(test_span(), "m", new Parameters(test_span()), block({}),
                     Definition_Kind::MIXIN),
      new Mixin_Call(test_span(), "m", new Arguments(test_span()), SharedImpl<Block>()),
      new If(test_span(), boolean(true), block({}), SharedImpl<Block>()),
      new For(test_span(), "$i", number(1), number(2), block({}), Inclusive::No),
      new Each(test_span(), {"$a"}, list(SEPARATOR_SPACE, {}), block({})),
      new While(test_span(), boolean(false), block({})),
  };
}

} // namespace Testing
} // namespace Quor
