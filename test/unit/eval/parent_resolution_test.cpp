// Tests of the selector algorithms: compound unification, superselector tests at every level,
// and parent-reference resolution, with checks that no input is changed on the way.
#include "eval/parent_resolution.hpp"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ast_builders.hpp"
#include "ast/exceptions.hpp"
#include "selector_builder.hpp"

namespace Quor {
namespace {

using namespace Testing;

std::string text_of(const SharedImpl<Compound_Selector>& compound) {
  return compound ? compound->to_text() : "(null)";
}

SharedImpl<Compound_Selector> empty_compound() {
  return SharedImpl<Compound_Selector>(new Compound_Selector(test_span(), 0));
}

SharedImpl<Selector_List> empty_list() {
  return SharedImpl<Selector_List>(new Selector_List(test_span(), 0));
}

// A complex selector as the parser reads a nested one: without a written "&", it gets the
// implicit reference in front, as a step of its own or as the head of a step without one.
SharedImpl<Complex_Selector> with_implicit_parent(const SharedImpl<Complex_Selector>& selector) {
  if (selector->contains_parent_ref()) {
    return selector;
  }
  SharedImpl<Compound_Selector> parent = lone_parent(Parent_Written::No);
  if (!selector->head()) {
    selector->set_head(parent);
    return selector;
  }
  return new Complex_Selector(test_span(), DESCENDANT, parent, selector, SharedImpl<String>());
}

SharedImpl<Complex_Selector> nested_complex(std::string_view text) {
  return with_implicit_parent(complex_selector(text));
}

// A selector list as the parser reads a nested one.
SharedImpl<Selector_List> nested(std::string_view text) {
  SharedImpl<Selector_List> parsed = selector_list(text);
  SharedImpl<Selector_List> list(new Selector_List(test_span(), parsed->length()));
  for (const SharedImpl<Complex_Selector>& member : parsed->elements()) {
    list->append(with_implicit_parent(member));
  }
  return list;
}

// The text form and hash of a selector, and the line-break flags along a chain: whatever an
// algorithm changes in place shows in one of them.
struct Fingerprint {
  std::string text;
  uint32_t hash;
  std::vector<bool> breaks;

  bool operator==(const Fingerprint& other) const {
    return text == other.text && hash == other.hash && breaks == other.breaks;
  }
};

Fingerprint fingerprint(const Selector_List& list) {
  Fingerprint print{list.to_text(), list.hash(), {}};
  for (const SharedImpl<Complex_Selector>& member : list.elements()) {
    for (const Complex_Selector* step = member.ptr(); step != nullptr; step = step->tail().ptr()) {
      print.breaks.push_back(step->break_before);
      print.breaks.push_back(step->break_after);
    }
  }
  return print;
}

Fingerprint fingerprint(const Compound_Selector& compound) {
  return Fingerprint{compound.to_text(), compound.hash(), {compound.break_after}};
}

// A nested selector and the selector of the rule around it; an empty parent stands for the
// top level.
struct Nesting_Case {
  const char* child;
  const char* parent;
};

SharedImpl<Selector_List> parent_of(const Nesting_Case& c) {
  return *c.parent == '\0' ? empty_list() : selector_list(c.parent);
}

// Unification.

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
  EXPECT_EQ(unify(*empty_compound(), other), other);
  // Otherwise the answer is always a compound of its own.
  SharedImpl<Compound_Selector> same = unify(*compound_selector(".b"), other);
  EXPECT_NE(same, other);
  EXPECT_EQ(same->to_text(), "a.b");
}

TEST(CompoundUnification, IntoAnEmptyCompoundAppends) {
  SharedImpl<Compound_Selector> merged = unify(*compound_selector("a:hover"), empty_compound());
  EXPECT_EQ(text_of(merged), "a:hover");
}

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
    const Fingerprint compound_before = fingerprint(*compound);
    const Fingerprint other_before = fingerprint(*other);
    unify(*compound, other);
    unify_into(compound->at(0), *other);
    EXPECT_EQ(fingerprint(*compound), compound_before);
    EXPECT_EQ(fingerprint(*other), other_before);
  }
}

// Superselector tests.

