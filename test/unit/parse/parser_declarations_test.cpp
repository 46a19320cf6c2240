// Tests of the declaration reader: every form of name and value into the tree dump and back
// through the text writer, the fields the reader sets, nested properties with their depths,
// the messages with their places, and deep and long inputs.
#include "parse/parser.hpp"

#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "parser_access.hpp"

#include "ast_dump.hpp"
#include "ast/ast_statements.hpp"
#include "fragment_parser.hpp"
#include "repeated_text.hpp"
#include "small_stack.hpp"

namespace Quor {
namespace {

using Testing::Parser_Access;

using Testing::ast_dump;
using Testing::Error_Case;
using Testing::expect_errors;
using Testing::Fragment_Parser;
using Testing::Raised;
using Testing::raised_by;
using Testing::repeated;

struct Case {
  const char* input;
  const char* dump;
};

// The declarations of `body` read inside a rule set.
std::string dump_in_rule(const std::string& body) {
  Fragment_Parser fragment("a { " + body + " }");
  return ast_dump(fragment.get().read_document());
}

std::string rule_dump(const char* declaration_dump) {
  return std::string("block{rule{sel{(&) a} ") + declaration_dump + "}}";
}

// The first declaration of a rule set around `body`; the document stays alive with it.
struct Read_Declaration {
  explicit Read_Declaration(const std::string& body)
      : fragment("a {\n  " + body + "\n}"), root(fragment.get().read_document()) {}

  const Declaration& get() const {
    const Ruleset& rule = *exact_cast<Ruleset>(root->at(0).ptr());
    return *exact_cast<Declaration>(rule.block()->at(0).ptr());
  }

