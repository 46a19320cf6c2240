// Tests of the superselector tests at every level, with checks that no input is changed on the
// way.
#include "extend/superselector.hpp"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "ast_builders.hpp"
#include "selector_builder.hpp"
#include "selector_fingerprint.hpp"

namespace Quor {
namespace {

using namespace Testing;

// The first argument covers the second when each thing it requires is also required there, so the
// covering side is the looser one: "a" covers "a.b", but "a.b" does not cover "a". The comparison
// is by structure, not by what could match, which is why "*" over "a" is expected to be false.
TEST(CompoundSuperselectors, FollowTheStructuralRules) {
  struct Case {
    const char* super;
    const char* sub;
    // Name of the selector whose argument is being compared, empty at the top level. It can change
    // the answer for the same kind of member: ":matches(.a, .b)" covers ".a" under the empty text,
    // while ":-moz-any(.a)" does not cover ".a" under ":matches".
    const char* wrapping;
    bool expected;
  };
  // Order and repeats of class members do not count: six times ".a" is covered by a single one.
  // One missing member is enough to fail, as in "a.b.c.d.e.f" over "a.f.e.d.c.g", where ".b" has
  // no partner.
  const Case cases[] = {
      {"a", "a.b", "", true},
      {"a", "a:hover", "", true},
      {"a.b", "a", "", false},
      {".a", "a.a", "", true},
      {".a", ".a.b", "", true},
      {".a.b", ".b.a", "", true},
      {"*", "a", "", false},
      {"a", "b.a", "", false},
      // Pseudo-elements must agree, in either spelling.
      {"a::before", "a", "", false},
      {"a", "a::before", "", false},
      {"a:hover::before", "a:hover:focus::before", "", true},
      {".x:before", ".x:before.y", "", true},
      {".x::before", ".x:before", "", false},
      // Negations.
      {":not(.a)", ".a", "", false},
      {".a", ".b:not(.a)", "", false},
      {".a:not(.b)", ".a:not(.b)", "", true},
      {".a:not(.b)", ".a", "", false},
      {":not(.a)", ":not(.a.b)", "", true},
      // At the top a ":matches" of the sub compound decides alone.
      {".a", ":matches(.a, .b).c", "", true},
      {".c", ":matches(.a, .b).c", "", false},
      {":matches(.a, .b)", ".a", "", true},
      {":matches(.a, .b)", ".c", "", false},
      // Inside a ":matches", only the same spelling compares.
      {".x", ".x:-moz-any(.y)", ":matches", false},
      {".x", ".x:matches(.x)", ":matches", true},
      {":-moz-any(.a)", ".a", ":matches", false},
      {".a", ":matches(.a, .b)", ":matches", true},
      // Compounds of more members than a few, with repeats.
      {".a.b.c.d.e", ".e.d.c.b.a.f", "", true},
      {".a.b.c.d.e.f", ".a.b.c.d.e", "", false},
      {".a.a.a.a.a.a", ".a", "", true},
      {"a.b.c.d.e.f", "a.f.e.d.c.b.g", "", true},
      {"a.b.c.d.e.f", "a.f.e.d.c.g", "", false},
      {".x:not(.a):not(.b):not(.c):not(.d)", ".x:not(.d):not(.c):not(.b):not(.a)", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.super) + " over " + c.sub + " in '" + c.wrapping + "'");
    // The built selectors are temporaries that live until the end of this full expression, so the
    // references passed on stay valid for the call.
    EXPECT_EQ(is_superselector(*compound_selector(c.super), *compound_selector(c.sub), c.wrapping),
              c.expected);
  }
}

// Passes one object as both arguments, so this also covers the case where the two sides alias each
// other.
TEST(CompoundSuperselectors, CoverThemselves) {
  for (const char* text : {".a", "a.b:hover", ".x:not(.a):not(.b)", "a:matches(.c).d:not(.e)"}) {
    SCOPED_TRACE(text);
    const SharedImpl<Compound_Selector> compound = compound_selector(text);
    EXPECT_TRUE(is_superselector(*compound, *compound, ""));
  }
}

// Steps are paired along the two chains, and a blank in the covering chain may span extra steps:
// "a b" covers "a c b". A ">" spans none, so "a > b" does not cover "a > c > b".
TEST(ComplexSuperselectors, FollowTheChainRules) {
  struct Case {
    const char* super;
    const char* sub;
    bool expected;
  };
  // Leading steps left over in the covered chain do no harm, so "b" covers "a b". Left over in the
  // covering chain they are unmet demands, so "a b" does not cover "b".
  const Case cases[] = {
      {"a b", "a > b", true},
      {"a b", "a c b", true},
      {"a > b", "a b", false},
      {"a ~ b", "a + b", true},
      {"a + b", "a ~ b", false},
      {"a ~ b", "a > b", false},
      {"a > b", "a > b", true},
      {"b", "a b", true},
      {"a b", "b", false},
      {"a b", "a.x b.y", true},
      {"a b", "c b", false},
      {".x b", ".y .x b", true},
      {"a > b c", "a > b d c", true},
      {"a > b c", "a > b > c", false},
      {"a > b", "a > c > b", false},
      // A trailing combinator or a first step without head never matches.
      {"a >", "a >", false},
      {"a", "a >", false},
      {"> a", "> a", false},
      {"a", "> a", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.super) + " over " + c.sub);
    EXPECT_EQ(is_superselector(*complex_selector(c.super), *complex_selector(c.sub), ""),
              c.expected);
  }
}

