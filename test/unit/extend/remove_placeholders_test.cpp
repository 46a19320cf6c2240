// Tests of the removal of placeholder selectors.
#include "extend/remove_placeholders.hpp"

#include <string>

#include <gtest/gtest.h>

#include "resolved_tree.hpp"
#include "selector_builder.hpp"
#include "statement_builders.hpp"

namespace Quor {
namespace {

// The selector of the first statement, a rule, after placeholder removal; "-" for an empty list.
std::string selector_left(const SharedImpl<Block>& root) {
  Remove_Placeholders remover;
  root->accept(&remover);
  // The cast is unchecked, so the first statement must be a rule. A rule whose selector list ends
  // empty stays in the block, which keeps this index valid.
  const Ruleset& rule = static_cast<const Ruleset&>(*root->at(0));
  return rule.selector()->empty() ? "-" : rule.selector()->to_text();
}

// One placeholder in any compound of a chain removes the chain, as in ".a %p .b". Inside a wrapped
// list only the member that holds it goes, so ".c:not(%d)" survives as ".c:not()".
TEST(RemovePlaceholders, RemovesEveryComplexSelectorWithAPlaceholder) {
  struct Case {
    const char* selector;
    const char* expected;
  };
  const Case cases[] = {
      {"%p, .a", ".a"},
      {"%p", "-"},
      {".a %p .b, .c", ".c"},
      {".a%p, .b > .c", ".b > .c"},
      {".a:not(%p, .b)", ".a:not(.b)"},
      // The wrapped list may end empty; its rule stays.
      {".a:not(%p)", ".a:not()"},
      {".a:matches(%p, .b) .c:not(.d, %e)", ".a:matches(.b) .c:not(.d)"},
      // A placeholder inside a wrapped selector does not remove the complex selector.
      {"%p:not(.b), .c:not(%d)", ".c:not()"},
      {".a, .b", ".a, .b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selector);
    using namespace Testing;
    EXPECT_EQ(selector_left(block({rule(selector_list(c.selector), block({}))}, Root::Yes)),
              c.expected);
  }
}

TEST(RemovePlaceholders, EntersMediaSupportsAndDirectivesButNotAtRootBlocks) {
  using namespace Testing;
  // Every call builds a new rule, so the five below can be checked separately for whether the
  // visitor reached them.
  const auto placeholder_rule = [] {
    return rule(selector_list("%p, .a"), block({declaration("b", number(1))}));
  };
  const SharedImpl<Ruleset> in_media = placeholder_rule();
  const SharedImpl<Ruleset> in_supports = placeholder_rule();
  const SharedImpl<Ruleset> in_directive = placeholder_rule();
  const SharedImpl<Ruleset> nested = placeholder_rule();
  const SharedImpl<Ruleset> in_at_root = placeholder_rule();
  const SharedImpl<Ruleset> outer = rule(selector_list(".o"), block({nested}));
  // The last directive is given no block, so the visitor also has to get past a directive with
  // nothing to enter.
  const SharedImpl<Block> root =
      block({media(block({in_media})), supports(block({in_supports})),
             directive("@page", block({in_directive})), outer,
             new At_Root_Block(test_span(), block({in_at_root}), {}), directive("@charset")},
            Root::Yes);
  Remove_Placeholders remover;
  root->accept(&remover);
  for (const SharedImpl<Ruleset>& entered : {in_media, in_supports, in_directive, nested}) {
    EXPECT_EQ(entered->selector()->to_text(), ".a");
  }
  // The rule under the at-root block still has its placeholder, while the same selector was
  // stripped in the four other places, one of them a rule within a rule.
  EXPECT_EQ(in_at_root->selector()->to_text(), "%p, .a");
}

// The result is a new list, but its members are shared: the pointer comparison at the end finds
// the same ".a" in both. A change made to that member through one list would show in the other.
TEST(RemovePlaceholders, StrippingLeavesTheGivenListAsItWas) {
  const SharedImpl<Selector_List> list = Quor::Testing::selector_list("%p, .a, .b %c");
  const SharedImpl<Selector_List> stripped = Remove_Placeholders::strip_placeholders(*list);
  EXPECT_EQ(stripped->to_text(), ".a");
  EXPECT_EQ(list->to_text(), "%p, .a, .b %c");
  EXPECT_EQ(stripped->at(0), list->at(1));
}

// A sheet as the earlier stages leave it: nested rules resolved and flattened.
TEST(RemovePlaceholders, ResolvedNestedPlaceholdersLeaveTheirRules) {
  const SharedImpl<Block> root = Testing::read_resolved("%p { .a, & .b { c: d } }");
  Remove_Placeholders remover;
  root->accept(&remover);
  const Ruleset& outer = static_cast<const Ruleset&>(*root->at(0));
  const Ruleset& inner = static_cast<const Ruleset&>(*outer.block()->at(0));
  // Resolving the parent turns the inner list into "%p .a, %p .b". Both members now hold the
  // placeholder, so the inner list ends empty like the outer one.
  EXPECT_TRUE(outer.selector()->empty());
  EXPECT_TRUE(inner.selector()->empty());
}

} // namespace
} // namespace Quor
