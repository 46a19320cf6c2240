// Tests of the value grammar's precedence chain: operators and their precedence, the spacing
// rules of '-', delayed and computed slashes, comma, space and bracketed lists, maps, operator
// positions, the nesting limit and very long flat inputs.
#include "parse/parser.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "parser_access.hpp"

#include "fragment_parser.hpp"

namespace Quor {
namespace {

using Testing::Parser_Access;

using Testing::Error_Case;
using Testing::expect_errors;
using Testing::Fragment_Parser;
using Testing::Raised;
using Testing::raised_by;
using Testing::read_list;

std::string_view symbol_of(Binary_Operator op) {
  static constexpr std::string_view symbols[] = {"and", "or", "==", "!=", ">", ">=", "<",
                                                 "<=",  "+",  "-",  "*",  "/", "%"};
  return symbols[op];
}

std::string_view unary_name(Unary_Operator op) {
  static constexpr std::string_view names[] = {"pos", "neg", "not", "slash"};
  return names[op];
}

// The grouping of an expression: every operation in parentheses, unary operators by name,
// lists with their separators and brackets, and every other node in its source form.
std::string grouping(const Expression* node) {
  if (const Binary_Expression* binary = exact_cast<const Binary_Expression>(node)) {
    return "(" + grouping(binary->left().ptr()) + " " + std::string(symbol_of(binary->op().kind)) +
           " " + grouping(binary->right().ptr()) + ")";
  }
  if (const Unary_Expression* unary = exact_cast<const Unary_Expression>(node)) {
    return std::string(unary_name(unary->op())) + "(" + grouping(unary->operand().ptr()) + ")";
  }
  const List* list = exact_cast<const List>(node);
  if (list == nullptr) {
    return node->to_source();
  }
  std::string text = list->is_bracketed() ? "[" : "(";
  for (std::size_t i = 0; i < list->length(); ++i) {
    if (i > 0) {
      switch (list->separator()) {
      case SEPARATOR_SPACE:
        text += " ";
        break;
      case SEPARATOR_COMMA:
        text += ", ";
        break;
      case SEPARATOR_HASH:
        text += i % 2 == 1 ? ": " : ", ";
        break;
      }
    }
    text += grouping(list->at(i).ptr());
  }
  if (list->separator() == SEPARATOR_COMMA && list->length() == 1) {
    text += ",";
  }
  return text + (list->is_bracketed() ? "]" : ")");
}

struct Case {
  const char* input;
  const char* grouping;
};

void expect_groupings(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->input);
    EXPECT_EQ(grouping(read_list(c->input).ptr()), c->grouping);
  }
}

TEST(ParserExpressions, Precedence) {
  const Case cases[] = {
      {"1 + 2 * 3", "(1 + (2 * 3))"},
      {"1 * 2 + 3", "((1 * 2) + 3)"},
      {"1 + 2 - 3", "((1 + 2) - 3)"},
      {"10 % 3 * 2", "((10 % 3) * 2)"},
      {"(1 + 2) * 3", "((1 + 2) * 3)"},
      {"a == b == c", "((a == b) == c)"},
      {"a != b", "(a != b)"},
      {"a >= b", "(a >= b)"},
      {"a<=b", "(a <= b)"},
      {"1 < 2 and 3 > 2 or false", "(((1 < 2) and (3 > 2)) or false)"},
      {"a or b and c", "(a or (b and c))"},
      {"a OR b AnD c", "(a or (b and c))"},
      {"not true", "not(true)"},
      {"NOT true", "not(true)"},
      {"Not true", "not(true)"},
      {"nottrue", "nottrue"},
      {"not a == b", "(not(a) == b)"},
      {"/2", "slash(2)"},
      {"+a", "pos(a)"},
      {"a /* c */ * b", "(a * b)"},
  };
  expect_groupings(std::begin(cases), std::end(cases));
}

