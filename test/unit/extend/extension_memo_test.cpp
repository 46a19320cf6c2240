// Tests of the extension engine's memos: which keys are written alike.
#include "extend/extension_memo.hpp"

#include <string>

#include <gtest/gtest.h>

#include "node_builders.hpp"
#include "selector_builder.hpp"

namespace Quor {
namespace {

using Testing::complex_selector;
using Testing::node_text;
using Testing::selector_list;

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