TEST(CompoundSuperselectors, FollowTheStructuralRules) {
  struct Case {
    const char* super;
    const char* sub;
    const char* wrapping;
    bool expected;
  };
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
    EXPECT_EQ(is_superselector(*compound_selector(c.super), *compound_selector(c.sub), c.wrapping),
              c.expected);
  }
}

TEST(CompoundSuperselectors, CoverThemselves) {
  for (const char* text : {".a", "a.b:hover", ".x:not(.a):not(.b)", "a:matches(.c).d:not(.e)"}) {
    SCOPED_TRACE(text);
    const SharedImpl<Compound_Selector> compound = compound_selector(text);
    EXPECT_TRUE(is_superselector(*compound, *compound, ""));
  }
}

TEST(ComplexSuperselectors, FollowTheChainRules) {
  struct Case {
    const char* super;
    const char* sub;
    bool expected;
  };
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

TEST(Superselectors, PassTheirTestBetweenLevels) {
  // A compound against a chain tests the chain's first head, a chain against a compound its
  // own last head.
  EXPECT_TRUE(is_superselector(*compound_selector(".a"), *complex_selector(".a.x .b"), ""));
  EXPECT_FALSE(is_superselector(*compound_selector(".b"), *complex_selector(".a .b"), ""));
  EXPECT_FALSE(is_superselector(*compound_selector(".a"), *complex_selector("> .a"), ""));
  EXPECT_TRUE(is_superselector(*complex_selector(".x .b"), *compound_selector(".b.c"), ""));
  EXPECT_FALSE(is_superselector(*complex_selector(".b .x"), *compound_selector(".b"), ""));
  // Against a list: a compound needs one member, a chain every member.
  EXPECT_TRUE(is_superselector(*compound_selector(".a"), *selector_list(".b, .a.c"), ""));
  EXPECT_FALSE(is_superselector(*compound_selector(".a"), *empty_list(), ""));
  EXPECT_TRUE(is_superselector(*complex_selector(".a"), *selector_list(".a.b, .c .a"), ""));
  EXPECT_FALSE(is_superselector(*complex_selector(".a"), *selector_list(".a, .b"), ""));
  EXPECT_TRUE(is_superselector(*complex_selector(".a"), *empty_list(), ""));
  EXPECT_TRUE(is_superselector(*selector_list(".x"), *empty_list(), ""));
  // A list needs one member that covers a compound or a chain.
  EXPECT_TRUE(is_superselector(*selector_list(".b, .a"), *compound_selector(".a.c"), ""));
  EXPECT_TRUE(is_superselector(*selector_list(".b, .a"), *complex_selector(".x .a"), ""));
  EXPECT_FALSE(is_superselector(*empty_list(), *complex_selector(".a"), ""));
}

TEST(Superselectors, OfAListPassTheWrappingTextOnToCompoundsOnly) {
  SharedImpl<Selector_List> super = selector_list(".x");
  EXPECT_FALSE(is_superselector(*super, *compound_selector(".x:-moz-any(.x)"), ":matches"));
  EXPECT_TRUE(is_superselector(*super, *complex_selector(".x:-moz-any(.x)"), ":matches"));
}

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
    EXPECT_EQ(
        is_superselector(*exact_cast<Wrapped_Selector>(super), *exact_cast<Wrapped_Selector>(sub)),
        c.expected);
  }
  // ":current" matches by time, so no structure makes one a superselector.
  const Wrapped_Selector current(test_span(), ":current", selector_list(".a"));
  EXPECT_FALSE(is_superselector(current, current));
}

TEST(WrappedSuperselectors, WithoutAListAreErrors) {
  const Wrapped_Selector empty(test_span(), ":not", SharedImpl<Selector_List>());
  const Wrapped_Selector full(test_span(), ":not", selector_list(".a"));
  try {
    is_superselector(full, empty);
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "is_superselector expected a Selector_List");
  }
  SharedImpl<Compound_Selector> negation = compound_selector(".a");
  negation->append(new Wrapped_Selector(test_span(), ":not", SharedImpl<Selector_List>()));
  try {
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
  const Fingerprint sub_before = fingerprint(*sub);
  const Fingerprint matches_before = fingerprint(*matches);
  EXPECT_FALSE(is_superselector(*compound_selector(".a"), *sub, ""));
  EXPECT_TRUE(is_superselector(*compound_selector(".a"), *matches, ""));
  EXPECT_EQ(fingerprint(*sub), sub_before);
  EXPECT_EQ(fingerprint(*matches), matches_before);
}