// Whitespace decides between a subtraction and a list element that begins with '-'.
// Plain names and literals are taken at once; the items that begin like them but are calls,
// keywords, interpolated names or «a=b» arguments are read as before.
TEST(ParserExpressions, ItemsThatBeginLikePlainNamesOrLiterals) {
  const Case cases[] = {
      {"auto", "auto"},
      {"solid red, Arial", "((solid red), Arial)"},
      {"b  /* c */", "b"},
      {"a=b", "a=b"},
      {"a = b", "a=b"},
      {"a(1)", "a(1)"},
      {"a (1)", "(a 1)"},
      {"a#{b}", "a#{b}"},
      {"a#{b}(1)", "a#{b}1"},
      {"true false null", "(true false null)"},
      {"not b", "not(b)"},
      {"calc(1px + 2px)", "calc(1px + 2px)"},
      {"url(x.png)", "url(x.png)"},
      {"U+0-7F", "U+0-7F"},
      {"1 .5 \"a\" 'b' #abc", "(1 0.5 \"a\" \"b\" #abc)"},
      {"1#{2}", "1#{2}"},
      {"\"a\"#{2}", "\"a\"#{2}"},
      {"#{1}", "#{1}"},
      {"1 and b or c", "((1 and b) or c)"},
      {"b and c", "(b and c)"},
  };
  expect_groupings(std::begin(cases), std::end(cases));
  const SharedImpl<Expression> name = read_list("  auto ;");
  EXPECT_NE(exact_cast<String_Constant>(name), nullptr);
  EXPECT_EQ(name->span.point.column, 2u);
  EXPECT_EQ(name->span.extent.column, 4u);
  EXPECT_NE(exact_cast<Boolean>(read_list("true")), nullptr);
  EXPECT_NE(exact_cast<Color>(read_list("red")), nullptr);
}

// Every form that may begin with a digit or a '.' is still tried there, in its order.
TEST(ParserExpressions, ItemsThatBeginWithADigitOrADot) {
  const Case cases[] = {
      {"5%", "5%"},       {"5%5", "(5% 5)"},        {"1+2", "(1 + 2)"},
      {"1-2", "(1 - 2)"}, {"10px- 1", "(10px- 1)"}, {"1e3", "1000"},
      {"2n", "2n"},       {"0x1f", "0x1f"},         {".5em", "0.5em"},
      {"1a", "1a"},       {"1#{2}", "1#{2}"},       {"1\\61", "1\\61"},
  };
  expect_groupings(std::begin(cases), std::end(cases));
}

// Each node with its place (line:column+extent), a '*' when it is delayed, and the nodes inside
// lists, calls and arguments, in the order of the source.
std::string placed_tree(const Expression* node) {
  std::string text = node->to_source() + "@" + std::to_string(node->span.point.line) + ":" +
                     std::to_string(node->span.point.column) + "+" +
                     std::to_string(node->span.extent.line) + ":" +
                     std::to_string(node->span.extent.column) + (node->is_delayed ? "*" : "");
  std::vector<const Expression*> inside;
  if (const List* list = exact_cast<const List>(node)) {
    for (const SharedImpl<Expression>& item : list->elements()) {
      inside.push_back(item.ptr());
    }
  } else if (const Function_Call* call = exact_cast<const Function_Call>(node)) {
    inside.push_back(call->arguments().ptr());
  } else if (const Arguments* arguments = exact_cast<const Arguments>(node)) {
    for (const SharedImpl<Argument>& argument : arguments->elements()) {
      inside.push_back(argument.ptr());
    }
  } else if (const Argument* argument = exact_cast<const Argument>(node)) {
    inside.push_back(argument->value().ptr());
  }
  if (!inside.empty()) {
    text += " [";
    for (const Expression* part : inside) {
      text += (part == inside.front() ? "" : ", ") + placed_tree(part);
    }
    text += "]";
  }
  return text;
}

