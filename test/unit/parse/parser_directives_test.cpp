// Tests of the readers of definitions, includes, control directives and generic at-rules: the
// trees they build, their text forms read back, their messages with positions, the nesting
// kinds their bodies are read in, content-exists() inside mixins, and the depth that bodies
// and "@else if" chains count.
#include "parse/parser.hpp"

#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "parser_access.hpp"

#include "ast_dump.hpp"
#include "fragment_parser.hpp"
#include "repeated_text.hpp"
#include "small_stack.hpp"

namespace Quor {
namespace {

using Testing::Parser_Access;

using Testing::ast_dump;
using Testing::document_dump;
using Testing::document_error;
using Testing::Error_Case;
using Testing::Fragment_Parser;
using Testing::Raised;
using Testing::raised_by;
using Testing::repeated;

using Kind = Parser::Nesting_Kind;

// The stack of a thread-pool thread, which a compile may run on.
constexpr std::size_t small_stack = 1024 * 1024;

struct Case {
  const char* input;
  const char* expected;
};

void expect_dumps(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->input);
    EXPECT_EQ(document_dump(c->input), c->expected);
  }
}

TEST(ParserDirectives, Definitions) {
  const Case cases[] = {
      {"@mixin m { }", "block{mixin{m()}}"},
      {"@mixin m() { }", "block{mixin{m()}}"},
      {"@function my_fn($a_b: 1) { @return $a_b; }", "block{function{my-fn($a-b:1) return{$a-b}}}"},
      {"@mixin m($a, $rest...) { @content; }", "block{mixin{m($a,$rest...) content{}}}"},
      {"@mixin m($a, $b: 1 2, $c: (x: y)) {}", "block{mixin{m($a,$b:(1 2),$c:(x#y))}}"},
      // A trailing comma is allowed; comments stand anywhere between the parts.
      {"@mixin m($a,) {}", "block{mixin{m($a)}}"},
      {"@mixin m /* c */ ( /* d */ $a /* e */ : 1 ) {}", "block{mixin{m($a:1)}}"},
      // Only a function may not take the name of an operator.
      {"@mixin not { }", "block{mixin{not()}}"},
      {"@function nothing() { }", "block{function{nothing()}}"},
      {"@mixin outer { @mixin inner { } }", "block{mixin{outer() mixin{inner()}}}"},
  };
  expect_dumps(std::begin(cases), std::end(cases));
}

TEST(ParserDirectives, Includes) {
  const Case cases[] = {
      {"@include m;", "block{include{m()}}"},
      {"@include my_mixin();", "block{include{my-mixin()}}"},
      {"@include m { @debug 1; }", "block{include{m() block{debug{1}}}}"},
      {"a { @include m { color: red; } }",
       "block{rule{sel{(&) a} include{m() block{decl{color:red}}}}}"},
      {"@include m // the block may stand on the next line\n{ }", "block{include{m() block{}}}"},
      {"@include m(1, $b_c: 2 3) { $x: 1 }", "block{include{m(1,$b-c:(2 3)) block{assign{$x:1}}}}"},
      {"@include m(1, 2,);", "block{include{m(1,2)}}"},
      // The parser does not look at the type of a variable: any value before "..." is a rest
      // argument, except a map written out, which passes keyword arguments.
      {"@include m($list...);", "block{include{m($list...)}}"},
      {"@include m((a: 1)...);", "block{include{m((a#1)...kw)}}"},
  };
  expect_dumps(std::begin(cases), std::end(cases));
}

TEST(ParserDirectives, ControlDirectives) {
  const Case cases[] = {
      {"@if $a == 1 { $b: 2 }", "block{if{($a == 1) assign{$b:2}}}"},
      {"@for $i from 1 through 3 { $a: $i }", "block{for{$i 1 through 3 assign{$a:$i}}}"},
      {"@for $i from 1 to 3 { }", "block{for{$i 1 to 3}}"},
      // The bounds are additive expressions, which the words "through" and "to" end.
      {"@for $my_index from 1 + 1 through $n - 1 { }",
       "block{for{$my-index (1 + 1) through ($n - 1)}}"},
      {"@for $i from -$a to $b*2 { }", "block{for{$i (-$a) to ($b * 2)}}"},
      {"@each $key, $value in $map { }", "block{each{$key $value in $map}}"},
      {"@each $a,$b , $c in $l { }", "block{each{$a $b $c in $l}}"},
      {"@each $item_name in $l { }", "block{each{$item-name in $l}}"},
      // A comma list after "in" is one list.
      {"@each $x in a, b, c { }", "block{each{$x in (a,b,c)}}"},
      {"@while $i > 0 { $i: $i - 1 }", "block{while{($i > 0) assign{$i:($i - 1)}}}"},
      {"@while not $done { }", "block{while{(not $done)}}"},
  };
  expect_dumps(std::begin(cases), std::end(cases));
}

