// Tests of the restructuring of rules into plain CSS: declarations split from nested rules,
// lifted blocks, merged media queries, at-root queries and deep input.
#include "eval/cssize.hpp"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "ast/exceptions.hpp"
#include "repeated_text.hpp"
#include "resolved_tree.hpp"
#include "small_stack.hpp"
#include "statement_builders.hpp"
#include "test_context.hpp"

namespace Quor {
namespace {

using Testing::read_resolved;

std::string tabs_of(const Statement& statement) {
  return statement.tabs == 0 ? "" : "^" + std::to_string(statement.tabs);
}

// The restructured tree in one line: selectors, queries, properties and values in their text
// form, each statement's tab count after a "^" when it is not 0, children in braces. A block
// left among the statements shows in brackets, a bubble as bubble(...).
std::string shape(const Statement* statement);

std::string shape_of_children(const Block* block) {
  if (block == nullptr) {
    return ";";
  }
  std::string text = "{";
  for (const SharedImpl<Statement>& child : block->elements()) {
    text += text.size() > 1 ? " " : "";
    text += shape(child.ptr());
  }
  return text + "}";
}

std::string shape(const Statement* statement) {
  if (const Block* block = exact_cast<const Block>(statement)) {
    const std::string inner = shape_of_children(block);
    return "[" + inner.substr(1, inner.size() - 2) + "]";
  }
  const std::string tabs = tabs_of(*statement);
  if (const Ruleset* rule = exact_cast<const Ruleset>(statement)) {
    return rule->selector()->to_text() + tabs + shape_of_children(rule->block().ptr());
  }
  if (const Media_Block* media = exact_cast<const Media_Block>(statement)) {
    return "@media " + media->media_queries()->to_text() + tabs +
           shape_of_children(media->block().ptr());
  }
  if (const Supports_Block* supports = exact_cast<const Supports_Block>(statement)) {
    return "@supports " + supports->condition->to_text() + tabs +
           shape_of_children(supports->block().ptr());
  }
  if (const At_Root_Block* at_root = exact_cast<const At_Root_Block>(statement)) {
    return "@at-root" + tabs + shape_of_children(at_root->block().ptr());
  }
  if (const Directive* directive = exact_cast<const Directive>(statement)) {
    const std::string value = directive->value() ? " " + directive->value()->to_text() : "";
    return directive->keyword + value + tabs + shape_of_children(directive->block().ptr());
  }
  if (const Keyframe_Rule* keyframe = exact_cast<const Keyframe_Rule>(statement)) {
    return keyframe->name->to_text() + tabs + shape_of_children(keyframe->block().ptr());
  }
  if (const Declaration* declaration = exact_cast<const Declaration>(statement)) {
    const std::string value = declaration->value ? declaration->value->to_text() : "~";
    return declaration->property->to_text() + ":" + value + tabs;
  }
  if (const Bubble* moving = exact_cast<const Bubble>(statement)) {
    return "bubble(" + shape(moving->node.ptr()) + ")";
  }
  if (const Trace* trace = exact_cast<const Trace>(statement)) {
    return "trace" + shape_of_children(trace->block().ptr());
  }
  if (const Comment* comment = exact_cast<const Comment>(statement)) {
    return comment->text->to_text();
  }
  return "?";
}

std::string restructured(const SharedImpl<Block>& root) {
  Testing::Test_Context context;
  Cssize cssize(context.get());
  const SharedImpl<Statement> result(root->accept(&cssize));
  return shape(result.ptr());
}

std::string restructured(std::string_view text) {
  return restructured(read_resolved(text));
}

struct Case {
  const char* input;
  const char* expected;
};

void check_cases(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->input);
    EXPECT_EQ(restructured(c->input), c->expected);
  }
}