// Numbers, variables and names that stand alone (also after a unary operator), calls of plain
// names, url() and names that begin with '-' are read without the tries that cannot match them: the
// nodes, their places and their delayed flags are those of the other forms' readers, and the near
// forms (a sign, a unit, a '%', "0x", an interpolation or an operator right after the number; a
// word read before names, spacing, a comment or an interpolation before the '('; an '=', an
// interpolation or a '(' after a dashed name or a variable) are still read by them.
TEST(ParserExpressions, LoneNumbersAndPlainCallsKeepTheirPlacesAndFlags) {
  struct Placed_Case {
    const char* input;
    const char* tree;
  };
  const Placed_Case cases[] = {
      {"0 0", "0 0@0:0+0:1 [0@0:0+0:1*, 0@0:2+0:1*]"},
      {"  12px ;", "12px@0:2+0:4*"},
      {"1.5em, .5", "1.5em, 0.5@0:0+0:5 [1.5em@0:0+0:5*, 0.5@0:7+0:2*]"},
      {"10% 20%", "10% 20%@0:0+0:3 [10%@0:0+0:3*, 20%@0:4+0:3*]"},
      {"1e3 1e-3px", "1000 0.001px@0:0+0:3 [1000@0:0+0:3*, 0.001px@0:4+0:6*]"},
      {"rgba(0, 0, 0, .1)",
       "rgba(0, 0, 0, 0.1)@0:0+0:17 [(0, 0, 0, 0.1)@0:0+0:4 [0@0:5+0:1 [0@0:5+0:1*], 0@0:8+0:1 "
       "[0@0:8+0:1*], 0@0:11+0:1 [0@0:11+0:1*], 0.1@0:14+0:2 [0.1@0:14+0:2*]]]"},
      {"rgba(#000,.5)", "rgba(#000, 0.5)@0:0+0:13 [(#000, 0.5)@0:0+0:4 [#000@0:5+0:4 "
                        "[#000@0:5+0:4], 0.5@0:10+0:2 [0.5@0:10+0:2*]]]"},
      {"translate(-50%, 0)", "translate(-50%, 0)@0:0+0:18 [(-50%, 0)@0:0+0:9 [-50%@0:11+0:3 "
                             "[-50%@0:10+0:4*], 0@0:16+0:1 [0@0:16+0:1*]]]"},
      {"var(--x, 1px) 2px",
       "var(--x, 1px) 2px@0:12+0:1 [var(--x, 1px)@0:0+0:13 [(--x, 1px)@0:0+0:3 [--x@0:6+0:1 "
       "[--x@0:4+0:3], 1px@0:9+0:3 [1px@0:9+0:3*]]], 2px@0:14+0:3*]"},
      {"url(images/bg.png) no-repeat 0 0",
       "url(images/bg.png) no-repeat 0 0@0:17+0:1 [url(images/bg.png)@0:0+0:18, "
       "no-repeat@0:19+0:9, 0@0:29+0:1*, 0@0:31+0:1*]"},
      {"fn( 1 , 2 )",
       "fn(1, 2)@0:0+0:11 [(1, 2)@0:0+0:2 [1@0:4+0:1 [1@0:4+0:1*], 2@0:8+0:1 [2@0:8+0:1*]]]"},
      {"fn(\n  1,\n  2px\n)", "fn(1, 2px)@0:0+3:1 [(1, 2px)@0:0+0:2 [1@1:2+0:1 [1@1:2+0:1*], "
                              "2px@2:2+0:3 [2px@2:2+0:3*]]]"},
      {"fn(fn(1), 2) 3", "fn(fn(1), 2) 3@0:11+0:1 [fn(fn(1), 2)@0:0+0:12 [(fn(1), 2)@0:0+0:2 "
                         "[fn(1)@0:7+0:1 [fn(1)@0:3+0:5 [(1)@0:3+0:2 [1@0:6+0:1 [1@0:6+0:1*]]]], "
                         "2@0:10+0:1 [2@0:10+0:1*]]], 3@0:13+0:1*]"},
      {"fn(1)/2", "fn(1)/2@0:0+0:7"},
      {"fn(1) - 2", "fn(1) - 2@0:0+0:9"},
      {"1/2", "1/2@0:0+0:3*"},
      {"1px/1.5", "1px/1.5@0:0+0:7*"},
      {"12px/normal", "12px/normal@0:0+0:11*"},
      {"1 + 2", "1+2@0:0+0:5"},
      {"0x1f 1", "0x1f 1@0:0+0:4 [0x1f@0:0+0:4*, 1@0:5+0:1*]"},
      {"1px- 2", "1px- 2@0:0+0:4 [1px-@0:0+0:4*, 2@0:5+0:1*]"},
      {"5%5", "5% 5@0:0+0:2 [5%@0:0+0:2*, 5@0:2+0:1*]"},
      {"1-2", "1-2@0:0+0:3"},
      {"1#{2}", "1#{2}@0:0+0:5"},
      {"1a", "1a@0:0+0:2*"},
      {"fn/* c */(1)", "fn(1)@0:0+0:12 [(1)@0:0+0:2 [1@0:10+0:1 [1@0:10+0:1*]]]"},
      {"fn (1)", "fn 1@0:0+0:2 [fn@0:0+0:2, 1@0:3+0:3]"},
      {"calc(1px) 1", "calc(1px) 1@0:8+0:1 [calc(1px)@0:0+0:9 [(1px)@0:4+0:1 [1px@0:4+0:1 "
                      "[1px@0:8+0:1]]], 1@0:10+0:1*]"},
      {"url(a) 1", "url(a) 1@0:5+0:1 [url(a)@0:0+0:6, 1@0:7+0:1*]"},
      {"true(1)", "true(1)@0:0+0:7 [(1)@0:0+0:4 [1@0:5+0:1 [1@0:5+0:1*]]]"},
      {"not(1)", "not(1)@0:0+0:6 [(1)@0:0+0:3 [1@0:4+0:1 [1@0:4+0:1*]]]"},
      {"alpha(opacity=50)", "alpha()@0:0+0:17 [()@0:0+0:5 [@0:14+0:2 [opacity=50@0:6+0:10]]]"},
      {"a#{1}(2)", "a#{1}2@0:0+0:8"},
      {"lighten(red, 10%) 1px",
       "lighten(red, 10%) 1px@0:16+0:1 [lighten(red, 10%)@0:0+0:17 [(red, 10%)@0:0+0:7 "
       "[red@0:8+0:3 [red@0:8+0:3*], 10%@0:13+0:3 [10%@0:13+0:3*]]], 1px@0:18+0:3*]"},
      {"/* c */ 3px", "3px@0:8+0:3*"},
      {"4 /* c */ 5", "4 5@0:0+0:1 [4@0:0+0:1*, 5@0:10+0:1*]"},
      {"(1 2) 3", "1 2 3@0:4+0:1 [1 2@0:0+0:5 [1@0:1+0:1*, 2@0:3+0:1*], 3@0:6+0:1*]"},
      {"[1] 2", "[1] 2@0:2+0:1 [[1]@0:0+0:3 [1@0:1+0:1*], 2@0:4+0:1*]"},
      {"f($b: 1px, $c...)", "f($b: 1px, $c...)@0:0+0:17 [($b: 1px, $c...)@0:0+0:1 [$b: 1px@0:2+0:2 "
                            "[1px@0:6+0:3*], $c...@0:13+0:3 [$c@0:11+0:2]]]"},
      {"--x -y", "--x -y@0:2+0:1 [--x@0:0+0:3, -y@0:4+0:2]"},
      {"-x, 1", "-x, 1@0:1+0:1 [-x@0:0+0:2, 1@0:4+0:1*]"},
      {"f(--x)", "f(--x)@0:0+0:6 [(--x)@0:0+0:1 [--x@0:4+0:1 [--x@0:2+0:3]]]"},
      {"-x = 1", "-x=1@0:0+0:6"},
      {"-x#{1}", "-x#{1}@0:0+0:6"},
      {"-moz-calc(1px)", "-moz-calc(1px)@0:0+0:14 [(1px)@0:9+0:1 [1px@0:9+0:1 [1px@0:13+0:1]]]"},
      {"-webkit-gradient(a) -b", "-webkit-gradient(a) -b@0:18+0:1 [-webkit-gradient(a)@0:0+0:19 "
                                 "[(a)@0:0+0:16 [a@0:17+0:1 [a@0:17+0:1]]], -b@0:20+0:2]"},
      {"-x/**/ 1", "-x 1@0:1+0:1 [-x@0:0+0:2, 1@0:7+0:1*]"},
      {"-x\\61 1", "-x\\61 1@0:0+0:7"},
      {"$a $b", "$a $b@0:0+0:2 [$a@0:0+0:2, $b@0:3+0:2]"},
      {"f($a, $b_c)", "f($a, $b-c)@0:0+0:11 [($a, $b-c)@0:0+0:1 [$a@0:2+0:2 [$a@0:2+0:2], "
                      "$b-c@0:6+0:4 [$b-c@0:6+0:4]]]"},
      {"$a=1", "$a=1@0:0+0:4"},
      {"$a #{1}", "$a #{1}@0:0+0:2 [$a@0:0+0:2, #{1}@0:3+0:4]"},
      {"$a-$b", "$a- $b@0:0+0:3 [$a-@0:0+0:3, $b@0:3+0:2]"},
      {"$a - $b", "$a - $b@0:0+0:7"},
      {"$a...", "$a@0:0+0:2"},
      {"$a/2", "$a/2@0:0+0:4"},
      {"+a", "+a@0:0+0:2"},
      {"/a b", "/a b@0:1+0:1 [/a@0:0+0:2, b@0:3+0:1]"},
      {"-a-b, c", "-a-b, c@0:1+0:3 [-a-b@0:0+0:4, c@0:6+0:1]"},
      {"f(--red)", "f(--red)@0:0+0:8 [(--red)@0:0+0:1 [--red@0:4+0:3 [--red@0:2+0:5*]]]"},
      {"--x=1", "--x=1@0:0+0:5"},
      {"-nots", "-nots@0:0+0:5"},
      {"- a", "-a@0:0+0:3"},
  };
  for (const Placed_Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(placed_tree(read_list(c.input).ptr()), c.tree);
  }
}

