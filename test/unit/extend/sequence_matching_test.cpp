// Tests of sequence matching: both forms of the longest common subsequence, group matching and
// the superselector test with a common subject, grouping, splitting and leading combinators.
#include "extend/sequences.hpp"

#include <string>

#include <gtest/gtest.h>

#include "node_builders.hpp"
#include "selector_builder.hpp"

namespace Quor {
namespace {

using namespace Testing;
using Testing::complex_selector;

// A group as the interleaving compares it: converted to a chain.
SharedImpl<Complex_Selector> group(const char* text) {
  // The chain gets a leading "&" step, and a combinator at the start of the group becomes the link
  // of that step. "> .a" is therefore compared as "& > .a".
  return node_to_selector(sequence(text));
}

// A null match gives "(none)". Converting back drops the "&" step together with its link, which is
// why "> .a" matched with itself prints as "[.a]".
std::string match_text(const char* one, const char* two) {
  SharedImpl<Complex_Selector> matched = group_match(*group(one), *group(two));
  return matched ? node_text(selector_to_node(matched)) : "(none)";
}

Node combinators(std::initializer_list<Combinator_Kind> kinds) {
  Node result = Node::make_collection();
  for (Combinator_Kind kind : kinds) {
    result.collection()->push_back(combinator_node(kind));
  }
  return result;
}

// Elements match by equality, so ".a.b" matches ".b.a" and is given as the first input writes it.
// For "a b" and "b a" the last elements differ and both ways on are equally long; dropping b from
// the first input leaves a to match.
TEST(SequenceMatching, NodeSubsequence) {
  struct Case {
    Node x;
    Node y;
    const char* expected;
  };
  const Case cases[] = {
      {combinators({CHILD, ADJACENT_SIBLING}), combinators({ADJACENT_SIBLING}), "[+]"},
      {combinators({CHILD}), combinators({GENERAL_SIBLING}), "[]"},
      {sequence("a b c"), sequence("a c"), "[a, c]"},
      // Tables longer one way than the other.
      {sequence("a b c d e"), sequence("b x d"), "[b, d]"},
      {sequence("c a"), sequence("a b c a"), "[c, a]"},
      // Ties drop an element of the first input.
      {sequence("a b"), sequence("b a"), "[a]"},
      {sequence(".a.b"), sequence(".b.a"), "[.a.b]"},
      {Node::make_collection(), sequence("a"), "[]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(node_text(longest_common_subsequence(c.x, c.y)), c.expected);
  }
}

// Groups match when one covers the other, not only when they are equal. ".a" pairs with ".a.x" and
// the narrower ".a.x" is kept, ".b" finds no partner, and ".c" matches itself.
TEST(SequenceMatching, GroupSubsequenceTakesTheMoreSpecificMatch) {
  const std::vector<SharedImpl<Complex_Selector>> x = {group(".a"), group(".b"), group(".c")};
  const std::vector<SharedImpl<Complex_Selector>> y = {group(".a.x"), group(".c")};
  std::string texts;
  for (const SharedImpl<Complex_Selector>& chain : longest_common_subsequence(x, y)) {
    texts += node_text(selector_to_node(chain));
  }
  EXPECT_EQ(texts, "[.a.x][.c]");
  EXPECT_EQ(x.size(), 3u);
}

// The result is the group that the other one covers, whichever argument it is: ".a" and ".a.b"
// give ".a.b" in both orders. Null means that neither covers the other.
TEST(SequenceMatching, GroupMatch) {
  struct Case {
    const char* one;
    const char* two;
    const char* expected;
  };
  const Case cases[] = {
      {".a", ".a", "[.a]"},
      {".a", ".a.b", "[.a.b]"},
      {".a.b", ".a", "[.a.b]"},
      {".a", ".b", "(none)"},
      // As ancestors of one element, ".x .a" is covered by ".a".
      {".a", ".x .a", "[.x, .a]"},
      // A group that begins with a combinator matches only an equal one.
      {"> .a", "> .a.b", "(none)"},
      {"> .a", "> .a", "[.a]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.one) + " with " + c.two);
    EXPECT_EQ(match_text(c.one, c.two), c.expected);
  }
}

TEST(SequenceMatching, SuperselectorWithFakeParentLeavesTheChains) {
  // Both chains lead to the common subject, whatever combinator they end in.
  SharedImpl<Complex_Selector> one = complex_selector(".a >");
  SharedImpl<Complex_Selector> two = complex_selector(".x .a");
  EXPECT_TRUE(superselector_with_fake_parent(*one, *two));
  EXPECT_FALSE(superselector_with_fake_parent(*two, *one));
  EXPECT_EQ(one->to_text(), ".a >");
  EXPECT_EQ(two->to_text(), ".x .a");
  // The same chain is passed twice, so anything done to the end of one argument is done to the
  // other as well. Its text must still be intact afterwards.
  EXPECT_TRUE(superselector_with_fake_parent(*two, *two));
  EXPECT_EQ(two->to_text(), ".x .a");
  EXPECT_TRUE(superselector_with_fake_parent(sequence(".a"), sequence(".x > .a")));
  // The longer sequence demands a ".x" parent, which a plain ".a" does not promise, so the test
  // holds in one direction only.
  EXPECT_FALSE(superselector_with_fake_parent(sequence(".x > .a"), sequence(".a")));
}

// The predicate is true for a sequence that covers the common group ".a.b". ".a" is wider and the
// equal one covers itself, but ".c" has nothing to do with it.
TEST(SequenceMatching, LeadsToCommonGroup) {
  const Sequence_Predicate leads = leads_to_common_group(collection({sequence(".a.b")}));
  EXPECT_TRUE(leads(sequence(".a")));
  EXPECT_TRUE(leads(sequence(".a.b")));
  EXPECT_FALSE(leads(sequence(".c")));
}

// A combinator ties its neighbours into one group, while a descendant step starts a new one: "a >
// b c + d" makes two. A combinator at either end stays with the compound next to it.
TEST(SequenceMatching, GroupByCombinator) {
  struct Case {
    const char* sequence;
    const char* expected;
  };
  const Case cases[] = {
      {"a > b c + d", "[[a, >, b], [c, +, d]]"},
      {"a", "[[a]]"},
      {"a b", "[[a], [b]]"},
      {"> a b >", "[[>, a], [b, >]]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sequence);
    const Node seq = sequence(c.sequence);
    EXPECT_EQ(node_text(group_by_combinator(seq)), c.expected);
    // Grouping must leave its input whole, unlike split_at_predicate below, which takes groups out
    // of the sequences it is given.
    EXPECT_EQ(seq, sequence(c.sequence));
  }
  EXPECT_EQ(node_text(group_by_combinator(Node::make_collection())), "[]");
}

// Groups are taken from the front of both sequences until the predicate holds. What was taken is
// returned as choices of order: first side before second, then the reverse. With nothing taken
// from either side there is no choice at all.
TEST(SequenceMatching, SplitAtPredicate) {
  const Sequence_Predicate never = [](const Node&) { return false; };
  Node empty1 = Node::make_collection();
  Node empty2 = Node::make_collection();
  EXPECT_EQ(node_text(split_at_predicate(empty1, empty2, never)), "[]");

  Node seq1 = group_by_combinator(sequence(".a .b"));
  Node seq2 = group_by_combinator(sequence(".x"));
  EXPECT_EQ(node_text(split_at_predicate(seq1, seq2, never)),
            "[[[.a], [.b], [.x]], [[.x], [.a], [.b]]]");
  // The predicate never held, so both sequences were used up. They are changed in place, and the
  // caller goes on with what is left.
  EXPECT_EQ(node_text(seq1), "[]");
  EXPECT_EQ(node_text(seq2), "[]");

  // Each side stops at its first group that leads to the common one.
  Node until1 = group_by_combinator(sequence(".a .c .d"));
  Node until2 = group_by_combinator(sequence(".c"));
  // The first side gives up ".a" and stops at ".c", while the second stops at once. With one side
  // empty the two orders would be the same, so a single choice comes back.
  EXPECT_EQ(node_text(split_at_predicate(until1, until2,
                                         leads_to_common_group(collection({sequence(".c")})))),
            "[[[.a]]]");
  EXPECT_EQ(node_text(until1), "[[.c], [.d]]");
  EXPECT_EQ(node_text(until2), "[[.c]]");
}

// Both functions move the combinators out of seq into the second argument. The trailing ones are
// taken from the end, so "~ >" arrives as ">" and then "~"; a caller that needs the written order
// has to reverse them.
TEST(SequenceMatching, TakeCombinators) {
  Node seq = sequence("> + a b ~ >");
  Node leading = Node::make_collection();
  take_leading_combinators(seq, leading);
  Node trailing = Node::make_collection();
  take_trailing_combinators(seq, trailing);
  EXPECT_EQ(node_text(leading), "[>, +]");
  // Last-first.
  EXPECT_EQ(node_text(trailing), "[>, ~]");
  EXPECT_EQ(node_text(seq), "[a, b]");
}

// Two runs of combinators merge when one is a subsequence of the other, and the longer is kept:
// ">" with "> ~" gives both. ">" against "~" gives nil, a failure, which is different from the
// empty sequence for two inputs without any.
TEST(SequenceMatching, MergeLeadingCombinators) {
  struct Case {
    const char* seq1;
    const char* seq2;
    const char* expected;
  };
  const Case cases[] = {
      {"> a", "> ~ b", "[>, ~]"}, {"> ~ a", "> b", "[>, ~]"}, {"> a", "~ b", "nil"},
      {"a", "b", "[]"},           {"+ a", "+ b", "[+]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.seq1) + " with " + c.seq2);
    Node seq1 = sequence(c.seq1);
    Node seq2 = sequence(c.seq2);
    EXPECT_EQ(node_text(merge_leading_combinators(seq1, seq2)), c.expected);
    // Both lose their leading combinators.
    EXPECT_FALSE(seq1.collection()->front().is_combinator());
    EXPECT_FALSE(seq2.collection()->front().is_combinator());
  }
}

} // namespace
} // namespace Quor
