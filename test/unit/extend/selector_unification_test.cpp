// Tests of unification: compounds merged member by member, complex selectors and lists woven,
// the cases that unify to nothing, and inputs that stay as they were.
#include "extend/selector_unification.hpp"

#include <string>

#include <gtest/gtest.h>

#include "eval/parent_resolution.hpp"
#include "ast_builders.hpp"
#include "selector_builder.hpp"
#include "selector_fingerprint.hpp"

namespace Quor {
namespace {

using Testing::complex_selector;
using Testing::compound_selector;
using Testing::fingerprint;
using Testing::Fingerprint;
using Testing::selector_list;
using Testing::simple_selector;
using Testing::test_span;

// The unified chains begin with a step for the enclosing rule's "&"; the text leaves it out.
std::string text_of(SharedImpl<Selector_List> list) {
  // Two complex selectors that do not unify give null, whereas two lists give an empty list. The
  // separate text keeps these outcomes apart.
  if (!list) {
    return "(null)";
  }
  // This edits the list in place, so text_of should only be given a fresh result and not a list
  // that is still needed with its "&" steps.
  drop_leading_parent_refs(*list);
  return list->to_text();
}

// The last compounds are merged and the ancestors woven around them. Unrelated ancestors appear in
// both orders, as with .x and .y, and a shared one appears once. Under ">" both parents must be
// the same element, so they merge into ".y.x".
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

// The chain is put together by hand: ".a" followed by a step whose head is null. Both argument
// orders are tried because either side may lack the compound that is to be merged.
TEST(Selector_Unification, HeadlessLastStepUnifiesToNothing) {
  SharedImpl<Complex_Selector> headless(
      new Complex_Selector(Quor::Testing::test_span(), DESCENDANT, SharedImpl<Compound_Selector>(),
                           SharedImpl<Complex_Selector>(), SharedImpl<String>()));
  SharedImpl<Complex_Selector> chain = complex_selector(".a");
  chain->set_tail(headless);
  EXPECT_EQ(text_of(unify(*chain, *complex_selector(".b"))), "(null)");
  EXPECT_EQ(text_of(unify(*complex_selector(".b"), *chain)), "(null)");
}

// Members are unified pair by pair, and a pair that fails is left out: "#a" with "#c" gives
// nothing, so only ".b#c" remains. When every pair fails the answer is an empty list.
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

// This overload serves single compounds, which have no leading "&" step to drop.
std::string text_of(const SharedImpl<Compound_Selector>& compound) {
  return compound ? compound->to_text() : "(null)";
}

SharedImpl<Compound_Selector> empty_compound() {
  return SharedImpl<Compound_Selector>(new Compound_Selector(test_span(), 0));
}

// The first compound's members are put into the second, so ".a" with ".b" reads ".b.a". A type
// goes first, and a class goes before the pseudo selectors, as in "b.a:hover". An attribute or
// pseudo class is appended, as in "a:hover:focus", unless a pseudo element is present: then
// ":focus" goes ahead of ":hover" in "a:focus:hover::before".
TEST(CompoundUnification, MergesByTheLanguagesPlacesOrAnswersNull) {
  struct Case {
    const char* compound;
    const char* other;
    const char* expected;
  };
  const Case cases[] = {
      {"a", "b", "(null)"},
      {"*", "a", "a"},
      {"a", "*", "a"},
      {"#x", "#y", "(null)"},
      {"#x", "#x", "#x"},
      {".a", "b:hover", "b.a:hover"},
      {".a", ".b", ".b.a"},
      {".a", ".a", ".a"},
      {"a", ".b", "a.b"},
      {"%p", "a:hover", "a%p:hover"},
      {"a.b", "a.c", "a.c.b"},
      {"::before", "::after", "(null)"},
      {"::before", "::before", "::before"},
      {"::before", ":hover", ":hover::before"},
      {":focus", "a:hover::before", "a:focus:hover::before"},
      {":focus", "a:hover", "a:hover:focus"},
      {"[x]", "a::before", "a[x]::before"},
      {"[x]", "a:hover", "a:hover[x]"},
      {":not(.x)", "a::after", "a:not(.x)::after"},
      {".a:hover", "::before", ".a:hover::before"},
      // The universal selector adds to a class or id only a namespace that restricts it.
      {"*", ".a", ".a"},
      {"*|*", ".a", ".a"},
      {"svg|*", ".a", "svg|*.a"},
      {"svg|*", "svg|x.a", "svg|x.a"},
      {"svg|*", "a", "svg|a"},
      {"*", "svg|a", "svg|a"},
      {"a", "*|*", "a"},
      {"*|a", "*", "a"},
      {"a", "*|b", "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.compound) + " with " + c.other);
    EXPECT_EQ(text_of(unify(*compound_selector(c.compound), compound_selector(c.other))),
              c.expected);
  }
}

TEST(CompoundUnification, AnEmptyCompoundAnswersTheOtherItself) {
  SharedImpl<Compound_Selector> other = compound_selector("a.b");
  // The pointers are compared: with nothing to add, the second argument itself comes back. A
  // caller that edits this answer edits its input too.
  EXPECT_EQ(unify(*empty_compound(), other), other);
  // Otherwise the answer is always a compound of its own.
  SharedImpl<Compound_Selector> same = unify(*compound_selector(".b"), other);
  EXPECT_NE(same, other);
  EXPECT_EQ(same->to_text(), "a.b");
}

// With no members to be placed against, the simple selectors keep the order they had.
TEST(CompoundUnification, IntoAnEmptyCompoundAppends) {
  SharedImpl<Compound_Selector> merged = unify(*compound_selector("a:hover"), empty_compound());
  EXPECT_EQ(text_of(merged), "a:hover");
}

// unify_into does the merge for a single simple selector, with the same places and failures: a
// second, different id or type gives null. A "&" goes behind the type and before the pseudo class.
TEST(CompoundUnification, IsWhatEachSimpleSelectorUnifiedInTurnGives) {
  struct Case {
    const char* simple;
    const char* compound;
    const char* expected;
  };
  const Case cases[] = {
      {":focus", "a:hover::before", "a:focus:hover::before"},
      {"#y", "a#x", "(null)"},
      {"b", "a", "(null)"},
      {"a", ".x[y]", "a.x[y]"},
      {"&", "a:hover", "a&:hover"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.simple) + " into " + c.compound);
    EXPECT_EQ(text_of(unify_into(simple_selector(c.simple), *compound_selector(c.compound))),
              c.expected);
  }
}

// The flag sits on the simple selector that is put in, and has to appear on the merged compound or
// the line break would be lost.
TEST(CompoundUnification, TakesTheLineBreakOfAClassOrId) {
  SharedImpl<Simple_Selector> broken = simple_selector(".a");
  broken->break_after = true;
  SharedImpl<Compound_Selector> merged = unify_into(broken, *compound_selector("b"));
  ASSERT_TRUE(merged);
  EXPECT_TRUE(merged->break_after);
}

TEST(CompoundUnification, LeavesBothCompoundsAsTheyWere) {
  struct Case {
    const char* compound;
    const char* other;
  };
  // Element merging, insertion before pseudo selectors, appending, and a failure halfway.
  const Case cases[] = {
      {"svg|*.a", "b:hover"},
      {"*", "svg|a"},
      {".a:focus", "b:hover::before"},
      {".a#x", ".b#y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.compound) + " with " + c.other);
    SharedImpl<Compound_Selector> compound = compound_selector(c.compound);
    SharedImpl<Compound_Selector> other = compound_selector(c.other);
    // The fingerprints must be taken before the calls. The results of both calls are thrown away,
    // since only their effect on the inputs matters here.
    const Fingerprint compound_before = fingerprint(*compound);
    const Fingerprint other_before = fingerprint(*other);
    // In the last case ".a" fits into ".b#y" before "#x" meets "#y" and fails. None of that
    // partial work may remain in other.
    unify(*compound, other);
    unify_into(compound->at(0), *other);
    EXPECT_EQ(fingerprint(*compound), compound_before);
    EXPECT_EQ(fingerprint(*other), other_before);
  }
}

} // namespace
} // namespace Quor