TEST(ParserExpressions, MinusAndItsSpacing) {
  const Case cases[] = {
      {"a -b", "(a neg(b))"},
      {"a - b", "(a - b)"},
      {"a-b", "a-b"},
      {"a -1", "(a neg(1))"},
      {"1 -1", "(1 neg(1))"},
      {"1-1", "(1 - 1)"},
      {"1 - -1", "(1 - neg(1))"},
      {"-$x", "neg($x)"},
      {"$a -$b", "($a - $b)"},
      {"$a - $b", "($a - $b)"},
      {"$a-1", "$a-1"},
      // The spacing is tested before the first operator only.
      {"1 - 2 -3", "((1 - 2) - 3)"},
      {"1 - 2 -b", "((1 - 2) neg(b))"},
      {"a +b", "(a + b)"},
      {"a + b", "(a + b)"},
      {"-moz-box", "neg(moz-box)"},
      {"10px- 5px", "(10px- 5px)"},
  };
  expect_groupings(std::begin(cases), std::end(cases));
}

TEST(ParserExpressions, Lists) {
  const Case cases[] = {
      {"a b c", "(a b c)"},
      {"a, b c", "(a, (b c))"},
      {"a, b,", "(a, b)"},
      {"a b, c d", "((a b), (c d))"},
      {"()", "()"},
      {"[]", "[]"},
      {"[a b]", "[a b]"},
      {"[(a b)]", "[(a b)]"},
      {"[a]", "[a]"},
      {"[a, b]", "[a, b]"},
      {"[a, b,]", "[a, b]"},
      {"(a,)", "(a,)"},
      {"(a, b)", "(a, b)"},
      {"(a b) c", "((a b) c)"},
      {"a /* c */ b", "(a b)"},
      {"a !default", "a"},
      {"", "()"},
  };
  expect_groupings(std::begin(cases), std::end(cases));
}

