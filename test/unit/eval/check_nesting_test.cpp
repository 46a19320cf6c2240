// Tests of the nesting check: where each statement may stand, its messages, and deep input.
#include "eval/check_nesting.hpp"

#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "ast/exceptions.hpp"
#include "fragment_parser.hpp"
#include "repeated_text.hpp"
#include "small_stack.hpp"
#include "statement_builders.hpp"

namespace Quor {
namespace {

using Testing::Raised;

// Each call walks the tree with a fresh checker, so nothing noted about one tree reaches the next.
// A normal return means the tree was accepted; a refusal leaves as the checker's exception.
void check(const SharedImpl<Block>& root) {
  CheckNesting checker;
  root->accept(&checker);
}

// Parsing comes first and can throw as well, so a statement that the parser refuses never reaches
// the checker by this route. The tests below build such trees by hand and call the other overload.
void check(std::string_view text) {
  check(Testing::read_document(text));
}

// Nothing is expanded or evaluated here, only parsed and walked. That is why `@include m` passes
// without a mixin `m` in the same input, and why the `@error` inside the loop does not fire.
TEST(CheckNesting, AcceptsStatementsWhereTheyMayStand) {
  const char* const inputs[] = {
      "@mixin m { @content; }",
      "@mixin m { a { @content; } }",
      "a { @extend .b; }",
      "@mixin m { @extend .b; }",
      "@include m { @extend .b; }",
      "@function f() { $a: 1; @if $a { @return 1; } @each $b in c { @debug $b; } "
      "@for $i from 1 through 2 { @warn x; } @while false { @error y; } /* c */ @return 2; }",
      "@media print { a: b; }",
      // A media block inside a rule passes its children on to the rule.
      "a { @media print { b: c; } }",
      "a { b: { c: d; e: { f: g; } } }",
      "a { b: { @include m; /* c */ } }",
      "@include m { a: b; }",
      "@mixin m { a: b; }",
      "@page { a: b; }",
      "@charset \"utf-8\";",
      "@if true { a { b: c; } } @else { @mixin m { } }",
      "@at-root { a { b: c; } }",
      "a { @at-root (without: media) { b: c; } }",
  };
  for (const char* input : inputs) {
    SCOPED_TRACE(input);
    EXPECT_NO_THROW(check(input));
  }
}

// The numbers are the line and the column, both from 1, and the column depends on the statement.
// `@content` is reported at its at-sign, while `@mixin`, `@extend`, `@include` and `@return` are
// reported at what follows the keyword: in `@mixin m { @mixin n { } }` the inner directive starts
// at column 12 and its name `n` stands at 19.
TEST(CheckNesting, RefusesEachMisplacedStatementWithItsMessage) {
  const Testing::Error_Case cases[] = {
      {"@content;", {"@content may only be used within a mixin.", 1, 1}},
      {"@function f() { @content; }", {"@content may only be used within a mixin.", 1, 17}},
      {"@extend .a;", {"Extend directives may only be used within rules.", 1, 9}},
      {"@media print { @extend .a; }", {"Extend directives may only be used within rules.", 1, 24}},
      {"@if true { @mixin m { } }",
       {"Mixins may not be defined within control directives or other mixins.", 1, 19}},
      {"@each $a in b { @mixin m { } }",
       {"Mixins may not be defined within control directives or other mixins.", 1, 24}},
      {"@mixin m { @mixin n { } }",
       {"Mixins may not be defined within control directives or other mixins.", 1, 19}},
      {"@mixin m { @function f() { @return 1; } }",
       {"Functions may not be defined within control directives or other mixins.", 1, 22}},
      {"@while true { @function f() { @return 1; } }",
       {"Functions may not be defined within control directives or other mixins.", 1, 25}},
      // A function inside a function is caught by what functions may hold.
      {"@function f() { @function g() { @return 1; } }",
       {"Functions can only contain variable declarations and control directives.", 1, 27}},
      {"@function f() { a { b: c; } }",
       {"Functions can only contain variable declarations and control directives.", 1, 17}},
      {"@function f() { @include m; }",
       {"Functions can only contain variable declarations and control directives.", 1, 26}},
      // "@at-root" leaves the rule behind, so its properties stand at the root.
      {"a { @at-root { b: c; } }",
       {"Properties are only allowed within rules, directives, mixin includes, or other "
        "properties.",
        1, 16}},
      {"a { b: { c { d: e; } } }",
       {"Illegal nesting: Only properties may be nested beneath properties.", 1, 10}},
      {"a { b: { @media print { } } }",
       {"Illegal nesting: Only properties may be nested beneath properties.", 1, 10}},
      {"@return 1;", {"@return may only be used within a function.", 1, 9}},
      {"@mixin m { @return 1; }", {"@return may only be used within a function.", 1, 20}},
  };
  for (const Testing::Error_Case& c : cases) {
    SCOPED_TRACE(c.input);
    // An input that raises nothing gives an empty result, which equals no expected error, so a
    // wrongly accepted statement fails here too.
    EXPECT_EQ(Testing::raised_by<Exception::InvalidQuor>([&] { check(c.input); }), c.expected);
  }
}

// What the parser refuses already, in trees built by hand.
TEST(CheckNesting, RefusesMisplacedCharsetsAndProperties) {
  using namespace Testing;
  const char* const properties_message =
      "Properties are only allowed within rules, directives, mixin includes, or other "
      "properties.";
  // The trees have no source text to show in a failure, so each case carries a name for the trace.
  // The shared pointer keeps the tree alive as long as the array.
  struct Case {
    const char* name;
    SharedImpl<Block> root;
    const char* message;
  };
  // Only the outermost block is marked as the root. An `@if` does not count as a parent that may
  // hold properties, so at the root its property is refused like a bare one; `@at-root` has the
  // same effect inside a rule, because the rule no longer counts.
  const Case cases[] = {
      {"charset in a rule",
       block({rule(selector_list("a"), block({directive("@charset")}))}, Root::Yes),
       "@charset may only be used at the root of a document."},
      {"charset in a media block", block({media(block({directive("@charset")}))}, Root::Yes),
       "@charset may only be used at the root of a document."},
      {"property at the root", block({declaration("a", number(1))}, Root::Yes), properties_message},
      {"property in an @if at the root",
       block({new If(test_span(), boolean(true), block({declaration("a", number(1))}), {})},
             Root::Yes),
       properties_message},
      {"property in an @at-root inside a rule",
       block(
           {rule(selector_list("a"), block({new At_Root_Block(
                                         test_span(), block({declaration("b", number(1))}), {})}))},
           Root::Yes),
       properties_message},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Raised> raised =
        Testing::raised_by<Exception::InvalidQuor>([&] { check(c.root); });
    // The result must be tested before it is dereferenced. The assertion leaves the whole test, so
    // the cases after a tree that was wrongly accepted are not run.
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->message, c.message);
  }
  // The counterpart to the first two cases: the same directive directly under the root passes, so
  // it is the position that is refused there and not the directive.
  EXPECT_NO_THROW(check(block({directive("@charset")}, Root::Yes)));
}

// After expansion, values are evaluated: maps and numbers with compound units have no CSS form.
TEST(CheckNesting, RefusesDeclarationValuesThatCannotBeCss) {
  using namespace Testing;
  SharedImpl<Number> compound = number(10, "px*px");
  SharedImpl<Number> divided = number(1, "px/em");
  // One value of each refused kind: a map, a number with two units multiplied, and a number with a
  // unit in the denominator.
  const Expression_Node refused[] = {map({{unquoted("a"), number(1)}}), compound, divided};
  for (const Expression_Node& value : refused) {
    SCOPED_TRACE(value->to_text());
    const SharedImpl<Block> root =
        block({rule(selector_list("a"), block({declaration("b", value)}))}, Root::Yes);
    // The exception is caught by hand because the test also looks at its backtraces. Reaching the
    // line after the check records a failure, and the loop goes on to the next value.
    try {
      check(root);
      ADD_FAILURE() << "nothing raised";
    } catch (const Exception::InvalidValue& error) {
      EXPECT_EQ(std::string(error.what()), value->to_text() + " isn't a valid CSS value.");
      // Without an import there is a single entry; the test of imported sheets below expects one
      // more.
      ASSERT_EQ(error.backtraces().size(), 1u);
    }
  }
  // The same tree with a plain `10px` passes, so the refusals above come from the value and not
  // from where the declaration stands.
  const SharedImpl<Block> root =
      block({rule(selector_list("a"), block({declaration("b", number(10, "px"))}))}, Root::Yes);
  EXPECT_NO_THROW(check(root));
}

// Errors inside an imported sheet name the import in their backtrace.
TEST(CheckNesting, ErrorsInImportedSheetsCarryTheImport) {
  using namespace Testing;
  // This block is not marked as a root: it stands for the contents of the imported sheet and hangs
  // below the trace node, which is marked as coming from an import.
  const SharedImpl<Block> imported = block({new Return(test_span(), number(1))});
  const SharedImpl<Block> root =
      block({new Trace(test_span(), "x", imported, Trace::from_import)}, Root::Yes);
  try {
    check(root);
    ADD_FAILURE() << "nothing raised";
  } catch (const Exception::InvalidQuor& error) {
    EXPECT_STREQ(error.what(), "@return may only be used within a function.");
    EXPECT_EQ(error.backtraces().size(), 2u);
  }
}

// The checker notes relocations while it walks, so the answer must be read from the same checker
// after the walk. Misplaced statements still throw, so the inputs have to be nested correctly.
bool saw_relocation(const SharedImpl<Block>& root) {
  CheckNesting checker;
  root->accept(&checker);
  return checker.saw_relocation();
}

// The compile checks the expanded tree again only when the parsed trees hold a statement that
// expansion may put under another parent: one missed at any depth lets a misplaced property
// through.
TEST(CheckNesting, NotesTheStatementsWhoseExpansionMovesStatements) {
  struct Case {
    const char* input;
    bool moves;
  };
  // The cases that expect true put `@include` or `@at-root` in different places: at the root, in a
  // rule, in a mixin body, in an `@else`, in nested loops and in a nested property. A nested
  // `@media` and a plain CSS import do not count.
  const Case cases[] = {
      {"a { b: c; @media print { d: e; } } @supports (a: b) { c { d: e; } }", false},
      {"@mixin m { a: b; } @function f() { @return 1; }", false},
      {"@if true { a { b: c; } } @else { d { e: f; } } @each $a in b { c { d: e; } }", false},
      {"@keyframes k { from { a: b; } } a { b: { c: d; } }", false},
      {"@import url(a.css);", false},
      {"@include m;", true},
      {"a { @include m { b: c; } }", true},
      {"@mixin m { a { @include n; } }", true},
      {"@if true { } @else { @include m; }", true},
      {"@for $i from 1 through 2 { @while false { @include m; } }", true},
      {"a { b: { @include m; } }", true},
      {"a { @at-root { b { c: d; } } }", true},
      {"@at-root (without: media) { a { b: c; } }", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(saw_relocation(Testing::read_document(c.input)), c.moves);
  }
  // An imported sheet, built by hand since the parser would load it.
  using namespace Testing;
  EXPECT_TRUE(saw_relocation(
      block({rule(selector_list("a"),
                  block({new Import_Stub(test_span(), {Import_Request("b", "a"), "/b"})}))},
            Root::Yes)));
}

// The deepest nesting the parser reads is checked on the small stack of a thread-pool thread.
TEST(CheckNesting, DeepNestingFitsASmallStack) {
  // From a depth that the parser refuses downwards; a rule counts two levels.
  const std::pair<const char*, std::size_t> cases[] = {
      {"a { ", 256}, {"@media print { ", 512}, {"@if true { ", 512}};
  for (const auto& [open, refused] : cases) {
    SCOPED_TRACE(open);
    SharedImpl<Block> root;
    // Finds the deepest input that parses without naming the parser's exact limit: `root` stays
    // null while the parser throws, and the first depth that succeeds ends the loop. The starting
    // depths match, since 256 rules at two levels each make 512.
    for (std::size_t depth = refused; !root; --depth) {
      try {
        // The misplaced `@return` is the innermost statement, so its message shows that the
        // checker went all the way down. At depth 2 the rule case reads `a { a { @return 1;}}`.
        root = Testing::read_document(Testing::repeated(open, depth) + "@return 1;" +
                                      std::string(depth, '}'));
      } catch (const Exception::NestingLimitError&) {
      }
    }
    // Only the check runs on the small stack; the tree was parsed on the test's own. The error has
    // to come back out of `run_with_stack` to be caught here.
    const std::optional<Raised> raised = Testing::raised_by<Exception::InvalidQuor>(
        [&] { Testing::run_with_stack(Testing::thread_pool_stack, [&] { check(root); }); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->message, "@return may only be used within a function.");
  }
}

} // namespace
} // namespace Quor
