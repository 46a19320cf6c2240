// Tests of the text forms of queries and statements, in the output styles whose rules they
// exercise.
#include "output/inspect.hpp"

#include <string>

#include <gtest/gtest.h>

#include "ast_builders.hpp"
#include "ast_dump.hpp"
#include "fragment_parser.hpp"
#include "small_stack.hpp"
#include "statement_builders.hpp"

namespace Quor {
namespace {

using namespace Testing;

// One row of a table: the node is held by a counted handle, so trees built inline in an
// initializer live as long as the array. Each row picks a single style, unlike the struct of the
// same name in inspect_test.cpp, which has a text for six styles; the unnamed namespaces keep the
// two apart.
struct Case {
  const char* name;
  SharedImpl<AST_Node> node;
  int32_t style;
  std::string text;
};

// Takes a half-open range of pointers, so that tables of different lengths share one non-template
// function. The checks are EXPECT, not ASSERT, so a failing row is reported and the rows after it
// still run. A row's node must not be null, because it is dereferenced at once.
void expect_texts(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->name);
    // The options are made anew for each row, so that no row can inherit a setting from the one
    // before it.
    EXPECT_EQ(c->node->to_text(Quor_Print_Options(c->style)), c->text);
  }
}

// An empty value handle stands for a feature without a value: feature("color", {}) is expected as
// "(color)", while feature("a", number(1)) is expected as "(a: 1)". The parentheses come from the
// writer and go with Interpolated::No; a node made with Interpolated::Yes is written bare.
SharedImpl<Media_Query_Expression> feature(std::string_view name, Expression_Node value) {
  return new Media_Query_Expression(test_span(), unquoted(name), std::move(value),
                                    Interpolated::No);
}

// An empty type becomes a null string handle rather than an empty string node. Such a query starts
// directly with its first feature, as in "(a: 1) and (b: 2)", with no "and" in front.
SharedImpl<Media_Query>
media_query(std::string_view type, Negated negated, Restricted restricted,
            std::initializer_list<SharedImpl<Media_Query_Expression>> expressions) {
  SharedImpl<Media_Query> query(new Media_Query(
      test_span(), type.empty() ? SharedImpl<String>() : SharedImpl<String>(unquoted(type)),
      expressions.size(), negated, restricted));
  // The constructor is only told how many expressions there are; this loop is what adds them, and
  // their order here is their order in the text.
  for (const SharedImpl<Media_Query_Expression>& expression : expressions) {
    query->append(expression);
  }
  return query;
}

// Returns the base type, so that the result can be an operand of supports_and or the condition of
// supports_not. Its text brings its own parentheses: supports_test("a", "b") is expected as "(a:
// b)".
SharedImpl<Supports_Condition> supports_test(std::string_view feature_name,
                                             std::string_view value) {
  return new Supports_Declaration(test_span(), unquoted(feature_name), unquoted(value));
}

// Builds just the tree and adds no grouping of its own; which operands get parentheses is the
// writer's decision and is what the rows check. The handles are taken by value and moved into the
// node, so nested calls can be passed directly.
SharedImpl<Supports_Condition> supports_and(SharedImpl<Supports_Condition> left,
                                            SharedImpl<Supports_Condition> right,
                                            Supports_Operator_Kind op = SUPPORTS_AND) {
  return new Supports_Operator(test_span(), std::move(left), std::move(right), op);
}

SharedImpl<Supports_Condition> supports_not(SharedImpl<Supports_Condition> condition) {
  return new Supports_Negation(test_span(), std::move(condition));
}

// The text of a writer made directly over an emitter, as the CSS writer is: unlike the text
// forms of messages, it starts outside any declaration.
std::string written(const SharedImpl<AST_Node>& node, int32_t style) {
  // The emitter is given the address of these settings and the writer is built over the emitter,
  // so the three are declared in this order: destruction runs backwards, and the settings go last.
  Output_Settings settings;
  settings.output_style = style;
  Emitter emitter(&settings);
  Inspect writer(emitter);
  node->accept(&writer);
  // The text is copied into a string of its own here, before the writer and the emitter go out of
  // scope.
  return std::string(writer.text());
}

// A block holding "a: b".
SharedImpl<Block> a_b() {
  // Every call builds a new tree. A test may therefore change one block, as the layout test does
  // with tabs, without touching the blocks of other rows.
  return block({declaration("a", unquoted("b"))});
}