// Each member of the second list needs some member of the first that covers it. For "a b, c" over
// "a > b, c.d", the first member is covered by "a b" and the second by "c"; "a" over "a, b" fails
// on "b".
TEST(ListSuperselectors, CoverEveryMemberOfTheOtherList) {
  struct Case {
    const char* super;
    const char* sub;
    bool expected;
  };
  const Case cases[] = {
      {"a, b", "a", true},       {"a, b", "a.x, b.y", true},     {"a", "a, b", false},
      {".a, .b", ".a .b", true}, {"a b, c", "a > b, c.d", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.super) + " over " + c.sub);
    EXPECT_EQ(is_superselector(*selector_list(c.super), *selector_list(c.sub), ""), c.expected);
  }
}

// The static types of the two arguments pick the overload, so each line here exercises another
// pairing of levels. The rules differ between pairings and cannot be carried over from one to the
// next.
TEST(Superselectors, PassTheirTestBetweenLevels) {
  // A compound against a chain tests the chain's first head, a chain against a compound its
  // own last head.
  EXPECT_TRUE(is_superselector(*compound_selector(".a"), *complex_selector(".a.x .b"), ""));
  // Only the first head ".a" is looked at, although ".b" is the compound the chain ends in.
  EXPECT_FALSE(is_superselector(*compound_selector(".b"), *complex_selector(".a .b"), ""));
  // The first step has no head here, so there is no compound to test, even though ".a" follows.
  EXPECT_FALSE(is_superselector(*compound_selector(".a"), *complex_selector("> .a"), ""));
  EXPECT_TRUE(is_superselector(*complex_selector(".x .b"), *compound_selector(".b.c"), ""));
  EXPECT_FALSE(is_superselector(*complex_selector(".b .x"), *compound_selector(".b"), ""));
  // Against a list: a compound needs one member, a chain every member.
  EXPECT_TRUE(is_superselector(*compound_selector(".a"), *selector_list(".b, .a.c"), ""));
  // A compound looks for one covered member, and an empty list has none to offer.
  EXPECT_FALSE(is_superselector(*compound_selector(".a"), *empty_list(), ""));
  EXPECT_TRUE(is_superselector(*complex_selector(".a"), *selector_list(".a.b, .c .a"), ""));
  EXPECT_FALSE(is_superselector(*complex_selector(".a"), *selector_list(".a, .b"), ""));
  // A chain must cover every member, which holds for a list without members; the same goes for a
  // list against an empty list below.
  EXPECT_TRUE(is_superselector(*complex_selector(".a"), *empty_list(), ""));
  EXPECT_TRUE(is_superselector(*selector_list(".x"), *empty_list(), ""));
  // A list needs one member that covers a compound or a chain.
  EXPECT_TRUE(is_superselector(*selector_list(".b, .a"), *compound_selector(".a.c"), ""));
  EXPECT_TRUE(is_superselector(*selector_list(".b, .a"), *complex_selector(".x .a"), ""));
  EXPECT_FALSE(is_superselector(*empty_list(), *complex_selector(".a"), ""));
}