TEST(Cssize, SplitsRulesIntoTheirDeclarationsAndTheRulesNestedInThem) {
  const Case cases[] = {
      {"a { b: c }", "[a{b:c}]"},
      {"a { b: c; d { e: f } g: h }", "[a{b:c g:h} a d^1{e:f}]"},
      // A rule without declarations of its own prints no rule; its nested rules keep their
      // depth.
      {"a { b { c: d } e { f: g } }", "[a b{c:d} a e{f:g}]"},
      {"a { b { c { d: e } } }", "[a b c{d:e}]"},
      {"a { x: y; b { z: w; c { d: e } } }", "[a{x:y} a b^1{z:w} a b c^2{d:e}]"},
      {"a { b: c; d { e { f: g } } }", "[a{b:c} a d e^1{f:g}]"},
      {"a {} b { c: d }", "[b{c:d}]"},
      {"/* x */ a { b: c }", "[/* x */ a{b:c}]"},
  };
  check_cases(std::begin(cases), std::end(cases));
}

TEST(Cssize, JoinsNestedPropertiesIntoHyphenatedNames) {
  const Case cases[] = {
      {"a { font: { family: x; size: 1px } }", "[a{font-family:x font-size:1px}]"},
      // A parent with a value prints first; the parser indents what is nested under it.
      {"a { b: 0 { c: 1 } }", "[a{b:0 b-c:1^1}]"},
      {"a { b: { c: { d: 1 } } }", "[a{b-c-d:1}]"},
      {"a { b: 0 { c: 1 { d: 2 } } }", "[a{b:0 b-c:1^1 b-c-d:2^2}]"},
  };
  check_cases(std::begin(cases), std::end(cases));
}

// The expander leaves a declaration without value when its value printed nothing.
TEST(Cssize, DeclarationsWithoutPrintableValuesVanish) {
  using namespace Testing;
  SharedImpl<Declaration> nested = declaration("c", number(1));
  SharedImpl<Declaration> parent(new Declaration(test_span(), unquoted("b"), {}, Important::No,
                                                 Custom_Property::No, block({nested})));
  parent->tabs = 2;
  const SharedImpl<Block> root = block(
      {rule(selector_list("a"),
            block({declaration("e", null()), declaration("f", list(SEPARATOR_SPACE, {})), parent})),
       rule(selector_list("g"), block({declaration("h", null())}))},
      Root::Yes);
  EXPECT_EQ(restructured(root), "[a{b-c:1^3}]");
}

TEST(Cssize, LiftsMediaSupportsAndDirectivesOutOfRules) {
  const Case cases[] = {
      {"a { b: c; @media print { d: e } }", "[a{b:c} @media print^1{a{d:e}}]"},
      {"a { @media print { d: e } }", "[@media print{a{d:e}}]"},
      {"a { b { @media print { d: e; f { g: h } } } }", "[@media print{a b{d:e} a b f^1{g:h}}]"},
      {"a { @supports (b: c) { d: e } }", "[@supports (b: c){a{d:e}}]"},
      // The new directive starts at depth 0 again.
      {"a { b: c; @page { d: e } }", "[a{b:c} @page{a{d:e}}]"},
      // Keyframes move out as they are, without a copy of the rule.
      {"a { @keyframes k { from { b: c } } }", "[@keyframes k{from{b:c}}]"},
      // A rule between the media blocks keeps its place in the output order.
      {"a { @media print { b: c } d { e: f } @media screen { g: h } }",
       "[@media print{a{b:c}} a d{e:f} @media screen{a{g:h}}]"},
  };
  check_cases(std::begin(cases), std::end(cases));
}