TEST(ParserDirectives, ElseChains) {
  const Case cases[] = {
      {"@if $a { } @else if $b { } @else { }", "block{if{$a else{if{$b else{}}}}}"},
      {"@if $a { } @elseif $b { }", "block{if{$a else{if{$b}}}}"},
      {"@if $a { $x: 1 } @else /* c */ if $b { $x: 2 } @else if $c { $x: 3 } @else { $x: 4 }",
       "block{if{$a assign{$x:1} else{if{$b assign{$x:2} else{if{$c assign{$x:3} else{"
       "assign{$x:4}}}}}}}}"},
      // Comments between the block and "@else" do not break the chain...
      {"@if $a { }\n/* c */ // d\n@else { $x: 1 }", "block{if{$a else{assign{$x:1}}}}"},
      // ...and when no "@else" follows they are read by the next statement.
      {"@if $a { } /* c */ $b: 1;", "block{if{$a} comment{/* c */} assign{$b:1}}"},
      {"@if $a { } @elsewhere;", "block{if{$a} dir{@elsewhere}}"},
  };
  expect_dumps(std::begin(cases), std::end(cases));
}

TEST(ParserDirectives, GenericAtRules) {
  const Case cases[] = {
      {"@font-face { src: x; }", "block{dir{@font-face block{decl{src:x}}}}"},
      // The raw value loses the blank before the block.
      {"@page :first { }", "block{dir{@page schema{:first} block{}}}"},
      {"@foo;", "block{dir{@foo}}"},
      {"@foo", "block{dir{@foo}}"},
      {"@foo bar  ", "block{dir{@foo schema{bar}}}"},
      // A keyword ends at a word boundary.
      {"@iffy { }", "block{dir{@iffy block{}}}"},
      {"@-webkit-keyframes k { }", "block{dir{@-webkit-keyframes schema{k} block{}}}"},
      // Interpolation, quoted strings, url()s and hex colours are parts of their own.
      {"@foo a#{$b}c;", "block{dir{@foo schema{a#{schema{#{$b}}}c}}}"},
      {"@foo \"q\" 'r' x;", "block{dir{@foo schema{\"q\" 'r' x}}}"},
      {"@foo #fff;", "block{dir{@foo schema{#fff}}}"},
      {"@foo url(a.png) x;", "block{dir{@foo schema{url(a.png) x}}}"},
      {"@foo url(#{$u}) x;", "block{dir{@foo schema{schema{url(#{schema{#{$u}}})} x}}}"},
      // Comments are ordinary text of the value, line comments too.
      {"@foo a /* c */ b;", "block{dir{@foo schema{a /* c */ b}}}"},
      {"@foo a // c\n{ }", "block{dir{@foo schema{a // c} block{}}}"},
      // A '#' that begins no colour ends the value; what follows is read as the next statement.
      {"@foo #bar { }", "block{dir{@foo} rule{sel{(&) #bar}}}"},
      {"@keyframes k { from { a: b } 50% { a: c } }",
       "block{dir{@keyframes schema{k} block{rule{sel{(&) from} decl{a:b}} rule{sel{(&) 50%} "
       "decl{a:c}}}}}"},
      // A vendor-prefixed "@supports" reads a selector.
      {"-moz-@supports foo;", "block{dir{-moz-@supports sel{(&) foo}}}"},
      {"-moz-@supports foo { @debug 1; }",
       "block{dir{-moz-@supports sel{(&) foo} block{debug{1}}}}"},
  };
  expect_dumps(std::begin(cases), std::end(cases));
}

// The text writer's form of each directive reads back as the same tree. Inside a mixin the
// bodies are not top-level blocks, whose braces the writer leaves out.
TEST(ParserDirectives, TextFormsReadBack) {
  const char* const inputs[] = {
      "@mixin m { }",
      "@function my_fn($a_b: 1, $c...) { @return $a_b + 1; }",
      "@include m; @include m($x, $y: 1 2); @include m($l...);",
      "@include m { @content; } @include m(1) { $a: 1; b: c }",
      "a { @include m { b { c: d } } }",
      "@if $a == 1 { $b: 2 }",
      "@for $i from 1 through $n { $a: $i } @for $i from 1 to 3 { }",
      "@each $k, $v in $map { } @each $x in a, b, c { }",
      "@while $i > 0 { @debug $i; }",
      "@foo; @page :first { } @foo a b /* c */ d; @foo #fff url(a.png) 'x' { @debug 1; }",
      "-moz-@supports foo { }",
  };
  for (const char* input : inputs) {
    SCOPED_TRACE(input);
    Fragment_Parser first("@mixin t { " + std::string(input) + " }");
    const SharedImpl<Block> tree = first.get().read_document();
    const std::string text = tree->to_text();
    SCOPED_TRACE(text);
    EXPECT_EQ(document_dump(text), ast_dump(tree));
  }
}