TEST(Superselectors, WalkChainsOfThreeHundredThousandSteps) {
  std::string text = "a";
  for (int i = 0; i < 300000; ++i) {
    text += " a";
  }
  SharedImpl<Complex_Selector> chain = complex_selector(text);
  EXPECT_TRUE(is_superselector(*chain, *chain, ""));
  EXPECT_FALSE(is_superselector(*chain, *chain->tail(), ""));
}

// Parent-reference resolution.

// Resolves a list under a stack of parent lists, innermost last; "(null)" stands for a null
// entry.
std::string resolved_text(const char* child, std::vector<const char*> parents,
                          Implicit_Parent implicit, bool nest = true) {
  Selector_Stack stack;
  for (const char* parent : parents) {
    stack.push_back(std::string(parent) == "(null)"
                        ? SharedImpl<Selector_List>()
                        : (std::string(parent).empty() ? empty_list() : selector_list(parent)));
  }
  Backtraces traces;
  SharedImpl<Selector_List> list = nest ? nested(child) : selector_list(child);
  return replace_parent_refs(list, stack, traces, implicit)->to_text();
}

TEST(ParentResolution, JoinsTheParentsInTheLanguagesOrder) {
  struct Case {
    const char* child;
    std::vector<const char*> parents;
    Implicit_Parent implicit;
    const char* expected;
  };
  const Case cases[] = {
      // Descendant joins: by "&", or by the implicit reference when it joins.
      {"& .c", {"(null)", ".a, .b"}, Implicit_Parent::No, ".a .c, .b .c"},
      {".c &", {"(null)", ".a, .b"}, Implicit_Parent::No, ".c .a, .c .b"},
      {"a", {"(null)", ".p"}, Implicit_Parent::Yes, ".p a"},
      {"a", {"(null)", ".p"}, Implicit_Parent::No, "a"},
      {"> a", {"(null)", ".p"}, Implicit_Parent::Yes, ".p > a"},
      {"a b", {"(null)", ".p .q"}, Implicit_Parent::Yes, ".p .q a b"},
      // Prefix and suffix joins.
      {"&.c", {"(null)", ".a, .b"}, Implicit_Parent::No, ".a.c, .b.c"},
      {"&-b", {"(null)", ".a"}, Implicit_Parent::No, ".a-b"},
      {"&b", {"(null)", "a"}, Implicit_Parent::No, "ab"},
      {"&-x", {"(null)", "#i, %p"}, Implicit_Parent::No, "#i-x, %p-x"},
      {"&-b", {"(null)", ".a:hover"}, Implicit_Parent::No, ".a:hover-b"},
      {"&-b", {"(null)", "[x]"}, Implicit_Parent::No, "[x]-b"},
      {"&-b.c", {"(null)", ".a"}, Implicit_Parent::No, ".a-b.c"},
      {"&.c d", {"(null)", "a b"}, Implicit_Parent::No, "a b.c d"},
      {"& > c", {"(null)", ".a .b"}, Implicit_Parent::No, ".a .b > c"},
      // Two tails: tail by tail, the parents in order within each.
      {"& .x &",
       {"(null)", ".a, .b"},
       Implicit_Parent::No,
       ".a .x .a, .b .x .a, .a .x .b, .b .x .b"},
      // Lists against lists, member by member.
      {"& .c, & .d", {"(null)", ".a, .b"}, Implicit_Parent::No, ".a .c, .b .c, .a .d, .b .d"},
      {"x, & y", {"(null)", ".a, .b"}, Implicit_Parent::Yes, ".a x, .b x, .a y, .b y"},
      {"x, & y", {"(null)", ".a, .b"}, Implicit_Parent::No, "x, .a y, .b y"},
      // A parent ending in a combinator keeps it.
      {"& b", {"(null)", "a >"}, Implicit_Parent::No, "a > b"},
      {"& > b", {"(null)", "a >"}, Implicit_Parent::No, "a > > b"},
      // Wrapped selectors are resolved in whichever step holds them.
      {".x:not(&) .y", {"(null)", ".p"}, Implicit_Parent::No, ".x:not(.p) .y"},
      {".y .x:not(&)", {"(null)", ".p"}, Implicit_Parent::No, ".y .x:not(.p)"},
      {"&:not(& .z)", {"(null)", ".p"}, Implicit_Parent::No, ".p:not(.p .z)"},
      // The innermost entry is the parent.
      {"& a", {"(null)", ".p", ".q"}, Implicit_Parent::No, ".q a"},
      // Below a null innermost entry only a written "&" finds a parent.
      {"& a", {"(null)", ".p", "(null)"}, Implicit_Parent::No, ".p a"},
      {"a", {"(null)", ".p", "(null)"}, Implicit_Parent::Yes, "a"},
      {"& a", {"(null)"}, Implicit_Parent::No, "a"},
      {"& a", {}, Implicit_Parent::No, "a"},
      // Without parents the "&" is dropped, and a lone "&" leaves nothing.
      {"& a", {"(null)", ""}, Implicit_Parent::No, "a"},
      {"&.c a", {"(null)", ""}, Implicit_Parent::No, ".c a"},
      {"&", {"(null)", ""}, Implicit_Parent::No, ""},
      {"& & a", {"(null)", ""}, Implicit_Parent::No, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.child);
    EXPECT_EQ(resolved_text(c.child, c.parents, c.implicit), c.expected);
  }
}

