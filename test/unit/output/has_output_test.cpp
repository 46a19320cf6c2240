// Tests of whether a construct has output, in each output style.
#include "output/has_output.hpp"

#include <gtest/gtest.h>

#include "ast_builders.hpp"
#include "statement_builders.hpp"

namespace Quor {
namespace {

using namespace Testing;

// Checks the predicates that tell whether a construct would write anything, given a node and an
// output style. Rows of a table pair a small tree with the expected answer, and a loop runs them
// through one predicate, while null nodes are checked by direct calls. The answer depends on which
// predicate is asked as well as on the tree: a plain comment counts in an at-root or media block,
// yet not in a supports block.
TEST(Output, BlocksHaveOutputWhenAStatementPrints) {
  const SharedImpl<Block> empty_rule = block({rule(selector_list("a"), block({}))});
  struct Case {
    // Goes to SCOPED_TRACE in the loop, so a failed expectation reports which row it came from.
    const char* name;
    // The row holds the tree through a shared handle, which keeps it alive while the loop passes
    // the raw pointer from ptr() to the predicate.
    SharedImpl<Block> block;
    int32_t style;
    bool output;
  };
  const Case cases[] = {
      {"no statement", block({}), STYLE_DEPTH_INDENTED, false},
      {"a comment", block({comment("/* a */")}), STYLE_DEPTH_INDENTED, true},
      {"a comment, minified", block({comment("/* a */")}), STYLE_MINIFIED, false},
      {"an important comment, minified", block({comment("/*! a */", Important::Yes)}),
       STYLE_MINIFIED, true},
      {"a declaration, even of null", block({declaration("a", null())}), STYLE_MINIFIED, true},
      {"a directive", block({directive("@font-face")}), STYLE_MINIFIED, true},
      {"an empty rule", empty_rule, STYLE_DEPTH_INDENTED, false},
      {"a rule with a declaration",
       block({rule(selector_list("a"), block({declaration("b", number(1))}))}),
       STYLE_DEPTH_INDENTED, true},
      {"an empty media block", block({media(block({}))}), STYLE_DEPTH_INDENTED, false},
      {"a media block with a declaration", block({media(block({declaration("a", number(1))}))}),
       STYLE_DEPTH_INDENTED, true},
      {"a supports block with only a comment", block({supports(block({comment("/**/")}))}),
       STYLE_DEPTH_INDENTED, false},
      {"an at-root block with a comment",
       block({new At_Root_Block(test_span(), block({comment("/**/")}), nullptr)}),
       STYLE_DEPTH_INDENTED, true},
      {"a trace around a declaration",
       block({new Trace(test_span(), "m", block({declaration("a", number(1))}))}),
       STYLE_DEPTH_INDENTED, true},
      {"an assignment",
       block({new Assignment(test_span(), "$a", number(1), Default::No, Global::No)}),
       STYLE_DEPTH_INDENTED, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // EXPECT_EQ, unlike ASSERT_EQ, lets the loop go on after a mismatch, so one run shows every
    // failing row.
    EXPECT_EQ(block_has_output(c.block.ptr(), c.style), c.output);
  }
  EXPECT_FALSE(block_has_output(nullptr, STYLE_DEPTH_INDENTED));
}

TEST(Output, MediaAndSupportsBlocksHaveOutputByTheirContents) {
  EXPECT_FALSE(media_has_output(nullptr, STYLE_DEPTH_INDENTED));
  // A media node whose block handle is null, as distinct from the null node above. The temporary
  // node lives until the end of the full expression, so the pointer from ptr() stays valid during
  // the call.
  EXPECT_FALSE(media_has_output(media(SharedImpl<Block>()).ptr(), STYLE_DEPTH_INDENTED));
  EXPECT_TRUE(media_has_output(media(block({comment("/**/")})).ptr(), STYLE_DEPTH_INDENTED));
  // Same tree as the line above; only the style changes the answer.
  EXPECT_FALSE(media_has_output(media(block({comment("/**/")})).ptr(), STYLE_MINIFIED));

  // No style field, because the loop runs every row in STYLE_DEPTH_INDENTED.
  struct Case {
    const char* name;
    SharedImpl<Block> block;
    bool output;
  };
  // Comments never make a supports block count in these rows, not even an important one. A rule
  // needs a selector that prints: with "b: 1" inside, "a" gives true and the placeholder "%a"
  // gives false. Nested media blocks are looked into as well, so one holding only a null
  // declaration gives false, although block_has_output accepts a null declaration directly in its
  // block.
  const Case cases[] = {
      {"a declaration", block({declaration("a", number(1))}), true},
      {"a directive", block({directive("@page")}), true},
      {"comments only", block({comment("/**/"), comment("/*! a */", Important::Yes)}), false},
      {"a rule with a declaration",
       block({rule(selector_list("a"), block({declaration("b", number(1))}))}), true},
      {"a rule of placeholders with a declaration",
       block({rule(selector_list("%a"), block({declaration("b", number(1))}))}), false},
      {"a media block with a declaration", block({media(block({declaration("a", number(1))}))}),
       true},
      {"a media block of null declarations", block({media(block({declaration("a", null())}))}),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(supports_has_output(supports(c.block).ptr(), STYLE_DEPTH_INDENTED), c.output);
  }
  EXPECT_FALSE(supports_has_output(nullptr, STYLE_DEPTH_INDENTED));
  // The node exists but its block is null, which must be answered with false and not dereferenced.
  EXPECT_FALSE(supports_has_output(supports(SharedImpl<Block>()).ptr(), STYLE_DEPTH_INDENTED));
}

TEST(Output, RulesHaveOutputWhenAStatementOfTheirsPrints) {
  struct Case {
    const char* name;
    SharedImpl<Ruleset> rule;
    int32_t style;
    bool output;
  };
  // The selector and the block must both be present: a null or empty selector list gives false
  // even with a declaration inside, and so does a null or empty block. Assignments differ from the
  // first test: one inside a rule gives true here, while block_has_output gives false for a block
  // holding the same assignment, so the two predicates can't replace each other.
  const Case cases[] = {
      {"no selector", rule({}, block({declaration("a", number(1))})), STYLE_DEPTH_INDENTED, false},
      {"an empty selector list",
       rule(SharedImpl<Selector_List>(new Selector_List(test_span(), 0)),
            block({declaration("a", number(1))})),
       STYLE_DEPTH_INDENTED, false},
      {"no block", rule(selector_list("a"), SharedImpl<Block>()), STYLE_DEPTH_INDENTED, false},
      {"an empty block", rule(selector_list("a"), block({})), STYLE_DEPTH_INDENTED, false},
      {"a declaration", rule(selector_list("a"), block({declaration("b", number(1))})),
       STYLE_DEPTH_INDENTED, true},
      {"a declaration without value", rule(selector_list("a"), block({declaration("b", {})})),
       STYLE_DEPTH_INDENTED, true},
      {"only an empty unquoted value",
       rule(selector_list("a"), block({declaration("b", unquoted(""))})), STYLE_DEPTH_INDENTED,
       false},
      {"an empty quoted value", rule(selector_list("a"), block({declaration("b", quoted(""))})),
       STYLE_DEPTH_INDENTED, true},
      {"an empty unquoted value, then a value",
       rule(selector_list("a"),
            block({declaration("b", unquoted("")), declaration("c", number(1))})),
       STYLE_DEPTH_INDENTED, true},
      {"an empty unquoted value, then a comment",
       rule(selector_list("a"), block({declaration("b", unquoted("")), comment("/**/")})),
       STYLE_DEPTH_INDENTED, true},
      {"a comment", rule(selector_list("a"), block({comment("/**/")})), STYLE_DEPTH_INDENTED, true},
      {"a comment, minified", rule(selector_list("a"), block({comment("/**/")})), STYLE_MINIFIED,
       false},
      {"an important comment, minified",
       rule(selector_list("a"), block({comment("/*! a */", Important::Yes)})), STYLE_MINIFIED,
       true},
      {"a directive", rule(selector_list("a"), block({directive("@page")})), STYLE_DEPTH_INDENTED,
       true},
      {"a nested rule with output",
       rule(selector_list("a"),
            block({rule(selector_list("b"), block({declaration("c", number(1))}))})),
       STYLE_DEPTH_INDENTED, true},
      {"a nested empty media block", rule(selector_list("a"), block({media(block({}))})),
       STYLE_DEPTH_INDENTED, false},
      {"any other statement",
       rule(selector_list("a"),
            block({new Assignment(test_span(), "$a", number(1), Default::No, Global::No)})),
       STYLE_DEPTH_INDENTED, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ruleset_has_output(c.rule.ptr(), c.style), c.output);
  }
  EXPECT_FALSE(ruleset_has_output(nullptr, STYLE_DEPTH_INDENTED));
}

} // namespace
} // namespace Quor