// A map is read as a hash list of keys and values; the evaluator makes the map.
TEST(ParserExpressions, MapsAgainstParenthesisedLists) {
  const Case cases[] = {
      {"(a: 1, b: 2)", "(a: 1, b: 2)"},
      {"(a: 1, b: 2,)", "(a: 1, b: 2)"},
      {"(a: 1 2, b: (c: d))", "(a: (1 2), b: (c: d))"},
      {"((a b): c)", "((a b): c)"},
      {"(a b)", "(a b)"},
      {"(a)", "a"},
      {"(a: 1) (b: 2)", "((a: 1) (b: 2))"},
  };
  expect_groupings(std::begin(cases), std::end(cases));
  const SharedImpl<Expression> map = read_list("(a: 1, b: 2)");
  EXPECT_EQ(exact_cast<List>(map)->separator(), SEPARATOR_HASH);
}

// An interpolated operand keeps every operator of the source in its place.
TEST(ParserExpressions, InterpolatedOperands) {
  const Case cases[] = {
      {"1 + #{$a} - 2", "(1 + (#{$a} - 2))"},
      {"#{$a} + #{$b} - c - d", "(#{$a} + ((#{$b} - c) - d))"},
      {"#{$a} - b + c", "((#{$a} - b) + c)"},
      {"#{$a} * b * c", "(#{$a} * (b * c))"},
      {"a + #{$b}", "(a + #{$b})"},
      {"#{$a} + #{$b} + #{$c}", "(#{$a} + (#{$b} + #{$c}))"},
  };
  expect_groupings(std::begin(cases), std::end(cases));
}