TEST(ParserDirectives, Messages) {
  const Error_Case cases[] = {
      // Definitions and includes.
      {"\n@mixin { }", {"invalid name in @mixin definition", 2, 1}},
      {"\n@function 1() { }", {"invalid name in @function definition", 2, 1}},
      {"\n@function not() {}", {"Invalid function name \"not\".", 2, 11}},
      {"\n@function and() {}", {"Invalid function name \"and\".", 2, 11}},
      {"\n@function or() {}", {"Invalid function name \"or\".", 2, 11}},
      {"\n@mixin m(a) {}",
       {"Invalid CSS after \"@mixin m(\": expected variable (e.g. $foo), was \"a) {}\"", 2, 9}},
      {"\n@mixin m($a {}",
       {"Invalid CSS after \"@mixin m($a\": expected \")\", was \"{}\"", 2, 10}},
      {"\n@mixin m($a: 1, $b) {}", {"required parameters must precede optional parameters", 2, 17}},
      {"\n@mixin m { ", {"Invalid CSS after \"@mixin m {\": expected \"}\", was \"\"", 2, 11}},
      {"\n@include 1;", {"Invalid CSS after \"@include\": expected identifier, was \"1;\"", 2, 1}},
      {"\n@include m(1 2;",
       {"Invalid CSS after \"@include m(1 2\": expected expression (e.g. 1px, bold), was \";\"", 2,
        14}},
      {"\n@include m(,);",
       {"Invalid CSS after \"@include m(\": expected \")\", was \",);\"", 2, 11}},
      {"\n@include m(#{});",
       {"Invalid CSS after \"@include m(\": expected expression (e.g. 1px, bold), was \"#{});\"", 2,
        11}},
      {"\n@include m($a: 1, 2);", {"ordinal arguments must precede named arguments", 2, 19}},
      // Control directives.
      {"\n@for i from 1 to 3 { }",
       {"Invalid CSS after \"@for\": expected \"$\", was \"i from 1 to 3 { }\"", 2, 1}},
      {"\n@for $ from 1 to 3 { }",
       {"Invalid CSS after \"@for $\": expected identifier, was \"from 1 to 3 { }\"", 2, 6}},
      {"\n@for $i in 1 through 3 { }", {"expected 'from' keyword in @for directive", 2, 6}},
      {"\n@for $i from 1 upto 3 { }",
       {"expected 'through' or 'to' keyword in @for directive", 2, 14}},
      {"\n@each a in $l { }",
       {"Invalid CSS after \"@each\": expected \"$\", was \"a in $l { }\"", 2, 1}},
      {"\n@each $a, in $l { }", {"@each directive requires an iteration variable", 2, 9}},
      {"\n@each $a $b in $l { }", {"expected 'in' keyword in @each directive", 2, 7}},
      // The context of an empty "@while" keeps the blank before the failure.
      {"\n@while { }",
       {"Invalid CSS after \"@while \": expected expression (e.g. 1px, bold), was \"{ }\"", 2, 1}},
      {"\n@while () { }",
       {"Invalid CSS after \"@while () \": expected expression (e.g. 1px, bold), was \"{ }\"", 2,
        9}},
      {"\n@if $a b: c;", {"Invalid CSS after \"@if $a b\": expected \"{\", was \": c;\"", 2, 8}},
      {"\n@while $a { ", {"Invalid CSS after \"@while $a {\": expected \"}\", was \"\"", 2, 12}},
      // "@else" must follow the block of an "@if" directly, comments aside.
      {"\n@else { }", {"Invalid CSS: @else must come after @if", 2, 1}},
      {"@if $a { } $x: 1;\n@else { }", {"Invalid CSS: @else must come after @if", 2, 1}},
      {"@if $a { } @else { }\n@else { }", {"Invalid CSS: @else must come after @if", 2, 1}},
      {"@mixin m { }\n  @else if $a { }", {"Invalid CSS: @else must come after @if", 2, 3}},
      // Generic at-rules.
      {"@foo {\n  @else { } }", {"Invalid CSS: @else must come after @if", 2, 3}},
      {"\n@foo bar {", {"Invalid CSS after \"@foo bar {\": expected \"}\", was \"\"", 2, 10}},
  };
  for (const Error_Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(document_error(c.input), c.expected);
  }
}