// The supports rows pin down when an operand gets parentheses. An operator inside an operator of
// the other kind gets them, as in "(a: b) and ((c: d) or (e: f))"; inside one of its own kind it
// does not. A negation used as an operand gets them, and so does an operator under a negation.
TEST(InspectQueries, MediaSupportsAndAtRootQueries) {
  const Case cases[] = {
      {"a negated type with a feature",
       media_query("screen", Negated::Yes, Restricted::No,
                   {feature("min-width", number(10, "px"))}),
       STYLE_DEPTH_INDENTED, "not screen and (min-width: 10px)"},
      {"a restricted type", media_query("print", Negated::No, Restricted::Yes, {}),
       STYLE_DEPTH_INDENTED, "only print"},
      {"\"not\" wins over \"only\"", media_query("print", Negated::Yes, Restricted::Yes, {}),
       STYLE_DEPTH_INDENTED, "not print"},
      {"features only",
       media_query("", Negated::No, Restricted::No,
                   {feature("a", number(1)), feature("b", number(2))}),
       STYLE_DEPTH_INDENTED, "(a: 1) and (b: 2)"},
      {"\" and \" keeps its blanks when minified",
       media_query("screen", Negated::No, Restricted::No, {feature("color", {})}), STYLE_MINIFIED,
       "screen and (color)"},
      {"an interpolated feature stands alone",
       new Media_Query_Expression(test_span(), unquoted("(x)"), number(1), Interpolated::Yes),
       STYLE_DEPTH_INDENTED, "(x)"},
      {"(without: media)", at_root_query("without", {"media"}), STYLE_DEPTH_INDENTED,
       "(without: media)"},
      {"(without: media), minified", at_root_query("without", {"media"}), STYLE_MINIFIED,
       "(without:media)"},
      {"an at-root query without feature",
       new At_Root_Query(test_span(), nullptr, list(SEPARATOR_SPACE, {unquoted("media")})),
       STYLE_DEPTH_INDENTED, ""},
      {"a supports declaration keeps its blank", supports_test("a", "b"), STYLE_MINIFIED, "(a: b)"},
      {"\"or\" inside \"and\" is parenthesised",
       supports_and(supports_test("a", "b"),
                    supports_and(supports_test("c", "d"), supports_test("e", "f"), SUPPORTS_OR)),
       STYLE_DEPTH_INDENTED, "(a: b) and ((c: d) or (e: f))"},
      {"\"and\" inside \"and\" is not",
       supports_and(supports_and(supports_test("a", "b"), supports_test("c", "d")),
                    supports_test("e", "f")),
       STYLE_DEPTH_INDENTED, "(a: b) and (c: d) and (e: f)"},
      {"a negation inside an operator",
       supports_and(supports_not(supports_test("a", "b")), supports_test("c", "d"), SUPPORTS_OR),
       STYLE_DEPTH_INDENTED, "(not (a: b)) or (c: d)"},
      {"a negated declaration", supports_not(supports_test("a", "b")), STYLE_DEPTH_INDENTED,
       "not (a: b)"},
      {"a negated operator",
       supports_not(supports_and(supports_test("a", "b"), supports_test("c", "d"))),
       STYLE_DEPTH_INDENTED, "not ((a: b) and (c: d))"},
      {"an interpolated condition", new Supports_Interpolation(test_span(), unquoted("x")),
       STYLE_DEPTH_INDENTED, "x"},
  };
  expect_texts(std::begin(cases), std::end(cases));
}

