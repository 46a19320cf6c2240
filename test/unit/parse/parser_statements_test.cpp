// Tests of documents and statements: the statement loop and dispatcher, assignments, the simple
// at-rules, block comments, braced blocks, the placement checks with their messages, the
// nesting limit on a small stack, and the statements whose readers are still to come.
#include "parse/parser.hpp"

#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "parser_access.hpp"

#include "ast_dump.hpp"
#include "fragment_parser.hpp"
#include "repeated_text.hpp"
#include "small_stack.hpp"

namespace Quor {
namespace {

using Testing::Parser_Access;

using namespace std::literals;
using Testing::ast_dump;
using Testing::document_dump;
using Testing::document_error;
using Testing::Fragment_Parser;
using Testing::Raised;
using Testing::raised_by;
using Testing::repeated;

using Kind = Parser::Nesting_Kind;

// The stack of a thread-pool thread, which a compile may run on.
constexpr std::size_t small_stack = 1024 * 1024;

// The statements of `text` read inside a body of `kind`, as the reader of that body would
// read them.
std::string statements_in(Kind kind, std::string_view text) {
  Fragment_Parser fragment(text);
  Parser& parser = fragment.get();
  Parser_Access::nesting_stack(parser).push_back(kind);
  parser.read_statements(Root::No);
  return ast_dump(Parser_Access::open_blocks(parser).back());
}

std::optional<Raised> statement_error_in(Kind kind, std::string_view text) {
  Fragment_Parser fragment(text);
  Parser& parser = fragment.get();
  Parser_Access::nesting_stack(parser).push_back(kind);
  return raised_by([&] { parser.read_statements(Root::No); });
}

struct Case {
  const char* input;
  const char* expected;
};

TEST(ParserStatements, Documents) {
  const Case cases[] = {
      {"", "block{}"},
      {" \n\t// a line comment\n  ", "block{}"},
      {";;; ;\n;", "block{}"},
      {"/* a */\n/*! b */", "block{comment{/* a */} comment!{/*! b */}}"},
      {"/* #{$a} */", "block{comment{schema{/* #{$a} */}}}"},
      {"\xEF\xBB\xBF$a: 1;", "block{assign{$a:1}}"},
      // Assignments.
      {"$a: 1px;", "block{assign{$a:1px}}"},
      {"$my_var : 1", "block{assign{$my-var:1}}"},
      {"$a: 1 2, 3;", "block{assign{$a:((1 2),3)}}"},
      {"$a: $b + 1;$c:d", "block{assign{$a:($b + 1)} assign{$c:d}}"},
      {"$a: x#{$b}y;", "block{assign{$a:schema{x#{$b}y}}}"},
      {"$a: 1 !default;", "block{assign{$a:1 !default}}"},
      {"$a: 1 !global !default;", "block{assign{$a:1 !default !global}}"},
      {"$a: 1!default!global!default;", "block{assign{$a:1 !default !global}}"},
      // Messages and the statements without a value.
      {"@debug 1 + 2;", "block{debug{(1 + 2)}}"},
      {"@warn 'careful';", "block{warn{\"careful\"}}"},
      {"@error \"stop #{$x}\";", "block{error{schema{\"stop #{$x}\"}}}"},
      {"@return $a * 2;", "block{return{($a * 2)}}"},
      {"@content;", "block{content{}}"},
      {"@extend .a, %b !optional;", "block{extend{sel{.a, %b !optional}}}"},
      {"@extend a.b;@extend c;", "block{extend{sel{a.b}} extend{sel{c}}}"},
      // A target with interpolation is kept as text, read again once it is evaluated.
      {"@extend .a-#{$b};", "block{extend{sel{selschema{schema{.a-#{$b}}}}}}"},
      {"@content", "block{content{}}"},
      {"@charset \"UTF-8\";\n$a: 1;", "block{assign{$a:1}}"},
      // What follows "@charset" without a string is read as the next statement.
      {"@charset $a: 1;", "block{assign{$a:1}}"},
      {"/* before */ $a: 1; // after\n/* end */",
       "block{comment{/* before */} assign{$a:1} comment{/* end */}}"},
      // Inside a rule set every statement may stand; what is nothing else is a declaration.
      {"a { $b: 1; @debug $b; c: d; ; /* e */ @extend f; g { @content; } }",
       "block{rule{sel{(&) a} assign{$b:1} debug{$b} decl{c:d} comment{/* e */} extend{sel{f}} "
       "rule{sel{(&) g} content{}}}}"},
      {"a { b: { c: d; } }", "block{rule{sel{(&) a} decl{b:() block{decl{c:d}}}}}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(document_dump(c.input), c.expected);
  }
}

TEST(ParserStatements, PositionsOfStatements) {
  Fragment_Parser fragment("\n  $a: 1 +\n 2;\n@debug x y;");
  const SharedImpl<Block> root = fragment.get().read_document();
  ASSERT_EQ(root->length(), 2u);
  const Source_Range& assignment = root->at(0)->span;
  EXPECT_EQ(assignment.point.line, 1u);
  EXPECT_EQ(assignment.point.column, 2u);
  // The message takes the position of its value's last token.
  const Source_Range& debug = root->at(1)->span;
  EXPECT_EQ(debug.point.line, 3u);
  EXPECT_EQ(debug.point.column, 9u);
  // The root reaches to the end of the last token.
  EXPECT_EQ(root->span.point.line, 0u);
  EXPECT_EQ(root->span.extent.line, 3u);
  EXPECT_EQ(root->span.extent.column, 11u);
}

TEST(ParserStatements, ImportantComments) {
  Fragment_Parser fragment("/*! kept */ /* dropped */");
  const SharedImpl<Block> root = fragment.get().read_document();
  ASSERT_EQ(root->length(), 2u);
  EXPECT_TRUE(exact_cast<Comment>(root->at(0))->is_important);
  EXPECT_FALSE(exact_cast<Comment>(root->at(1))->is_important);
}

TEST(ParserStatements, DocumentErrors) {
  struct Error_Case {
    std::string_view input;
    Raised expected;
  };
  const Error_Case cases[] = {
      {"}", {"Invalid CSS after \"\": expected selector or at-rule, was \"}\"", 1, 1}},
      // An error on the first line is placed where the last token began: here the white space
      // before the "}".
      {"$a: 1;\n  }",
       {"Invalid CSS after \"$a: 1;\": expected selector or at-rule, was \"}\"", 1, 7}},
      {"\n$a: 1;\n  }",
       {"Invalid CSS after \"$a: 1;\": expected selector or at-rule, was \"}\"", 2, 7}},
      {"a: b;", {"Invalid CSS after \"\": expected 1 selector or at-rule, was \"a: b;\"", 1, 1}},
      {"\n$a: 1;\n12px;",
       {"Invalid CSS after \"$a: 1;\": expected 1 selector or at-rule, was \"12px;\"", 2, 7}},
      {"$a 1;", {"expected ':' after $a in assignment statement", 1, 1}},
      {"$a_b;", {"expected ':' after $a-b in assignment statement", 1, 1}},
      {"$a: ;",
       {"Invalid CSS after \"$a:\": expected expression (e.g. 1px, bold), was \";\"", 1, 3}},
      {"\n$a:",
       {"Invalid CSS after \"$a:\": expected expression (e.g. 1px, bold), was \"\"", 2, 3}},
      {"\n@return;",
       {"Invalid CSS after \"@return\": expected expression (e.g. 1px, bold), was \";\"", 2, 1}},
      {"\n@return /* c */ }",
       {"Invalid CSS after \"@return\": expected expression (e.g. 1px, bold), was \"/* c */ }\"", 2,
        1}},
      {"\n@return",
       {"Invalid CSS after \"@return\": expected expression (e.g. 1px, bold), was \"\"", 2, 1}},
      {"\n@extend ;", {"Invalid CSS after \"@extend\": expected selector, was \";\"", 2, 1}},
      {"\n @else { }", {"Invalid CSS: @else must come after @if", 2, 2}},
      {"$a: 1;\n\n\xC3(", {"Invalid UTF-8 sequence", 3, 1}},
      {"$a: 1;\n $b: \xE2\x82\xAC\xFF;", {"Invalid UTF-8 sequence", 2, 8}},
      {"$a: 1;\0$b: 2;"sv, {"Invalid NUL byte", 1, 7}},
  };
  for (const Error_Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(document_error(c.input), c.expected);
  }
}

// The media, at-root and nested-property bodies hold properties; messages may stand anywhere
// else.
TEST(ParserStatements, PlacementOfMessages) {
  for (const Kind kind : {Kind::Document, Kind::Mixin_Body, Kind::Function_Body, Kind::Control_Body,
                          Kind::Rule_Block}) {
    SCOPED_TRACE(static_cast<int>(kind));
    EXPECT_EQ(statements_in(kind, "@debug a; @warn b; @error c;"),
              "block{debug{a} warn{b} error{c}}");
  }
  const Raised refused{"Illegal nesting: Only properties may be nested beneath properties.", 2, 3};
  for (const Kind kind : {Kind::Media_Body, Kind::At_Root_Body, Kind::Property_Block}) {
    for (const char* text : {"\n  @debug a;", "\n  @warn a;", "\n  @error a;"}) {
      SCOPED_TRACE(text);
      EXPECT_EQ(statement_error_in(kind, text), refused);
    }
  }
}

// Only a plain CSS import of a url() may stand where an imported file would have to be read
// at every use.
TEST(ParserStatements, PlacementOfImports) {
  const Raised refused{"Import directives may not be used within control directives or mixins.", 2,
                       1};
  for (const Kind kind :
       {Kind::Mixin_Body, Kind::Control_Body, Kind::Property_Block, Kind::At_Root_Body}) {
    SCOPED_TRACE(static_cast<int>(kind));
    EXPECT_EQ(statement_error_in(kind, "\n@import 'a';"), refused);
    EXPECT_EQ(statements_in(kind, "\n@import /* c */ url(a.css);"), "block{import{url(a.css)}}");
  }
  // Elsewhere the path is looked for, and the fragment's directory holds no such file.
  for (const Kind kind :
       {Kind::Document, Kind::Function_Body, Kind::Rule_Block, Kind::Media_Body}) {
    SCOPED_TRACE(static_cast<int>(kind));
    EXPECT_EQ(statement_error_in(kind, "\n@import 'no-such-file';"),
              (Raised{"File to import not found or unreadable: no-such-file.", 2, 1}));
  }
}

// Outside a style sheet's top level, what is neither an assignment nor an at-rule nor a rule
// set is a declaration; at the top level it is an error, except in an at-root body.
TEST(ParserStatements, DeclarationsStandInsideBlocks) {
  EXPECT_EQ(statements_in(Kind::Rule_Block, "\n a: b;"), "block{decl{a:b}}");
  Fragment_Parser fragment("\n a: b;");
  Parser& parser = fragment.get();
  Parser_Access::nesting_stack(parser).push_back(Kind::At_Root_Body);
  parser.read_statements(Root::Yes);
  EXPECT_EQ(ast_dump(Parser_Access::open_blocks(parser).back()), "block{decl{a:b}}");
}

TEST(ParserStatements, BracedBlocks) {
  Fragment_Parser fragment(" /* c */ { $a: 1; ; /* d */ } $b: 2;");
  Parser& parser = fragment.get();
  const SharedImpl<Block> block = parser.read_braced_block(Root::No);
  EXPECT_EQ(ast_dump(block), "block{assign{$a:1} comment{/* d */}}");
  EXPECT_FALSE(block->is_root);
  EXPECT_EQ(Parser_Access::open_blocks(parser).size(), 1u);
  EXPECT_EQ(Parser_Access::nesting_depth(parser), 0u);
  EXPECT_EQ(std::string_view(Parser_Access::position(parser)), " $b: 2;");
  EXPECT_TRUE(Fragment_Parser("{}").get().read_braced_block(Root::Yes)->is_root);

  EXPECT_EQ(raised_by([] { Fragment_Parser("\n a").get().read_braced_block(Root::No); }),
            (Raised{"Invalid CSS after \"\": expected \"{\", was \"a\"", 1, 1}));
  EXPECT_EQ(raised_by([] { Fragment_Parser("\n{ $a: 1;").get().read_braced_block(Root::No); }),
            (Raised{"Invalid CSS after \"{ $a: 1;\": expected \"}\", was \"\"", 2, 8}));
}

// Every block holds one level of the nesting depth while it is read, so blocks of any kind
// nest no deeper than values do.
TEST(ParserStatements, ABlockCountsOneLevelOfNesting) {
  Fragment_Parser fits("{ /* c */ }");
  Parser_Access::nesting_depth(fits.get()) = 511;
  EXPECT_EQ(ast_dump(fits.get().read_braced_block(Root::No)), "block{comment{/* c */}}");
  EXPECT_EQ(Parser_Access::nesting_depth(fits.get()), 511u);

  Fragment_Parser too_deep("{ }");
  Parser_Access::nesting_depth(too_deep.get()) = 512;
  EXPECT_EQ(
      raised_by<Exception::NestingLimitError>([&] { too_deep.get().read_braced_block(Root::No); }),
      (Raised{"Code too deeply neested", 1, 1}));
}

// A value starts nine guarded readers deep, and each "not" adds one: 503 of them reach the
// limit of 512 levels, 504 pass it. Both run on a thread with a small stack.
TEST(ParserStatements, NestingDepthOnASmallStack) {
  const auto nested = [](int count) { return "$a: " + repeated("not ", count) + "1;"; };
  std::string accepted;
  std::optional<Raised> refused;
  Testing::run_with_stack(small_stack, [&] {
    accepted = document_dump(nested(503));
    refused = raised_by<Exception::NestingLimitError>(
        [&] { Fragment_Parser(nested(504)).get().read_document(); });
  });
  EXPECT_EQ(accepted,
            "block{assign{$a:" + repeated("(not ", 503) + "1" + repeated(")", 503) + "}}");
  EXPECT_EQ(refused, (Raised{"Code too deeply neested", 1, 2017}));
}

// The reader of an interpolation continues the count of the text around it, so interpolations
// nested in one another end at the same limit instead of at the end of the stack.
TEST(ParserStatements, NestedInterpolationsShareTheLimit) {
  const std::string text = "$a: " + repeated("#{", 2000) + "1" + repeated("}", 2000) + ";";
  std::optional<Raised> refused;
  Testing::run_with_stack(small_stack, [&] {
    refused = raised_by<Exception::NestingLimitError>(
        [&] { Fragment_Parser(text).get().read_document(); });
  });
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->message, "Code too deeply neested");
}

// A very long flat document is read in a loop.
TEST(ParserStatements, ManyStatementsOnASmallStack) {
  const std::string text = repeated("$a: 1; /* c */ ;\n", 20000);
  std::size_t count = 0;
  Testing::run_with_stack(small_stack, [&] {
    Fragment_Parser fragment(text);
    count = fragment.get().read_document()->length();
  });
  EXPECT_EQ(count, 40000u);
}

} // namespace
} // namespace Quor