// Definitions and calls take the name's place, every other directive its keyword's.
TEST(ParserDirectives, NodesStandAtTheirNames) {
  Fragment_Parser fragment("@mixin  m { @include\n  n; }\n @if $a { } @foo;");
  const SharedImpl<Block> root = fragment.get().read_document();
  const auto place = [](const AST_Node& node) {
    return std::to_string(node.span.point.line + 1) + ":" +
           std::to_string(node.span.point.column + 1);
  };
  const Definition& mixin = *exact_cast<Definition>(root->at(0).ptr());
  EXPECT_EQ(place(mixin), "1:9");
  EXPECT_EQ(place(*mixin.block()->at(0)), "2:3");
  EXPECT_EQ(place(*root->at(1)), "3:2");
  EXPECT_EQ(place(*root->at(2)), "3:13");
}

// At the top level of a style sheet, the bodies of control directives are top-level blocks
// too; the bodies of definitions, includes and other at-rules never are.
TEST(ParserDirectives, TopLevelControlBodiesAreRootBlocks) {
  Fragment_Parser fragment("@if $a { } @else if $b { } @else { } @for $i from 1 to 2 { } "
                           "@each $x in $l { } @while $c { } @mixin m { @if $d { } } "
                           "@include m { } @foo { }");
  const SharedImpl<Block> root = fragment.get().read_document();
  const If& first = *exact_cast<If>(root->at(0).ptr());
  const If& second = *exact_cast<If>(first.alternative->at(0).ptr());
  EXPECT_TRUE(first.block()->is_root);
  EXPECT_FALSE(first.alternative->is_root);
  EXPECT_TRUE(second.block()->is_root);
  EXPECT_TRUE(second.alternative->is_root);
  for (std::size_t i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(subclass_cast<Has_Block>(root->at(i).ptr())->block()->is_root);
  }
  const Definition& mixin = *exact_cast<Definition>(root->at(4).ptr());
  EXPECT_FALSE(mixin.block()->is_root);
  EXPECT_FALSE(exact_cast<If>(mixin.block()->at(0).ptr())->block()->is_root);
  EXPECT_FALSE(subclass_cast<Has_Block>(root->at(5).ptr())->block()->is_root);
  EXPECT_FALSE(subclass_cast<Has_Block>(root->at(6).ptr())->block()->is_root);

  // So what stands in them must be what may stand at the top level.
  EXPECT_EQ(document_error("@if $a { b: c; }"),
            (Raised{"Invalid CSS after \"@if $a {\": expected 1 selector or at-rule, was \"b: "
                    "c; }\"",
                    1, 9}));
}

// The statements of each body see the kind of body they stand in: messages may stand in a
// control directive inside a media body, imports of files in no mixin or control directive.
TEST(ParserDirectives, BodiesAreReadInTheirNestingKinds) {
  Fragment_Parser in_media("@if $a { @debug 1; } @foo { }");
  Parser_Access::nesting_stack(in_media.get()).push_back(Kind::Media_Body);
  in_media.get().read_statements(Root::No);
  EXPECT_EQ(ast_dump(Parser_Access::open_blocks(in_media.get()).back()),
            "block{if{$a debug{1}} dir{@foo block{}}}");
  EXPECT_EQ(Parser_Access::nesting_stack(in_media.get()).size(), 2u);

  const Raised refused_import{
      "Import directives may not be used within control directives or mixins.", 2, 3};
  const char* const refusing[] = {
      "@if $a {\n  @import 'a'; }",
      "@if $a { } @else {\n  @import 'a'; }",
      "@for $i from 1 to 2 {\n  @import 'a'; }",
      "@each $i in a {\n  @import 'a'; }",
      "@while $a {\n  @import 'a'; }",
      "@mixin m {\n  @import 'a'; }",
  };
  for (const char* input : refusing) {
    SCOPED_TRACE(input);
    EXPECT_EQ(document_error(input), refused_import);
  }
}