// The same block is written in four styles. The nested style puts the closing brace on the line of
// the last statement, the block style gives it a line of its own, the one-line style uses blanks
// instead of line breaks, and the minified style also drops the last semicolon. A root block
// leaves out its last semicolon too: "a: b;\nc: d".
TEST(InspectStatements, BlocksAndTheirLayoutPerStyle) {
  const SharedImpl<Block> tabbed = a_b();
  // In the nested style a tab is worth two blanks and adds to the block's own level: 2 for the
  // level and 2 * 2 for the tabs put six blanks before "a: b".
  tabbed->tabs = 2;
  const SharedImpl<Declaration> indented = declaration("a", unquoted("b"));
  // This declaration stands in no block, so its tabs alone count: 2 * 2 gives the four blanks in
  // front of "a: b".
  indented->tabs = 2;
  const Case cases[] = {
      {"a block", a_b(), STYLE_DEPTH_INDENTED, "{\n  a: b; }"},
      {"a block, block style", a_b(), STYLE_BLOCK, "{\n  a: b;\n}"},
      {"a block, one line", a_b(), STYLE_ONE_LINE, "{ a: b; }"},
      {"a block, minified", a_b(), STYLE_MINIFIED, "{a:b}"},
      {"an empty block", block({}), STYLE_DEPTH_INDENTED, "{ }"},
      {"a root block writes no braces",
       block({declaration("a", unquoted("b")), declaration("c", unquoted("d"))}, Root::Yes),
       STYLE_DEPTH_INDENTED, "a: b;\nc: d"},
      {"a block's tabs indent its statements", tabbed, STYLE_DEPTH_INDENTED, "{\n      a: b; }"},
      {"tabs count in the nested style only", tabbed, STYLE_BLOCK, "{\n  a: b;\n}"},
      {"a declaration's tabs", indented, STYLE_DEPTH_INDENTED, "    a: b"},
      {"a trace writes nothing", new Trace(test_span(), "m", a_b()), STYLE_DEPTH_INDENTED, ""},
      {"a bubble", new Bubble(test_span(), declaration("a", unquoted("b"))), STYLE_DEPTH_INDENTED,
       "::BUBBLE {\n  a: b; }"},
  };
  expect_texts(std::begin(cases), std::end(cases));
}

TEST(InspectStatements, DeclarationsAssignmentsAndComments) {
  // Made through the constructor in order to set Important::Yes. Two rows share the node, and the
  // styles differ in the blank before the mark: "a: b !important" against "a:b!important".
  const SharedImpl<Declaration> important(new Declaration(test_span(), unquoted("a"), unquoted("b"),
                                                          Important::Yes, Custom_Property::No));
  const Case cases[] = {
      {"a declaration", declaration("a", number(1, "px")), STYLE_DEPTH_INDENTED, "a: 1px"},
      {"a declaration, minified", declaration("a", number(1, "px")), STYLE_MINIFIED, "a:1px"},
      {"!important", important, STYLE_DEPTH_INDENTED, "a: b !important"},
      {"!important, minified", important, STYLE_MINIFIED, "a:b!important"},
      {"a null value writes nothing, not even the property", declaration("a", null()),
       STYLE_DEPTH_INDENTED, ""},
      {"a custom property keeps its value unspaced",
       declaration("--a", unquoted("x"), Custom_Property::Yes), STYLE_DEPTH_INDENTED, "--a:x"},
      {"a nested list value needs no parentheses",
       declaration(
           "a", list(SEPARATOR_COMMA, {list(SEPARATOR_SPACE, {number(1), number(2)}), number(3)})),
       STYLE_DEPTH_INDENTED, "a: 1 2, 3"},
      {"an assignment", new Assignment(test_span(), "$a", number(1), Default::No, Global::Yes),
       STYLE_DEPTH_INDENTED, "$a: 1"},
      {"!default", new Assignment(test_span(), "$a", number(1), Default::Yes, Global::No),
       STYLE_DEPTH_INDENTED, "$a: 1 !default"},
      {"a comment", comment("/* a\n   b */"), STYLE_DEPTH_INDENTED, "/* a\n   b */"},
      {"a comment, one line", comment("/* a\n   b */"), STYLE_ONE_LINE, "/* a b */"},
  };
  expect_texts(std::begin(cases), std::end(cases));
}

