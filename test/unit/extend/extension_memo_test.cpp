// Tests of the extension engine's memos: which keys are written alike, and how a kept answer is
// handed over to the selector that asks.
#include "extend/extension_memo.hpp"

#include <string>

#include <gtest/gtest.h>

#include "node_builders.hpp"
#include "selector_builder.hpp"

namespace Quor {
namespace {

using Testing::complex_selector;
using Testing::compound_selector;
using Testing::node_text;
using Testing::selector_list;
using Testing::simple_selector;

TEST(ExtensionMemo, KeysAreWrittenAlikeOnlyWithTheSameMembersInTheSameOrder) {
  struct Case {
    const char* a;
    const char* b;
    bool alike;
  };
  const Case cases[] = {
      {".a.b > c, d", ".a.b > c, d", true},
      {":not(.a, .b) x", ":not(.a, .b) x", true},
      {"[a=\"b\" i]", "[a=\"b\" i]", true},
      // Equal as selectors, but printed differently.
      {".a.b", ".b.a", false},
      {"a, b", "b, a", false},
      {":not(.a, .b)", ":not(.b, .a)", false},
      {"[a=b i]", "[a=b]", false},
      {"[a=b]", "[a=\"b\"]", false},
      {"|a", "a", false},
      {"a /x/ b", "a /y/ b", false},
      {".a,\n.b", ".a, .b", false},
      // Not equal either.
      {"a > b", "a b", false},
      {"a b", "a b c", false},
      {"a, b", "a, b, b", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    const SharedImpl<Selector_List> a = selector_list(c.a);
    const SharedImpl<Selector_List> b = selector_list(c.b);
    EXPECT_EQ(written_alike(*a, *b), c.alike);
    EXPECT_EQ(written_alike(*b, *a), c.alike);
    EXPECT_EQ(List_Memo::Entry(a) == List_Memo::Entry(b), c.alike);
    if (c.alike) {
      EXPECT_EQ(a->hash(), b->hash());
    }
  }
  EXPECT_TRUE(written_alike(*complex_selector("a > .b"), *complex_selector("a > .b")));
  EXPECT_FALSE(written_alike(*complex_selector("a > .b.c"), *complex_selector("a > .c.b")));
}

TEST(ExtensionMemo, AListIsAnsweredWithItsOwnMembersAndPosition) {
  const SharedImpl<Selector_List> asked = selector_list(".a, .b");
  // An answer as the engine makes it: a member as it was, and a new chain that holds a simple
  // selector of the list and one of an extender.
  SharedImpl<Compound_Selector> joined(new Compound_Selector(Testing::test_span(), 2));
  joined->append(asked->at(1)->head()->at(0));
  joined->append(simple_selector(".x"));
  List_Answer answer{new Selector_List(asked->span, 2), true};
  answer.list->append(asked->at(0));
  answer.list->append(new Complex_Selector(Testing::test_span(), DESCENDANT, joined, {}, {}));
  List_Memo memo;
  memo.keep(List_Memo::Entry(asked), answer);

  const SharedImpl<Selector_List> asking = selector_list(".a, .b");
  asking->span = Source_Range("later.prux", "", 0);
  List_Answer found;
  ASSERT_TRUE(memo.find(List_Memo::Entry(asking), found));
  EXPECT_TRUE(found.extended);
  EXPECT_EQ(found.list->to_text(), ".a, .b.x");
  EXPECT_STREQ(found.list->source_range().path, "later.prux");
  EXPECT_EQ(found.list->at(0), asking->at(0));
  EXPECT_EQ(found.list->at(1)->head()->at(0), asking->at(1)->head()->at(0));
  EXPECT_EQ(found.list->at(1)->head()->at(1), joined->at(1));
  // The kept answer stays as it was, and the list asked about first gets a list of its own.
  EXPECT_EQ(answer.list->at(0), asked->at(0));
  EXPECT_EQ(joined->at(0), asked->at(1)->head()->at(0));
  ASSERT_TRUE(memo.find(List_Memo::Entry(asked), found));
  EXPECT_NE(found.list, answer.list);
  EXPECT_EQ(found.list->at(0), asked->at(0));

  EXPECT_FALSE(memo.find(List_Memo::Entry(selector_list(".b, .a")), found));
  EXPECT_FALSE(memo.find(List_Memo::Entry(selector_list(".a,\n.b")), found));
}

TEST(ExtensionMemo, SequencesAreAnsweredWithTheAskingSelectorsOwnSimpleSelectors) {
  const SharedImpl<Complex_Selector> asked = complex_selector(".a > .b");
  Node answer = Node::make_collection();
  answer.collection()->push_back(selector_to_node(asked));
  answer.collection()->push_back(Testing::sequence(".x"));
  answer.collection()->front().line_feed = true;
  Complex_Memo memo;
  memo.keep(Complex_Memo::Entry(asked), answer);

  const SharedImpl<Complex_Selector> asking = complex_selector(".a > .b");
  Node found = Node::make_nil();
  ASSERT_TRUE(memo.find(Complex_Memo::Entry(asking), found));
  EXPECT_EQ(node_text(found), node_text(answer));
  const Node::Collection& own = *found.collection()->front().collection();
  EXPECT_TRUE(found.collection()->front().line_feed);
  EXPECT_EQ(own[0].selector()->head()->at(0), asking->head()->at(0));
  EXPECT_EQ(own[2].selector()->head()->at(0), asking->tail()->head()->at(0));
  // What holds nothing of the selector stays shared.
  EXPECT_EQ(found.collection()->back().collection(), answer.collection()->back().collection());
  EXPECT_EQ(answer.collection()->front().collection()->front().selector()->head(), asked->head());

  EXPECT_FALSE(memo.find(Complex_Memo::Entry(complex_selector(".a .b")), found));
}

TEST(ExtensionMemo, AChainIsKeptWithTheLineFeedsItWasAskedWith) {
  const SharedImpl<Complex_Selector> asked = selector_list(".x,\n.a .b")->at(1);
  const Complex_Memo::Entry key(asked);
  // Extending the chain passes its line feed down to its tail.
  selector_to_node(asked);
  ASSERT_TRUE(asked->tail()->break_before);
  Complex_Memo memo;
  memo.keep(key, Testing::sequences({".a .b"}));
  Node found = Node::make_nil();
  EXPECT_TRUE(memo.find(Complex_Memo::Entry(selector_list(".x,\n.a .b")->at(1)), found));
  EXPECT_EQ(node_text(found), "[[.a, .b]]");
}

} // namespace
} // namespace Quor
