// Tests of function calls and calls with interpolated names, calc(), url() and the old filter
// syntax kept as text, and the parameter and argument lists with their messages.
#include "parse/parser.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "parser_access.hpp"

#include "fragment_parser.hpp"

namespace Quor {
namespace {

using Testing::Parser_Access;

using Testing::Error_Case;
using Testing::expect_errors;
using Testing::Fragment_Parser;
using Testing::parts_of;
using Testing::Raised;
using Testing::raised_by;
using Testing::read_list;

// --- Function calls -------------------------------------------------------------------------

TEST(ParserCalls, FunctionCalls) {
  struct Case {
    // Each input is read once; name is what the call node must hold, source_form what it must
    // write back, so the two may differ from the input where comments are dropped.
    const char* input;
    const char* name;
    const char* source_form;
  };
  // A word before an opening parenthesis makes a call, even "not", which is not taken as a
  // negation here. The underscore in "my_fn" stays, and url() with a quoted path is an ordinary
  // call, unlike the unquoted forms in the Urls test.
  const Case cases[] = {
      {"fn(1, $b: 2)", "fn", "fn(1, $b: 2)"},
      {"my_fn()", "my_fn", "my_fn()"},
      {"fn/* c */(a b)", "fn", "fn(a b)"},
      {"fn($list...)", "fn", "fn($list...)"},
      {"not(true)", "not", "not(true)"},
      {"url(\"a.png\")", "url", "url(\"a.png\")"},
      {"-webkit-gradient(a)", "-webkit-gradient", "-webkit-gradient(a)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const SharedImpl<Expression> node = read_list(c.input);
    const Function_Call* call = exact_cast<Function_Call>(node);
    // A node of another type gives null, so the check must come before call is used. ASSERT_NE
    // returns from the whole test, so the rows after a failing one do not run.
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->name(), c.name);
    EXPECT_EQ(node->to_source(), c.source_form);
  }
}

// content-exists() asks about the content block of the mixin whose body encloses the call,
// however deep inside a control directive or a rule of that body it stands.
TEST(ParserCalls, ContentExistsOnlyWithinAMixin) {
  using Kind = Parser::Nesting_Kind;
  for (const char* input : {"content-exists()", "content_exists()"}) {
    SCOPED_TRACE(input);
    for (Kind innermost : {Kind::Mixin_Body, Kind::Control_Body, Kind::Rule_Block}) {
      Fragment_Parser in_mixin(input);
      // The fragment has no mixin around it, so its nesting stack is filled by hand. Mixin_Body
      // goes in first because the stack runs from the outermost body to the innermost.
      Parser_Access::nesting_stack(in_mixin.get()).push_back(Kind::Mixin_Body);
      // With Mixin_Body as the innermost kind the stack is already complete; the other two kinds
      // are laid on top, which shows that the mixin need not be the top entry.
      if (innermost != Kind::Mixin_Body) {
        Parser_Access::nesting_stack(in_mixin.get()).push_back(innermost);
      }
      const SharedImpl<Expression> call = in_mixin.get().read_list(Keep_Delayed::Yes);
      // The name keeps its underscore.
      EXPECT_EQ(exact_cast<Function_Call>(call)->name() + "()", input);
    }

    // Outside every mixin, and in a function's body, there is no content block to ask about.
    for (const std::vector<Kind>& kinds :
         std::vector<std::vector<Kind>>{{},
                                        {Kind::Control_Body},
                                        {Kind::Function_Body},
                                        {Kind::Mixin_Body, Kind::Function_Body}}) {
      // The leading "a " moves the call to the third column, so the expected position shows that
      // the message points at the call and not at the start of the text. A new parser for each
      // list of kinds keeps earlier pushes out of the stack.
      Fragment_Parser elsewhere(std::string("a ") + input);
      for (Kind kind : kinds) {
        Parser_Access::nesting_stack(elsewhere.get()).push_back(kind);
      }
      EXPECT_EQ(raised_by([&] { elsewhere.get().read_list(Keep_Delayed::Yes); }),
                (Raised{"Cannot call content-exists() except within a mixin.", 1, 3}));
    }
  }
}

// An interpolated name cannot be compared as plain text, so the name is checked by its parts: bars
// enclose constant text, #{...} is an interpolation and brackets group parts.
TEST(ParserCalls, InterpolatedNames) {
  const SharedImpl<Expression> node = read_list("#{$a}-fn(1)");
  const Function_Call_Schema* call = exact_cast<Function_Call_Schema>(node);
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(parts_of(call->name.ptr()), "[#{$a} [|-| |fn|]]");
  EXPECT_EQ(call->arguments->to_source(), "(1)");
  // The call already counts as a string when read, before its name or arguments have been
  // evaluated.
  EXPECT_EQ(node->value_kind, Value_Kind::STRING);
  // A name that ends in its interpolation takes the list in parentheses as one more part.
  EXPECT_EQ(parts_of(read_list("fn#{$a}(1, 2)").ptr()), "[[|fn|] #{$a} |1, 2|]");
}

// --- calc(), url() and filters --------------------------------------------------------------

TEST(ParserCalls, CalcKeepsItsArgumentAsText) {
  struct Case {
    const char* input;
    const char* name;
    // Written in the notation of parts_of, so a row shows where plain text ends and an
    // interpolation begins.
    const char* argument;
  };
  // Nothing is computed: "1px+2px" stays as it is, and an inner pair of parentheses belongs to the
  // text instead of ending the call. A blank after the opening parenthesis is kept, one before the
  // closing parenthesis is dropped: "( 1px )" leaves "| 1px|".
  const Case cases[] = {
      {"calc(100% - #{$x})", "calc", "[|100% - | #{$x}]"},
      {"-webkit-calc(1px+2px)", "-webkit-calc", "|1px+2px|"},
      {"-moz-calc(1px + (2px * 3))", "-moz-calc", "|1px + (2px * 3)|"},
      {"calc( 1px )", "calc", "| 1px|"},
      {"calc(#{$a} + 1px)", "calc", "[#{$a} | + 1px|]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const SharedImpl<Expression> node = read_list(c.input);
    const Function_Call* call = exact_cast<Function_Call>(node);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->name(), c.name);
    // The text between the parentheses, operators and interpolations included, is a single
    // argument; the check also guards at(0) below.
    ASSERT_EQ(call->arguments()->length(), 1u);
    EXPECT_EQ(parts_of(call->arguments()->at(0)->value().ptr()), c.argument);
  }
}

TEST(ParserCalls, Urls) {
  struct Case {
    const char* input;
    const char* parts;
  };
  // An unquoted url becomes text, not a call node. Blanks just inside the parentheses are dropped,
  // and the "//" of an address does not begin a comment. With an interpolation there are three
  // parts: "url(", one group for the whole inside, and ")".
  const Case cases[] = {
      {"url(foo.png)", "|url(foo.png)|"},
      {"url( foo.png )", "|url(foo.png)|"},
      {"url(http://a.b/c?d=e#f)", "|url(http://a.b/c?d=e#f)|"},
      {"url-prefix(a)", "|url-prefix(a)|"},
      {"url(#{$a}.png)", "[|url(| #[#{$a} |.png|] |)|]"},
      {"url(a#{$b}.png)", "[|url(| #[|a| #{$b} |.png|] |)|]"},
      {"url(#{$a}#{$b})", "[|url(| #[#{$a} #{$b}] |)|]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(parts_of(read_list(c.input).ptr()), c.parts);
  }
}

TEST(ParserCalls, FiltersOfOldBrowsers) {
  struct Case {
    const char* input;
    const char* parts;
  };
  // Without interpolation the filter is a single piece of text. With one, expression() is split
  // flat around it, with no inner group such as url() has.
  const Case cases[] = {
      {"progid:DXImageTransform.Microsoft.Alpha(Opacity=80)",
       "|progid:DXImageTransform.Microsoft.Alpha(Opacity=80)|"},
      {"expression(document.body.clientWidth)", "|expression(document.body.clientWidth)|"},
      {"expression(#{$w})", "[|expression(| #{$w} |)|]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(parts_of(read_list(c.input).ptr()), c.parts);
  }
  struct Argument_Case {
    const char* input;
    const char* parts;
  };
  // "name=value" becomes one argument of three parts: left side, "=", right side. Both sides are
  // read as expressions and not copied, so ".5" comes back as "0.5", blanks around "=" vanish and
  // "b c" is one list on the right.
  const Argument_Case arguments[] = {
      {"alpha(opacity=80)", "[|opacity| |=| |80|]"},
      {"alpha(opacity=.5)", "[|opacity| |=| |0.5|]"},
      {"alpha(opacity = $x)", "[|opacity| |=| |$x|]"},
      {"alpha($o=1)", "[|$o| |=| |1|]"},
      {"alpha(a=b c)", "[|a| |=| |b c|]"},
  };
  for (const Argument_Case& c : arguments) {
    SCOPED_TRACE(c.input);
    const SharedImpl<Expression> node = read_list(c.input);
    const Function_Call* call = exact_cast<Function_Call>(node);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(parts_of(call->arguments()->at(0)->value().ptr()), c.parts);
  }
}

TEST(ParserCalls, SyntaxErrors) {
  // Lines and columns in messages count from 1. Most syntax errors point at the last token read,
  // not at the offending character: "fn(,)" reports column 3, the parenthesis, although the comma
  // stands in column 4.
  const Error_Case cases[] = {
      // A missing ')' is always an error, also at the end of the text.
      {"calc(1px", {"unclosed parenthesis", 1, 6}},
      {"fn#{$a}(1", {"unclosed parenthesis", 1, 9}},
      {"url(#{$a)", {"unclosed parenthesis", 1, 1}},
      {"calc(1px; 2px)", {"Invalid CSS after \"calc(1px\": expected \")\", was \"; 2px)\"", 1, 6}},
      {"calc(1px + )",
       {"Invalid CSS after \"calc(1px +\": expected expression (e.g. 1px, bold), was \")\"", 1,
        11}},
      {"fn(1 2",
       {"Invalid CSS after \"fn(1 2\": expected expression (e.g. 1px, bold), was \"\"", 1, 6}},
      {"expression(#{a)", {"unterminated interpolant inside IE function expression(#{a)", 1, 1}},
      {"expression(#{ })",
       {"Invalid CSS after \"expression(#{\": expected expression (e.g. 1px, bold), was \"})\"", 1,
        1}},
      {"fn(,)", {"Invalid CSS after \"fn(\": expected \")\", was \",)\"", 1, 3}},
      {"fn(#{})",
       {"Invalid CSS after \"fn(\": expected expression (e.g. 1px, bold), was \"#{})\"", 1, 3}},
  };
  expect_errors(cases, [](Parser& parser) { parser.read_list(Keep_Delayed::Yes); });
}

// --- Parameters and arguments ---------------------------------------------------------------

std::string parameters_of(const std::string& text) {
  Fragment_Parser fragment(text);
  // The list is compared in its written form, so rows see the normalized text and not the nodes.
  return fragment.get().read_parameters()->to_source();
}

TEST(ParserParameters, Lists) {
  struct Case {
    const char* input;
    const char* source_form;
  };
  // Text that does not open with a parenthesis gives an empty list and no error, so "" and "{"
  // equal "()". Variable names turn "_" into "-", unlike function names. One trailing comma is
  // accepted and dropped, and a default value may be a space list or a map with a colon of its
  // own.
  const Case cases[] = {
      {"", "()"},
      {"{", "()"},
      {"()", "()"},
      {"( )", "()"},
      {"($a, $b: 1, $rest...)", "($a, $b: 1, $rest...)"},
      {"($a_b: 1 2)", "($a-b: 1 2)"},
      {"($a,)", "($a)"},
      {"( /* x */ $a /* y */ : /* z */ 1)", "($a: 1)"},
      {"($a: (b: c))", "($a: (b: c))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(parameters_of(c.input), c.source_form);
  }
  Fragment_Parser rest("($list...)");
  const SharedImpl<Parameters> parameters = rest.get().read_parameters();
  // The mark is kept twice, on the parameter itself and on the list that holds it.
  EXPECT_TRUE(parameters->at(0)->is_rest_parameter);
  EXPECT_TRUE(parameters->has_rest_parameter);
}

// Built-in and custom functions are defined from signature texts.
TEST(ParserParameters, Signatures) {
  Fragment_Parser fragment("rgba($color, $alpha) trailing text");
  Parser& parser = fragment.get();
  // The name must be consumed first, since read_parameters starts at the current position and
  // returns an empty list where no parenthesis opens. The trailing text shows that reading stops
  // after the list.
  ASSERT_TRUE(parser.lex<Matchers::identifier>());
  EXPECT_EQ(Parser_Access::last_lexeme(parser).to_string(), "rgba");
  const SharedImpl<Parameters> parameters = parser.read_parameters();
  ASSERT_EQ(parameters->length(), 2u);
  EXPECT_EQ(parameters->at(1)->name(), "$alpha");
  // Spans count columns from 0, while messages count from 1: "rgba(" fills columns 0 to 4, so
  // $color stands at 5.
  EXPECT_EQ(parameters->at(0)->span.point.column, 5u);
}

TEST(ParserParameters, SyntaxErrors) {
  // A missing variable or parenthesis is reported at the last token read, but a parameter in the
  // wrong order at that parameter: in "($a: 1, $b)" column 9 is the "$" of $b.
  const Error_Case cases[] = {
      {"(a)", {"Invalid CSS after \"(\": expected variable (e.g. $foo), was \"a)\"", 1, 1}},
      {"($a, ,)", {"Invalid CSS after \"($a,\": expected variable (e.g. $foo), was \",)\"", 1, 4}},
      {"($a", {"Invalid CSS after \"($a\": expected \")\", was \"\"", 1, 2}},
      {"($a $b)", {"Invalid CSS after \"($a\": expected \")\", was \"$b)\"", 1, 2}},
      {"($a: 1, $b)", {"required parameters must precede optional parameters", 1, 9}},
      {"($a..., $b)", {"required parameters must precede variable-length parameters", 1, 9}},
  };
  expect_errors(cases, [](Parser& parser) { parser.read_parameters(); });
}

TEST(ParserArguments, Lists) {
  struct Case {
    const char* input;
    const char* source_form;
  };
  // Arguments follow the same conventions as parameters: a missing list is empty, a trailing comma
  // is dropped and "_" in a keyword becomes "-". Only commas separate arguments, so "a b" is one.
  const Case cases[] = {
      {"", "()"},
      {"()", "()"},
      {"(1, 2,)", "(1, 2)"},
      {"($x_y: 1, $z : 2)", "($x-y: 1, $z: 2)"},
      {"(a b, c)", "(a b, c)"},
      {"($list...)", "($list...)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Fragment_Parser fragment(c.input);
    EXPECT_EQ(fragment.get().read_arguments()->to_source(), c.source_form);
  }
}

// The parser does not look at the type of a variable: any value but a map literal followed by
// "..." passes positional arguments.
TEST(ParserArguments, RestAndKeywordArguments) {
  struct Case {
    const char* input;
    bool rest;
    bool keyword;
  };
  // The map literal sets the keyword flag and leaves the rest flag off, so code that handles "..."
  // has to look at both flags.
  const Case cases[] = {
      {"($list...)", true, false},
      {"((a: 1)...)", false, true},
      {"((a b)...)", true, false},
      {"($x)", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Fragment_Parser fragment(c.input);
    const SharedImpl<Arguments> arguments = fragment.get().read_arguments();
    ASSERT_EQ(arguments->length(), 1u);
    EXPECT_EQ(arguments->at(0)->is_rest_argument, c.rest);
    EXPECT_EQ(arguments->at(0)->is_keyword_argument, c.keyword);
  }
}

TEST(ParserArguments, SyntaxErrors) {
  // A comma may follow an argument but not stand in place of the first one, so "(,)" fails where
  // "(1, 2,)" passes. A positional argument after a named one is reported at its own column, 9 in
  // the last row.
  const Error_Case cases[] = {
      {"(,)", {"Invalid CSS after \"(\": expected \")\", was \",)\"", 1, 1}},
      {"(1, ;)", {"Invalid CSS after \"(1,\": expected \")\", was \";)\"", 1, 3}},
      {"(#{})",
       {"Invalid CSS after \"(\": expected expression (e.g. 1px, bold), was \"#{})\"", 1, 1}},
      {"(1 {", {"Invalid CSS after \"(1\": expected expression (e.g. 1px, bold), was \"{\"", 1, 2}},
      {"($x: 1, 2)", {"ordinal arguments must precede named arguments", 1, 9}},
  };
  expect_errors(cases, [](Parser& parser) { parser.read_arguments(); });
}

// What the text writer makes of a call reads back as the same call.
TEST(ParserCalls, TextFormsReadBack) {
  // Beside calls, the rows hold a quoted string and a bare name with interpolation, which have to
  // survive writing in the same way.
  const char* const inputs[] = {
      "fn(1, $b: 2)", "url(a.png)", "calc(100% - 10px)", "-webkit-calc(1px+2px)",
      "fn($a...)",    "fn(a, b c)", "'a#{1 + 1}b'",      "a#{$b}c",
  };
  for (const char* input : inputs) {
    SCOPED_TRACE(input);
    const std::string text = read_list(input)->to_source();
    // The second writing is compared with the first, not with the input, so the writer may
    // normalize a form once but must then keep it stable.
    EXPECT_EQ(read_list(text)->to_source(), text);
  }
}

} // namespace
} // namespace Quor