TEST(ParserExpressions, OperatorsRecordTheirSpacing) {
  struct Spacing_Case {
    const char* input;
    bool before;
    bool after;
  };
  const Spacing_Case cases[] = {
      {"a - b", true, true},     {"1-1", false, false},     {"a +b", true, false},
      {"a* b", false, true},     {"a /**/* b", true, true}, {"a ==b", true, false},
      {"a and b", false, false},
  };
  for (const Spacing_Case& c : cases) {
    SCOPED_TRACE(c.input);
    const SharedImpl<Expression> node = read_list(c.input);
    const Binary_Expression* binary = exact_cast<Binary_Expression>(node);
    ASSERT_NE(binary, nullptr);
    EXPECT_EQ(binary->op().space_before, c.before);
    EXPECT_EQ(binary->op().space_after, c.after);
  }
}

bool any_division_delayed(const Expression* node) {
  const Binary_Expression* binary = exact_cast<const Binary_Expression>(node);
  if (binary == nullptr) {
    return false;
  }
  return binary->is_delayed || any_division_delayed(binary->left().ptr()) ||
         any_division_delayed(binary->right().ptr());
}

// A slash between two literal numbers that stands alone stays as written; every other
// division is computed.
TEST(ParserExpressions, DelayedAndComputedDivisions) {
  struct Delayed_Case {
    const char* input;
    Keep_Delayed keep;
    bool delayed;
  };
  const Delayed_Case cases[] = {
      {"10px/8px", Keep_Delayed::Yes, true},      {"1/2", Keep_Delayed::Yes, true},
      {"10px/8px", Keep_Delayed::No, false},      {"(10px/8px)", Keep_Delayed::Yes, false},
      {"$a/8px", Keep_Delayed::Yes, false},       {"10px/$b", Keep_Delayed::Yes, false},
      {"fn()/2", Keep_Delayed::Yes, false},       {"10px/8px/2", Keep_Delayed::Yes, false},
      {"10px/8px + 1", Keep_Delayed::Yes, false}, {"1 + 10px/8px", Keep_Delayed::Yes, false},
      {"10px*8px", Keep_Delayed::Yes, false},
  };
  for (const Delayed_Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(any_division_delayed(read_list(c.input, c.keep).ptr()), c.delayed);
  }
  // Inside a list the slash stays as written: «font: 12px/1.5 serif».
  const SharedImpl<Expression> font = read_list("12px/1.5 serif", Keep_Delayed::Yes);
  EXPECT_TRUE(any_division_delayed(exact_cast<List>(font)->at(0).ptr()));
  // A unary operator carries its operand's mark.
  EXPECT_FALSE(read_list("-(1/2)", Keep_Delayed::Yes)->is_delayed);
  EXPECT_TRUE(read_list("-1", Keep_Delayed::Yes)->is_delayed);
}

