// The statement expander: rules with their selectors, at-rules, declarations, comments,
// assignments and imports, and the stacks it leaves behind.
#include "eval/expand.hpp"

#include <string>

#include <gtest/gtest.h>

#include "ast/exceptions.hpp"
#include "ast_dump.hpp"
#include "context_access.hpp"
#include "expand_access.hpp"
#include "expansion.hpp"
#include "parse/parser.hpp"
#include "temp_directory.hpp"

namespace Quor {
namespace {

using Testing::expanded_dump;
using Testing::expansion_error;

// One sheet and the dump of its expanded tree, in the notation of expanded_dump: nested node names
// with their contents in braces.
struct Case {
  const char* input;
  const char* dump;
};

// Takes a pointer range so that arrays of different lengths share one loop. The trace names the
// input, since a failing dump alone would not tell which case it belongs to.
void expect_dumps(const Case* begin, const Case* end, int32_t style = STYLE_DEPTH_INDENTED) {
  for (const Case* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->input);
    EXPECT_EQ(expanded_dump(c->input, style), c->dump);
  }
}

TEST(Expand, EmptySheetGivesAnEmptyRootBlock) {
  Testing::Expansion expansion("");
  SharedImpl<Block> root = expansion.expand();
  EXPECT_TRUE(root->empty());
  EXPECT_TRUE(root->is_root);
  // Expansion builds a new tree. The parsed one has to stay usable, since later tests read it
  // again after expanding.
  EXPECT_NE(root, expansion.parsed());
}

TEST(Expand, SelectorsResolveTheirParents) {
  // A nested selector without "&" gets the parent in front, so ".b" in ".a" becomes ".a .b". One
  // that contains "&" has it replaced in place and gets no prefix: ".c &" becomes ".c .a". For
  // ".a, .b" around "&-x, .c" the parents form the outer loop, which gives .a-x, .a .c, .b-x, .b
  // .c.
  const Case cases[] = {
      {".a { .b { c: d } }", "block{rule{sel{.a} rule{sel{.a .b} decl{c:d}}}}"},
      {".a { & { b: c } }", "block{rule{sel{.a} rule{sel{.a} decl{b:c}}}}"},
      {".a { &-x { b: c } }", "block{rule{sel{.a} rule{sel{.a-x} decl{b:c}}}}"},
      {".a { .c & { b: c } }", "block{rule{sel{.a} rule{sel{.c .a} decl{b:c}}}}"},
      {".a { > .b { c: d } }", "block{rule{sel{.a} rule{sel{.a > .b} decl{c:d}}}}"},
      // Rules nested in rules: each level's list, whether anything reads it while the body is
      // expanded or only the rule itself does.
      {".a { .b { + .c { d: e } } }",
       "block{rule{sel{.a} rule{sel{.a .b} rule{sel{.a .b + .c} decl{d:e}}}}}"},
      {".a { .b { .c { d: e } f: g } }",
       "block{rule{sel{.a} rule{sel{.a .b} rule{sel{.a .b .c} decl{d:e}} decl{f:g}}}}"},
      // Each member yields its alternatives in the order of the enclosing list, first
      // alternatives of every member first.
      {".a, .b { &-x, .c { d: e } }",
       "block{rule{sel{.a, .b} rule{sel{.a-x, .a .c, .b-x, .b .c} decl{d:e}}}}"},
      // Interpolated selectors are read again once evaluated, quoted text unquoted.
      {"#{'.a'} { b: c }", "block{rule{sel{.a selschema{schema{#{\".a\"} }}} decl{b:c}}}"},
      {".p { #{'&'}-x { b: c } }",
       "block{rule{sel{.p} rule{sel{.p-x selschema{schema{#{\"&\"}-x }}} decl{b:c}}}}"},
      {".p { #{'.q'} { b: c } }",
       "block{rule{sel{.p} rule{sel{.p .q selschema{schema{#{\".q\"} }}} decl{b:c}}}}"},
      // "&" as a value is the enclosing rule's selector list; interpolated into a selector
      // it is text, which the implicit parent reference of the read selector follows.
      {".a, .b { c: & }", "block{rule{sel{.a, .b} decl{c:sel{.a, .b}}}}"},
      {".a { #{&}-b { c: d } }",
       "block{rule{sel{.a} rule{sel{.a .a-b selschema{schema{#{&}-b }}} decl{c:d}}}}"},
      {".a { @media print { &:hover { b: c } } }",
       "block{rule{sel{.a} media{(mq{print}) rule{sel{.a:hover} decl{b:c}}}}}"},
  };
  expect_dumps(std::begin(cases), std::end(cases));
}

TEST(Expand, NegationsOfMoreThanOneCompoundVanishInsideRules) {
  // Inside a rule, a negation of a descendant selector, of a list or of another negation leaves an
  // empty compound, dumped as "()" behind the parent. The single compound in ":not(.a.b)" is kept.
  // At the base level, where there is no parent to resolve, the same negations come through
  // unchanged.
  EXPECT_EQ(expanded_dump(".p { :not(.a .b), :not(.a, .b), :not(:not(.a)), :not(.a.b) { x: y } }"),
            "block{rule{sel{.p} rule{sel{.p  (), .p  (), .p  (), .p :not(.a.b)} decl{x:y}}}}");
  EXPECT_EQ(expanded_dump(":not(.a .b), :not(.a, .b) { x: y }"),
            "block{rule{sel{:not(.a .b), :not(.a, .b)} decl{x:y}}}");
}

TEST(Expand, BaseLevelParentReferencesAreRefused) {
  // The column is that of the "&" itself and not of the rule: in ".x, &.a" it is 5. A base-level
  // list is refused even when just one of its members refers to a parent.
  const Testing::Error_Case cases[] = {
      {"& { a: b }",
       {"Base-level rules cannot contain the parent-selector-referencing "
        "character '&'.",
        1, 1}},
      {".x, &.a { a: b }",
       {"Base-level rules cannot contain the parent-selector-referencing "
        "character '&'.",
        1, 5}},
  };
  for (const Testing::Error_Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(expansion_error(c.input), c.expected);
  }
  // Inside a rule, also in an "@at-root" there, the enclosing selector is the parent.
  EXPECT_EQ(expanded_dump(".a { @at-root { & .b { c: d } } }"),
            "block{rule{sel{.a} at-root{(~) rule{sel{.a .b} decl{c:d}}}}}");
}

TEST(Expand, AtRootRulesAreNotJoinedToTheirParents) {
  // Compare the nested rules above, where ".b" inside ".a" becomes ".a .b"; here it stays ".b".
  // The dump shows "(~)" where the at-root has no query.
  EXPECT_EQ(expanded_dump(".a { @at-root .b { c: d } }"),
            "block{rule{sel{.a} at-root{(~) rule{sel{.b} decl{c:d}}}}}");
}

TEST(Expand, AtRules) {
  // Interpolations and expressions in the heads of at-rules are evaluated before the node is
  // built, so "@foo #{1 + 1}" carries 2. Within keyframes, "from" and "50%" become keyframe nodes
  // instead of rules, and a media block inside a rule still passes the enclosing selector on,
  // giving ".a .b".
  const Case cases[] = {
      {"@media #{'screen'} and (max-width: #{10px}) { .a { b: c } }",
       "block{media{(mq{screen (max-width:10px)}) rule{sel{.a} decl{b:c}}}}"},
      {".a { @media print { .b { c: d } } }",
       "block{rule{sel{.a} media{(mq{print}) rule{sel{.a .b} decl{c:d}}}}}"},
      {"@media (\"min-width\": 1px) { .a { b: c } }",
       "block{media{(mq{(min-width:1px)}) rule{sel{.a} decl{b:c}}}}"},
      {"@supports (a: #{b}) { .a { b: c } }", "block{supports{(a:b) rule{sel{.a} decl{b:c}}}}"},
      {"@foo #{1 + 1} { .a { b: c } }", "block{dir{@foo 2 block{rule{sel{.a} decl{b:c}}}}}"},
      {"@keyframes k { from { a: b } 50% { a: c } }",
       "block{dir{@keyframes k block{keyframe{sel{from} decl{a:b}} keyframe{sel{50%} "
       "decl{a:c}}}}}"},
      // Inside keyframes another at-rule ends the keyframes mode for its body.
      {"@keyframes k { @foo { to { a: b } } }",
       "block{dir{@keyframes k block{dir{@foo block{rule{sel{to} decl{a:b}}}}}}}"},
      {"@import 'foo.css' screen;", "block{import{'foo.css' (mq{screen})}}"},
      {"@at-root (without: #{'media'}) { .a { b: c } }",
       "block{at-root{(without:(media)) rule{sel{.a} decl{b:c}}}}"},
      {"@supports not (a: #{1 + 1}) { .a { b: c } }",
       "block{supports{(not (a:2)) rule{sel{.a} decl{b:c}}}}"},
  };
  expect_dumps(std::begin(cases), std::end(cases));
}

TEST(Expand, MediaQueriesThatDoNotReadBackFail) {
  // Interpolated queries are turned into text and parsed again, so text that is no query raises a
  // syntax error at expansion time. The assertion guards the dereference below it.
  const auto raised = expansion_error("@media #{'('} { a { b: c } }");
  ASSERT_TRUE(raised);
  EXPECT_EQ(raised->message,
            "Invalid CSS after \"(\": expected expression (e.g. 1px, bold), was \"\"");
  // The second reading has to use up the text: "a" is accepted as a media type, and the rest, "b
  // c", is reported as what stands where the block should open.
  EXPECT_EQ(expansion_error("@media #{'a b c'} { a { b: c } }")->message,
            "Invalid CSS after \"a\": expected \"{\", was \"b c\"");
}

TEST(Expand, DeclarationsThatPrintNothingAreDropped) {
  // A null and an empty list leave no declaration. "null !important" is kept, because the flag
  // makes it a value that still prints, and "f" is kept although its own value is the empty list,
  // because its block holds "g: h".
  EXPECT_EQ(expanded_dump("$n: null; $e: (); .a { b: $n; c: $e; d: $n !important; "
                          "f: { g: h } }"),
            "block{rule{sel{.a} decl{d:(null !important)} decl{f:() block{decl{g:h}}}}}");
}

TEST(Expand, PropertyNamesAreEvaluated) {
  // Both a name that is entirely interpolated and one that is partly literal are joined to plain
  // text, so d followed by 'e' becomes the property "de".
  EXPECT_EQ(expanded_dump(".a { #{'b'}: c; d#{'e'}: f; }"),
            "block{rule{sel{.a} decl{b:c} decl{de:f}}}");
}

TEST(Expand, CommentsSurviveTheMinifiedStyleOnlyWhenImportant) {
  EXPECT_EQ(expanded_dump("/* a #{1 + 1} */ /*! b */ a { b: c }"),
            "block{comment{/* a 2 */} comment!{/*! b */} rule{sel{a} decl{b:c}}}");
  EXPECT_EQ(expanded_dump("/* a */ /*! b */ a { b: c }", STYLE_MINIFIED),
            "block{comment!{/*! b */} rule{sel{a} decl{b:c}}}");
}

TEST(Expand, AssignmentsLeaveNoNodeAndRulesGetScopesOfTheirOwn) {
  // The assignment inside ".r" makes a variable local to that rule, so ".s" still reads 1. With
  // "!global" the outer variable is changed instead, and ".s" reads 2.
  EXPECT_EQ(expanded_dump("$a: 1; .r { $a: 2; b: $a } .s { b: $a }"),
            "block{rule{sel{.r} decl{b:2}} rule{sel{.s} decl{b:1}}}");
  EXPECT_EQ(expanded_dump("$a: 1; .r { $a: 2 !global; } .s { b: $a }"),
            "block{rule{sel{.r}} rule{sel{.s} decl{b:2}}}");
}

} // namespace
} // namespace Quor

