// Tests of complex-selector and list unification: the woven results, the cases that unify to
// nothing, and inputs that stay as they were.
#include "extend/selector_unification.hpp"

#include <string>

#include <gtest/gtest.h>

#include "eval/parent_resolution.hpp"
#include "ast_builders.hpp"
#include "selector_builder.hpp"

namespace Quor {
namespace {

using Testing::complex_selector;
using Testing::selector_list;

// The unified chains begin with a step for the enclosing rule's "&"; the text leaves it out.
std::string text_of(SharedImpl<Selector_List> list) {
  if (!list) {
    return "(null)";
  }
  drop_leading_parent_refs(*list);
  return list->to_text();
}

TEST(Selector_Unification, ComplexSelectors) {
  struct Case {
    const char* a;
    const char* b;
    const char* expected;
  };
  const Case cases[] = {
      {".a", ".b", ".a.b"},
      {"a", ".b", "a.b"},
      {".x .a", ".y .b", ".x .y .a.b, .y .x .a.b"},
      {".x .a", ".x .b", ".x .a.b"},
      {".x > .a", ".y > .b", ".y.x > .a.b"},
      {"#a", "#b", "(null)"},
      {"a", "b", "(null)"},
      {"::before", "::after", "(null)"},
      // A trailing combinator leaves the subject open: nothing unifies with it.
      {"a >", "a", "(null)"},
      {"a", "a +", "(null)"},
      // The unified compound stays the subject, also when one side is universal.
      {"x *", "y a", "x y a, y x a"},
      {"*", ".a", "*.a"},
      {".x .a", "*", ".x .a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " with " + c.b);
    const SharedImpl<Complex_Selector> a = complex_selector(c.a);
    const SharedImpl<Complex_Selector> b = complex_selector(c.b);
    EXPECT_EQ(text_of(unify(*a, *b)), c.expected);
    // The inputs stay as they were.
    EXPECT_EQ(a->to_text(), c.a);
    EXPECT_EQ(b->to_text(), c.b);
    EXPECT_TRUE(a->last()->head());
  }
}

TEST(Selector_Unification, HeadlessLastStepUnifiesToNothing) {
  SharedImpl<Complex_Selector> headless(
      new Complex_Selector(Quor::Testing::test_span(), DESCENDANT, SharedImpl<Compound_Selector>(),
                           SharedImpl<Complex_Selector>(), SharedImpl<String>()));
  SharedImpl<Complex_Selector> chain = complex_selector(".a");
  chain->set_tail(headless);
  EXPECT_EQ(text_of(unify(*chain, *complex_selector(".b"))), "(null)");
  EXPECT_EQ(text_of(unify(*complex_selector(".b"), *chain)), "(null)");
}

TEST(Selector_Unification, Lists) {
  struct Case {
    const char* a;
    const char* b;
    const char* expected;
  };
  const Case cases[] = {
      {".a, .b", ".c", ".a.c, .b.c"},
      {".a", ".b, .c", ".a.b, .a.c"},
      {"#a, .b", "#c", ".b#c"},
      {"#a", "#b", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " with " + c.b);
    EXPECT_EQ(text_of(unify(*selector_list(c.a), *selector_list(c.b))), c.expected);
  }
}

} // namespace
} // namespace Quor