TEST(ParserExpressions, OperationsSpanFromTheirFirstOperandToTheirLastToken) {
  const SharedImpl<Expression> sum = read_list("  1 + 2 ;");
  EXPECT_EQ(sum->span.point.line, 0u);
  EXPECT_EQ(sum->span.point.column, 2u);
  EXPECT_EQ(sum->span.extent.line, 0u);
  EXPECT_EQ(sum->span.extent.column, 5u);
  // The operations around a parenthesis stretch it over the ')'.
  const SharedImpl<Expression> map = read_list("(a: 1,\n b: 2) ;");
  EXPECT_EQ(map->span.point.column, 0u);
  EXPECT_EQ(map->span.extent.line, 1u);
  EXPECT_EQ(map->span.extent.column, 6u);
}

TEST(ParserExpressions, SyntaxErrors) {
  const Error_Case cases[] = {
      {"(1 + 2", {"unclosed parenthesis", 1, 6}},
      {"a\n  (1 + 2 ;", {"unclosed parenthesis", 2, 8}},
      {"[1, 2", {"unclosed squared bracket", 1, 5}},
      {"(a, b: 1)", {"Invalid CSS after \"(a, b:\": expected \")\", was \"1)\"", 1, 6}},
      {"(a: 1, b 2)", {"Invalid CSS after \"(a: 1, b 2\": expected \":\", was \")\"", 1, 10}},
      {"1 +", {"Invalid CSS after \"1 +\": expected expression (e.g. 1px, bold), was \"\"", 1, 3}},
      {"a /* c */ == b",
       {"Invalid CSS after \"a /* c */\": expected expression (e.g. 1px, bold), was \"== b\"", 1,
        2}},
  };
  expect_errors<Exception::InvalidQuor>(
      cases, [](Parser& parser) { parser.read_list(Keep_Delayed::Yes); });
}

std::string nested_parentheses(int levels, const std::string& inside) {
  return std::string(levels, '(') + inside + std::string(levels, ')');
}

