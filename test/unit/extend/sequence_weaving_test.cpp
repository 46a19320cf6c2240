// Tests of sequence weaving: every combinator pair of the trailing merge, and the interleaving
// of two sequences and along a path.
#include "extend/sequences.hpp"

#include <string>

#include <gtest/gtest.h>

#include "node_builders.hpp"

namespace Quor {
namespace {

using namespace Testing;

struct Trailing_Case {
  const char* seq1;
  const char* seq2;
  const char* expected;
  // What stays of the two sequences.
  const char* rest1;
  const char* rest2;
};

TEST(SequenceWeaving, MergeTrailingCombinators) {
  const Trailing_Case cases[] = {
      {".b", ".d", "[]", "[.b]", "[.d]"},
      {".b ~", ".d ~", "[[[.b, ~, .d, ~], [.d, ~, .b, ~], [.d.b, ~]]]", "[]", "[]"},
      {"#b ~", "#d ~", "[[[#b, ~, #d, ~], [#d, ~, #b, ~]]]", "[]", "[]"},
      {".d.x ~", ".d ~", "[.d.x, ~]", "[]", "[]"},
      {".d ~", ".d.x ~", "[.d.x, ~]", "[]", "[]"},
      {".d.b +", ".d ~", "[.d.b, +]", "[]", "[]"},
      {".d ~", ".d.b +", "[.d.b, +]", "[]", "[]"},
      {".b +", ".d ~", "[[[.d, ~, .b, +], [.d.b, +]]]", "[]", "[]"},
      {".b ~", "#d +", "[[[.b, ~, #d, +], [.b#d, +]]]", "[]", "[]"},
      // The sibling is merged first; the child link in a second round.
      {".b >", ".d +", "[.b, >, .d, +]", "[]", "[]"},
      {".b +", ".d >", "[.d, >, .b, +]", "[]", "[]"},
      {".b >", ".d ~", "[.b, >, .d, ~]", "[]", "[]"},
      {".a .b >", ".d", "[.b, >]", "[.a]", "[.d]"},
      {".d.b >", ".d", "[.d.b, >]", "[]", "[]"},
      {".b >", ".c .d >", "[.d.b, >]", "[]", "[.c]"},
      {"#b >", "#d >", "nil", "", ""},
      {".b +", ".d +", "[.d.b, +]", "[]", "[]"},
      {".b >", ".d /ref/", "nil", "", ""},
      // Runs of combinators: the longer run when it contains the other, in sequence order.
      {".b ~ >", ".d >", "[~, >]", "[.b]", "[.d]"},
      {".b ~ >", ".d + >", "nil", "", ""},
  };
  for (const Trailing_Case& c : cases) {
    SCOPED_TRACE(std::string(c.seq1) + " with " + c.seq2);
    Node seq1 = sequence(c.seq1);
    Node seq2 = sequence(c.seq2);
    const Node merged = merge_trailing_combinators(seq1, seq2, Node::make_collection());
    EXPECT_EQ(node_text(merged), c.expected);
    if (!merged.is_nil()) {
      EXPECT_EQ(node_text(seq1), c.rest1);
      EXPECT_EQ(node_text(seq2), c.rest2);
    }
  }
}

TEST(SequenceWeaving, InterleaveTwo) {
  struct Case {
    const char* one;
    const char* two;
    const char* expected;
  };
  const Case cases[] = {
      {"&", ".a", "[[.a]]"},
      {".a", "&", "[[.a]]"},
      {".x", ".a", "[[.x, .a], [.a, .x]]"},
      {".x", ".x", "[[.x]]"},
      {".x .y", ".a", "[[.x, .y, .a], [.a, .x, .y]]"},
      // What the two have in common is written once, between the rest.
      {".x .c", ".c .y", "[[.x, .c, .y]]"},
      {".x", ".x.a", "[[.x.a]]"},
      {"> .x", ".a", "[[>, .x, .a], [>, .a, .x]]"},
      {"> .x", "~ .a", "nil"},
      {".x >", ".a >", "[[.a.x, >]]"},
      {"#x >", "#a >", "nil"},
      {".x > .y", ".a", "[[.x, >, .y, .a], [.a, .x, >, .y]]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.one) + " with " + c.two);
    const Node one = sequence(c.one);
    const Node two = sequence(c.two);
    EXPECT_EQ(node_text(interleave_two(one, two)), c.expected);
    EXPECT_EQ(one, sequence(c.one));
    EXPECT_EQ(two, sequence(c.two));
  }
}

TEST(SequenceWeaving, InterleaveAll) {
  EXPECT_EQ(node_text(interleave_all(collection({sequence("a > b")}))), "[[a, >, b]]");
  EXPECT_EQ(node_text(interleave_all(collection({sequence(".x"), sequence(".a .b")}))),
            "[[.x, .a, .b], [.a, .x, .b]]");
  // Every sequence of a step is woven again with the next step, in order.
  EXPECT_EQ(
      node_text(interleave_all(collection({sequence(".x"), sequence(".a .b"), sequence(".c .d")}))),
      "[[.x, .a, .b, .c, .d], [.c, .x, .a, .b, .d], [.a, .x, .b, .c, .d], "
      "[.c, .a, .x, .b, .d]]");
  EXPECT_EQ(node_text(interleave_all(collection({sequence("&"), sequence("&")}))), "[[]]");
  EXPECT_EQ(node_text(interleave_all(collection({sequence("#x >"), sequence("#a > .b")}))), "[]");
}

TEST(SequenceWeaving, InterleaveAllKeepsThePath) {
  const Node path = collection({sequence(".x"), sequence(".a .b")});
  interleave_all(path);
  EXPECT_EQ(node_text(path), "[[.x], [.a, .b]]");
}

TEST(SequenceWeaving, OnlyTheFirstSequenceOfAStepStartsANewLine) {
  Node step = sequence(".a .b");
  step.collection()->back().line_feed = true;
  const Node woven = interleave_all(collection({sequence(".x"), step}));
  EXPECT_EQ(node_text(woven), "[^[.x, .a, ^.b], [.a, .x, .b]]");
}

} // namespace
} // namespace Quor