TEST(ParentResolution, AnswersTheSelectorItselfWhenNothingIsToBeResolved) {
  Selector_Stack stack{SharedImpl<Selector_List>(), selector_list(".p")};
  Backtraces traces;
  SharedImpl<Selector_List> list = selector_list("a b, c");
  EXPECT_EQ(replace_parent_refs(list, stack, traces, Implicit_Parent::Yes), list);
  SharedImpl<Complex_Selector> implicit = nested_complex("a");
  SharedImpl<Selector_List> alone =
      replace_parent_refs(implicit, stack, traces, Implicit_Parent::No);
  ASSERT_EQ(alone->length(), 1u);
  EXPECT_EQ(alone->at(0), implicit);
  EXPECT_TRUE(traces.empty());
}

TEST(ParentResolution, CarriesLineBreaksOfSelectorsWithTails) {
  Selector_Stack stack{selector_list(".p")};
  Backtraces traces;
  // "&.c .d" on a new line starts its results on one; "&.c" alone keeps the parent's flag.
  SharedImpl<Selector_List> list = selector_list("x,\n&.c .d,\n&.c");
  SharedImpl<Selector_List> resolved =
      replace_parent_refs(list, stack, traces, Implicit_Parent::No);
  ASSERT_EQ(resolved->length(), 3u);
  EXPECT_TRUE(resolved->at(1)->break_before);
  EXPECT_FALSE(resolved->at(2)->break_before);
}

