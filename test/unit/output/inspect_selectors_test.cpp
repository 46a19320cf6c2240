// Tests of the text forms of selectors: every simple selector, compounds, combinators, lists and
// schemas, in the output styles and writing contexts that change them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ast_dump.hpp"
#include "fragment_parser.hpp"
#include "output/inspect.hpp"
#include "selector_builder.hpp"

namespace Quor {
namespace {

using namespace Testing;

// Where a selector is written: as a rule's selector in the CSS output, inside a declaration
// (as every text form made by `to_text` is), or as an element of a comma list outside one.
enum class Context { Rule, Declaration, Comma_List };

std::string written(AST_Node& node, int32_t style, Context context = Context::Rule) {
  Output_Settings settings;
  settings.output_style = style;
  Emitter emitter(&settings);
  Inspect writer(emitter);
  writer.in_declaration = context == Context::Declaration;
  writer.in_comma_list = context == Context::Comma_List;
  node.accept(&writer);
  return std::string(writer.text());
}

TEST(SelectorText, OfEachSimpleSelector) {
  struct Case {
    const char* selector;
    const char* text;
  };
  const Case cases[] = {
      {"a", "a"},
      {"*", "*"},
      {"svg|rect", "svg|rect"},
      {"|a", "|a"},
      {"*|*", "*|*"},
      {".a", ".a"},
      {"#a", "#a"},
      {"%a", "%a"},
      {"&", "&"},
      {"[href]", "[href]"},
      {"[lang|=en]", "[lang|=en]"},
      {"[type=a i]", "[type=a i]"},
      {"[x i]", "[x i]"},
      {"[data-x=\"a b\"]", "[data-x=\"a b\"]"},
      {":hover", ":hover"},
      {"::before", "::before"},
      {":nth-child(2n+1)", ":nth-child(2n+1)"},
      {":not(.a)", ":not(.a)"},
      {":not(.a, b > c)", ":not(.a, b > c)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selector);
    SharedImpl<Simple_Selector> selector = simple_selector(c.selector);
    EXPECT_EQ(selector->to_text(), c.text);
    EXPECT_EQ(written(*selector, STYLE_DEPTH_INDENTED), c.text);
  }
}

TEST(SelectorText, LeavesOutWhatWasNeverWritten) {
  // A placeholder's namespace, the parent reference the parser adds, and the extension
  // engine's stand-in for nothing.
  EXPECT_EQ(Placeholder_Selector(test_span(), "svg|%a").to_text(), "%a");
  EXPECT_EQ(Parent_Selector(test_span(), Parent_Written::No).to_text(), "");
  EXPECT_EQ(Wrapped_Selector(test_span(), " ", selector_list("a")).to_text(), "");

  SharedImpl<Compound_Selector> parent = lone_parent(Parent_Written::No);
  SharedImpl<Complex_Selector> nested(
      new Complex_Selector(test_span(), DESCENDANT, parent, complex_selector("a > b"), nullptr));
  EXPECT_EQ(nested->to_text(), "a > b");
  SharedImpl<Complex_Selector> child(
      new Complex_Selector(test_span(), CHILD, parent, complex_selector("a"), nullptr));
  EXPECT_EQ(child->to_text(), "> a");
}

TEST(SelectorText, OfCombinatorsPerStyle) {
  struct Case {
    const char* selector;
    const char* expanded;
    const char* minified;
  };
  const Case cases[] = {
      {"a b", "a b", "a b"},
      {"a > b", "a > b", "a>b"},
      {"a + b", "a + b", "a+b"},
      {"a ~ b", "a ~ b", "a ~ b"},
      {"a /foo/ b", "a /foo/ b", "a /foo/ b"},
      {"a.b > c d + e", "a.b > c d + e", "a.b>c d+e"},
      {"> a", "> a", ">a"},
      {"~ a", "~ a", "~ a"},
      {"a >", "a >", "a>"},
      {"a ~", "a ~", "a ~"},
      {"&.a > b", "&.a > b", "&.a>b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selector);
    SharedImpl<Complex_Selector> selector = complex_selector(c.selector);
    EXPECT_EQ(written(*selector, STYLE_DEPTH_INDENTED), c.expanded);
    EXPECT_EQ(written(*selector, STYLE_MINIFIED), c.minified);
  }
}

TEST(SelectorText, OfListsPerStyleAndContext) {
  SharedImpl<Selector_List> two = selector_list("a, b:not(.c, .d)");
  EXPECT_EQ(written(*two, STYLE_DEPTH_INDENTED), "a, b:not(.c, .d)");
  EXPECT_EQ(written(*two, STYLE_MINIFIED), "a,b:not(.c,.d)");
  EXPECT_EQ(written(*two, STYLE_DEPTH_INDENTED, Context::Comma_List), "(a, b:not(.c, .d))");
  EXPECT_EQ(written(*two, STYLE_DEPTH_INDENTED, Context::Declaration), "a, b:not(.c, .d)");
  EXPECT_EQ(two->to_source(), "a, b:not(.c, .d)");

  SharedImpl<Selector_List> one = selector_list("a b");
  EXPECT_EQ(one->to_source(), "(a b,)");
  EXPECT_EQ(one->to_text(), "a b");

  Selector_List empty(test_span(), 0);
  EXPECT_EQ(empty.to_source(), "()");
  EXPECT_EQ(empty.to_text(), "");
}

TEST(SelectorText, BreaksLinesWhereTheSourceDid) {
  // Three selectors on three source lines.
  SharedImpl<Selector_List> list = selector_list("a,\nb,\nc");
  ASSERT_TRUE(list->at(1)->break_before);
  EXPECT_EQ(written(*list, STYLE_DEPTH_INDENTED), "a,\nb,\nc");
  EXPECT_EQ(written(*list, STYLE_BLOCK), "a,\nb,\nc");
  EXPECT_EQ(written(*list, STYLE_ONE_LINE), "a, b, c");
  EXPECT_EQ(written(*list, STYLE_MINIFIED), "a,b,c");
  // A selector that refers to its parent stays on the line.
  SharedImpl<Selector_List> nested = selector_list("a,\n& b");
  EXPECT_EQ(written(*nested, STYLE_DEPTH_INDENTED), "a, & b");
  EXPECT_EQ(written(*selector_list("& ~ a"), STYLE_MINIFIED), "& ~ a");

  // A step whose combinator ended a source line.
  SharedImpl<Complex_Selector> chain = complex_selector("a > b");
  chain->break_after = true;
  EXPECT_EQ(written(*chain, STYLE_DEPTH_INDENTED), "a >\nb");
  EXPECT_EQ(written(*chain, STYLE_ONE_LINE), "a > b");
  EXPECT_EQ(written(*chain, STYLE_MINIFIED), "a>b");
  // A list inside a declaration stays on one line.
  SharedImpl<Selector_List> value(new Selector_List(test_span(), 1));
  value->append(chain);
  EXPECT_EQ(written(*value, STYLE_DEPTH_INDENTED, Context::Declaration), "a > b");
  EXPECT_EQ(value->to_text(), "a > b");

  // A compound that ended a source line, and a class at its end.
  SharedImpl<Complex_Selector> descendant = complex_selector("a.b c");
  descendant->head()->break_after = true;
  EXPECT_EQ(written(*descendant, STYLE_DEPTH_INDENTED), "a.b\nc");
  EXPECT_EQ(written(*descendant, STYLE_ONE_LINE), "a.b c");
  descendant->head()->at(1)->break_after = true;
  EXPECT_EQ(written(*descendant, STYLE_ONE_LINE), "a.b c");
}

TEST(SelectorText, OfASchemaIsItsTextInSelectorMode) {
  SharedImpl<String_Schema> text(new String_Schema(test_span(), 2, Css_Text::Yes));
  text->append(unquoted(".a "));
  text->append(color(255, 0, 0, 1, "red"));
  SharedImpl<Selector_Schema> schema(new Selector_Schema(test_span(), text));
  // Inside a selector a colour keeps the name it was written with.
  Output_Settings settings;
  Emitter emitter(&settings);
  Inspect writer(emitter);
  schema->accept(&writer);
  EXPECT_EQ(writer.text(), ".a red");
  EXPECT_FALSE(settings.in_selector);
}

TEST(SelectorText, OfAChainOfTenThousandSteps) {
  std::string text = "a";
  for (int i = 0; i < 10000; ++i) {
    text += " + b";
  }
  SharedImpl<Selector_List> list = selector_list(text);
  EXPECT_EQ(written(*list, STYLE_DEPTH_INDENTED), text);
}

// A rule whose selector has interpolation writes the selector's text, which reads back as the
// same schema.
TEST(InspectSourceForm, SelectorSchemasReadBack) {
  const char* const inputs[] = {
      "#{$a} .b { c: d; }",
      ".a#{$b} > c { d: e; }",
      "@mixin t { .a-#{$b}, c { d: e; } }",
  };
  for (const char* input : inputs) {
    SCOPED_TRACE(input);
    const SharedImpl<Block> first = Testing::Fragment_Parser(input).get().read_document();
    const std::string text = first->to_source();
    SCOPED_TRACE(text);
    const SharedImpl<Block> again = Testing::Fragment_Parser(text).get().read_document();
    EXPECT_EQ(Testing::ast_dump(again), Testing::ast_dump(first));
  }
}

} // namespace
} // namespace Quor