TEST(InspectStatements, AtRules) {
  // An import keeps its sources and its media queries apart. With one source the queries follow it
  // directly, giving "@import \"a.css\" screen, print".
  const SharedImpl<Import> one(new Import(test_span()));
  one->urls.push_back(quoted("a.css"));
  one->set_import_queries(list(SEPARATOR_COMMA, {unquoted("screen"), unquoted("print")}));
  const SharedImpl<Import> two(new Import(test_span()));
  two->urls.push_back(unquoted("url(a.css)"));
  two->urls.push_back(unquoted("url(b.css)"));
  // With two sources the writer makes two @import statements out of one node, and the queries go
  // after the last source only: "screen" follows url(b.css) and not url(a.css).
  two->set_import_queries(list(SEPARATOR_COMMA, {unquoted("screen")}));
  // The list mixes a query that has a type with one made of a feature alone. Two rows use it, and
  // in the minified style both the blank after the comma and the one in "(a: 1)" stay, whereas an
  // at-root query loses its blank and becomes "(without:media)".
  const SharedImpl<List> screen(list(
      SEPARATOR_COMMA, {media_query("screen", Negated::No, Restricted::No, {}),
                        media_query("", Negated::No, Restricted::No, {feature("a", number(1))})}));
  // The blanks after "@at-root" belong to the expected text: one comes even when nothing follows,
  // and a second stands before a query or a block, also when minified. The import stub is made
  // with both the requested path and a resolved one, and the text has the requested "foo/_bar".
  const Case cases[] = {
      {"@media", new Media_Block(test_span(), screen, a_b()), STYLE_DEPTH_INDENTED,
       "@media screen, (a: 1) {\n  a: b; }"},
      {"@media, minified, keeps the blank after the comma",
       new Media_Block(test_span(), screen, a_b()), STYLE_MINIFIED, "@media screen, (a: 1){a:b}"},
      {"@supports", new Supports_Block(test_span(), supports_test("a", "b"), a_b()),
       STYLE_DEPTH_INDENTED, "@supports (a: b) {\n  a: b; }"},
      {"@at-root with a query takes two blanks",
       new At_Root_Block(test_span(), a_b(), at_root_query("without", {"media"})),
       STYLE_DEPTH_INDENTED, "@at-root  (without: media) {\n  a: b; }"},
      {"@at-root without query, minified", new At_Root_Block(test_span(), a_b(), nullptr),
       STYLE_MINIFIED, "@at-root  {a:b}"},
      {"@at-root without block", new At_Root_Block(test_span(), SharedImpl<Block>(), nullptr),
       STYLE_DEPTH_INDENTED, "@at-root "},
      {"a directive with a block", directive("@font-face", a_b()), STYLE_DEPTH_INDENTED,
       "@font-face {\n  a: b; }"},
      {"a directive with a value",
       new Directive(test_span(), "@charset", SharedImpl<Selector_List>(), SharedImpl<Block>(),
                     quoted("UTF-8")),
       STYLE_DEPTH_INDENTED, "@charset \"UTF-8\""},
      {"a keyframe rule without name", new Keyframe_Rule(test_span(), a_b()), STYLE_DEPTH_INDENTED,
       "{\n  a: b; }"},
      {"an import with media queries", one, STYLE_DEPTH_INDENTED,
       "@import \"a.css\" screen, print"},
      {"imports of two sources", two, STYLE_DEPTH_INDENTED,
       "@import url(a.css);\n@import url(b.css) screen"},
      {"imports of two sources, minified", two, STYLE_MINIFIED,
       "@import url(a.css);@import url(b.css) screen"},
      {"an import without sources", new Import(test_span()), STYLE_DEPTH_INDENTED, ""},
      {"an import stub writes its path as given",
       new Import_Stub(test_span(), {Import_Request("foo/_bar", "a.prux"), "/x/foo/_bar.prux"}),
       STYLE_DEPTH_INDENTED, "@import foo/_bar"},
      {"@warn", new Warning(test_span(), quoted("x")), STYLE_DEPTH_INDENTED, "@warn \"x\""},
      {"@error", new Error(test_span(), quoted("x")), STYLE_DEPTH_INDENTED, "@error \"x\""},
      {"@debug", new Debug(test_span(), number(1)), STYLE_DEPTH_INDENTED, "@debug 1"},
      {"@return", new Return(test_span(), variable("$a")), STYLE_DEPTH_INDENTED, "@return $a"},
      {"@content", content(), STYLE_DEPTH_INDENTED, "@content"},
  };
  expect_texts(std::begin(cases), std::end(cases));
}

TEST(InspectStatements, RulesAndTheSelectorsOfAtRules) {
  const Case cases[] = {
      {"a rule", rule(selector_list("a, b > c"), a_b()), STYLE_DEPTH_INDENTED,
       "a, b > c {\n  a: b; }"},
      {"a rule, minified", rule(selector_list("a, b > c"), a_b()), STYLE_MINIFIED, "a,b>c{a:b}"},
      {"a rule without selector", rule({}, a_b()), STYLE_DEPTH_INDENTED, "{\n  a: b; }"},
      {"a keyframe rule",
       []() {
         // The constructor takes no selector, so the name has to be set on the finished node. The
         // lambda, called on the spot, lets that happen inside the table. Left unset, the name
         // gives the text "{\n  a: b; }" that the at-rules test expects.
         SharedImpl<Keyframe_Rule> keyframe(new Keyframe_Rule(test_span(), a_b()));
         keyframe->name = selector_list("from");
         return keyframe;
       }(),
       STYLE_DEPTH_INDENTED, "from {\n  a: b; }"},
      {"a directive with a selector",
       new Directive(test_span(), "@page", selector_list(":first"), a_b(),
                     SharedImpl<Expression>()),
       STYLE_DEPTH_INDENTED, "@page :first {\n  a: b; }"},
      {"@extend", new Extension(test_span(), selector_list("%a, b")), STYLE_DEPTH_INDENTED,
       "@extend %a, b"},
      {"a selector as a declaration's value", declaration("a", selector_list("b c, d")),
       STYLE_DEPTH_INDENTED, "a: b c, d"},
  };
  expect_texts(std::begin(cases), std::end(cases));
}

