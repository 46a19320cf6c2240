// Tests of the kind-based statement test: it must answer as the type test does for every pair of
// statement classes, since a kind given to a wrong class would pass one statement for another.
#include "ast/statement_cast.hpp"

#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "ast_builders.hpp"
#include "statement_builders.hpp"

namespace Quor {
namespace {

using namespace Testing;

// One statement of every class.
std::vector<Statement_Node> one_of_each_class() {
  // Nothing here runs or walks the statements, so children may be empty handles or null. A class
  // added to this list also has to join the class list in the test below; otherwise no cast to it
  // is ever tried.
  return {
      block({}),
      rule({}, block({})),
      media(block({})),
      directive("@font-face"),
      supports(block({})),
      new At_Root_Block(test_span(), SharedImpl<Block>(), nullptr),
      new Bubble(test_span(), content()),
      content(),
      new Keyframe_Rule(test_span(), SharedImpl<Block>()),
      declaration("a", unquoted("b")),
      new Assignment(test_span(), "$a", number(1), Default::No, Global::No),
      new Import_Stub(test_span(), {Import_Request("a", "b"), ""}),
      new Import(test_span()),
      comment("/* a */"),
      new Warning(test_span(), unquoted("a")),
      new Return(test_span(), number(1)),
      new Extension(test_span(), selector_list("a")),
      new Error(test_span(), unquoted("a")),
      new Debug(test_span(), unquoted("a")),
      new While(test_span(), boolean(false), block({})),
      new Each(test_span(), {"$a"}, list(SEPARATOR_SPACE, {}), block({})),
      new For(test_span(), "$i", number(1), number(2), block({}), Inclusive::Yes),
      new If(test_span(), boolean(true), block({}), SharedImpl<Block>()),
      new Definition(test_span(), "m", new Parameters(test_span()), block({}),
                     Definition_Kind::MIXIN),
      new Mixin_Call(test_span(), "m", new Arguments(test_span()), SharedImpl<Block>()),
      new Trace(test_span(), "m", block({})),
  };
}

// Against the type information itself: exact_cast reads a kind of its own.
template <class T> void expect_type_test_answer(const Statement_Node& statement) {
  const Statement* node = statement.ptr();
  // Comparing typeids asks for the exact class, so an object of a derived class does not pass for
  // its base as it would with dynamic_cast. The static_cast is valid only because the typeid test
  // comes first.
  const T* expected = typeid(*node) == typeid(T) ? static_cast<const T*>(node) : nullptr;
  EXPECT_EQ(statement_cast<const T>(node), expected);
  // The handle form has to give the same node as the raw pointer form above.
  EXPECT_EQ(statement_cast<T>(statement), expected);
}

// The fold over the comma operator makes one call per class, from left to right. A failed EXPECT
// does not stop it, so one run shows every wrong pair.
template <class... Classes> void expect_type_test_answers(const Statement_Node& statement) {
  (expect_type_test_answer<Classes>(statement), ...);
}

TEST(StatementCast, AnswersAsTheTypeTestForEveryPairOfClasses) {
  // With 26 statements and 26 classes this makes 676 pairs. For each statement one class must give
  // the node back and the other 25 must give null.
  for (const Statement_Node& statement : one_of_each_class()) {
    SCOPED_TRACE(typeid(*statement).name());
    expect_type_test_answers<Block, Ruleset, Media_Block, Directive, Supports_Block, At_Root_Block,
                             Bubble, Content, Keyframe_Rule, Declaration, Assignment, Import_Stub,
                             Import, Comment, Warning, Return, Extension, Error, Debug, While, Each,
                             For, If, Definition, Mixin_Call, Trace>(statement);
  }
}

TEST(StatementCast, NullGivesNull) {
  // A bare nullptr has no statement type, so the casts say which pointer form is meant, first
  // mutable and then const.
  EXPECT_EQ(statement_cast<Ruleset>(static_cast<Statement*>(nullptr)), nullptr);
  EXPECT_EQ(statement_cast<const Block>(static_cast<const Statement*>(nullptr)), nullptr);
}

} // namespace
} // namespace Quor