TEST(Cssize, BlocksOutsideRulesStayAndSplitAroundWhatMovesOut) {
  const Case cases[] = {
      {"@media print { a { b: c } }", "[@media print{a{b:c}}]"},
      {"@supports (a: b) { c { d: e } }", "[@supports (a: b){c{d:e}}]"},
      {"@page { a: b }", "[@page{a:b}]"},
      // A directive whose body is empty after restructuring still prints; keyframes do not.
      {"@font-face { a { } }", "[@font-face{}]"},
      {"@keyframes k { from { } }", "[@keyframes k{from{}}]"},
      {"@font-face {}", "[@font-face{}]"},
      {"@supports (a: b) {}", "[@supports (a: b){}]"},
      {"@page { a: b; @media print { c: d } }", "[@page{a:b @media print{c:d}}]"},
      // The statements after a block that moved out go into a new copy of the parent.
      {"@media screen { a { b: c } @media (color) { d { e: f } } g { h: i } }",
       "[@media screen{a{b:c}} @media screen and (color){d{e:f}} @media screen{g{h:i}}]"},
  };
  check_cases(std::begin(cases), std::end(cases));
}

TEST(Cssize, KeyframesWhoseBodyRestructuresToNothingVanish) {
  using namespace Testing;
  const SharedImpl<Block> root = block({directive("@keyframes", block({declaration("a", null())})),
                                        directive("@font-face", block({declaration("a", null())}))},
                                       Root::Yes);
  EXPECT_EQ(restructured(root), "[@font-face{}]");
}

TEST(Cssize, MergesTheQueriesOfNestedMediaBlocks) {
  const Case cases[] = {
      {"@media screen { @media (min-width: 1px) { a { b: c } } }",
       "[@media screen and (min-width: 1px){a{b:c}}]"},
      {"@media screen { a { @media (min-width: 1px) { b: c } } }",
       "[@media screen and (min-width: 1px){a{b:c}}]"},
      // Three levels: the features of the outer blocks first.
      {"@media screen { @media (min-width: 1px) { @media (max-width: 2px) { a { b: c } } } }",
       "[@media screen and (min-width: 1px) and (max-width: 2px){a{b:c}}]"},
      {"@media screen { a { @media (min-width: 1px) { b { @media (color) { c: d } } } } }",
       "[@media screen and (min-width: 1px) and (color){a b{c:d}}]"},
      // No medium is both: the inner block and its rules leave no output.
      {"@media screen { a { b: c; @media print { d: e } } }", "[@media screen{a{b:c}}]"},
      {"@media a, b { @media c, d { x { y: z } } }", "[]"},
      // Every inner query with every outer one, the inner queries first.
      {"@media screen, print { @media (min-width: 1px), (color) { x { y: z } } }",
       "[@media screen and (min-width: 1px), print and (min-width: 1px), screen and (color), "
       "print and (color){x{y:z}}]"},
  };
  check_cases(std::begin(cases), std::end(cases));
}

TEST(Cssize, AtRootLeavesWhatItsQueryExcludes) {
  const Case cases[] = {
      {"a { @at-root { b { c: d } } }", "[b{c:d}]"},
      {"a { e: f; @at-root b { c: d } }", "[a{e:f} b^1{c:d}]"},
      {"@at-root { a { b: c } }", "[a{b:c}]"},
      // Without a query only rules are left: the media block stays around the rule.
      {"@media print { a { @at-root { b { c: d } } } }", "[@media print{b{c:d}}]"},
      {"@media print { a { @at-root (without: media) { c: d } } }", "[a{c:d}]"},
      {"@media print { a { @at-root (without: all) { b { c: d } } } }", "[b{c:d}]"},
      {"@media print { a { @at-root (with: rule) { c: d } } }", "[a{c:d}]"},
      {"@media print { a { @at-root (with: media) { b { c: d } } } }", "[@media print{b{c:d}}]"},
      {"@supports (x: y) { a { @at-root (without: supports) { c: d } } }", "[a{c:d}]"},
  };
  check_cases(std::begin(cases), std::end(cases));
}

