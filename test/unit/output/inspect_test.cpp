// Tests of the text forms of values and expressions, in every output style: the number and
// colour printing rules, strings, lists, maps, calls, operators, arguments and parameters.
#include "output/inspect.hpp"

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "ast_builders.hpp"
#include "ast_dump.hpp"
#include "base/utilities.hpp"
#include "comma_locale.hpp"
#include "output/emitter.hpp"
#include "fragment_parser.hpp"

namespace Quor {
namespace {

using namespace Testing;

// One expected text per output style: depth-indented, block, one-line, minified, debug,
// source.
using Per_Style = std::array<const char*, 6>;

// The text of a node through to_text, with the two options that the tables vary. The precision of
// 5 is a default of this helper and is set explicitly, so the expected texts do not depend on the
// default of the options.
std::string text_in(const Expression_Node& node, int32_t style, int32_t precision = 5) {
  Quor_Print_Options options(style);
  options.precision = precision;
  return node->to_text(options);
}

// The writer as the CSS output and inspect() use it: straight over an emitter, outside any
// declaration.
std::string written_outside_declaration(const Expression_Node& node, int32_t style) {
  // Declared before the emitter, which receives its address, and so destroyed after it. Only the
  // style is set; precision and the other settings keep their defaults, unlike in text_in.
  Output_Settings settings;
  settings.output_style = style;
  Emitter emitter(&settings);
  Inspect writer(emitter);
  node->accept(&writer);
  return std::string(writer.text());
}

// One node with its expected text in every style. The texts are found by the value of the style
// constant, so their order must follow the constants and not the reader's convenience.
struct Case {
  const char* name;
  Expression_Node node;
  Per_Style texts;
};

// Walks all the styles for one case and names both the case and the style on failure. A mismatch
// in one style does not stop the check of the others.
void expect_texts(const Case& c) {
  SCOPED_TRACE(c.name);
  // This relies on the style constants being consecutive and starting at 0, since the style is
  // also the index into texts. Another style inside this range would need another entry in
  // Per_Style and in each table.
  for (int32_t style = STYLE_DEPTH_INDENTED; style <= STYLE_SOURCE; ++style) {
    SCOPED_TRACE("style " + std::to_string(style));
    EXPECT_EQ(text_in(c.node, style), c.texts[style]);
  }
}

// A number as if written in the source: Drop_Zero::No makes it keep its leading zero when
// minified, so 0.5 stays "0.5". The tests use number() for computed values, which are expected as
// ".5".
SharedImpl<Number> literal(double value, std::string_view unit = "") {
  return new Number(test_span(), value, unit, Drop_Zero::No);
}

// Texts that need no escape are written between the marks without a quoted copy; every text
// comes out exactly as quote_text quotes it, with every preferred mark.
TEST(InspectStrings, QuotedTextsAreWrittenAsQuoteTextQuotesThem) {
  // The texts cover an empty string, plain characters, both kinds of quote, a backslash, control
  // characters and bytes beyond ASCII, so that both the direct way of writing and the one with
  // escapes are taken.
  const char* const texts[] = {"",           "http",        "a b ~!@#$%^&*()", "it's",
                               "say \"hi\"", "back\\slash", "line\nbreak",     "tab\there",
                               "\x7f",       "caf\xC3\xA9", "x\r\ny"};
  for (const char* text : texts) {
    for (const char mark : {'"', '\'', '*'}) {
      SCOPED_TRACE(std::string(text) + " with " + mark);
      // A new node for each pair of text and mark. The value and the mark are set separately, so
      // every text meets every mark, including '*', which is not a quote character itself.
      SharedImpl<String_Quoted> node = quoted("");
      node->set_value(text);
      node->quote_mark = mark;
      // The expected text is computed by quote_text and not spelled out, so this test holds the
      // two to the same result; the exact forms are checked in other tests.
      EXPECT_EQ(written_outside_declaration(node, STYLE_DEPTH_INDENTED), quote_text(text, mark));
    }
  }
}

// Rounding happens in two steps, and the order shows. 2.0000000000001 is already 2 after the first
// step and prints as "2". 1.999999 survives it, is rounded to 2.00000 at precision 5, and comes
// out as "2.0".
TEST(InspectNumbers, PrintWithTwelveDigitsThenThePrecision) {
  // Has its own precision for each row and needs just one style, so the Case struct with its six
  // texts does not fit.
  struct Number_Case {
    double value;
    int32_t precision;
    std::string text;
  };
  // Negative values that round to nothing lose their sign: -0.0 and -0.000001 at precision 5 both
  // give "0". 1.25 is exact in binary, so precision 1 meets a true tie, and the expected result is
  // "1.2". Large whole numbers are written in full with no exponent, up to 1e21 with its 22
  // digits.
  const Number_Case cases[] = {
      {0.1 + 0.2, 5, "0.3"},
      {1.0 / 3, 5, "0.33333"},
      {2.0 / 3, 5, "0.66667"},
      {12.3456789, 5, "12.34568"},
      {1e12, 5, "1000000000000"},
      {1e-7, 5, "0"},
      {1e-7, 10, "0.0000001"},
      {0.000012345, 5, "0.00001"},
      {0.000001, 5, "0"},
      {0.000001, 6, "0.000001"},
      {-0.0, 5, "0"},
      {-0.000001, 5, "0"},
      {1.999999, 5, "2.0"},
      {2.0000000000001, 5, "2"},
      {10.4, 0, "10"},
      {-1.5, 5, "-1.5"},
      {100, 5, "100"},
      {1.25, 1, "1.2"},
      {123456789012345.0, 5, "123456789012345"},
      {1e21, 5, "1000000000000000000000"},
      {-42, 5, "-42"},
      {9007199254740991.0, 5, "9007199254740991"},
      {-9007199254740992.0, 5, "-9007199254740992"},
      {1152921504606846976.0, 0, "1152921504606846976"},
      {1.0 / 3, 2000, "0.333333333333"},
  };
  for (const Number_Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " at precision " + std::to_string(c.precision));
    // The nodes come from number(), so they count as computed, but in this style the leading zero
    // stays in any case.
    EXPECT_EQ(text_in(number(c.value), STYLE_DEPTH_INDENTED, c.precision), c.text);
  }
}

TEST(InspectNumbers, PrecisionBeyondWhatADoubleHoldsAddsNothing) {
  // The smallest subnormal double has 1074 digits after the point, ending in 5.
  const std::string tiny = text_in(number(5e-324), STYLE_DEPTH_INDENTED, 100000);
  // Two characters for "0." and 1074 for the digits make 1076. The requested precision of 100000
  // must not pad the text with zeros beyond that.
  EXPECT_EQ(tiny.size(), 2u + 1074u);
  EXPECT_EQ(tiny.substr(0, 2), "0.");
  EXPECT_EQ(tiny.back(), '5');
  // The largest 32-bit precision must neither overflow in a length computation nor lead to
  // padding; the text ends where the digits of 1.5 end.
  EXPECT_EQ(text_in(number(1.5), STYLE_DEPTH_INDENTED, 2147483647), "1.5");
}

// Two things must hold together for the zero to go: the minified style and a computed number. The
// sign stays, so -0.25 becomes "-.25", and the zero in 10.5 is not a leading one and is left
// alone.
TEST(InspectNumbers, MinifiedDropsTheLeadingZeroOfComputedNumbersOnly) {
  const Case cases[] = {
      {"computed 0.5", number(0.5), {"0.5", "0.5", "0.5", ".5", "0.5", "0.5"}},
      {"computed -0.25", number(-0.25), {"-0.25", "-0.25", "-0.25", "-.25", "-0.25", "-0.25"}},
      {"literal 0.5", literal(0.5), {"0.5", "0.5", "0.5", "0.5", "0.5", "0.5"}},
      {"computed 10.5", number(10.5), {"10.5", "10.5", "10.5", "10.5", "10.5", "10.5"}},
      {"computed 0", number(0), {"0", "0", "0", "0", "0", "0"}},
  };
  for (const Case& c : cases) {
    expect_texts(c);
  }
}

TEST(InspectNumbers, UnitsAreSimplifiedInTheTextAndAppended) {
  const Case cases[] = {
      {"px", number(10, "px"), {"10px", "10px", "10px", "10px", "10px", "10px"}},
      {"px/s",
       number(1.5, "px/s"),
       {"1.5px/s", "1.5px/s", "1.5px/s", "1.5px/s", "1.5px/s", "1.5px/s"}},
      {"percent", number(50, "%"), {"50%", "50%", "50%", "50%", "50%", "50%"}},
  };
  for (const Case& c : cases) {
    expect_texts(c);
  }
  // The inch stands both above and below the line, so it cancels and the text is "2px". The checks
  // that follow look at the unit lists of the same node after it has been printed.
  SharedImpl<Number> cancelled = number(2, "in*px/in");
  EXPECT_EQ(cancelled->to_text(), "2px");
  // The node may be shared: printing leaves its units as they were.
  EXPECT_EQ(texts_of(cancelled->numerators), (std::vector<std::string>{"in", "px"}));
  // The denominator is still there although the text no longer shows it. Simplifying in place
  // would change the node for everyone else who holds it.
  EXPECT_EQ(texts_of(cancelled->denominators), std::vector<std::string>{"in"});
  // Units that differ but can be converted also cancel: one inch is 2.54 centimetres, so 1in*px/cm
  // becomes 2.54px.
  EXPECT_EQ(number(1, "in*px/cm")->to_text(), "2.54px");
}

TEST(InspectNumbers, IgnoreTheProcessLocale) {
  // Holds a locale with a decimal comma for the rest of the test. Formatting that followed the
  // process locale would then print 1,5 for 1.5.
  Comma_Decimal_Locale comma;
  // Without such a locale the checks would pass and prove nothing, so the test reports itself as
  // skipped instead.
  if (!comma.active()) {
    GTEST_SKIP() << "no decimal-comma locale installed";
  }
  EXPECT_EQ(number(1.5, "px")->to_text(), "1.5px");
  EXPECT_EQ(color(255, 0, 0, 0.5)->to_text(), "rgba(255, 0, 0, 0.5)");
}

// The fourth and fifth columns are where colours differ most. Minified picks a short form, such as
// "#fff" for white, and debug writes six hex digits whenever the colour is opaque, even for a
// named one. A colour that is not opaque is written as rgba() in all styles, with blanks after the
// commas except when minified.
TEST(InspectColors, NamesShortHexAndRgba) {
  // A traced row: in color(300, -5, 127.6, 2) the channels become 255, 0 and 128 and the alpha is
  // held at 1, so the colour is opaque and gives "#ff0080". It has no three-digit form, because
  // the two digits of 80 differ, whereas 0x11, 0x22, 0x33 shortens to "#123".
  const Case cases[] = {
      {"computed red", color(255, 0, 0), {"red", "red", "red", "red", "#ff0000", "red"}},
      {"computed white",
       color(255, 255, 255),
       {"white", "white", "white", "#fff", "#ffffff", "white"}},
      {"no name",
       color(0x12, 0x34, 0x56),
       {"#123456", "#123456", "#123456", "#123456", "#123456", "#123456"}},
      {"short hex without a name",
       color(0x11, 0x22, 0x33),
       {"#112233", "#112233", "#112233", "#123", "#112233", "#112233"}},
      {"written #FFF",
       color(255, 255, 255, 1, "#FFF"),
       {"#FFF", "#FFF", "#FFF", "#fff", "#ffffff", "#FFF"}},
      {"written as a keyword",
       color(0, 255, 255, 1, "Aqua"),
       {"Aqua", "Aqua", "Aqua", "Aqua", "#00ffff", "Aqua"}},
      {"the value table's name for a shared value",
       color(0, 255, 255),
       {"cyan", "cyan", "cyan", "cyan", "#00ffff", "cyan"}},
      {"half-transparent red",
       color(255, 0, 0, 0.5),
       {"rgba(255, 0, 0, 0.5)", "rgba(255, 0, 0, 0.5)", "rgba(255, 0, 0, 0.5)", "rgba(255,0,0,0.5)",
        "rgba(255, 0, 0, 0.5)", "rgba(255, 0, 0, 0.5)"}},
      {"alpha 0 is never transparent",
       color(0, 0, 0, 0),
       {"rgba(0, 0, 0, 0)", "rgba(0, 0, 0, 0)", "rgba(0, 0, 0, 0)", "rgba(0,0,0,0)",
        "rgba(0, 0, 0, 0)", "rgba(0, 0, 0, 0)"}},
      {"alpha with six digits",
       color(1, 2, 3, 0.123456789),
       {"rgba(1, 2, 3, 0.123457)", "rgba(1, 2, 3, 0.123457)", "rgba(1, 2, 3, 0.123457)",
        "rgba(1,2,3,0.123457)", "rgba(1, 2, 3, 0.123457)", "rgba(1, 2, 3, 0.123457)"}},
      {"channels are clamped and rounded",
       color(300, -5, 127.6, 2),
       {"#ff0080", "#ff0080", "#ff0080", "#ff0080", "#ff0080", "#ff0080"}},
      {"a channel just short of one half rounds up",
       color(254.4999999, 0, 0),
       {"red", "red", "red", "red", "#ff0000", "red"}},
      {"channels truncate in rgba",
       color(10.4, 20.2, 30.1, 0.5),
       {"rgba(10, 20, 30, 0.5)", "rgba(10, 20, 30, 0.5)", "rgba(10, 20, 30, 0.5)",
        "rgba(10,20,30,0.5)", "rgba(10, 20, 30, 0.5)", "rgba(10, 20, 30, 0.5)"}},
  };
  for (const Case& c : cases) {
    expect_texts(c);
  }
}

TEST(InspectColors, MinifiedKeepsNamesNotLongerThanTheHexForm) {
  // "red" has three letters, not fewer than #f00; "white" has more than #fff.
  EXPECT_EQ(text_in(color(255, 0, 0), STYLE_MINIFIED), "red");
  // "white" has five characters and "#fff" four, so the hex form wins.
  EXPECT_EQ(text_in(color(255, 255, 255), STYLE_MINIFIED), "#fff");
  EXPECT_EQ(text_in(color(0, 0, 128), STYLE_MINIFIED), "navy");
  // 245 is f5 and 220 is dc, so the hex form is "#f5f5dc" with seven characters. It cannot be
  // shortened, and the five letters of "beige" win.
  EXPECT_EQ(text_in(color(245, 245, 220), STYLE_MINIFIED), "beige");
  // Here the name, aliceblue, has nine letters against the seven characters of "#f0f8ff", so the
  // hex form is used.
  EXPECT_EQ(text_in(color(240, 248, 255), STYLE_MINIFIED), "#f0f8ff");
}

TEST(InspectColors, DelayedColoursKeepTheirWrittenFormWhenMinified) {
  // Not delayed: the written form gives way to the shortest of name and hex.
  EXPECT_EQ(text_in(color(255, 255, 255, 1, "WHITE"), STYLE_MINIFIED), "#fff");
  // "RED" is no longer than "#f00", so the name is used, and in the spelling in which it was
  // written.
  EXPECT_EQ(text_in(color(255, 0, 0, 1, "RED"), STYLE_MINIFIED), "RED");
  EXPECT_EQ(text_in(color(255, 255, 255, 1, "#ffffff"), STYLE_MINIFIED), "#fff");
  SharedImpl<Color> delayed = color(255, 255, 255, 1, "#ffffff");
  // The same colour as in the line above, now marked as delayed: the seven written characters stay
  // although "#fff" would be shorter.
  delayed->is_delayed = true;
  EXPECT_EQ(text_in(delayed, STYLE_MINIFIED), "#ffffff");
}

TEST(InspectColors, SelectorsKeepTheWrittenForm) {
  // The debug style is chosen because it would otherwise turn any opaque colour into lower-case
  // hex, so a kept "#FfF" can only come from the selector option.
  Quor_Print_Options options(STYLE_DEBUG);
  options.in_selector = true;
  EXPECT_EQ(color(255, 255, 255, 1, "#FfF")->to_text(options), "#FfF");
  // With no written form to keep, the option changes nothing and the debug style gives its six
  // digits.
  EXPECT_EQ(color(255, 255, 255)->to_text(options), "#ffffff");
}

TEST(InspectStrings, QuotedAndUnquoted) {
  // The quotes are part of the text handed to the constructor, which takes them off and remembers
  // the mark; that is how the output can have single quotes again. The row with "plain" goes the
  // same way without marks and is written bare.
  SharedImpl<String_Quoted> single(new String_Quoted(test_span(), "'a'", 0, Keep_Escapes::No,
                                                     Skip_Unquoting::No, Strict_Unquote::Yes,
                                                     Css_Text::Yes));
  // A constant carries a quote mark field as well. Setting it here shows that the writer quotes by
  // the type of the node and not by this field.
  SharedImpl<String_Constant> marked = unquoted("a b");
  marked->quote_mark = '"';
  const Case cases[] = {
      {"unquoted", unquoted("a b"), {"a b", "a b", "a b", "a b", "a b", "a b"}},
      {"a constant ignores its quote mark", marked, {"a b", "a b", "a b", "a b", "a b", "a b"}},
      {"quoted", quoted("a b"), {"\"a b\"", "\"a b\"", "\"a b\"", "\"a b\"", "\"a b\"", "\"a b\""}},
      {"single quotes are kept", single, {"'a'", "'a'", "'a'", "'a'", "'a'", "'a'"}},
      {"an inner single quote",
       quoted("it's"),
       {"\"it's\"", "\"it's\"", "\"it's\"", "\"it's\"", "\"it's\"", "\"it's\""}},
      {"empty quoted", quoted(""), {"\"\"", "\"\"", "\"\"", "\"\"", "\"\"", "\"\""}},
      {"unquoted text of a quoted node",
       new String_Quoted(test_span(), "plain", 0, Keep_Escapes::No, Skip_Unquoting::No,
                         Strict_Unquote::Yes, Css_Text::Yes),
       {"plain", "plain", "plain", "plain", "plain", "plain"}},
  };
  for (const Case& c : cases) {
    expect_texts(c);
    // Text forms of strings skip the writer; they must still be what it writes.
    for (int32_t style = STYLE_DEPTH_INDENTED; style <= STYLE_SOURCE; ++style) {
      // Strings have two ways to their text, a short one in to_text and the one through the
      // writer. Comparing the two in every style catches a change made to just one of them.
      EXPECT_EQ(text_in(c.node, style), written_outside_declaration(c.node, style)) << c.name;
    }
  }
}

// Debug text quotes unquoted strings too, while to_text and to_source leave them bare. A string
// that contains a double quote gets single ones, so a"b becomes 'a"b' without an escape. Other
// values, such as numbers, are not quoted.
TEST(InspectStrings, DebugTextQuotesEveryString) {
  EXPECT_EQ(unquoted("a")->debug_text(), "\"a\"");
  EXPECT_EQ(unquoted("a\"b")->debug_text(), "'a\"b'");
  EXPECT_EQ(quoted("a")->debug_text(), "\"a\"");
  EXPECT_EQ(unquoted("a")->to_text(), "a");
  EXPECT_EQ(unquoted("a")->to_source(), "a");
  EXPECT_EQ(number(1)->debug_text(), "1");
}

TEST(InspectStrings, SchemasWriteInterpolationMarks) {
  SharedImpl<String_Schema> schema(new String_Schema(test_span(), 3, Css_Text::Yes));
  schema->append(unquoted("a-"));
  SharedImpl<Variable> inside = variable("$b");
  // This flag is what brings out the #{ } marks: within the schema the variable is written
  // "#{$b}", and the constant parts around it are written as they are.
  inside->is_interpolant = true;
  schema->append(inside);
  schema->append(unquoted("-c"));
  EXPECT_EQ(schema->to_text(), "a-#{$b}-c");
}

// A function value without a definition has no name to show and is written with an empty one. The
// case with a definition is in inspect_statements_test.cpp.
TEST(InspectSimpleValues, BooleansNullAndFunctions) {
  const Case cases[] = {
      {"true", boolean(true), {"true", "true", "true", "true", "true", "true"}},
      {"false", boolean(false), {"false", "false", "false", "false", "false", "false"}},
      {"null", null(), {"null", "null", "null", "null", "null", "null"}},
      {"function value",
       new Function(test_span(), SharedImpl<Definition>(), Css_Function::No),
       {"get-function(\"\")", "get-function(\"\")", "get-function(\"\")", "get-function(\"\")",
        "get-function(\"\")", "get-function(\"\")"}},
  };
  for (const Case& c : cases) {
    expect_texts(c);
  }
}

TEST(InspectLists, SeparatorsBracketsAndEmptyLists) {
  // The last column differs because the source form has to be readable again. An empty list is
  // "()" there and nothing elsewhere, a single element is "(1,)" instead of "1", and nulls are
  // written out instead of skipped. A bracketed comma list of one element keeps its trailing comma
  // in all styles. A hash list holds keys and values in turn, so four elements make two pairs.
  const Case cases[] = {
      {"space",
       list(SEPARATOR_SPACE, {number(1), number(2)}),
       {"1 2", "1 2", "1 2", "1 2", "1 2", "1 2"}},
      {"comma",
       list(SEPARATOR_COMMA, {number(1), number(2)}),
       {"1, 2", "1, 2", "1, 2", "1,2", "1, 2", "1, 2"}},
      {"bracketed",
       list(SEPARATOR_SPACE, {number(1), number(2)}, Bracketed::Yes),
       {"[1 2]", "[1 2]", "[1 2]", "[1 2]", "[1 2]", "[1 2]"}},
      {"empty", list(SEPARATOR_SPACE, {}), {"", "", "", "", "", "()"}},
      {"empty bracketed",
       list(SEPARATOR_COMMA, {}, Bracketed::Yes),
       {"[]", "[]", "[]", "[]", "[]", "[]"}},
      {"one comma element", list(SEPARATOR_COMMA, {number(1)}), {"1", "1", "1", "1", "1", "(1,)"}},
      {"one bracketed comma element",
       list(SEPARATOR_COMMA, {number(1)}, Bracketed::Yes),
       {"[1,]", "[1,]", "[1,]", "[1,]", "[1,]", "[1,]"}},
      {"one space element", list(SEPARATOR_SPACE, {number(1)}), {"1", "1", "1", "1", "1", "(1,)"}},
      {"a list in a one-element list",
       list(SEPARATOR_COMMA, {list(SEPARATOR_SPACE, {})}),
       {"", "", "", "", "", "()"}},
      {"nulls are skipped",
       list(SEPARATOR_COMMA, {null(), null()}, Bracketed::Yes),
       {"[]", "[]", "[]", "[]", "[]", "[null, null]"}},
      {"null between values",
       list(SEPARATOR_COMMA, {number(1), null(), number(2)}),
       {"1, 2", "1, 2", "1, 2", "1,2", "1, 2", "1, null, 2"}},
      {"empty unquoted strings keep their separator",
       list(SEPARATOR_COMMA, {unquoted("a"), unquoted(""), unquoted("b")}),
       {"a, , b", "a, , b", "a, , b", "a,,b", "a, , b", "a, , b"}},
      {"nested lists in a declaration",
       list(SEPARATOR_SPACE,
            {unquoted("a"), list(SEPARATOR_SPACE, {unquoted("b"), unquoted("c")}), unquoted("d")}),
       {"a b c d", "a b c d", "a b c d", "a b c d", "a b c d", "a b c d"}},
      {"hash list",
       list(SEPARATOR_HASH, {unquoted("a"), number(1), unquoted("b"), number(2)}),
       {"a: 1, b: 2", "a: 1, b: 2", "a: 1, b: 2", "a:1,b:2", "a: 1, b: 2", "(a: 1, b: 2)"}},
  };
  for (const Case& c : cases) {
    expect_texts(c);
  }
}

TEST(InspectLists, ArgumentListsWriteTheirPositionalArgumentsOnly) {
  // The list is marked as an argument list and holds argument nodes, not plain values. The second
  // has a name, so it leaves no trace in the text, not even a separator.
  SharedImpl<List> arglist(new List(test_span(), 2, SEPARATOR_COMMA, Arglist::Yes, Bracketed::No));
  arglist->append(argument(number(1)));
  arglist->append(argument(number(2), "$b"));
  EXPECT_EQ(arglist->to_text(), "1");
}

// Outside a declaration, an inner list with the separator of the outer one is put in parentheses;
// without them "a (b c) d" would look like one flat list. Inside a declaration the same tree is
// expected as "a b c d", which is the row on nested lists in the test of separators.
TEST(InspectLists, NestedListsOfOneKindAreParenthesisedOutsideDeclarations) {
  // The table needs one chosen style per row, so it has a struct of its own in place of Case.
  struct Outside_Case {
    const char* name;
    Expression_Node node;
    int32_t style;
    const char* text;
  };
  const Outside_Case cases[] = {
      {"space in space",
       list(SEPARATOR_SPACE,
            {unquoted("a"), list(SEPARATOR_SPACE, {unquoted("b"), unquoted("c")}), unquoted("d")}),
       STYLE_DEPTH_INDENTED, "a (b c) d"},
      {"comma in comma",
       list(SEPARATOR_COMMA,
            {unquoted("a"), list(SEPARATOR_COMMA, {unquoted("b"), unquoted("c")})}),
       STYLE_DEPTH_INDENTED, "a, (b, c)"},
      {"comma in space",
       list(SEPARATOR_SPACE,
            {unquoted("a"), list(SEPARATOR_COMMA, {unquoted("b"), unquoted("c")})}),
       STYLE_DEPTH_INDENTED, "a b, c"},
      {"space in comma, minified",
       list(SEPARATOR_COMMA,
            {unquoted("a"), list(SEPARATOR_SPACE, {unquoted("b"), unquoted("c")})}),
       STYLE_MINIFIED, "a,b c"},
      {"a hash list", list(SEPARATOR_HASH, {unquoted("a"), number(1)}), STYLE_DEPTH_INDENTED,
       "(a: 1)"},
      {"a map's list values", map({{unquoted("a"), list(SEPARATOR_SPACE, {number(1), number(2)})}}),
       STYLE_DEPTH_INDENTED, "(a: (1 2))"},
      {"a map's list values, source style",
       map({{unquoted("a"), list(SEPARATOR_COMMA, {number(1), number(2)})}}), STYLE_SOURCE,
       "(a: (1, 2))"},
  };
  for (const Outside_Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(written_outside_declaration(c.node, c.style), c.text);
  }
  // The same lists inside declarations.
  EXPECT_EQ(map({{unquoted("a"), list(SEPARATOR_SPACE, {number(1), number(2)})}})->to_text(),
            "(a: 1 2)");
}

// The pairs come out in the order in which they were given. An empty map is written like an empty
// list: as "()" in the source form and as nothing in the other styles.
TEST(InspectMaps, PairsInInsertionOrder) {
  const Case cases[] = {
      {"two pairs",
       map({{unquoted("a"), number(1)}, {unquoted("b"), number(2)}}),
       {"(a: 1, b: 2)", "(a: 1, b: 2)", "(a: 1, b: 2)", "(a:1,b:2)", "(a: 1, b: 2)",
        "(a: 1, b: 2)"}},
      {"quoted keys",
       map({{quoted("k"), boolean(true)}}),
       {"(\"k\": true)", "(\"k\": true)", "(\"k\": true)", "(\"k\":true)", "(\"k\": true)",
        "(\"k\": true)"}},
      {"empty", map({}), {"", "", "", "", "", "()"}},
  };
  for (const Case& c : cases) {
    expect_texts(c);
  }
}

// Builds an operator that remembers whether blanks stood before and after it in the source. The
// flags are only a record; whether they show in the text depends on the operands and the style.
SharedImpl<Binary_Expression> spaced(Binary_Operator op, Expression_Node left,
                                     Expression_Node right, bool before, bool after) {
  return new Binary_Expression(test_span(), Operator_Spec{op, before, after}, std::move(left),
                               std::move(right));
}

TEST(InspectExpressions, CallsVariablesAndOperators) {
  SharedImpl<Variable> interpolated = variable("$i");
  interpolated->is_interpolant = true;
  // In the debug style operators get blanks on both sides whatever the flags say. In the others
  // the recorded blanks count only next to an interpolated operand: with before set and after
  // clear, the text is "$i -$b". In a call the minified style drops the blank after a name's colon
  // but keeps the one after the comma, as in "f(1, $b:2)".
  const Case cases[] = {
      {"variable", variable("$x"), {"$x", "$x", "$x", "$x", "$x", "$x"}},
      {"call",
       call("f", {argument(number(1)), argument(number(2), "$b")}),
       {"f(1, $b: 2)", "f(1, $b: 2)", "f(1, $b: 2)", "f(1, $b:2)", "f(1, $b: 2)", "f(1, $b: 2)"}},
      {"call without arguments", call("g", {}), {"g()", "g()", "g()", "g()", "g()", "g()"}},
      {"every operator symbol",
       binary(OPERATOR_AND, binary(OPERATOR_OR, variable("$a"), variable("$b")),
              binary(OPERATOR_MODULO, variable("$c"), variable("$d"))),
       {"$a||$b&&$c%$d", "$a||$b&&$c%$d", "$a||$b&&$c%$d", "$a||$b&&$c%$d", "$a || $b && $c % $d",
        "$a||$b&&$c%$d"}},
      {"source blanks without interpolation are dropped",
       spaced(OPERATOR_ADD, variable("$a"), variable("$b"), true, true),
       {"$a+$b", "$a+$b", "$a+$b", "$a+$b", "$a + $b", "$a+$b"}},
      {"source blanks next to interpolation are kept",
       spaced(OPERATOR_SUBTRACT, interpolated, variable("$b"), true, false),
       {"$i -$b", "$i -$b", "$i -$b", "$i -$b", "$i - $b", "$i -$b"}},
      {"unary plus",
       new Unary_Expression(test_span(), UNARY_PLUS, variable("$x")),
       {"+$x", "+$x", "+$x", "+$x", "+$x", "+$x"}},
      {"unary minus",
       new Unary_Expression(test_span(), UNARY_MINUS, number(1)),
       {"-1", "-1", "-1", "-1", "-1", "-1"}},
      {"not is written as a minus",
       new Unary_Expression(test_span(), UNARY_NOT, variable("x")),
       {"-x", "-x", "-x", "-x", "-x", "-x"}},
      {"slash",
       new Unary_Expression(test_span(), UNARY_SLASH, unquoted("a")),
       {"/a", "/a", "/a", "/a", "/a", "/a"}},
  };
  for (const Case& c : cases) {
    expect_texts(c);
  }
}

TEST(InspectExpressions, BlanksAroundOperatorsInMediaQueries) {
  Output_Settings settings;
  Emitter emitter(&settings);
  Inspect writer(emitter);
  // Set directly on the writer, as no @media node surrounds the expression here. The operator
  // comes from binary() and the style is the default, so the blanks in "1 / 2" are due to this
  // flag.
  writer.in_media_block = true;
  binary(OPERATOR_DIVIDE, number(1), number(2))->accept(&writer);
  EXPECT_EQ(writer.text(), "1 / 2");
}

TEST(InspectExpressions, InterpolatedCallNames) {
  // The name of the call is itself a schema of a constant and an interpolated variable. It is
  // written first, marks included, and the argument list follows without a blank.
  SharedImpl<String_Schema> name(new String_Schema(test_span(), 2, Css_Text::Yes));
  name->append(unquoted("f-"));
  SharedImpl<Variable> inside = variable("$n");
  inside->is_interpolant = true;
  name->append(inside);
  const Expression_Node schema(
      new Function_Call_Schema(test_span(), name, arguments({argument(number(1))})));
  EXPECT_EQ(schema->to_text(), "f-#{$n}(1)");
}

TEST(InspectArguments, NamesValuesAndRestMarks) {
  SharedImpl<String_Schema> interpolated(new String_Schema(test_span(), 1, Css_Text::Yes));
  interpolated->append(unquoted("x"));
  // A null value is left out together with the blank before it, so a named argument ends in its
  // colon, "$a:", and a rest argument gives nothing at all. In an argument list the minified style
  // keeps the blank after the comma, which the parameter list in the next test does not.
  const Case cases[] = {
      {"positional", argument(number(1)), {"1", "1", "1", "1", "1", "1"}},
      {"named", argument(number(1), "$a"), {"$a: 1", "$a: 1", "$a: 1", "$a:1", "$a: 1", "$a: 1"}},
      {"rest",
       argument(variable("$list"), "", Rest::Yes),
       {"$list...", "$list...", "$list...", "$list...", "$list...", "$list..."}},
      {"null value", argument(null(), "$a"), {"$a:", "$a:", "$a:", "$a:", "$a:", "$a:"}},
      {"a null rest value writes no mark",
       argument(null(), "", Rest::Yes),
       {"", "", "", "", "", ""}},
      {"quoted string value",
       argument(quoted("s")),
       {"\"s\"", "\"s\"", "\"s\"", "\"s\"", "\"s\"", "\"s\""}},
      {"interpolated string value",
       argument(interpolated, "$a"),
       {"$a:", "$a:", "$a:", "$a:", "$a:", "$a:"}},
      {"argument list",
       arguments({argument(number(1)), argument(number(2), "$b"),
                  argument(variable("$r"), "", Rest::Yes)}),
       {"(1, $b: 2, $r...)", "(1, $b: 2, $r...)", "(1, $b: 2, $r...)", "(1, $b:2, $r...)",
        "(1, $b: 2, $r...)", "(1, $b: 2, $r...)"}},
  };
  for (const Case& c : cases) {
    expect_texts(c);
  }
}

TEST(InspectArguments, Parameters) {
  SharedImpl<Parameters> parameters(new Parameters(test_span()));
  // An empty handle means no default value, so only the name is written. The rest parameter has
  // none either and gets its "..." from Rest::Yes.
  parameters->append(new Parameter(test_span(), "$a", Expression_Node(), Rest::No));
  parameters->append(new Parameter(test_span(), "$b", number(1, "px"), Rest::No));
  parameters->append(new Parameter(test_span(), "$c", Expression_Node(), Rest::Yes));
  const Per_Style texts = {"($a, $b: 1px, $c...)", "($a, $b: 1px, $c...)", "($a, $b: 1px, $c...)",
                           "($a,$b:1px,$c...)",    "($a, $b: 1px, $c...)", "($a, $b: 1px, $c...)"};
  // The same walk over the styles as in expect_texts, with the same need for the style constants
  // to match the positions in the array.
  for (int32_t style = STYLE_DEPTH_INDENTED; style <= STYLE_SOURCE; ++style) {
    SCOPED_TRACE("style " + std::to_string(style));
    EXPECT_EQ(parameters->to_text(Quor_Print_Options(style)), texts[style]);
  }
}

TEST(InspectWriter, ContinuesWhereTheEmitterStood) {
  Output_Settings settings;
  Emitter emitter(&settings);
  emitter.put_text("a:");
  // A scheduled blank is a promise and not yet text: the emitter writes it only when something
  // follows. The first check therefore still sees "a:", and the number then brings the blank with
  // it.
  emitter.schedule_space();
  Inspect writer(emitter);
  EXPECT_EQ(writer.text(), "a:");
  number(1)->accept(&writer);
  EXPECT_EQ(writer.text(), "a: 1");
}

// A chain of operators as long as input can make it is written without one call frame per
// operator.
TEST(InspectWriter, LongOperatorChainsAreWrittenInALoop) {
  constexpr int length = 100000;
  Expression_Node chain = number(0);
  // Each turn puts the chain so far on the left, so the tree leans left and is 99999 operators
  // deep. Taking i % 10 keeps every operand at one digit, which makes the length of the text easy
  // to compute.
  for (int i = 1; i < length; ++i) {
    chain = binary(OPERATOR_ADD, chain, number(i % 10));
  }
  const std::string text = chain->to_text();
  EXPECT_EQ(text.substr(0, 8), "0+1+2+3+");
  // 100000 digits and 99999 operators make 199999 characters.
  EXPECT_EQ(text.size(), 2u * length - 1);

  // The same length with the nesting on the other side: each new operator holds the old chain on
  // its right. A loop that followed left operands only would pass the first half of the test and
  // still go deep here.
  Expression_Node right_chain = number(0);
  for (int i = 1; i < length; ++i) {
    right_chain = binary(OPERATOR_MULTIPLY, number(i % 10), right_chain);
  }
  EXPECT_EQ(right_chain->to_text().size(), 2u * length - 1);
}

// The source form of a value, read again, gives the same tree: a map keeps its parentheses,
// a minus its blanks, and a map of keyword arguments its "...".
TEST(InspectSourceForm, ValuesReadBack) {
  // Several inputs differ by blanks or parentheses alone: "$n - 1" has to remain a subtraction,
  // "$a -$b" has a blank on one side only, "1 - $n - 2" must keep its grouping to the left, and
  // "(a: 1)..." must stay a map that is spread over the arguments.
  const char* const inputs[] = {
      "(a: 1, b: 2)",
      "(a: (b: c), d: 1 2)",
      "$n - 1",
      "$n - $m",
      "$a -$b",
      "1 - $n - 2",
      "f($a: 1, $k...)",
      "f((a: 1)...)",
      "f($l..., (a: 1)...)",
  };
  for (const char* input : inputs) {
    SCOPED_TRACE(input);
    // The parser is a temporary that is gone at the end of the statement, and the handle keeps the
    // tree. Both readings ask for Keep_Delayed::Yes, so that a difference between the dumps comes
    // from the text and not from the way it was read.
    const SharedImpl<Expression> first =
        Testing::Fragment_Parser(input).get().read_list(Keep_Delayed::Yes);
    const std::string text = first->to_source();
    SCOPED_TRACE(text);
    const SharedImpl<Expression> again =
        Testing::Fragment_Parser(text).get().read_list(Keep_Delayed::Yes);
    // Trees are compared and not texts, because the source form may use other blanks than the
    // input and still be right.
    EXPECT_EQ(Testing::ast_dump(again), Testing::ast_dump(first));
  }
}

} // namespace
} // namespace Quor
