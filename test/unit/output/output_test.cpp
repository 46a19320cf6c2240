// Tests of the CSS writer on trees that plain CSS cannot give before evaluation: refused values,
// declarations that print nothing, keyframe rules, at-rule values, source comments, nesting
// depth, text folding and the finishing of the sheet. Compiles of plain CSS are the fixtures'.
#include "output/output.hpp"

#include <string>

#include <gtest/gtest.h>

#include "ast/exceptions.hpp"
#include "ast_builders.hpp"
#include "selector_builder.hpp"
#include "statement_builders.hpp"

namespace Quor {
namespace {

using namespace Testing;

// Each test builds a statement tree by hand, passes it through css_of and compares the returned
// text exactly, so blanks, line breaks and a missing ";" all count. css_of makes a new Output for
// each call, lets the root block accept it and takes the text from its result. No writer state
// therefore passes from one expectation to the next, and one tree can be written in several
// styles. rule_with_value wraps a lone value in a rule for the tests that care about the value and
// not its surroundings.
const int32_t sheet_styles[] = {STYLE_DEPTH_INDENTED, STYLE_BLOCK, STYLE_ONE_LINE, STYLE_MINIFIED};

Output_Settings settings_for(int32_t style) {
  Output_Settings settings;
  settings.output_style = style;
  return settings;
}

std::string css_of(const SharedImpl<Block>& root, Output_Settings settings) {
  // The writer gets the address of the by-value parameter, which stays alive until the writer is
  // gone.
  Output writer(&settings);
  root->accept(&writer);
  // The temporary result lives until the end of this expression, so the copy into a std::string is
  // made while the view can still be read.
  return std::string(writer.take_result().text.view());
}

// Just this overload has a default, so css_of(root) means the depth-indented style; tests that set
// precision, line feed or source comments pass whole settings.
std::string css_of(const SharedImpl<Block>& root, int32_t style = STYLE_DEPTH_INDENTED) {
  return css_of(root, settings_for(style));
}

SharedImpl<Block> sheet(std::initializer_list<Statement_Node> statements) {
  return block(statements, Root::Yes);
}

// A rule "a" holding one declaration "b" with the value.
SharedImpl<Block> rule_with_value(Expression_Node value) {
  return sheet({rule(selector_list("a"), block({declaration("b", std::move(value))}))});
}

// A string without quote marks, as evaluation leaves a quoted string it unquoted.
SharedImpl<String_Quoted> unquoted_quoted(std::string_view text) {
  return new String_Quoted(test_span(), text, 0, Keep_Escapes::No, Skip_Unquoting::Yes,
                           Strict_Unquote::Yes, Css_Text::Yes);
}

// Writing must throw, and the message names the refused value alone: for the map inside a list it
// quotes "(k: 2)", not the list around it. The number built from "px*em" is named "10em*px", so
// the units do not keep the order given.
TEST(CssWriter, ValuesThatCssCannotHoldAreRefused) {
  struct Case {
    const char* name;
    Expression_Node value;
    const char* message;
  };
  const Case cases[] = {
      {"map", map({{unquoted("a"), unquoted("b")}}), "(a: b) isn't a valid CSS value."},
      {"two numerators", number(10, "px*em"), "10em*px isn't a valid CSS value."},
      {"a denominator", number(3, "px/s"), "3px/s isn't a valid CSS value."},
      {"a map in a list", list(SEPARATOR_SPACE, {number(1), map({{unquoted("k"), number(2)}})}),
       "(k: 2) isn't a valid CSS value."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      css_of(rule_with_value(c.value));
      // Reached only when nothing was thrown; it records the failure and lets the remaining cases
      // run.
      ADD_FAILURE() << "no error";
    } catch (const Exception::InvalidValue& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
  // A single numerator unit is plain CSS; the same rule around it must be written, which shows
  // that the refusals above come from the values.
  EXPECT_EQ(css_of(rule_with_value(number(10, "px"))), "a {\n  b: 10px; }\n");
}

// What decides is whether the value prints a character. Two empty texts in a comma list print not
// even the comma, while [] and "" print two characters each and keep their declaration.
TEST(CssWriter, DeclarationsWhoseValuePrintsNothingAreLeftOut) {
  struct Case {
    const char* name;
    Expression_Node value;
    const char* css;
  };
  const Case cases[] = {
      {"an empty list", list(SEPARATOR_SPACE, {}), "a {\n  c: d; }\n"},
      {"a list of empty texts", list(SEPARATOR_COMMA, {unquoted(""), unquoted("")}),
       "a {\n  c: d; }\n"},
      {"an unquoted empty string", unquoted_quoted(""), "a {\n  c: d; }\n"},
      {"an empty bracketed list", list(SEPARATOR_SPACE, {}, Bracketed::Yes),
       "a {\n  b: [];\n  c: d; }\n"},
      {"an empty quoted string", quoted(""), "a {\n  b: \"\";\n  c: d; }\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The second declaration keeps the rule alive, so a left-out "b" can be told from a left-out
    // rule.
    const SharedImpl<Block> root = sheet({rule(
        selector_list("a"), block({declaration("b", c.value), declaration("c", unquoted("d"))}))});
    EXPECT_EQ(css_of(root), c.css);
  }
}

TEST(CssWriter, RulesWithoutOutputPrintNothing) {
  EXPECT_EQ(css_of(rule_with_value(unquoted(""))), "");
  EXPECT_EQ(css_of(sheet({rule(selector_list("a"), block({}))})), "");
  const SharedImpl<Block> commented =
      sheet({rule(selector_list("a"), block({comment("/* c */")}))});
  // The minified style drops the comment, which leaves the block without output, so the selector
  // and braces go too; the one-line style keeps all three.
  EXPECT_EQ(css_of(commented, STYLE_MINIFIED), "");
  EXPECT_EQ(css_of(commented, STYLE_ONE_LINE), "a { /* c */ }\n");
}

TEST(CssWriter, AnEmptySheetStaysEmptyInEveryStyle) {
  for (const int32_t style : sheet_styles) {
    SCOPED_TRACE(style);
    EXPECT_EQ(css_of(sheet({}), style), "");
    // Nothing is written, so no charset either, even where the tree holds text beyond ASCII.
    EXPECT_EQ(
        css_of(sheet({rule(selector_list("a"), block({declaration("caf\xC3\xA9", unquoted(""))}))}),
               style),
        "");
  }
  // The dropped comment holds the only text beyond ASCII, so no byte-order mark may be written for
  // it.
  EXPECT_EQ(css_of(sheet({comment("/* \xC3\xA9 */")}), STYLE_MINIFIED), "");
}

TEST(CssWriter, KeyframeRulesWriteTheirSelectorAndBlock) {
  SharedImpl<Keyframe_Rule> step(
      new Keyframe_Rule(test_span(), block({declaration("top", number(0))})));
  step->name = selector_list("from");
  // Made with {} where the other step gets a block, so it prints its selector and a colon but no
  // braces. The last "}" in the expected texts closes @keyframes.
  SharedImpl<Keyframe_Rule> bare(new Keyframe_Rule(test_span(), {}));
  bare->name = selector_list("to");
  const SharedImpl<Directive> frames = directive("@keyframes", block({step, bare}));
  frames->set_value(unquoted("x"));
  EXPECT_EQ(css_of(sheet({frames})), "@keyframes x {\n  from {\n    top: 0; }\n  to: }\n");
  EXPECT_EQ(css_of(sheet({frames}), STYLE_MINIFIED), "@keyframes x{from{top:0}to:}\n");
}

TEST(CssWriter, AtRuleValuesAreWrittenInTheFirstStyleAtPrecisionFive) {
  const SharedImpl<Directive> rule = directive("@custom");
  rule->set_value(list(SEPARATOR_COMMA, {number(1.123456789, "px"), unquoted("b")}));
  for (const int32_t style : sheet_styles) {
    SCOPED_TRACE(style);
    Output_Settings settings = settings_for(style);
    // Ten digits would print 1.123456789 in full; the expected 1.12346, rounded at the fifth
    // digit, shows that this setting does not reach at-rule values.
    settings.precision = 10;
    // The minified style leaves out the sheet's last ";".
    EXPECT_EQ(css_of(sheet({rule}), settings),
              style == STYLE_MINIFIED ? "@custom 1.12346px, b\n" : "@custom 1.12346px, b;\n");
  }
}

// Unlike a style rule with an empty block, the at-rule stays; the style decides only about the
// blank before the braces.
TEST(CssWriter, AtRulesWithAnEmptyBlockWriteTheBraces) {
  EXPECT_EQ(css_of(sheet({directive("@page", block({}))})), "@page {}\n");
  EXPECT_EQ(css_of(sheet({directive("@page", block({}))}), STYLE_MINIFIED), "@page{}\n");
}

TEST(CssWriter, SourceCommentsNameTheRulesLineAndFile) {
  SharedImpl<Ruleset> first = rule(selector_list("a"), block({declaration("b", unquoted("c"))}));
  // Lines in a span count from zero, so 41 is printed as 42.
  first->span.point.line = 41;
  Output_Settings settings = settings_for(STYLE_DEPTH_INDENTED);
  settings.source_comments = true;
  EXPECT_EQ(css_of(sheet({first}), settings), "/* line 42, test.prux */\na {\n  b: c; }\n");
  settings.output_style = STYLE_ONE_LINE;
  EXPECT_EQ(css_of(sheet({first}), settings), "/* line 42, test.prux */ a { b: c; }\n");
}

TEST(CssWriter, TheDepthIndentedStyleIndentsByNestingDepth) {
  SharedImpl<Ruleset> nested = rule(selector_list("a b"), block({declaration("c", unquoted("d"))}));
  // The indent comes from this field, not from the tree: both rules are siblings in the sheet. The
  // block style ignores it.
  nested->tabs = 1;
  const SharedImpl<Block> root =
      sheet({rule(selector_list("a"), block({declaration("x", unquoted("y"))})), nested});
  EXPECT_EQ(css_of(root), "a {\n  x: y; }\n  a b {\n    c: d; }\n");
  EXPECT_EQ(css_of(root, STYLE_BLOCK), "a {\n  x: y;\n}\n\na b {\n  c: d;\n}\n");
}

TEST(CssWriter, LineBreaksInTextsBecomeBlanksOutsideCommentsAndCustomProperties) {
  // A break and the blanks after it shrink to one blank, so "x\n    y" gives "x y". The custom
  // property keeps both. In "e" a backslash stands before the break, and the pair vanishes without
  // a blank.
  const SharedImpl<Block> root = sheet(
      {rule(selector_list("a"), block({declaration("b", unquoted("x\n    y")),
                                       declaration("c", unquoted_quoted("p\n  q")),
                                       declaration("--d", unquoted("m\n  n"), Custom_Property::Yes),
                                       declaration("e", quoted("r\\\ns"))}))});
  EXPECT_EQ(css_of(root), "a {\n  b: x y;\n  c: p q;\n  --d:m\n  n;\n  e: \"rs\"; }\n");
}

TEST(CssWriter, TheMinifiedStyleCompressesWhiteSpaceWhereAllowed) {
  SharedImpl<String_Constant> spaced = unquoted("a ,  b");
  // Compression needs this flag and the minified style together; with either one alone the text
  // stays "a ,  b".
  spaced->can_compress_whitespace = true;
  EXPECT_EQ(css_of(rule_with_value(spaced), STYLE_MINIFIED), "a{b:a,b}\n");
  EXPECT_EQ(css_of(rule_with_value(spaced)), "a {\n  b: a ,  b; }\n");
  EXPECT_EQ(css_of(rule_with_value(unquoted("a ,  b")), STYLE_MINIFIED), "a{b:a ,  b}\n");
}

TEST(CssWriter, TheFinalLineBreakAndTheCharsetUseTheLinefeedText) {
  Output_Settings settings = settings_for(STYLE_BLOCK);
  settings.linefeed = "\r\n";
  EXPECT_EQ(css_of(rule_with_value(quoted("\xC3\xA9")), settings),
            "@charset \"UTF-8\";\r\na {\r\n  b: \"\xC3\xA9\";\r\n}\r\n");
  // Here a byte-order mark replaces the @charset rule, with no line break after it, so the
  // linefeed text appears once, at the end.
  settings.output_style = STYLE_MINIFIED;
  EXPECT_EQ(css_of(rule_with_value(quoted("\xC3\xA9")), settings), "\xEF\xBB\xBF"
                                                                   "a{b:\"\xC3\xA9\"}\r\n");
}

TEST(CssWriter, ImportsAndLeadingCommentsGoToTheTopInTheOrderMet) {
  SharedImpl<Import> late(new Import(test_span()));
  late->urls.push_back(unquoted("url(b.css)"));
  // at(0) takes the rule out of the sheet built around it, so it stands here as a plain statement
  // and not as a nested root block.
  const SharedImpl<Block> root = sheet(
      {comment("/* one */"), rule_with_value(unquoted("c"))->at(0), late, comment("/* two */")});
  EXPECT_EQ(css_of(root), "/* one */\n@import url(b.css);\na {\n  b: c; }\n\n/* two */\n");
  EXPECT_EQ(css_of(root, STYLE_MINIFIED), "@import url(b.css);a{b:c}\n");
}

} // namespace
} // namespace Quor