// The same list and the same member text give opposite answers. The compound is compared under
// ":matches", where ":-moz-any" is another spelling and fails. The chain is compared as if at the
// top level, where ":-moz-any(.x)" is covered by ".x".
TEST(Superselectors, OfAListPassTheWrappingTextOnToCompoundsOnly) {
  SharedImpl<Selector_List> super = selector_list(".x");
  EXPECT_FALSE(is_superselector(*super, *compound_selector(".x:-moz-any(.x)"), ":matches"));
  EXPECT_TRUE(is_superselector(*super, *complex_selector(".x:-moz-any(.x)"), ":matches"));
}

// The names must agree before the lists count: ":matches(.a)" and ":-moz-any(.a)" hold equal lists
// and still do not cover each other.
TEST(WrappedSuperselectors, CompareTheirListsUnderOneName) {
  struct Case {
    const char* super;
    const char* sub;
    bool expected;
  };
  const Case cases[] = {
      {":not(.a)", ":not(.a)", true},           {":not(.a, .b)", ":not(.a)", true},
      {":not(.a)", ":not(.a, .b)", false},      {":not(.a)", ":matches(.a)", false},
      {":matches(.a)", ":-moz-any(.a)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.super) + " over " + c.sub);
    SharedImpl<Simple_Selector> super = simple_selector(c.super);
    SharedImpl<Simple_Selector> sub = simple_selector(c.sub);
    // The overload for two wrapped selectors needs that exact type, while the builder's handles
    // are typed as Simple_Selector.
    EXPECT_EQ(
        is_superselector(*exact_cast<Wrapped_Selector>(super), *exact_cast<Wrapped_Selector>(sub)),
        c.expected);
  }
  // ":current" matches by time, so no structure makes one a superselector.
  const Wrapped_Selector current(test_span(), ":current", selector_list(".a"));
  // Even one object compared with itself gives false, so callers cannot assume that every selector
  // covers itself.
  EXPECT_FALSE(is_superselector(current, current));
}

// A null list handle raises a std::runtime_error with a different text on each of two routes: the
// direct comparison of wrapped selectors, and a compound that contains the negation.
TEST(WrappedSuperselectors, WithoutAListAreErrors) {
  const Wrapped_Selector empty(test_span(), ":not", SharedImpl<Selector_List>());
  const Wrapped_Selector full(test_span(), ":not", selector_list(".a"));
  try {
    is_superselector(full, empty);
    // FAIL records a fatal failure and returns from the test, so the second route below is not
    // tried when the first one does not throw.
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "is_superselector expected a Selector_List");
  }
  SharedImpl<Compound_Selector> negation = compound_selector(".a");
  negation->append(new Wrapped_Selector(test_span(), ":not", SharedImpl<Selector_List>()));
  try {
    // Both compounds contain ".a", so the missing list of the ":not" is what is left to decide the
    // call.
    is_superselector(*negation, *compound_selector(".a"), "");
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "wrapped not selector is not a list");
  }
}

TEST(Superselectors, LookPastLeadingParentsInArgumentsWithoutChangingThem) {
  // Once their leading "&" is looked past, the ":not" excludes all that ".a" matches and the
  // ":matches" offers nothing but ".a".
  SharedImpl<Compound_Selector> sub = compound_selector(".a:not(& .a)");
  SharedImpl<Compound_Selector> matches = compound_selector(":matches(& .a)");
  // Both fingerprints must be taken before the first comparison; taken later, they could already
  // include a change and the checks at the end would prove nothing.
  const Fingerprint sub_before = fingerprint(*sub);
  const Fingerprint matches_before = fingerprint(*matches);
  EXPECT_FALSE(is_superselector(*compound_selector(".a"), *sub, ""));
  EXPECT_TRUE(is_superselector(*compound_selector(".a"), *matches, ""));
  EXPECT_EQ(fingerprint(*sub), sub_before);
  EXPECT_EQ(fingerprint(*matches), matches_before);
}

// The text holds 300001 compounds, one "a" plus 300000 times " a". A walk that recursed once per
// step could run out of stack at this length.
TEST(Superselectors, WalkChainsOfThreeHundredThousandSteps) {
  std::string text = "a";
  for (int i = 0; i < 300000; ++i) {
    text += " a";
  }
  SharedImpl<Complex_Selector> chain = complex_selector(text);
  EXPECT_TRUE(is_superselector(*chain, *chain, ""));
  // Without its first step the chain is one compound shorter, so the full chain has a step left
  // over, as with "a b" over "b". The mismatch shows only after a long walk.
  EXPECT_FALSE(is_superselector(*chain, *chain->tail(), ""));
}

} // namespace
} // namespace Quor
