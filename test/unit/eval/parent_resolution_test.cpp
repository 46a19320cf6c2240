// Tests of parent-reference resolution and of the steps it drops, with checks that no input is
// changed on the way.
#include "eval/parent_resolution.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ast_builders.hpp"
#include "ast/exceptions.hpp"
#include "selector_builder.hpp"
#include "selector_fingerprint.hpp"
#include "statement_builders.hpp"

namespace Quor {
namespace {

using namespace Testing;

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

// A nested selector and the selector of the rule around it; an empty parent stands for the
// top level.
struct Nesting_Case {
  const char* child;
  const char* parent;
};

SharedImpl<Selector_List> parent_of(const Nesting_Case& c) {
  return *c.parent == '\0' ? empty_list() : selector_list(c.parent);
}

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
    Backtraces traces{Trace_Frame(test_span(), Callee::Mixin, "m")};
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
      EXPECT_EQ(error.backtraces().back().caller(), "");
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

// Every compound along the chains of `list`.
std::vector<const Compound_Selector*> compounds_of(const Selector_List& list) {
  std::vector<const Compound_Selector*> compounds;
  for (const SharedImpl<Complex_Selector>& member : list.elements()) {
    for (const Complex_Selector* step = member.ptr(); step != nullptr; step = step->tail().ptr()) {
      if (step->head()) {
        compounds.push_back(step->head().ptr());
      }
    }
  }
  return compounds;
}

TEST(ParentResolution, GivesEachResultStepsOfItsOwnAndSharesCompoundsSafely) {
  // The expander sets flags and media on every step and compound of a result, and later stages
  // put compounds of their own in its steps. The compounds may stay shared with the inputs (a
  // deep rule would otherwise copy those of every rule around it), so the media, which differs
  // where the nested rule stands in a media block of its own, must not reach the parent's.
  const Nesting_Case cases[] = {
      {"a b > c", ""}, {"a b > c", ".p .q"}, {"a b", ".p, .q"},     {"&-x y z", ".p"},
      {"x,\ny z", ""}, {"y & z", ".p > .q"}, {"& + & w", ".p, .q"}, {":not(&) v w", ".p"},
  };
  SharedImpl<Media_Block> screen = media(block({}));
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
    first->set_enclosing_media(screen.ptr());
    for (const Compound_Selector* compound : compounds_of(*first)) {
      EXPECT_EQ(compound->enclosing_media, screen.ptr());
    }
    for (const SharedImpl<Complex_Selector>& member : first->elements()) {
      for (Complex_Selector* step = member.ptr(); step != nullptr; step = step->tail().ptr()) {
        step->break_before = !step->break_before;
        step->break_after = !step->break_after;
        if (step->head()) {
          SharedImpl<Compound_Selector> changed(step->head()->copy());
          changed->append(new Class_Selector(test_span(), ".added"));
          step->set_head(changed);
        }
      }
    }
    EXPECT_EQ(fingerprint(*child), child_before);
    EXPECT_EQ(fingerprint(*parent), parent_before);
    for (const Compound_Selector* compound : compounds_of(*parent)) {
      EXPECT_EQ(compound->enclosing_media, nullptr);
    }
    EXPECT_EQ(replace_parent_refs(child, stack, traces, Implicit_Parent::Yes)->to_text(), text);
  }
}

TEST(ParentResolution, SharesTheCompoundsOfTheParentThatStayAsTheyAre) {
  // Only the parent's last compound, which "&-x" continues, is joined to: the others are the
  // parent's own, so that a chain of nested rules holds each compound once.
  SharedImpl<Selector_List> parent = selector_list(".p .q > .r");
  Selector_Stack stack{parent};
  Backtraces traces;
  SharedImpl<Selector_List> resolved =
      replace_parent_refs(nested("&-x .y"), stack, traces, Implicit_Parent::Yes);
  ASSERT_EQ(resolved->to_text(), ".p .q > .r-x .y");
  const std::vector<const Compound_Selector*> parents = compounds_of(*parent);
  const std::vector<const Compound_Selector*> results = compounds_of(*resolved);
  EXPECT_EQ(results[0], parents[0]);
  EXPECT_EQ(results[1], parents[1]);
  EXPECT_NE(results[2], parents[2]);
  EXPECT_EQ(parent->to_text(), ".p .q > .r");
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

// Resolves nested selectors one after another, each against the answer for the one before, as
// the expander does for rules nested directly in each other.
SharedImpl<Selector_List> resolved_in_turn(SharedImpl<Selector_List> parents,
                                           const std::vector<SharedImpl<Selector_List>>& levels) {
  for (const SharedImpl<Selector_List>& level : levels) {
    Selector_Stack stack{parents};
    Backtraces traces;
    parents = replace_parent_refs(level, stack, traces, Implicit_Parent::Yes);
    drop_leading_parent_refs(*parents);
  }
  return parents;
}

TEST(JoinPlainNested, ResolvesAsTheLevelsResolvedInTurn) {
  struct Case {
    const char* parent;
    std::vector<const char*> levels;
  };
  const Case cases[] = {
      {".a", {".b"}},
      {".a", {".b", ".c d", ".e"}},
      {".a, .b", {"> .c", "+ .d e", "~ .f > g"}},
      {".a > .b", {".c.d[e]", ":hover", "::before"}},
      {"x,\ny", {"z", "> w", "v"}},
      {"> .a", {".b", "/r/ .c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parent + std::string(" / ") + c.levels.back());
    std::vector<SharedImpl<Selector_List>> levels;
    std::vector<const Selector_List*> written;
    for (std::size_t i = 0; i < c.levels.size(); ++i) {
      levels.push_back(nested(c.levels[i]));
      // The line breaks that the "&" of each level carries reach the first step of the answer.
      levels.back()->at(0)->break_before = i == 1;
      levels.back()->at(0)->break_after = i + 1 == c.levels.size();
      ASSERT_TRUE(is_plain_nested(*levels.back()));
      written.push_back(levels.back().ptr());
    }
    SharedImpl<Selector_List> parent = selector_list(c.parent);
    ASSERT_TRUE(takes_plain_nested(*parent));
    const Fingerprint parent_before = fingerprint(*parent);
    const Fingerprint expected = fingerprint(*resolved_in_turn(parent, levels));
    SharedImpl<Selector_List> joined = join_plain_nested(written);
    EXPECT_EQ(fingerprint(*resolved_in_turn(parent, {joined})), expected);
    EXPECT_EQ(fingerprint(*parent), parent_before);
    for (const SharedImpl<Selector_List>& level : levels) {
      EXPECT_TRUE(is_plain_nested(*level));
    }
  }
}

TEST(JoinPlainNested, TellsPlainNestedSelectorsAndTheirParentsApart) {
  struct Case {
    const char* text;
    bool plain;
  };
  // The selectors as the parser reads nested ones.
  const Case nested_cases[] = {
      {".b", true},      {"> .b c", true},          {"a[b=c]:d::e", true}, {"&.b", false},
      {".b &", false},   {"& .b", false},           {".b >", false},       {".b:not(.c)", false},
      {".b, .c", false}, {".b :matches(c)", false},
  };
  for (const Case& c : nested_cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(is_plain_nested(*nested(c.text)), c.plain);
  }
  const Case parent_cases[] = {
      {".a", true}, {".a b, > c", true}, {".a >", false}, {"&", false}, {".a, b +", false},
  };
  for (const Case& c : parent_cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(takes_plain_nested(*selector_list(c.text)), c.plain);
  }
  EXPECT_FALSE(takes_plain_nested(*empty_list()));
}

} // namespace
} // namespace Quor