namespace Quor {
namespace {

// Every stack the expander pushes is back at its construction state after an error, and the
// job's print options are as they were.
TEST(Expand, ErrorsLeaveEveryStackAsItWas) {
  // Each sheet fails at a different depth and for a different reason: an undefined variable under
  // media and two rules, incompatible units inside keyframes in an at-root, a product of units in
  // an interpolation, and a map added to a number inside an unknown at-rule. Together they unwind
  // through the different stacks and modes.
  const char* sheets[] = {
      "@media screen { .a { .b { c: $undefined } } }",
      ".a { @at-root { @keyframes k { from { b: 1px + 1em } } } }",
      "#{'.a'} { .b { c: #{1px * 1px} } }",
      ".a { @foo { b: (a: 1) + 1 } }",
  };
  for (const char* sheet : sheets) {
    SCOPED_TRACE(sheet);
    Testing::Expansion expansion(sheet);
    // The expander is created here and handed to expand(), so that it outlives the exception and
    // its stacks can be inspected afterwards.
    Expand expander(expansion.context(), &expansion.root_scope());
    EXPECT_THROW(expansion.expand(expander), Exception::Base);
    using Access = Testing::Expand_Access;
    // These sizes are those of a newly built expander: two scopes, and one entry on each of the
    // other stacks. A larger number means that a push was not undone while the exception passed.
    EXPECT_EQ(Access::scope_stack(expander).size(), 2u);
    EXPECT_EQ(Access::target_blocks(expander).size(), 1u);
    EXPECT_EQ(Access::control_stack(expander).size(), 1u);
    EXPECT_EQ(Access::enclosing_selectors(expander).size(), 1u);
    EXPECT_EQ(Access::enclosing_media(expander).size(), 1u);
    EXPECT_FALSE(Access::keyframes_mode(expander) || Access::at_root_mode(expander) ||
                 Access::saved_at_root_mode(expander));
    EXPECT_FALSE(Access::in_comment(expander) || Access::in_selector_schema(expander) ||
                 Access::re_evaluating(expander));
    // These settings belong to the context and not to the expander, so a value left changed here
    // would alter how later text is printed.
    EXPECT_FALSE(expansion.context().job_settings().in_selector);
    EXPECT_EQ(expansion.context().job_settings().output_style, STYLE_DEPTH_INDENTED);
  }
}

TEST(Expand, InterpolatedSelectorsAreReadFromATextThatOutlivesTheExpansion) {
  Testing::Expansion expansion("#{'.a'} { b: c }");
  SharedImpl<Block> root = expansion.expand();
  // The root's first child has to be the rule itself; the cast gives null for another node type,
  // and the assertion stops the test before the pointer is used.
  const auto* rule = exact_cast<Ruleset>(root->at(0).ptr());
  ASSERT_NE(rule, nullptr);
  // The selector read from the evaluated text points into that text.
  EXPECT_STREQ(rule->selector()->at(0)->head()->at(0)->source_range().source, ".a");

  // A syntax error of the text is placed where the text came from.
  Testing::Expansion failing(".p {\n  #{'a {'} { b: c } }");
  try {
    failing.expand();
    ADD_FAILURE() << "nothing raised";
  } catch (const Exception::Base& error) {
    EXPECT_EQ(
        (Testing::Raised{error.what(), error.span().point.line + 1, error.span().point.column + 1}),
        (Testing::Raised{"Invalid CSS after \"a\": expected selector, was \"{\"", 2, 3}));
    // This compares the pointers, so the span has to refer to the very buffer of the parsed sheet
    // and not to the evaluated text or to an equal copy.
    EXPECT_EQ(error.span().source, failing.parsed()->source_range().source);
  }
}

TEST(Expand, ReadingAVariableLeavesTheStoredNodeAsItWas) {
  // The minified style prints 0.5 as .5, and the interpolation reads the same variable. Both are
  // recorded as flags on a number node, so they must be set on a copy; the checks below look at
  // the literal in the parsed tree, which has to show neither.
  Testing::Expansion expansion("$a: 0.5; .x { b: $a; c: #{$a}; d: $a }", STYLE_MINIFIED);
  EXPECT_EQ(expansion.text(), ".x{b:.5;c:.5;d:.5}");
  const auto* assignment = exact_cast<Assignment>(expansion.parsed()->at(0).ptr());
  ASSERT_NE(assignment, nullptr);
  const auto* literal = exact_cast<Number>(assignment->value.ptr());
  ASSERT_NE(literal, nullptr);
  EXPECT_FALSE(literal->drops_leading_zero);
  EXPECT_FALSE(literal->is_interpolant);
}

TEST(Expand, MapLiteralsLeaveTheirParsedKeysAsTheyWere) {
  Testing::Expansion expansion("$m: (a: 1, b: 2); .x { y: $m == (a: 1, b: 2) }");
  EXPECT_EQ(Testing::ast_dump(expansion.expand()), "block{rule{sel{.x} decl{y:true}}}");
  const auto* assignment = exact_cast<Assignment>(expansion.parsed()->at(0).ptr());
  ASSERT_NE(assignment, nullptr);
  const auto* literal = exact_cast<List>(assignment->value.ptr());
  ASSERT_NE(literal, nullptr);
  // The parsed map literal is a flat list of alternating keys and values, so elements 0 and 2 are
  // the keys a and b. Evaluating the map must not mark them as no longer delayed or newly delayed
  // in the parsed tree.
  EXPECT_FALSE(literal->at(0)->is_delayed);
  EXPECT_FALSE(literal->at(2)->is_delayed);
}

TEST(Expand, ImportedSheetsExpandInPlace) {
  Testing::Temp_Directory directory;
  // The sheets import these files by name without the ending. The directory is passed to each
  // expansion as the place to find them.
  directory.write("b.prux", "$x: 1; .b { c: $x }");
  directory.write("bad.prux", ".b { c: $nope }");
  const Case cases[] = {
      // The imported variables land where the import stands: globally at the top level.
      {"@import 'b'; .a { d: $x }",
       "block{trace{b.prux rule{sel{.b} decl{c:1}}} rule{sel{.a} decl{d:1}}}"},
      {".r { @import 'b'; }", "block{rule{sel{.r} trace{b.prux rule{sel{.r .b} decl{c:1}}}}}"},
      // Each import of a file expands it again.
      {"@import 'b', 'b';",
       "block{trace{b.prux rule{sel{.b} decl{c:1}}} trace{b.prux rule{sel{.b} decl{c:1}}}}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    // An expansion of its own for each case keeps variables and loaded sheets of one case from
    // reaching the next.
    Testing::Expansion expansion(c.input, STYLE_DEPTH_INDENTED, directory.path());
    EXPECT_EQ(Testing::ast_dump(expansion.expand()), c.dump);
  }

  Testing::Expansion failing(".a { @import 'bad'; }", STYLE_DEPTH_INDENTED, directory.path());
  // The failing sheet is imported inside a rule, so the error has to pass through the import as
  // well as the rule on its way out.
  Expand expander(failing.context(), &failing.root_scope());
  try {
    failing.expand(expander);
    ADD_FAILURE() << "nothing raised";
  } catch (const Exception::Base& error) {
    EXPECT_STREQ(error.what(), "Undefined variable: \"$nope\".");
    // The import's position is in the backtrace, under the failing position.
    ASSERT_EQ(error.backtraces().size(), 2u);
    // Columns count from 0 here: in ".a { @import 'bad'; }" the opening quote of the file name is
    // at 13.
    EXPECT_EQ(error.backtraces()[0].span.point.column, 13u);
  }
  // The context outlives the failed expansion, so the import and its backtrace entry have to be
  // taken off when the error leaves. A leftover import would make the file look as if it were
  // still being loaded.
  EXPECT_TRUE(Testing::Context_Access::import_stack(failing.context()).empty());
  EXPECT_TRUE(failing.context().backtraces().empty());
}

} // namespace
} // namespace Quor
