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
  Plain_Has_Block()
      : Has_Block(test_span(), Node_Kind::Has_Block, Statement_Kind::NONE, SharedImpl<Block>()) {}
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