// These checks go through written() instead of to_text, because the layout at stake is that of a
// writer which starts outside a declaration.
TEST(InspectStatements, OutsideDeclarationsSelectorsKeepTheirLinesAndRulesNest) {
  // The line breaks in the selector source are part of the test. The nested style keeps one after
  // each comma, as in "a,\nb,\nc", and the one-line style replaces them with blanks.
  const SharedImpl<Ruleset> lines = rule(selector_list("a,\nb,\nc"), a_b());
  EXPECT_EQ(written(lines, STYLE_DEPTH_INDENTED), "a,\nb,\nc {\n  a: b; }");
  EXPECT_EQ(written(lines, STYLE_ONE_LINE), "a, b, c { a: b; }");
  // A rule inside @media shows how levels add up: the rule is indented by two blanks and its
  // declaration by four. The nested style gathers the closing braces on the last line as "} }";
  // the block style gives each a line at its own level.
  const SharedImpl<Media_Block> nested(
      new Media_Block(test_span(), list(SEPARATOR_COMMA, {unquoted("screen")}),
                      block({rule(selector_list("a"), block({declaration("b", unquoted("c"))}))})));
  EXPECT_EQ(written(nested, STYLE_DEPTH_INDENTED), "@media screen {\n  a {\n    b: c; } }");
  EXPECT_EQ(written(nested, STYLE_BLOCK), "@media screen {\n  a {\n    b: c;\n  }\n}");
  // The rule's selector is written with the in-selector option, which is cleared afterwards.
  Output_Settings settings;
  // The writer is set up by hand here because written() keeps its settings to itself, and this
  // check has to look at them after the writing is done.
  Emitter emitter(&settings);
  Inspect writer(emitter);
  lines->accept(&writer);
  // The flag lives in settings that outlast the rule. If it stayed set, values written later
  // through the same settings would be treated as selector text, and a colour, for one, can be
  // written differently there.
  EXPECT_FALSE(settings.in_selector);
}

TEST(InspectStatements, ControlDirectivesDefinitionsAndCalls) {
  SharedImpl<Parameters> parameters(new Parameters(test_span()));
  // A null default means that the parameter has none and is written as its bare name. The next
  // parameter has a default, so the pair comes out as "($a, $b: 1)".
  parameters->append(new Parameter(test_span(), "$a", SharedImpl<Expression>(), Rest::No));
  parameters->append(new Parameter(test_span(), "$b", number(1), Rest::No));
  // Two rows share this definition: one writes it out in full as @mixin, and in the other a
  // function value refers to it and writes just its name, get-function("m").
  const SharedImpl<Definition> mixin(
      new Definition(test_span(), "m", parameters, block({content()}), Definition_Kind::MIXIN));
  // An empty argument list and a missing one differ: arguments({}) is expected to leave "()" after
  // the name, while a null handle gives a bare "@include m". In the same way a null else block
  // leaves out "@else" altogether, and Inclusive chooses between "through" and "to".
  const Case cases[] = {
      {"@if and @else",
       new If(test_span(), boolean(true), a_b(), block({declaration("c", unquoted("d"))})),
       STYLE_DEPTH_INDENTED, "@if true {\n  a: b; }\n@else {\n  c: d; }"},
      {"@if without @else", new If(test_span(), variable("$x"), block({}), SharedImpl<Block>()),
       STYLE_DEPTH_INDENTED, "@if $x { }"},
      {"@for through", new For(test_span(), "$i", number(1), number(3), block({}), Inclusive::Yes),
       STYLE_DEPTH_INDENTED, "@for $i from 1 through 3 { }"},
      {"@for to", new For(test_span(), "$i", number(1), variable("$n"), block({}), Inclusive::No),
       STYLE_DEPTH_INDENTED, "@for $i from 1 to $n { }"},
      {"@each", new Each(test_span(), {"$k", "$v"}, variable("$map"), block({})),
       STYLE_DEPTH_INDENTED, "@each $k, $v in $map { }"},
      {"@while", new While(test_span(), variable("$a"), block({})), STYLE_DEPTH_INDENTED,
       "@while $a { }"},
      {"@mixin", mixin, STYLE_DEPTH_INDENTED, "@mixin m($a, $b: 1) {\n  @content; }"},
      {"@function",
       new Definition(test_span(), "f", new Parameters(test_span()), block({}),
                      Definition_Kind::FUNCTION),
       STYLE_DEPTH_INDENTED, "@function f() { }"},
      {"@include without content",
       new Mixin_Call(test_span(), "m", arguments({argument(number(1)), argument(number(2))}),
                      SharedImpl<Block>()),
       STYLE_DEPTH_INDENTED, "@include m(1, 2)"},
      {"@include with content", new Mixin_Call(test_span(), "m", arguments({}), a_b()),
       STYLE_DEPTH_INDENTED, "@include m() {\n  a: b; }"},
      {"@include without arguments",
       new Mixin_Call(test_span(), "m", SharedImpl<Arguments>(), SharedImpl<Block>()),
       STYLE_MINIFIED, "@include m"},
      {"a function value names its definition", new Function(test_span(), mixin, Css_Function::No),
       STYLE_DEPTH_INDENTED, "get-function(\"m\")"},
  };
  expect_texts(std::begin(cases), std::end(cases));
}

