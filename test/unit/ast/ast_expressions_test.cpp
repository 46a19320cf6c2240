// Tests of the expression, argument and parameter nodes and of the query nodes: operator
// symbols, equality, hashes, value kinds, the delayed and interpolant flags, the order checks of
// argument and parameter lists, and the parenthesis rule of supports conditions.
#include "ast/ast_expressions.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ast_builders.hpp"
#include "ast/ast_queries.hpp"
#include "ast/exceptions.hpp"
#include "base/hashing.hpp"

namespace Quor {
namespace {

using namespace Testing;

// Builds small expression trees and checks what the nodes report about themselves: text, equality,
// hash, flags and value kind. Trees come from the shared builders and from unary, while nodes with
// special flags or spans are constructed directly. Table tests run each row under SCOPED_TRACE, so
// a failure names its case. The order tests for arguments and parameters feed a list one node at a
// time, because the append itself sets the flags and raises the error.
SharedImpl<Unary_Expression> unary(Unary_Operator op, Expression_Node operand) {
  return new Unary_Expression(test_span(), op, std::move(operand));
}

TEST(Expressions, SymbolOfEachOperator) {
  // The position in this vector is the operator's code, from 0 to 13, so its order must follow the
  // enum. The loop includes OPERATOR_COUNT itself, which has a symbol of its own, the last entry.
  // A new operator needs an entry here and also moves the first invalid code, 14, used below.
  const std::vector<std::string> symbols = {"&&", "||", "==", "!=", ">", ">=", "<",
                                            "<=", "+",  "-",  "*",  "/", "%",  "[OPS]"};
  for (int code = 0; code <= OPERATOR_COUNT; ++code) {
    EXPECT_EQ(operator_symbol(static_cast<Binary_Operator>(code)), symbols[code]) << code;
  }
  EXPECT_EQ(operator_symbol(static_cast<Binary_Operator>(-1)), "invalid");
  EXPECT_EQ(operator_symbol(static_cast<Binary_Operator>(14)), "invalid");
}

// Equality takes in operand order, names, values and the number of arguments, but neither
// operators nor argument flags. Code that needs to tell a + b from a - b must therefore compare
// the operators itself.
TEST(Expressions, Equality) {
  struct Case {
    const char* name;
    Expression_Node a;
    Expression_Node b;
    bool equal;
  };
  const Expression_Node a = variable("$a");
  const Expression_Node b = variable("$b");
  const Case cases[] = {
      {"operators are not compared: a + b == a - b", binary(OPERATOR_ADD, a, b),
       binary(OPERATOR_SUBTRACT, a, b), true},
      {"a + b != b + a", binary(OPERATOR_ADD, a, b), binary(OPERATOR_ADD, b, a), false},
      {"nested operations", binary(OPERATOR_ADD, binary(OPERATOR_MULTIPLY, a, number(2)), b),
       binary(OPERATOR_ADD, binary(OPERATOR_MULTIPLY, a, number(2)), b), true},
      {"an operation is no variable", binary(OPERATOR_ADD, a, b), a, false},
      {"-$x == +$x", unary(UNARY_MINUS, variable("$x")), unary(UNARY_PLUS, variable("$x")), true},
      {"-$x != -$y", unary(UNARY_MINUS, variable("$x")), unary(UNARY_MINUS, variable("$y")), false},
      {"$x == $x", variable("$x"), variable("$x"), true},
      {"$x != $y", variable("$x"), variable("$y"), false},
      {"f(1, 2) == f(1, 2)", call("f", {argument(number(1)), argument(number(2))}),
       call("f", {argument(number(1)), argument(number(2))}), true},
      {"f(1) != f(1, 2)", call("f", {argument(number(1))}),
       call("f", {argument(number(1)), argument(number(2))}), false},
      {"f(1) != g(1)", call("f", {argument(number(1))}), call("g", {argument(number(1))}), false},
      {"f($a: 1) != f($b: 1)", call("f", {argument(number(1), "$a")}),
       call("f", {argument(number(1), "$b")}), false},
      {"arguments: name and value", argument(number(1), "$a"), argument(number(1), "$a"), true},
      {"arguments: the flags are not compared", argument(variable("$l"), "", Rest::Yes),
       argument(variable("$l")), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The operator and the equals method are separate entry points and have to agree on each row.
    EXPECT_EQ(*c.a == *c.b, c.equal);
    EXPECT_EQ(c.a->equals(*c.b), c.equal);
  }
}

TEST(Expressions, ClassesWithoutEqualityEqualNothingNotEvenThemselves) {
  const Expression_Node nodes[] = {
      arguments({}),
      new Function_Call_Schema(test_span(), unquoted("f"), arguments({})),
      new Media_Query_Expression(test_span(), unquoted("a"), Expression_Node(), Interpolated::No),
      new Media_Query(test_span(), SharedImpl<String>(), 0, Negated::No, Restricted::No),
      new Supports_Interpolation(test_span(), unquoted("a")),
      new At_Root_Query(test_span(), unquoted("with"), unquoted("rule")),
  };
  // Comparing a node with itself is the strictest probe: not even the same address makes these
  // classes equal. Their hash is a constant 0, so it cannot tell two such nodes apart.
  for (const Expression_Node& node : nodes) {
    EXPECT_FALSE(*node == *node);
    EXPECT_FALSE(node->equals(*node));
    EXPECT_EQ(node->hash(), 0u);
  }
}

TEST(Expressions, Hashes) {
  const Expression_Node a = variable("$a");
  const Expression_Node b = variable("$b");
  struct Case {
    const char* name;
    Expression_Node node;
    uint32_t hash;
  };
  // The expected values are put together from the base hash functions, so the table fixes the
  // order in which parts are folded as well as which parts take part. Changing either in a node
  // class breaks a row here.
  const Case cases[] = {
      {"binary: operator, left, right", binary(OPERATOR_ADD, a, b),
       hash_combine(hash_combine(hash_uint32(OPERATOR_ADD), a->hash()), b->hash())},
      {"unary: operator, operand", unary(UNARY_NOT, a),
       hash_combine(hash_uint32(UNARY_NOT), a->hash())},
      {"call: name, then each argument", call("f", {argument(number(1)), argument(b, "$n")}),
       hash_combine(hash_combine(hash_bytes("f"), argument(number(1))->hash()),
                    argument(b, "$n")->hash())},
      {"variable: its name", variable("$x"), hash_bytes("$x")},
      {"argument: name, then value", argument(number(1), "$a"),
       hash_combine(hash_bytes("$a"), number(1)->hash())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.node->hash(), c.hash);
  }
  // The spacing flags are not hashed; the operator is, unlike in equality.
  const Expression_Node spaced(
      new Binary_Expression(test_span(), Operator_Spec{OPERATOR_ADD, true, true}, a, b));
  EXPECT_EQ(spaced->hash(), binary(OPERATOR_ADD, a, b)->hash());
  EXPECT_NE(binary(OPERATOR_ADD, a, b)->hash(), binary(OPERATOR_SUBTRACT, a, b)->hash());
}

// The hash is asked for once before the operand changes. Had the node kept that first result, the
// last check would compare the hash of -$a with that of -$b and fail.
TEST(Expressions, ReplacingAnOperandClearsTheHash) {
  SharedImpl<Unary_Expression> negated = unary(UNARY_MINUS, variable("$a"));
  (void)negated->hash();
  // set_operand returns the operand that the node now holds, not the one it replaced.
  const Expression_Node operand = negated->set_operand(variable("$b"));
  EXPECT_EQ(operand, negated->operand());
  EXPECT_EQ(negated->hash(), unary(UNARY_MINUS, variable("$b"))->hash());
}

TEST(Expressions, ValueKindsAndCallDefaults) {
  // The kind belongs to the node and not to the value it would compute: a sum of two numbers is
  // still NONE, and a plain argument does not take over the kind of its number.
  EXPECT_EQ(binary(OPERATOR_ADD, number(1), number(2))->value_kind, Value_Kind::NONE);
  EXPECT_EQ(unary(UNARY_MINUS, number(1))->value_kind, Value_Kind::NONE);
  EXPECT_EQ(variable("$a")->value_kind, Value_Kind::VARIABLE);
  EXPECT_EQ(argument(number(1))->value_kind, Value_Kind::NONE);
  EXPECT_EQ(arguments({})->value_kind, Value_Kind::NONE);
  EXPECT_EQ(Function_Call_Schema(test_span(), unquoted("f"), arguments({})).value_kind,
            Value_Kind::STRING);
  const SharedImpl<Function_Call> f = call("f", {});
  EXPECT_EQ(f->value_kind, Value_Kind::FUNCTION_CALL);
  EXPECT_FALSE(f->function);
  EXPECT_FALSE(f->via_call);
  EXPECT_EQ(f->cookie, nullptr);
}

// The test keeps its own handles to the leaves, so a flag set through the parent can be read
// directly on the nodes below it.
TEST(Expressions, MarkingDelayedReachesOperandsAndArgumentValues) {
  const Expression_Node a = variable("$a");
  const Expression_Node b = variable("$b");
  const Expression_Node sum = binary(OPERATOR_ADD, a, b);
  sum->mark_delayed(true);
  EXPECT_TRUE(sum->is_delayed);
  EXPECT_TRUE(a->is_delayed);
  EXPECT_TRUE(b->is_delayed);

  const Expression_Node x = number(1);
  const Expression_Node y = number(2);
  SharedImpl<Arguments> list = arguments({argument(x), argument(y, "$y")});
  list->mark_delayed(true);
  EXPECT_TRUE(list->is_delayed);
  // at(0) is the argument node and x the value inside it, so the mark has to pass through two
  // levels below the list.
  EXPECT_TRUE(list->at(0)->is_delayed);
  EXPECT_TRUE(x->is_delayed);
  EXPECT_TRUE(y->is_delayed);
  // Clearing travels down the same way as setting, so a later call with false undoes the mark on
  // the values too.
  list->mark_delayed(false);
  EXPECT_FALSE(y->is_delayed);

  // An argument may hold a null value. Marking it must set the argument's own flag without
  // following the null.
  const SharedImpl<Argument> empty = argument(Expression_Node());
  empty->mark_delayed(true);
  EXPECT_TRUE(empty->is_delayed);
}

// Only the outer ends of an operation count. The left question is handed to the left operand and
// the right question to the right operand, so an interpolation in the middle goes unnoticed.
TEST(Expressions, OperationsAskTheirOuterOperandsForInterpolation) {
  SharedImpl<Variable> inside = variable("$i");
  inside->is_interpolant = true;
  // This is ($i + 1) + 2. The left question goes down through the inner sum and reaches $i; the
  // right end is the plain number 2.
  const SharedImpl<Binary_Expression> left_end =
      binary(OPERATOR_ADD, binary(OPERATOR_ADD, inside, number(1)), number(2));
  EXPECT_TRUE(left_end->has_left_interpolant());
  EXPECT_FALSE(left_end->has_right_interpolant());
  EXPECT_TRUE(left_end->carries_interpolant());

  // This is 1 + ($i + 2). The interpolation is the left end of the inner sum, but the outer sum
  // ends in 1 on the left and 2 on the right, so neither question meets it.
  const SharedImpl<Binary_Expression> middle =
      binary(OPERATOR_ADD, number(1), binary(OPERATOR_ADD, inside, number(2)));
  EXPECT_FALSE(middle->has_left_interpolant());
  EXPECT_FALSE(middle->has_right_interpolant());
  EXPECT_FALSE(middle->carries_interpolant());

  // A flag on the operation itself answers both questions with true, whatever its operands say.
  middle->is_interpolant = true;
  EXPECT_TRUE(middle->has_left_interpolant());
  EXPECT_TRUE(middle->has_right_interpolant());
}

TEST(Expressions, SpacingOfOperatorChainsNextToInterpolation) {
  SharedImpl<Variable> inside = variable("$i");
  inside->is_interpolant = true;
  const Operator_Spec spaced{OPERATOR_SUBTRACT, true, true};
  // (#{$i} - $a) - $b: both operators reach the interpolation at the chain's left end.
  const Expression_Node chain(new Binary_Expression(
      test_span(), spaced, new Binary_Expression(test_span(), spaced, inside, variable("$a")),
      variable("$b")));
  // The flag does not change how the variable is written, which is why the text has $i without
  // braces. Its effect shows in the spaces around both operators.
  EXPECT_EQ(chain->to_text(), "$i - $a - $b");
  // $a - ($b - $c): no end touches interpolation.
  const Expression_Node plain(new Binary_Expression(
      test_span(), spaced, variable("$a"),
      new Binary_Expression(test_span(), spaced, variable("$b"), variable("$c"))));
  // The same operator spec is used here, yet no spaces are written. The nested right operand gets
  // no parentheses either, so the text alone does not show how the tree is grouped.
  EXPECT_EQ(plain->to_text(), "$a-$b-$c");
}

// Recursion with one frame for each level could exhaust the stack at this depth, so the left side
// of a chain has to be walked in a loop.
TEST(Expressions, LongOperatorChainsHashCompareAndMarkInLoops) {
  constexpr int length = 100000;
  Expression_Node first = number(0);
  Expression_Node second = number(0);
  // Each round puts the sum so far on the left, which makes all the depth lie on that side. The
  // two chains share no nodes, so the comparison cannot be settled early by finding the same
  // address.
  for (int i = 1; i < length; ++i) {
    first = binary(OPERATOR_ADD, first, number(i));
    second = binary(OPERATOR_ADD, second, number(i));
  }
  EXPECT_EQ(first->hash(), second->hash());
  EXPECT_TRUE(*first == *second);
  first->mark_delayed(true);
  EXPECT_TRUE(first->is_delayed);
  // The left end of the chain is number(0), under 99999 additions, so this question too has to get
  // down the whole left side.
  EXPECT_FALSE(first->has_left_interpolant());
}

TEST(Expressions, NamedVariableLengthArgumentsAreRefused) {
  try {
    // Making the argument is enough to fail; no list or call is involved, which also means there
    // are no backtraces to carry.
    argument(variable("$list"), "$name", Rest::Yes);
    FAIL() << "no error";
  } catch (const Exception::InvalidSyntax& error) {
    EXPECT_STREQ(error.what(), "variable-length argument may not be passed by name");
    EXPECT_TRUE(error.backtraces().empty());
  }
}

// One shape of argument for the order tests: the fields are the last three parameters of the
// argument builder, so a sequence of kinds can be appended in a loop.
struct Argument_Kind {
  const char* name;
  Rest rest;
  Keyword keyword;
};
// Each of these kinds sets at most one field, so none is both named and a rest argument, a mix
// that the constructor refuses.
const Argument_Kind positional{"", Rest::No, Keyword::No};
const Argument_Kind named{"$n", Rest::No, Keyword::No};
const Argument_Kind rest{"", Rest::Yes, Keyword::No};
const Argument_Kind keyword{"", Rest::No, Keyword::Yes};

TEST(ArgumentOrder, AcceptedOrdersSetTheFlags) {
  SharedImpl<Arguments> list = arguments({});
  // The sequence goes from positional through named and rest to keyword, and repeats the first two
  // kinds to show that several of each may stand together.
  for (const Argument_Kind& kind : {positional, positional, named, named, rest, keyword}) {
    list->append(argument(number(1), kind.name, kind.rest, kind.keyword));
  }
  EXPECT_EQ(list->length(), 6u);
  EXPECT_TRUE(list->has_named_arguments);
  EXPECT_TRUE(list->has_rest_argument);
  EXPECT_TRUE(list->has_keyword_argument);

  // A null argument is skipped before any order check, so it raises nothing even after the keyword
  // argument, and the length stays at 6.
  list->append(SharedImpl<Argument>());
  EXPECT_EQ(list->length(), 6u);
}

TEST(ArgumentOrder, AnArgumentOutOfOrderFailsAtItsPositionAfterBeingAdded) {
  SharedImpl<Arguments> list = arguments({argument(number(1), "$a")});
  // The second argument gets a place of its own, different from test_span(), so the checks below
  // can tell that the error carries the range of the offending argument and not that of the list.
  const Source_Range where("second.prux", "", Source_Point(3, 7, 2), Line_Column());
  try {
    list->append(new Argument(where, number(2), "", Rest::No, Keyword::No));
    FAIL() << "no error";
  } catch (const Exception::InvalidSyntax& error) {
    EXPECT_STREQ(error.what(), "ordinal arguments must precede named arguments");
    EXPECT_EQ(error.span().point.line, 3u);
    EXPECT_EQ(error.span().point.column, 7u);
    EXPECT_STREQ(error.span().path, "second.prux");
    EXPECT_TRUE(error.backtraces().empty());
  }
  // The argument is stored before the order check throws. Whoever catches the error still holds a
  // list of two, with the misplaced argument in it.
  EXPECT_EQ(list->length(), 2u);
}

TEST(ParameterOrder, AcceptedOrdersSetTheFlags) {
  SharedImpl<Parameters> list(new Parameters(test_span()));
  // The third constructor value is the default: $a has none, $b has 1, and $c takes the rest. This
  // is the accepted order of the three kinds.
  list->append(new Parameter(test_span(), "$a", Expression_Node(), Rest::No));
  list->append(new Parameter(test_span(), "$b", number(1), Rest::No));
  list->append(new Parameter(test_span(), "$c", Expression_Node(), Rest::Yes));
  EXPECT_EQ(list->length(), 3u);
  EXPECT_TRUE(list->has_optional_parameters);
  EXPECT_TRUE(list->has_rest_parameter);
  // Parameters do not take part in hashing, so the result is 0 even with three of them in the
  // list.
  EXPECT_EQ(list->hash(), 0u);
}

TEST(Supports, ParenthesesAroundInnerConditions) {
  using Condition = SharedImpl<Supports_Condition>;
  const Condition declaration(new Supports_Declaration(test_span(), unquoted("a"), unquoted("b")));
  const Condition interpolation(new Supports_Interpolation(test_span(), unquoted("x")));
  // What these conditions hold does not matter to the table. wants_parentheses is asked about the
  // operand passed in, which need not be a child of the outer condition.
  const Condition negation(new Supports_Negation(test_span(), declaration));
  const Condition both(new Supports_Operator(test_span(), declaration, declaration, SUPPORTS_AND));
  const Condition either(new Supports_Operator(test_span(), declaration, declaration, SUPPORTS_OR));
  struct Case {
    const char* name;
    Condition outer;
    Condition operand;
    bool parentheses;
  };
  // An operator wants parentheses around the other operator but not around its own kind, since a
  // chain of one operator reads the same without them. A negation wants them around an operator
  // and around another negation. A null operand is accepted and gets none.
  const Case cases[] = {
      {"and around or", both, either, true},
      {"and around and", both, both, false},
      {"and around not", both, negation, true},
      {"and around a declaration", both, declaration, false},
      {"or around and", either, both, true},
      {"and around nothing", both, Condition(), false},
      {"not around a declaration", negation, declaration, false},
      {"not around and", negation, both, true},
      {"not around not", negation, negation, true},
      {"not around nothing", negation, Condition(), false},
      {"a declaration asks for none", declaration, both, false},
      {"an interpolation asks for none", interpolation, negation, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.outer->wants_parentheses(c.operand), c.parentheses);
  }
}

TEST(MediaQueries, HoldTheirExpressionsAndType) {
  // The 2 does not count towards length(), which is 1 after a single expression has been appended.
  SharedImpl<Media_Query> query(
      new Media_Query(test_span(), unquoted("screen"), 2, Negated::Yes, Restricted::No));
  query->append(new Media_Query_Expression(test_span(), unquoted("min-width"), number(1, "px"),
                                           Interpolated::No));
  EXPECT_TRUE(query->is_negated);
  EXPECT_FALSE(query->is_restricted);
  EXPECT_EQ(query->length(), 1u);
  // The media type can be replaced after construction; this leaves the expressions already
  // appended where they are.
  query->set_media_type(unquoted("print"));
  EXPECT_EQ(exact_cast<String_Constant>(query->media_type())->value(), "print");
}

} // namespace
} // namespace Quor