// Each parenthesis passes ten guarded readers, and a value starts nine deep.
TEST(ParserExpressions, NestingIsLimited) {
  EXPECT_EQ(grouping(read_list(nested_parentheses(50, "1")).ptr()), "1");
  Fragment_Parser fragment(nested_parentheses(51, "1"));
  const std::optional<Raised> error =
      raised_by<Exception::NestingLimitError>([&] { fragment.get().read_list(Keep_Delayed::Yes); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message, "Code too deeply neested");
  EXPECT_EQ(Parser_Access::nesting_depth(fragment.get()), 0u);
  // Unary operators nest too.
  Fragment_Parser minus(std::string(1000, '-') + "1");
  raised_by<Exception::NestingLimitError>([&] { minus.get().read_list(Keep_Delayed::Yes); });
}

// Flat inputs are read in loops, however long they are.
// A lone name goes through the levels of the chain as any other item does, so the limit falls
// at the same depth and the error at the same place for a name as for a number.
TEST(ParserExpressions, ALoneNameCountsEveryLevelOfTheChain) {
  const auto error_at_depth = [](const char* text, std::uint32_t depth) -> std::optional<Raised> {
    Fragment_Parser fragment(text);
    fragment.get().nest_within(depth);
    try {
      fragment.get().read_list(Keep_Delayed::Yes);
    } catch (const Exception::NestingLimitError& error) {
      return Raised{error.what(), error.span().point.line + 1, error.span().point.column + 1};
    }
    return std::nullopt;
  };
  for (std::uint32_t depth = 500; depth <= 512; ++depth) {
    SCOPED_TRACE(depth);
    EXPECT_EQ(error_at_depth("  auto ;", depth), error_at_depth("  1234 ;", depth));
  }
  EXPECT_FALSE(error_at_depth("  auto ;", 500));
  EXPECT_TRUE(error_at_depth("  auto ;", 512));
}

// The levels of the chain are entered in one frame and left one by one: an operand after an
// operator is read as deep as its level's reader would read it, as deep as a lone operand.
TEST(ParserExpressions, OperandsAfterEachOperatorCountTheLevelsAboveThem) {
  const auto fails_at_depth = [](const std::string& text, std::uint32_t depth) {
    Fragment_Parser fragment(text);
    fragment.get().nest_within(depth);
    try {
      fragment.get().read_list(Keep_Delayed::Yes);
    } catch (const Exception::NestingLimitError&) {
      return true;
    }
    return false;
  };
  const char* const operations[] = {"1 * 2",   "1 % 2",  "1 + 2",
                                    "1 - 2",   "1 == 2", "1 < 2",
                                    "a and b", "a or b", "1 * 2 + 3 == 4 and 5 or 6"};
  for (const char* operation : operations) {
    for (std::uint32_t depth = 498; depth <= 512; ++depth) {
      SCOPED_TRACE(std::string(operation) + " at " + std::to_string(depth));
      EXPECT_EQ(fails_at_depth(std::string(operation) + " ;", depth), fails_at_depth("1 ;", depth));
      EXPECT_EQ(fails_at_depth(std::string(operation) + " * (1) ;", depth),
                fails_at_depth("(1) ;", depth));
    }
  }
}

TEST(ParserExpressions, LongChainsAndLists) {
  std::string sum = "1";
  for (int i = 0; i < 10000; ++i) {
    sum += " + 1";
  }
  const SharedImpl<Expression> chain = read_list(sum);
  std::size_t depth = 0;
  for (const Expression* node = chain.ptr();
       const Binary_Expression* binary = exact_cast<const Binary_Expression>(node);
       node = binary->left().ptr()) {
    ++depth;
  }
  EXPECT_EQ(depth, 10000u);

  std::string interpolated = "#{1}";
  for (int i = 0; i < 10000; ++i) {
    interpolated += " * #{1}";
  }
  std::size_t right_depth = 0;
  const SharedImpl<Expression> right_chain = read_list(interpolated);
  for (const Expression* node = right_chain.ptr();
       const Binary_Expression* binary = exact_cast<const Binary_Expression>(node);
       node = binary->right().ptr()) {
    ++right_depth;
  }
  EXPECT_EQ(right_depth, 10000u);

  std::string commas = "a";
  std::string spaces = "a";
  for (int i = 0; i < 99999; ++i) {
    commas += ", a";
    spaces += " a";
  }
  const SharedImpl<Expression> comma_list = read_list(commas);
  EXPECT_EQ(exact_cast<List>(comma_list)->length(), 100000u);
  const SharedImpl<Expression> space_list = read_list(spaces);
  EXPECT_EQ(exact_cast<List>(space_list)->length(), 100000u);
  EXPECT_EQ(comma_list->to_source(), commas);
}

// What the text writer makes of a value reads back as the same value.
TEST(ParserExpressions, TextFormsReadBack) {
  const char* const inputs[] = {
      "1 + 2 * 3", "a b, c d", "[a b]", "[a, b]", "10px/8px",
      "a == b",    "-$x",      "(a,)",  "()",     "#{$a} + #{$b} - c",
  };
  for (const char* input : inputs) {
    SCOPED_TRACE(input);
    const SharedImpl<Expression> first = read_list(input);
    const std::string text = first->to_source();
    EXPECT_EQ(grouping(read_list(text).ptr()), grouping(first.ptr())) << text;
  }
}

} // namespace
} // namespace Quor