TEST(ParentResolution, RejectsAParentEndingInACombinatorWithNothingToFollowIt) {
  struct Case {
    const char* child;
    const char* message;
  };
  const Case cases[] = {
      {"&", "Invalid parent selector for \"&\": \"a >\""},
      {"&.c > b", "Invalid parent selector for \".c > b\": \"a >\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.child);
    Selector_Stack stack{selector_list("a >")};
    Backtraces traces{Trace_Frame(test_span(), ", in mixin `m`")};
    SharedImpl<Complex_Selector> child = complex_selector(c.child);
    child->span.point = Source_Point(4, 2);
    try {
      replace_parent_refs(child, stack, traces, Implicit_Parent::No);
      FAIL() << "no error";
    } catch (const Exception::InvalidParent& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
      EXPECT_EQ(error.span().point.line, 4u);
      EXPECT_EQ(error.span().point.column, 2u);
      ASSERT_EQ(error.backtraces().size(), 2u);
      EXPECT_EQ(error.backtraces().back().span.point.line, 4u);
      EXPECT_EQ(error.backtraces().back().caller, "");
    }
    // The frame stays in the caller's list.
    ASSERT_EQ(traces.size(), 2u);
    EXPECT_EQ(traces.back().span.point.line, 4u);
  }
}

TEST(ParentResolution, LeavesItsInputsAsTheyWere) {
  const Nesting_Case cases[] = {
      {".x:not(&) .y", ".p"}, {"&.c .d", ".a, .b"}, {"&-b", ".a"},      {"& > b", "a >"},
      {"& & a", ""},          {"x,\n& .a", ""},     {"x, & y", ".a b"}, {":not(& .a) b", ".p"},
  };
  for (const Nesting_Case& c : cases) {
    SCOPED_TRACE(c.child);
    SharedImpl<Selector_List> child = nested(c.child);
    SharedImpl<Selector_List> parent = parent_of(c);
    const Fingerprint child_before = fingerprint(*child);
    const Fingerprint parent_before = fingerprint(*parent);
    Selector_Stack stack{parent};
    Backtraces traces;
    const std::string first =
        replace_parent_refs(child, stack, traces, Implicit_Parent::Yes)->to_text();
    EXPECT_EQ(fingerprint(*child), child_before);
    EXPECT_EQ(fingerprint(*parent), parent_before);
    // A rule expanded twice, as in a mixin, resolves alike.
    EXPECT_EQ(replace_parent_refs(child, stack, traces, Implicit_Parent::Yes)->to_text(), first);
  }
}

TEST(ParentResolution, OfOneRuleUnderTwoParentsGivesEachItsOwn) {
  // A mixin included in two rules resolves its parsed selector twice.
  SharedImpl<Selector_List> child = selector_list(".x:not(&) .y");
  Backtraces traces;
  Selector_Stack first{selector_list(".p")};
  Selector_Stack second{selector_list(".q")};
  EXPECT_EQ(replace_parent_refs(child, first, traces, Implicit_Parent::No)->to_text(),
            ".x:not(.p) .y");
  EXPECT_EQ(replace_parent_refs(child, second, traces, Implicit_Parent::No)->to_text(),
            ".x:not(.q) .y");
}

TEST(ParentResolution, ChangingTheJoinedStepsOfAResultLeavesItsInputsAlone) {
  // The evaluator replaces the heads of the steps it is given; the joined steps must be the
  // result's own. (The last step is the input's own: nothing had to change in it.)
  SharedImpl<Selector_List> parent = selector_list(".a .b");
  SharedImpl<Selector_List> child = nested("c d");
  Selector_Stack stack{parent};
  Backtraces traces;
  SharedImpl<Selector_List> resolved =
      replace_parent_refs(child, stack, traces, Implicit_Parent::Yes);
  ASSERT_EQ(resolved->to_text(), ".a .b c d");
  for (Complex_Selector* step = resolved->at(0).ptr(); step->tail(); step = step->tail().ptr()) {
    step->set_head(compound_selector(".z"));
  }
  EXPECT_EQ(parent->to_text(), ".a .b");
  EXPECT_EQ(child->to_text(), "c d");
}

TEST(ParentResolution, GivesEachResultStepsAndCompoundsOfItsOwn) {
  // The expander sets flags and media on every step and compound of a result, and later stages
  // add to its compounds; the simple selectors alone may stay shared with the inputs.
  const Nesting_Case cases[] = {
      {"a b > c", ""}, {"a b > c", ".p .q"}, {"a b", ".p, .q"},     {"&-x y z", ".p"},
      {"x,\ny z", ""}, {"y & z", ".p > .q"}, {"& + & w", ".p, .q"}, {":not(&) v w", ".p"},
  };
  for (const Nesting_Case& c : cases) {
    SCOPED_TRACE(c.child);
    SharedImpl<Selector_List> child = nested(c.child);
    SharedImpl<Selector_List> parent = parent_of(c);
    const Fingerprint child_before = fingerprint(*child);
    const Fingerprint parent_before = fingerprint(*parent);
    Selector_Stack stack{parent};
    Backtraces traces;
    SharedImpl<Selector_List> first =
        replace_parent_refs(child, stack, traces, Implicit_Parent::Yes);
    const std::string text = first->to_text();
    for (const SharedImpl<Complex_Selector>& member : first->elements()) {
      for (Complex_Selector* step = member.ptr(); step != nullptr; step = step->tail().ptr()) {
        step->break_before = !step->break_before;
        step->break_after = !step->break_after;
        if (step->head()) {
          step->head()->append(new Class_Selector(test_span(), ".added"));
        }
      }
    }
    EXPECT_EQ(fingerprint(*child), child_before);
    EXPECT_EQ(fingerprint(*parent), parent_before);
    EXPECT_EQ(replace_parent_refs(child, stack, traces, Implicit_Parent::Yes)->to_text(), text);
  }
}

TEST(ParentResolution, ResolvesChainsOfThreeHundredThousandSteps) {
  std::string text = "&.a";
  std::string expected = ".p.a";
  for (int i = 0; i < 300000; ++i) {
    text += i % 1000 == 0 ? " &" : " b";
    expected += i % 1000 == 0 ? " .p" : " b";
  }
  Selector_Stack stack{selector_list(".p")};
  Backtraces traces;
  SharedImpl<Selector_List> resolved =
      replace_parent_refs(complex_selector(text), stack, traces, Implicit_Parent::Yes);
  ASSERT_EQ(resolved->length(), 1u);
  EXPECT_EQ(resolved->at(0)->length(), 300001u);
  EXPECT_EQ(resolved->to_text(), expected);
}

TEST(WithTails, PutsEachTailAfterACloneOfTheFirstStep) {
  SharedImpl<Complex_Selector> selector = complex_selector(".a > x");
  SharedImpl<Selector_List> alone = with_tails(selector, SharedImpl<Selector_List>());
  ASSERT_EQ(alone->length(), 1u);
  EXPECT_EQ(alone->at(0), selector);
  EXPECT_EQ(with_tails(selector, empty_list())->at(0), selector);

  SharedImpl<Selector_List> tails = selector_list("b, c d");
  SharedImpl<Selector_List> joined = with_tails(selector, tails);
  EXPECT_EQ(joined->to_text(), ".a > b, .a > c d");
  EXPECT_EQ(joined->at(1)->tail(), tails->at(1));
  EXPECT_NE(joined->at(0)->head(), selector->head());
  EXPECT_EQ(selector->to_text(), ".a > x");
}

TEST(SkipEmptySteps, StartsAtTheFirstStepThatSaysSomething) {
  struct Case {
    const char* selector;
    const char* expected;
  };
  const Case cases[] = {
      {"a", "a"}, {"& a", "a"}, {"& & a b", "a b"}, {"& > a", "& > a"}, {"&", "(null)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selector);
    SharedImpl<Complex_Selector> kept = skip_empty_steps(complex_selector(c.selector));
    EXPECT_EQ(kept ? kept->to_text() : "(null)", c.expected);
  }
  SharedImpl<Complex_Selector> selector = complex_selector("a b");
  EXPECT_EQ(skip_empty_steps(selector), selector);
}

TEST(SkipEmptySteps, PassesTheLineBreakOnWithoutChangingTheChain) {
  SharedImpl<Complex_Selector> selector = complex_selector("& & a");
  selector->break_before = true;
  SharedImpl<Complex_Selector> kept = skip_empty_steps(selector);
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->break_before);
  EXPECT_EQ(kept->tail(), selector->tail()->tail()->tail());
  EXPECT_FALSE(selector->tail()->break_before);
  EXPECT_FALSE(selector->tail()->tail()->break_before);
}

TEST(DropLeadingParentRefs, ReplacesMembersThatBeginWithALoneParent) {
  SharedImpl<Selector_List> list = selector_list("& a, & > b, c, &, &.d e");
  drop_leading_parent_refs(*list);
  EXPECT_EQ(list->to_text(), "a, > b, c, &, &.d e");
}

TEST(DropLeadingParentRefs, CarriesTheLineBreakAndLeavesTheOldStepsAlone) {
  SharedImpl<Selector_List> list = selector_list("x,\n& a, & > b");
  SharedImpl<Complex_Selector> first = list->at(1);
  SharedImpl<Complex_Selector> second = list->at(2);
  drop_leading_parent_refs(*list);
  EXPECT_TRUE(list->at(1)->break_before);
  EXPECT_EQ(first->to_text(), "& a");
  EXPECT_FALSE(first->tail()->break_before);
  EXPECT_EQ(second->to_text(), "& > b");
  EXPECT_EQ(second->head()->length(), 1u);
}

} // namespace
} // namespace Quor
