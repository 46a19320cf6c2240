// Tests of node sequences: sharing, equality, the conversions between complex selectors and
// sequences with their line feeds, and the sequence utilities.
#include "extend/node.hpp"

#include <string>

#include <gtest/gtest.h>

#include "node_builders.hpp"
#include "selector_builder.hpp"

namespace Quor {
namespace {

using namespace Testing;
using Testing::complex_selector;

// A null chain gives a text of its own, so a conversion that returns no chain can be compared like
// the others.
std::string chain_text(const SharedImpl<Complex_Selector>& selector) {
  return selector ? selector->to_text() : "(null)";
}

// The parameter is a plain function pointer, so only lambdas without captures fit and each action
// has to build its own input. Only a thrown std::string is turned into the result; an exception of
// another type passes through and fails the test.
std::string thrown_text(void (*action)()) {
  try {
    action();
  } catch (const std::string& text) {
    return text;
  }
  return "(nothing thrown)";
}

// Copying a Node copies the handle and not the elements: ".a" pushed through two shows up in one.
// After deep_copy the sequences are separate, so ".b" reaches deep alone.
TEST(Node, CopiesShareTheSequence) {
  Node one = Node::make_collection();
  Node two = one;
  two.collection()->push_back(selector_node(".a"));
  EXPECT_EQ(node_text(one), "[.a]");
  Node deep = one.deep_copy();
  deep.collection()->push_back(selector_node(".b"));
  EXPECT_EQ(node_text(one), "[.a]");
  EXPECT_EQ(node_text(deep), "[.a, .b]");
}

// A node may be replaced by one of its own children, by copy or by move: the child's sequence
// must outlive the release of the parent's. Under the sanitizer a wrong order reads freed memory.
TEST(Node, ReplacedByItsOwnChild) {
  for (const bool moved : {false, true}) {
    SCOPED_TRACE(moved ? "move" : "copy");
    Node parent = Node::make_collection();
    parent.collection()->push_back(sequence(".a > b"));
    // This reference points into the parent's own collection. Once the assignment below has
    // replaced that collection, child may dangle, so only parent is read afterwards.
    Node& child = parent.collection()->front();
    if (moved) {
      parent = std::move(child);
    } else {
      parent = child;
    }
    EXPECT_EQ(node_text(parent), "[.a, >, b]");
  }
  Node self = sequence(".a");
  // Through the alias the assignment has the same node on both sides. It must not release the
  // sequence before taking it over again.
  const Node& alias = self;
  self = alias;
  EXPECT_EQ(node_text(self), "[.a]");
}

// The order of simple selectors within a compound does not count, so ".b.c" equals ".c.b", but the
// combinator and the number of elements do. Nil and an empty collection are different values.
TEST(Node, Equality) {
  EXPECT_EQ(sequence(".a > b.c"), sequence(".a > b.c"));
  EXPECT_EQ(sequence(".a > .b.c"), sequence(".a > .c.b"));
  EXPECT_NE(sequence(".a > b"), sequence(".a + b"));
  EXPECT_NE(sequence(".a b"), sequence(".a"));
  EXPECT_EQ(Node::make_nil(), Node::make_nil());
  EXPECT_NE(Node::make_nil(), Node::make_collection());
  // Kinds differ before any selector is looked at.
  EXPECT_NE(selector_node(".a"), combinator_node(CHILD));
  EXPECT_TRUE(sequence(".a > b").contains(combinator_node(CHILD)));
  // The sequence is [.a, >, b]: its last element is the type selector b, which is not the class
  // ".b".
  EXPECT_FALSE(sequence(".a > b").contains(selector_node(".b")));
}

// Nodes that compare equal must hash alike, or a hashed lookup would miss them; that is why ".b.c"
// and ".c.b" share a hash. The unequal pairs check that the kind of combinator and the order of
// elements both enter the hash.
TEST(Node, EqualNodesHashAlike) {
  EXPECT_EQ(sequence(".a > .b.c").hash(), sequence(".a > .c.b").hash());
  EXPECT_EQ(Node::make_nil().hash(), Node::make_nil().hash());
  EXPECT_NE(sequence(".a > b").hash(), sequence(".a + b").hash());
  EXPECT_NE(sequence(".a b").hash(), sequence(".b .a").hash());
  // A pseudo selector equals a wrapped selector of its name, whatever the two hold.
  ASSERT_EQ(sequence("a:not"), sequence("a:not(.b)"));
  // Equality ignores what the pseudo selector wraps, so the hash must leave ".b" out as well.
  EXPECT_EQ(sequence("a:not").hash(), sequence("a:not(.b)").hash());
}

TEST(Node, ConcatNeedsTwoCollections) {
  Node both = sequence(".a");
  both.concat(sequence("> .b"));
  EXPECT_EQ(node_text(both), "[.a, >, .b]");
  // A sequence appended to itself doubles.
  both.concat(both);
  // Here the source grows while it is being read. The three elements must be appended exactly
  // once, which gives six.
  EXPECT_EQ(node_text(both), "[.a, >, .b, .a, >, .b]");
  EXPECT_EQ(thrown_text([] { selector_node(".a").concat(Node::make_collection()); }),
            "Both the current node and rhs must be collections.");
}

// A descendant step leaves no element of its own, while the other combinators stand between their
// compounds. A first compound with "&" is dropped whole, including the ".b" of "&.b c".
TEST(Node, SelectorToNode) {
  struct Case {
    const char* selector;
    const char* expected;
  };
  const Case cases[] = {
      {"a > b", "[a, >, b]"},
      {"> a", "[>, a]"},
      {"a ~ b + c", "[a, ~, b, +, c]"},
      {"a >", "[a, >]"},
      {"& .a", "[.a]"},
      {"&", "[]"},
      {"&.b c", "[c]"},
      // A lone "&" later in the chain gives only its combinator.
      {"a & > b", "[a, >, b]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selector);
    EXPECT_EQ(node_text(sequence(c.selector)), c.expected);
  }
  // A null chain becomes nil and not an empty sequence, which is what "&" gives. node_to_selector
  // makes the same distinction on the way back.
  EXPECT_TRUE(selector_to_node(SharedImpl<Complex_Selector>()).is_nil());
}

// In the expected texts "^" marks a line feed. Set on the first step alone, it reaches a, b, c and
// the sequence as a whole, but not the ">" after b. The conversion also writes the flag into the
// given chain, so its last step has it afterwards.
TEST(Node, SelectorToNodePassesLineFeedsDownTheChain) {
  SharedImpl<Complex_Selector> chain = complex_selector("a b > c");
  chain->break_before = true;
  EXPECT_EQ(node_text(selector_to_node(chain)), "^[^a, ^b, >, ^c]");
  EXPECT_TRUE(chain->tail()->tail()->break_before);

  SharedImpl<Complex_Selector> combined = complex_selector("> a");
  combined->break_before = true;
  // The first step has only a combinator, so the mark lands on ">" and goes no further: a stays
  // without one.
  EXPECT_EQ(node_text(selector_to_node(combined)), "^[^>, a]");

  // The line feed of a leading "&" step passes to the step after it.
  SharedImpl<Complex_Selector> extender = complex_selector("& .a");
  extender->break_before = true;
  EXPECT_EQ(node_text(selector_to_node(extender)), "^[^.a]");
}

// The chain built from a sequence starts with an "&" step, so "a > b" comes back as "& a > b". The
// round trip still holds because selector_to_node drops that step again.
TEST(Node, NodeToSelector) {
  struct Case {
    const char* selector;
    const char* expected;
  };
  const Case cases[] = {
      {"a > b", "& a > b"},
      {"a >", "& a >"},
      {"a ~ b c", "& a ~ b c"},
      {"&", "&"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selector);
    SharedImpl<Complex_Selector> chain = node_to_selector(sequence(c.selector));
    EXPECT_EQ(chain_text(chain), c.expected);
    // Back again gives the same nodes.
    EXPECT_EQ(selector_to_node(chain), sequence(c.selector));
  }
  // A leading combinator links the "&" step.
  EXPECT_EQ(chain_text(node_to_selector(sequence("> a"))), "& > a");
  EXPECT_EQ(chain_text(node_to_selector(Node::make_nil())), "(null)");
}

// A step has room for one combinator, so the second of two in a row needs a step without a head.
// The four steps are "&", a with ">", the headless one with "+", and b.
TEST(Node, NodeToSelectorPutsAStepBetweenTwoCombinators) {
  SharedImpl<Complex_Selector> chain =
      node_to_selector(collection({selector_node("a"), combinator_node(CHILD),
                                   combinator_node(ADJACENT_SIBLING), selector_node("b")}));
  // This has to stop the test on a shorter chain, since the lines below follow the tails without
  // checking them.
  ASSERT_EQ(chain->length(), 4u);
  EXPECT_EQ(chain->head()->to_text(), "&");
  EXPECT_EQ(chain->combinator(), DESCENDANT);
  const Complex_Selector& a = *chain->tail();
  EXPECT_EQ(a.head()->to_text(), "a");
  EXPECT_EQ(a.combinator(), CHILD);
  const Complex_Selector& between = *a.tail();
  EXPECT_FALSE(between.head());
  EXPECT_EQ(between.combinator(), ADJACENT_SIBLING);
  EXPECT_EQ(between.tail()->head()->to_text(), "b");
}

// The mark of the whole sequence goes to the "&" step. The one on ">" goes to the step of a, which
// holds that combinator, and b gets none.
TEST(Node, NodeToSelectorCarriesLineFeeds) {
  Node node = collection({selector_node("a"), combinator_node(CHILD), selector_node("b")});
  node.line_feed = true;
  node.collection()->at(1).line_feed = true;
  SharedImpl<Complex_Selector> chain = node_to_selector(node);
  EXPECT_TRUE(chain->break_before);
  EXPECT_TRUE(chain->tail()->break_before);
  EXPECT_FALSE(chain->tail()->tail()->break_before);
}

// Two checks are met here: the outer node has to be a collection or nil, and nil is refused again
// as a child.
TEST(Node, NodeToSelectorRefusesOtherKinds) {
  EXPECT_EQ(thrown_text([] { node_to_selector(selector_node("a")); }),
            "The node to convert to a Complex_Selector_Ptr must be a collection type or nil.");
  EXPECT_EQ(thrown_text([] { node_to_selector(collection({Node::make_nil()})); }),
            "The node to convert's children must be only combinators or selectors.");
}

// Only selectors are deduped: "a > b > c" keeps both combinators. In "a > b a" the first a goes
// but its ">" stays in front. Equal compounds written differently count as duplicates, and the
// later spelling survives.
TEST(Node, DedupeKeepsTheLastOccurrence) {
  EXPECT_EQ(node_text(dedupe_selector_nodes(sequence("a > b a"))), "[>, b, a]");
  EXPECT_EQ(node_text(dedupe_selector_nodes(sequence("a > b > c"))), "[a, >, b, >, c]");
  EXPECT_EQ(node_text(dedupe_selector_nodes(sequence(".a.b > .b.a"))), "[>, .b.a]");
}

// Each path takes one element from every list, and the first list changes fastest. The number of
// paths is the product of the list sizes: two lists of two give four, no lists give one empty
// path, and an empty list leaves none.
TEST(Node, CombineChoices) {
  Node choices = collection({collection({selector_node("x"), selector_node("y")}),
                             collection({selector_node("p"), selector_node("q")})});
  EXPECT_EQ(node_text(combine_choices(choices)), "[[x, p], [y, p], [x, q], [y, q]]");
  EXPECT_EQ(node_text(combine_choices(collection({}))), "[[]]");
  Node none = collection({collection({selector_node("x")}), collection({})});
  EXPECT_EQ(node_text(combine_choices(none)), "[]");
}

TEST(Node, CombineChoicesTakesTheLineFeedOfTheChoiceList) {
  Node list = collection({selector_node("x")});
  list.line_feed = true;
  // The mark moves from the list of choices to the path made from it, not to x.
  EXPECT_EQ(node_text(combine_choices(collection({list}))), "[^[x]]");
}

// The second argument is the number of nested levels to dissolve. With 1, the sequence around a
// goes but [b] inside it stays; a negative number dissolves all levels.
TEST(Node, Flatten) {
  Node nested = collection(
      {collection({selector_node("a"), collection({selector_node("b")})}), selector_node("c")});
  EXPECT_EQ(node_text(flatten(nested, 0)), "[[a, [b]], c]");
  EXPECT_EQ(node_text(flatten(nested, 1)), "[a, [b], c]");
  EXPECT_EQ(node_text(flatten(nested, -1)), "[a, b, c]");
}

TEST(Node, FlattenPassesLineFeedsOfNestedSequences) {
  Node inner = collection({selector_node("a"), selector_node("b")});
  inner.line_feed = true;
  // The inner sequence disappears, so its line feed moves to its members a and b and to the
  // result. The neighbour c is not marked.
  EXPECT_EQ(node_text(flatten(collection({inner, selector_node("c")}), 1)), "^[^a, ^b, c]");
}

} // namespace
} // namespace Quor
