// Tests of the visitor interface over statements: every statement class reaches the handler of
// its own class for each result type, unhandled classes reach the visitor's own fallback, and
// abstract classes reach the generic handler.
#include "ast/operation.hpp"

#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "ast_builders.hpp"
#include "ast/ast_statements.hpp"
#include "statement_builders.hpp"

namespace Quor {
namespace {

using namespace Testing;

// A statement class with a block and no handler of its own, as the abstract Has_Block is.
class Plain_Has_Block : public Has_Block {
public:
  Plain_Has_Block() : Has_Block(test_span(), Statement_Kind::NONE, SharedImpl<Block>()) {}
  Plain_Has_Block* copy() const override { return new Plain_Has_Block(*this); }
};

// Records the class each node reached the visitor as, for one result type T; answers T's
// empty value.
template <class T> class Class_Recorder : public Operation_CRTP<T, Class_Recorder<T>> {
public:
  using Operation_CRTP<T, Class_Recorder<T>>::operator();
  template <class U> T unhandled(U* node) {
    (void)node;
    seen = typeid(U).name();
    return T();
  }
  std::string seen;
};

template <> class Class_Recorder<void> : public Operation_CRTP<void, Class_Recorder<void>> {
public:
  using Operation_CRTP<void, Class_Recorder<void>>::operator();
  template <class U> void unhandled(U* node) {
    (void)node;
    seen = typeid(U).name();
  }
  std::string seen;
};

template <class T> std::string class_seen_by(AST_Node& node) {
  Class_Recorder<T> recorder;
  node.accept(&recorder);
  return recorder.seen;
}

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

TEST(Visitors, EveryStatementReachesItsOwnHandlerForEveryResultType) {
  for (const Statement_Node& statement : one_of_each_statement()) {
    const std::string own = typeid(*statement).name();
    SCOPED_TRACE(own);
    EXPECT_EQ(class_seen_by<void>(*statement), own);
    EXPECT_EQ(class_seen_by<Statement*>(*statement), own);
    EXPECT_EQ(class_seen_by<Expression*>(*statement), own);
    EXPECT_EQ(class_seen_by<Value*>(*statement), own);
    EXPECT_EQ(class_seen_by<Quor_Value*>(*statement), own);
  }
}

TEST(Visitors, AbstractStatementClassesReachTheGenericHandler) {
  const SharedImpl<Plain_Has_Block> node(new Plain_Has_Block());
  const std::string generic = typeid(AST_Node).name();
  EXPECT_EQ(class_seen_by<void>(*node), generic);
  EXPECT_EQ(class_seen_by<Statement*>(*node), generic);
  EXPECT_EQ(class_seen_by<Quor_Value*>(*node), generic);
}

// Handles rule sets and blocks itself, walking into blocks; everything else reaches its
// fallback, which answers null and counts the call.
class Rule_Finder : public Operation_CRTP<Statement*, Rule_Finder> {
public:
  using Operation_CRTP<Statement*, Rule_Finder>::operator();
  Statement* operator()(Ruleset* rule) override {
    rules.push_back(rule);
    return rule;
  }
  Statement* operator()(Block* block) override {
    for (const SharedImpl<Statement>& statement : block->elements()) {
      statement->accept(this);
    }
    return block;
  }
  Statement* unhandled(AST_Node* node) {
    (void)node;
    ++fallbacks;
    return nullptr;
  }
  std::vector<Statement*> rules;
  int fallbacks = 0;
};

TEST(Visitors, HandlersAnswerAndUnhandledClassesReachTheFallback) {
  const SharedImpl<Ruleset> first = rule({}, block({}));
  const SharedImpl<Ruleset> second = rule({}, block({}));
  const SharedImpl<Block> root =
      block({first, comment("/**/"), media(block({second})), second}, Root::Yes);
  Rule_Finder finder;
  EXPECT_EQ(root->accept(&finder), root.ptr());
  // The media block is unhandled, so the rule inside it is not reached through it.
  EXPECT_EQ(finder.rules, (std::vector<Statement*>{first.ptr(), second.ptr()}));
  EXPECT_EQ(finder.fallbacks, 2);
  EXPECT_EQ(content()->accept(&finder), nullptr);
}

} // namespace
} // namespace Quor