using Testing::read_document;

// The source form of a style sheet, read again, gives the same tree. Statements stand in a
// mixin's body where a rule would need one: the source form of a one-member selector list is
// the list value (a,).
TEST(InspectSourceForm, StatementsReadBack) {
  // The inputs are forms where a small slip in the text would change the tree: chains of @else if,
  // property blocks with and without a value of their own, "not" and "only" before a feature
  // without a type, mixed supports operators, and a minus that needs its blanks.
  const char* const inputs[] = {
      "@mixin t { @if $a { b: c } @else { d: e } }",
      "@mixin t { @if $a { b: c } @else if $b { d: e } @else { f: g } }",
      "@mixin t { b: { c: d; } }",
      "@mixin t { b: e { c: d; f: { g: h; } } }",
      "@mixin t { b: 1px !important { c: d; } }",
      "@media screen { }",
      "@media not (color) { }",
      "@media only (color) and (min-width: 1px) { }",
      "@media not screen and (color), print { }",
      "@supports (e: f) and (not ((a: b) or (c: d))) { }",
      "$x: $n - 1; $y: (a: 1);",
  };
  for (const char* input : inputs) {
    SCOPED_TRACE(input);
    const SharedImpl<Block> first = read_document(input);
    const std::string text = first->to_source();
    // Both the input and the text made from it are put in the trace, so a failure shows whether
    // the writing or the second reading went astray.
    SCOPED_TRACE(text);
    // The dumps of the two trees are compared and not the texts, so the source form is free to lay
    // out a sheet differently from the input as long as it means the same.
    EXPECT_EQ(Testing::ast_dump(read_document(text)), Testing::ast_dump(first));
  }
}

// A supports condition of twenty thousand "and"s is written in a loop: the stack of a
// thread-pool thread does not run out.
TEST(InspectSourceForm, LongSupportsChainsOnASmallStack) {
  std::string conditions = "(a: b)";
  // After the loop there are 20001 tests joined by 20000 "and"s. The text is 6 + 20000 * 11 =
  // 220006 characters long.
  for (int i = 0; i < 20000; ++i) {
    conditions += " and (a: b)";
  }
  // The sheet is read before the small stack comes into play, so the limit applies to the writing
  // alone.
  const SharedImpl<Block> root = read_document("@supports " + conditions + " { }");
  std::string text;
  // 512 * 1024 is 524288 bytes, or about 26 for each of the 20000 operators. That is too little
  // for a call frame per operator, so a writer that recursed along the chain would overflow here.
  Testing::run_with_stack(512 * 1024, [&] { text = root->to_source(); });
  // The input is already laid out the way the writer does it, so the texts can be compared
  // directly. An "and" within an "and" gets no parentheses, which is why the long chain comes back
  // flat.
  EXPECT_EQ(text, "@supports " + conditions + " { }");
}

} // namespace
} // namespace Quor