  Fragment_Parser fragment;
  SharedImpl<Block> root;
};

// Each declaration reads into its dump, and the rule set the writer makes of it reads into the
// same dump again.
TEST(ParserDeclarations, NamesAndValues) {
  const Case cases[] = {
      // Plain values stay the text they were written as.
      {"color: red;", "decl{color:red}"},
      {"width: 1.50px;", "decl{width:1.50px}"},
      {"font: bold 12px/1.5 serif;", "decl{font:bold 12px/1.5 serif}"},
      {"margin: 0 auto, 1px;", "decl{margin:0 auto, 1px}"},
      {"margin: 1px !important;", "decl{margin:1px !important}"},
      {"content: 'a';", "decl{content:'a'}"},
      {"b:c", "decl{b:c}"},
      // Values with variables, operators, functions or interpolation are expressions.
      {"width: $w * 2;", "decl{width:($w * 2)}"},
      {"margin: $a !important;", "decl{margin:($a !important)}"},
      {"width: calc(100% - 1px);", "decl{width:calc(100% - 1px)}"},
      {"a: b#{$c}d;", "decl{a:schema{b#{$c}d}}"},
      // Names.
      {"#{$side}-width: 1px;", "decl{schema{#{$side}schema{-width}}:1px}"},
      {"a#{$b}: c;", "decl{schema{schema{a}#{$b}}:c}"},
      {"*zoom: 1;", "decl{*zoom:1}"},
      {"*#{$a}b: 1;", "decl{schema{schema{*}#{$a}schema{b}}:1}"},
      // The interpolation of a name may follow plain name bytes, an escape or a non-ASCII byte.
      {"b-1_c#{$d}: e;", "decl{schema{schema{b-1_c}#{$d}}:e}"},
      {"a\\62#{$c}: d;", "decl{schema{schema{a\\62}#{$c}}:d}"},
      {"\xC3\xA9#{$c}: d;", "decl{schema{schema{\xC3\xA9}#{$c}}:d}"},
      {"b/**/: c;", "decl{b/**/:c}"},
      {"b : c;", "decl{b:c}"},
      {"b /* x */: c;", "decl{b:c}"},
      {"b::c;", "decl{b:c}"},
      // Custom properties keep their raw text, spacing and interpolation included.
      {"--main-color: #{$c} 1px;", "decl{--main-color:schema{ #{$c} 1px}}"},
      {"--x: {a; b};", "decl{--x:schema{ {a; b}}}"},
      {"--x:a#{1 + 1}b;", "decl{--x:schema{a#{(1 + 1)}b}}"},
      {"--x: ;", "decl{--x:schema{ }}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Fragment_Parser fragment(std::string("a { ") + c.input + " }");
    const SharedImpl<Block> root = fragment.get().read_document();
    EXPECT_EQ(ast_dump(root), rule_dump(c.dump));
    const std::string written = root->to_text();
    SCOPED_TRACE("written: " + written);
    Fragment_Parser again(written);
    EXPECT_EQ(ast_dump(again.get().read_document()), rule_dump(c.dump));
  }
}

// A custom property without a value writes nothing, so it is read only.
TEST(ParserDeclarations, CustomPropertyWithoutValue) {
  EXPECT_EQ(dump_in_rule("--x:;"), rule_dump("decl{--x:~}"));
  EXPECT_EQ(ast_dump(Fragment_Parser("a { --x:}").get().read_document()), rule_dump("decl{--x:~}"));
}

TEST(ParserDeclarations, FieldsOfTheForms) {
  struct Field_Case {
    const char* input;
    bool custom;
    bool indented;
  };
  const Field_Case cases[] = {
      {"color: red;", false, false},
      {"width: $w * 2;", false, true},
      {"--x: a;", true, false},
      {"--#{$x}: a;", true, false},
      {"font: { family: x; }", false, false},
      {"font: 12px/1.2 { family: x; }", false, true},
      {"font: /* c */ { family: x; }", false, false},
  };
  for (const Field_Case& c : cases) {
    SCOPED_TRACE(c.input);
    const Read_Declaration read(c.input);
    const Declaration& declaration = read.get();
    EXPECT_EQ(declaration.is_custom_property, c.custom);
    EXPECT_EQ(declaration.is_indented, c.indented);
    EXPECT_FALSE(declaration.is_important);
    EXPECT_EQ(declaration.tabs, 0U);
  }
  // A plain colour name is a colour written as the source wrote it.
  const Read_Declaration colour("color: RED;");
  const Color* red = exact_cast<Color>(colour.get().value.ptr());
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->written_form, "RED");
  EXPECT_TRUE(exact_cast<String_Constant>(Read_Declaration("width: 1.50px;").get().value.ptr()));
}

// A declaration stands at its name; one with an expression value reaches to the value's end.
TEST(ParserDeclarations, Extents) {
  const Read_Declaration expression("width: $w * 2;");
  EXPECT_EQ(Parser_Access::span(expression.get()).point.line, 1U);
  EXPECT_EQ(Parser_Access::span(expression.get()).point.column, 2U);
  EXPECT_EQ(Parser_Access::span(expression.get()).extent.line, 0U);
  EXPECT_EQ(Parser_Access::span(expression.get()).extent.column, 13U);
  const Read_Declaration plain("color: red;");
  EXPECT_EQ(Parser_Access::span(plain.get()).point.column, 2U);
  EXPECT_EQ(Parser_Access::span(plain.get()).extent.column, 5U);
}

TEST(ParserDeclarations, NestedProperties) {
  const Case cases[] = {
      {"font: { family: x; size: 2px; }", "decl{font:() block{decl{family:x} decl{size:2px}}}"},
      {"font: 12px/1.2 { family: x; }", "decl{font:(12px / 1.2) block{decl{family:x}}}"},
      {"b: c { d: e { f: g } }", "decl{b:c block{decl{d:e block{decl{f:g}}}}}"},
      {"b: { $x: 1; d: $x; }", "decl{b:() block{assign{$x:1} decl{d:$x}}}"},
      {"b: { c { d: e } }", "decl{b:() block{rule{sel{(&) c} decl{d:e}}}}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(dump_in_rule(c.input), rule_dump(c.dump));
  }
}

// Nested properties stand one level deeper only below a declaration with a value of its own.
TEST(ParserDeclarations, DepthsOfNestedProperties) {
  Read_Declaration without_value("a: { b: { c: d; } e: f { g: h; } }");
  const Declaration& outer = without_value.get();
  const Declaration& b = *exact_cast<Declaration>(outer.block()->at(0).ptr());
  const Declaration& c = *exact_cast<Declaration>(b.block()->at(0).ptr());
  const Declaration& e = *exact_cast<Declaration>(outer.block()->at(1).ptr());
  const Declaration& g = *exact_cast<Declaration>(e.block()->at(0).ptr());
  EXPECT_EQ(outer.tabs, 0U);
  EXPECT_EQ(b.tabs, 0U);
  EXPECT_EQ(c.tabs, 0U);
  EXPECT_EQ(e.tabs, 0U);
  EXPECT_EQ(g.tabs, 1U);
  EXPECT_EQ(Parser_Access::indentation(without_value.fragment.get()), 0U);

  const Read_Declaration with_value("a: b { c: d { e: f; } }");
  const Declaration& first = *exact_cast<Declaration>(with_value.get().block()->at(0).ptr());
  EXPECT_EQ(first.tabs, 1U);
  EXPECT_EQ(exact_cast<Declaration>(first.block()->at(0).ptr())->tabs, 2U);
}

TEST(ParserDeclarations, Messages) {
  const Error_Case cases[] = {
      // The place is the last token read: here the "{" of the rule.
      {"a {\n  1px: a; }", {"Invalid CSS after \"a {\": expected \"}\", was \"1px: a; }\"", 1, 4}},
      {"a { b: c;\n  1px: a; }",
       {"Invalid CSS after \"a { b: c;\": expected \"}\", was \"1px: a; }\"", 1, 10}},
      {"a {\n  color red; }", {"property \"color\" must be followed by a ':'", 2, 3}},
      {"a {\n  b: c; d }", {"property \"d\" must be followed by a ':'", 2, 9}},
      {"a {\n  a\\\nb red; }", {"property \"a\\\\nb\" must be followed by a ':'", 2, 3}},
      {"a {\n  color:;\n}", {"style declaration must contain a value", 2, 8}},
      {"a {\n  color : /* x */ ; }", {"style declaration must contain a value", 2, 9}},
      {"a {\n  color: }",
       {"Invalid CSS after \"  color:\": expected expression (e.g. 1px, bold), was \"}\"", 2, 9}},
      {"a {\n  b: c;\n  color: }",
       {"Invalid CSS after \"  color:\": expected expression (e.g. 1px, bold), was \"}\"", 3, 9}},
      // The block of nested properties holds no messages.
      {"a {\n  b: {\n    @debug c; } }",
       {"Illegal nesting: Only properties may be nested beneath properties.", 3, 5}},
      {"a {\n  b: { c: d; ",
       {"Invalid CSS after \"  b: { c: d;\": expected \"}\", was \"\"", 2, 13}},
  };
  expect_errors(cases, [](Parser& parser) { parser.read_document(); });
}

// Every block of nested properties counts one level of the nesting limit, after the two of the
// rule set (its reader and its block); the value before a block takes nine levels more while it
// is read. Before the 502nd block that reaches 512 levels, before the 503rd it would reach 513.
TEST(ParserDeclarations, NestedPropertiesOnASmallStack) {
  const auto nested = [](int depth) {
    return "a { " + repeated("b: c { ", depth) + "d: e;" + repeated(" }", depth) + " }";
  };
  std::size_t accepted = 0;
  std::optional<Raised> refused;
  Testing::run_with_stack(1024 * 1024, [&] {
    Fragment_Parser fragment(nested(502));
    accepted = fragment.get().read_document()->length();
    Fragment_Parser too_deep(nested(503));
    refused = raised_by<Exception::NestingLimitError>([&] { too_deep.get().read_document(); });
  });
  EXPECT_EQ(accepted, 1U);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->message, "Code too deeply neested");
}

TEST(ParserDeclarations, ManyDeclarations) {
  const std::string body = repeated("b: c; d: $e + 1; --f: g;\n", 20000);
  Fragment_Parser fragment("a {\n" + body + "}");
  const SharedImpl<Block> root = fragment.get().read_document();
  const Ruleset& rule = *exact_cast<Ruleset>(root->at(0).ptr());
  EXPECT_EQ(rule.block()->length(), 60000U);
}

} // namespace
} // namespace Quor
