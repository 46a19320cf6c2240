// Tests of the node base: the defaults every expression and statement answers, visitor
// dispatch, the three text forms, and freeing of shared children.
#include "ast/ast.hpp"

#include <iterator>
#include <set>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "ast_builders.hpp"
#include "ast/ast_queries.hpp"
#include "ast/ast_selectors.hpp"
#include "ast/ast_statements.hpp"
#include "ast/operation.hpp"
#include "selector_builder.hpp"
#include "statement_builders.hpp"

namespace Quor {
namespace {

using namespace Testing;

// An expression class with no answers of its own, as the abstract classes are.
class Plain_Expression : public Expression {
public:
  // Carries the tag of its base, so subclass_cast finds it as an Expression but not as a Value,
  // and visitors, which list no such class, pass it to their generic handler.
  Plain_Expression() : Expression(test_span(), Node_Kind::Expression, Value_Kind::NONE) {}
  Plain_Expression* copy() const override { return new Plain_Expression(*this); }
};

// The kind comes from the caller, so one class without overrides can show which answers of the
// base depend on it.
class Plain_Statement : public Statement {
public:
  explicit Plain_Statement(Statement_Kind kind)
      : Statement(test_span(), Node_Kind::Statement, kind) {}
  Plain_Statement* copy() const override { return new Plain_Statement(*this); }
};

TEST(NodeBase, ExpressionDefaults) {
  SharedImpl<Plain_Expression> node(new Plain_Expression());
  EXPECT_TRUE(node->as_bool());
  EXPECT_EQ(node->kind_text(), "");
  EXPECT_FALSE(node->prints_nothing());
  EXPECT_FALSE(node->is_falsy());
  // A class without an equality of its own is unequal even to itself.
  EXPECT_FALSE(*node == *node);
  EXPECT_FALSE(node->equals(*node));
  EXPECT_EQ(node->hash(), 0u);
  EXPECT_FALSE(node->is_delayed || node->is_expanded || node->is_interpolant);
  // Being delayed does not count as carrying an interpolant. Setting is_interpolant does, and it
  // makes both ends answer true too.
  node->mark_delayed(true);
  EXPECT_TRUE(node->is_delayed);
  EXPECT_FALSE(node->carries_interpolant());
  node->is_interpolant = true;
  EXPECT_TRUE(node->carries_interpolant());
  EXPECT_TRUE(node->has_left_interpolant());
  EXPECT_TRUE(node->has_right_interpolant());
  EXPECT_EQ(node->to_text(), "");
}

TEST(NodeBase, StatementDefaults) {
  SharedImpl<Plain_Statement> rule(new Plain_Statement(Statement_Kind::RULESET));
  EXPECT_EQ(rule->tabs, 0u);
  EXPECT_FALSE(rule->group_end);
  EXPECT_FALSE(rule->prints_nothing());
  EXPECT_FALSE(rule->moves_outward());
  EXPECT_FALSE(rule->holds_content_call());
  // Same class as above with another kind: the answer turns on the kind given to the constructor,
  // not on an override.
  EXPECT_TRUE(SharedImpl<Plain_Statement>(new Plain_Statement(Statement_Kind::CONTENT))
                  ->holds_content_call());
}

TEST(NodeBase, TextFormsDifferOnlyInOutputStyle) {
  const Expression_Node red = color(255, 0, 0);
  EXPECT_EQ(red->to_text(), "red");
  EXPECT_EQ(red->to_source(), "red");
  EXPECT_EQ(red->debug_text(), "#ff0000");
  const Expression_Node empty = list(SEPARATOR_COMMA, {});
  EXPECT_EQ(empty->to_text(), "");
  EXPECT_EQ(empty->to_source(), "()");
  // The default precision rounds 1/3 to five decimals. An options object passed to to_text
  // replaces that, here with eight.
  Quor_Print_Options precise(STYLE_DEPTH_INDENTED);
  precise.precision = 8;
  EXPECT_EQ(number(1.0 / 3)->to_text(), "0.33333");
  EXPECT_EQ(number(1.0 / 3)->to_text(precise), "0.33333333");
}

TEST(NodeBase, FindAsksThePredicateAboutTheNode) {
  const Expression_Node node = number(1);
  std::vector<AST_Node*> asked;
  EXPECT_TRUE(node->find([&](AST_Node* candidate) {
    asked.push_back(candidate);
    return true;
  }));
  EXPECT_FALSE(node->find([](AST_Node*) { return false; }));
  // The second find uses a lambda that records nothing, so the list holds just the call from the
  // first. A number has no children to ask about, which leaves the node itself.
  EXPECT_EQ(asked, std::vector<AST_Node*>{node.ptr()});
  EXPECT_EQ(node->source_range().path, test_span().path);
}

// Answers the class a node reached its visitor as: the handler's own class for the classes the
// visitor leaves to `unhandled`, AST_Node for the generic handler.
class Class_Namer : public Operation_CRTP<void, Class_Namer> {
public:
  using Operation_CRTP<void, Class_Namer>::operator();
  // Declaring an operator() here hides the inherited overloads, so the using-declaration above
  // must stay for the other node classes to be reached.
  void operator()(Number* number) override {
    (void)number;
    seen = "own Number handler";
  }
  // U is the static type the base passes on. typeid(U) therefore tells which handler was chosen,
  // where typeid(*node) would name the object's real class whichever handler it came through.
  template <class U> void unhandled(U* node) {
    (void)node;
    seen = typeid(U).name();
  }
  std::string seen;
};

TEST(Visitors, NodesReachTheHandlerOfTheirOwnClass) {
  struct Case {
    Expression_Node node;
    std::string seen;
  };
  // The last case is no class the visitors know, so it arrives as AST_Node. Dispatch does not look
  // into a node, which is why the Supports_Negation can do with a null condition.
  const Case cases[] = {
      {number(1), "own Number handler"},
      {quoted("a"), typeid(String_Quoted).name()},
      {unquoted("a"), typeid(String_Constant).name()},
      {list(SEPARATOR_SPACE, {}), typeid(List).name()},
      {binary(OPERATOR_ADD, number(1), number(2)), typeid(Binary_Expression).name()},
      {new Supports_Negation(test_span(), SharedImpl<Supports_Condition>()),
       typeid(Supports_Negation).name()},
      {new Plain_Expression(), typeid(AST_Node).name()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seen);
    // A fresh visitor for each case, so a name left by the node before cannot pass for an answer.
    Class_Namer namer;
    c.node->accept(&namer);
    EXPECT_EQ(namer.seen, c.seen);
  }
}

// A visitor of a result type: numbers answer themselves, everything else null.
class Number_Finder : public Operation_CRTP<Expression*, Number_Finder> {
public:
  using Operation_CRTP<Expression*, Number_Finder>::operator();
  Expression* operator()(Number* number) override { return number; }
  // Takes the base pointer where Class_Namer has a template: each node class converts to it, so
  // one function serves all the rest.
  Expression* unhandled(AST_Node* node) {
    (void)node;
    return nullptr;
  }
};

TEST(Visitors, ReturnTheHandlersResult) {
  const Expression_Node one = number(1);
  Number_Finder finder;
  EXPECT_EQ(one->accept(&finder), one.ptr());
  EXPECT_EQ(unquoted("a")->accept(&finder), nullptr);
  EXPECT_EQ(SharedImpl<Plain_Expression>(new Plain_Expression())->accept(&finder), nullptr);
}

// One node of every concrete class: the statements, then the expressions, selectors and the other
// nodes.
std::vector<SharedImpl<AST_Node>> one_of_each_node() {
  std::vector<SharedImpl<AST_Node>> nodes;
  for (const Statement_Node& statement : one_of_each_statement()) {
    nodes.emplace_back(statement);
  }
  const SharedImpl<Definition> definition(new Definition(
      test_span(), "f", new Parameters(test_span()), block({}), Definition_Kind::FUNCTION));
  // Some nodes get null operands, since the tests that walk this list only visit, copy and cast
  // them. A test that reads operands would need real ones.
  const SharedImpl<AST_Node> others[] = {
      binary(OPERATOR_ADD, number(1), number(2)),
      call("f", {}),
      variable("$a"),
      number(1),
      color(1, 2, 3),
      unquoted("a"),
      quoted("a"),
      new String_Schema(test_span(), 0, Css_Text::Yes),
      boolean(true),
      null(),
      list(SEPARATOR_SPACE, {}),
      map({}),
      new Function(test_span(), definition, Css_Function::No),
      new Unary_Expression(test_span(), UNARY_MINUS, number(1)),
      argument(number(1)),
      arguments({}),
      new Function_Call_Schema(test_span(), unquoted("f"), arguments({})),
      new Media_Query_Expression(test_span(), unquoted("a"), nullptr, Interpolated::No),
      new Media_Query(test_span(), unquoted("print"), 0, Negated::No, Restricted::No),
      new Supports_Operator(test_span(), nullptr, nullptr, SUPPORTS_AND),
      new Supports_Negation(test_span(), nullptr),
      new Supports_Declaration(test_span(), unquoted("a"), unquoted("b")),
      new Supports_Interpolation(test_span(), unquoted("a")),
      at_root_query("with", {"rule"}),
      simple_selector("a"),
      simple_selector(".a"),
      simple_selector("#a"),
      simple_selector("%a"),
      new Parent_Selector(test_span(), Parent_Written::Yes),
      simple_selector("[a=b]"),
      simple_selector(":hover"),
      simple_selector(":not(.a)"),
      compound_selector("a.b"),
      complex_selector("a > b"),
      selector_list("a, b"),
      new Parameter(test_span(), "$a", nullptr, Rest::No),
      new Parameters(test_span()),
      new Selector_Schema(test_span(), unquoted("a")),
  };
  nodes.insert(nodes.end(), std::begin(others), std::end(others));
  return nodes;
}

// Records the kind of the class a node reached its visitor as.
class Kind_Recorder : public Operation_CRTP<void, Kind_Recorder> {
public:
  using Operation_CRTP<void, Kind_Recorder>::operator();
  template <class U> void unhandled(U* node) {
    (void)node;
    // The test below holds this to be the tag that objects of a concrete U carry. typeid objects
    // last until the program ends, so a pointer to one can be kept.
    kind = Node_Kinds<U>::first;
    type = &typeid(U);
  }
  Node_Kind kind = Node_Kind::AST_Node;
  const std::type_info* type = nullptr;
};

TEST(NodeKinds, EveryConcreteClassTagsItsNodesAndTheirCopiesWithItsOwnKind) {
  std::set<Node_Kind> seen;
  for (const SharedImpl<AST_Node>& node : one_of_each_node()) {
    const AST_Node& object = *node;
    const std::type_info& type = typeid(object);
    SCOPED_TRACE(type.name());
    Kind_Recorder recorder;
    node->accept(&recorder);
    // If the visitor saw another class, the recorded kind would belong to that class and the
    // checks below would mean nothing, so the test stops.
    ASSERT_EQ(*recorder.type, type);
    EXPECT_EQ(node->node_kind, recorder.kind);
    // copy returns a raw new object, so the handle takes it in order to free it. The tag has to
    // come along with the other members.
    const SharedImpl<AST_Node> copy(node->copy());
    EXPECT_EQ(copy->node_kind, recorder.kind);
    seen.insert(node->node_kind);
  }
  // A class added to the visitors without a node above fails here.
  std::set<Node_Kind> concrete;
// Abstract classes are left out because no object can have one as its own class.
#define QUOR_CONCRETE_KIND(Class)                                                                  \
  if (!std::is_abstract_v<Class>) {                                                                \
    concrete.insert(Node_Kind::Class);                                                             \
  }
  QUOR_VISITED_CLASSES(QUOR_CONCRETE_KIND)
#undef QUOR_CONCRETE_KIND
  EXPECT_EQ(seen, concrete);
}

TEST(NodeKinds, CastsAnswerAsTheTypeInformationDoes) {
  for (const SharedImpl<AST_Node>& node : one_of_each_node()) {
    const AST_Node* read_only = node.ptr();
    const std::type_info& type = typeid(*read_only);
    SCOPED_TRACE(type.name());
// Each node is tried against each class, so a cast that succeeds too often is caught like one that
// fails. The language's own typeid and dynamic_cast give the expected answers. Only the first
// macro argument is needed here.
#define QUOR_CHECK_CASTS(Class, Last)                                                              \
  EXPECT_EQ(exact_cast<Class>(node) != nullptr, type == typeid(Class)) << #Class;                  \
  EXPECT_EQ(exact_cast<const Class>(read_only), exact_cast<Class>(node)) << #Class;                \
  EXPECT_EQ(subclass_cast<Class>(node), dynamic_cast<Class*>(node.ptr())) << #Class;               \
  EXPECT_EQ(subclass_cast<const Class>(read_only), dynamic_cast<const Class*>(read_only)) << #Class;
    QUOR_NODE_CLASSES(QUOR_CHECK_CASTS)
#undef QUOR_CHECK_CASTS
  }
  // A class outside the list still casts by the tag of its base, and an empty handle casts to
  // null.
  const SharedImpl<Plain_Expression> plain(new Plain_Expression());
  EXPECT_EQ(subclass_cast<Expression>(plain), plain.ptr());
  EXPECT_EQ(subclass_cast<Value>(plain), nullptr);
  EXPECT_EQ(subclass_cast<Selector>(SharedImpl<Expression>()), nullptr);
}

TEST(NodeKinds, AssigningANodeKeepsItsKind) {
  SharedImpl<String_Constant> target = unquoted("a");
  const SharedImpl<String_Quoted> source = quoted("b");
  *target = *source;
  // The assignment takes over the text but not the tag. A copied tag would make exact_cast treat
  // this object as a String_Quoted, which it is not.
  EXPECT_EQ(target->value(), "b");
  EXPECT_EQ(exact_cast<String_Constant>(target), target.ptr());
  EXPECT_EQ(exact_cast<String_Quoted>(target), nullptr);
}

TEST(Freeing, SharedChildrenSurviveTheirParent) {
  const Expression_Node shared = number(1);
  {
    const Expression_Node parent =
        list(SEPARATOR_SPACE, {shared, binary(OPERATOR_ADD, shared, shared)});
    // One reference is held by the variable, one by the list and two by the operands of the
    // addition. Leaving the block frees the list and with it the addition, which gives back three:
    // 4 - 3 = 1.
    EXPECT_EQ(shared->refcount, 4);
  }
  EXPECT_EQ(shared->refcount, 1);
  EXPECT_EQ(shared->to_text(), "1");
}

} // namespace
} // namespace Quor