TEST(Cssize, SplicesTraceWrappersAway) {
  using namespace Testing;
  const SharedImpl<Block> body =
      block({rule(selector_list("b"), block({declaration("c", number(1))}))});
  const SharedImpl<Block> root =
      block({rule(selector_list("a"),
                  block({declaration("d", number(2)), new Trace(test_span(), "m", body)}))},
            Root::Yes);
  EXPECT_EQ(restructured(root), "[a{d:2} b^1{c:1}]");
}

// One rule node may stand in several places of the tree the pass is given. Each place gets a
// rule of its own, so that the depth one place adds to the tab count reaches no other place
// and the given rule keeps its count.
TEST(Cssize, ARuleInSeveralPlacesTakesTheDepthOfEach) {
  using namespace Testing;
  const SharedImpl<Ruleset> shared = rule(selector_list("b"), block({declaration("c", number(1))}));
  const SharedImpl<Block> root =
      block({rule(selector_list("a"), block({declaration("d", number(2)), shared})), shared,
             rule(selector_list("e"),
                  block({declaration("f", number(3)),
                         rule(selector_list("g"), block({declaration("h", number(4)), shared}))}))},
            Root::Yes);
  EXPECT_EQ(restructured(root), "[a{d:2} b^1{c:1} b{c:1} e{f:3} g^1{h:4} b^2{c:1}]");
  EXPECT_EQ(shared->tabs, 0);
}

// A rule reaches the pass only with a body; without one the compiler itself is at fault, and
// the error says so rather than blaming the style sheet's nesting.
TEST(Cssize, ARuleWithoutBodyIsAnInternalError) {
  using namespace Testing;
  const SharedImpl<Block> root = block({rule(selector_list("a"), {})}, Root::Yes);
  Testing::Test_Context context;
  Cssize cssize(context.get());
  EXPECT_THROW(root->accept(&cssize), std::logic_error);
  try {
    root->accept(&cssize);
  } catch (const Exception::Base&) {
    ADD_FAILURE() << "reported as a compile error";
  } catch (const std::logic_error&) {
  }
}

// Nesting as deep as the parser allows restructures on the small stack of a thread-pool thread:
// rules count two of the parser's 512 levels, other blocks one.
TEST(Cssize, DeepNestingFitsASmallStack) {
  struct Deep_Case {
    const char* open;
    std::size_t depth;
    const char* inner;
    const char* found;
  };
  const char* const media = "@media (min-width: 1px) { x: y }";
  const Deep_Case cases[] = {
      {"b { c: d; ", 256, media, "b b b"},
      {"@media screen { ", 512, media, "@media screen and (min-width: 1px)"},
      {"@supports (x: y) { ", 512, media, "@supports (x: y)"},
      {"@page { ", 512, media, "@page{@page{"},
      {"b: { ", 512, "x: y", "b-b-b-b"},
      {"@at-root { ", 512, media, "[@media (min-width: 1px){x:y}]"},
  };
  for (const Deep_Case& c : cases) {
    SCOPED_TRACE(c.open);
    // The deepest nesting the parser reads, from a depth it refuses downwards.
    SharedImpl<Block> root;
    for (std::size_t depth = c.depth; !root; --depth) {
      try {
        root = read_resolved("a { " + Testing::repeated(c.open, depth) + c.inner +
                             std::string(depth + 1, '}'));
      } catch (const Exception::NestingLimitError&) {
      }
    }
    std::string result;
    Testing::run_with_stack(Testing::thread_pool_stack, [&] { result = restructured(root); });
    EXPECT_NE(result.find(c.found), std::string::npos) << result.substr(0, 200);
  }
}

// A long flat sheet is walked in loops.
TEST(Cssize, LongFlatSheetsNeedNoDeepStack) {
  const std::string text = Testing::repeated("a { b: c } ", 100000);
  std::string result;
  const SharedImpl<Block> root = read_resolved(text);
  Testing::run_with_stack(Testing::thread_pool_stack, [&] { result = restructured(root); });
  EXPECT_EQ(result.size(), 100000 * 7 + 1);
}

} // namespace
} // namespace Quor