// content-exists() asks about the content block of the mixin whose body encloses the call,
// however deep inside that body it stands.
TEST(ParserDirectives, ContentExistsWithinMixins) {
  const Case accepted[] = {
      {"@mixin m { $a: content-exists(); }", "block{mixin{m() assign{$a:content-exists()}}}"},
      {"@mixin m { @if content-exists() { @debug content_exists(); } }",
       "block{mixin{m() if{content-exists() debug{content_exists()}}}}"},
      {"@mixin m { @each $x in a { @while content-exists() { } } }",
       "block{mixin{m() each{$x in a while{content-exists()}}}}"},
      {"@mixin m { a { b { c: content-exists(); } } }",
       "block{mixin{m() rule{sel{(&) a} rule{sel{(&) b} decl{c:content-exists()}}}}}"},
      {"@mixin m { @foo { $a: content-exists(); } }",
       "block{mixin{m() dir{@foo block{assign{$a:content-exists()}}}}}"},
      {"@mixin m { @include n(content-exists()) { @debug content-exists(); } }",
       "block{mixin{m() include{n(content-exists()) block{debug{content-exists()}}}}}"},
      {"@mixin m { $a: \"#{content-exists()}\"; }",
       "block{mixin{m() assign{$a:schema{\"#{content-exists()}\"}}}}"},
      // An interpolation inside an interpolation still stands in the mixin's body.
      {"@mixin m { $a: \"#{\"#{content-exists()}\"}\"; }",
       "block{mixin{m() assign{$a:schema{\"#{schema{\"#{content-exists()}\"}}\"}}}}"},
  };
  expect_dumps(std::begin(accepted), std::end(accepted));

  const Error_Case refused[] = {
      {"\n$a: content-exists();", {"Cannot call content-exists() except within a mixin.", 2, 5}},
      {"\n@if content-exists() { }", {"Cannot call content-exists() except within a mixin.", 2, 5}},
      {"\n@include n { @debug content-exists(); }",
       {"Cannot call content-exists() except within a mixin.", 2, 21}},
      {"\n@mixin m($a: content-exists()) { }",
       {"Cannot call content-exists() except within a mixin.", 2, 14}},
      // A function's body has no content block, even inside a mixin.
      {"@mixin m {\n  @function f() { @return content-exists(); } }",
       {"Cannot call content-exists() except within a mixin.", 2, 27}},
      {"\n$a: \"#{content-exists()}\";",
       {"Cannot call content-exists() except within a mixin.", 2, 8}},
      {"@mixin m {\n  @function f() { @return \"#{\"#{content-exists()}\"}\"; } }",
       {"Cannot call content-exists() except within a mixin.", 2, 33}},
  };
  for (const Error_Case& c : refused) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(document_error(c.input), c.expected);
  }
}

// Each "@else if" stands in the alternative of the one before it, so each counts one level of
// the nesting limit; the chain is read in a loop and its reading leaves the depth as found.
TEST(ParserDirectives, ElseIfChainsCountTowardsTheNestingLimit) {
  const auto chain = [](int links) {
    return "@if $a { }" + repeated("\n@else if $a { }", links) + "\n@else { $b: 1 }";
  };
  std::string accepted;
  std::optional<Raised> refused;
  Testing::run_with_stack(small_stack, [&] {
    Fragment_Parser fragment(chain(500));
    accepted = ast_dump(fragment.get().read_document());
    EXPECT_EQ(Parser_Access::nesting_depth(fragment.get()), 0u);
    EXPECT_EQ(Parser_Access::nesting_stack(fragment.get()).size(), 1u);
    // A condition starts nine levels deeper than its link: the 504th link passes the limit.
    refused = raised_by<Exception::NestingLimitError>(
        [&] { Fragment_Parser(chain(600)).get().read_document(); });
  });
  EXPECT_EQ(accepted, "block{if{$a else{" + repeated("if{$a else{", 500) + "assign{$b:1}" +
                          repeated("}}", 500) + "}}}");
  EXPECT_EQ(refused, (Raised{"Code too deeply neested", 505, 10}));
}

// Bodies of every directive nest through braced blocks, which count against the limit, so
// deep nesting is refused before the stack runs out.
TEST(ParserDirectives, DeeplyNestedDirectivesOnASmallStack) {
  const char* const openings[] = {
      "@mixin m { ",   "@if $a { ", "@for $i from 1 to 2 { ", "@each $x in $l { ", "@while $a { ",
      "@include m { ", "@foo { ",   "-moz-@supports a { "};
  const auto nested = [&](int levels) {
    std::string text;
    for (int n = 0; n < levels; ++n) {
      text += openings[n % std::size(openings)];
    }
    return text + "@content;" + repeated(" }", levels);
  };
  std::string accepted;
  std::optional<Raised> refused;
  Testing::run_with_stack(small_stack, [&] {
    accepted = document_dump(nested(400));
    refused = raised_by<Exception::NestingLimitError>(
        [&] { Fragment_Parser(nested(2000)).get().read_document(); });
  });
  EXPECT_NE(accepted.find("content{}"), std::string::npos);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->message, "Code too deeply neested");
}

} // namespace
} // namespace Quor
