// Tests of the leaves of the value grammar: numbers, units and colours, literal values, quoted
// strings with their escapes, interpolation in strings, names and value runs, custom-property
// and static values, the url() and quoted-string piece readers, and their messages.
#include "parse/parser.hpp"

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "parser_access.hpp"

#include "ast/ast_selectors.hpp"
#include "ast_builders.hpp"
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
using Testing::texts_of;

// --- Numbers and colours --------------------------------------------------------------------

TEST(ParserNumbers, TheLeadingZeroIsKeptWhereTheSourceWroteIt) {
  // The flag is false when the point comes first or after a lone zero, the sign aside: ".5" and
  // "-0.5". "10.5" has other digits before the point and "0" has no point, so both give true.
  struct Case {
    const char* text;
    bool drops;
  };
  const Case cases[] = {
      {".5", false},  {"0.5", false}, {"-.5", false}, {"-0.5", false}, {"5", true},
      {"10.5", true}, {"-5", true},   {"1e3", true},  {"0", true},     {"-0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(number_text_drops_zero(c.text), c.drops);
  }
  // A percentage always may.
  const SharedImpl<Expression> percent = read_list("0.5%");
  // The text "0.5" alone gives false in the table above, so for a percentage the node's flag does
  // not follow from the digits alone.
  EXPECT_TRUE(exact_cast<Number>(percent)->drops_leading_zero);
}

TEST(ParserNumbers, ValuesAndUnits) {
  struct Case {
    const char* input;
    double value;
    const char* unit;
  };
  // An 'e' opens an exponent only where digits, perhaps signed, follow: "2e-1rem" is 2 * 10^-1 =
  // 0.2 with the unit "rem", while "1em" is 1 with "em". In the last case the blank ends the hex
  // escape instead of separating two list items, and the unit keeps the escape as written.
  const Case cases[] = {
      {"10", 10, ""},
      {".5", 0.5, ""},
      {"1.5", 1.5, ""},
      {"1e3", 1000, ""},
      {"50%", 50, "%"},
      {"10px", 10, "px"},
      {"1e3px", 1000, "px"},
      // The 'e' of a unit is no exponent.
      {"1em", 1, "em"},
      {"2e-1rem", 0.2, "rem"},
      {"1.5em*px/s", 1.5, "em*px/s"},
      {"3\\65 m", 3, "\\65 m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const SharedImpl<Expression> node = read_list(c.input);
    const Number* number = exact_cast<Number>(node);
    // The lines below dereference the pointer. ASSERT leaves the whole test function, so a node of
    // another type also ends the cases after it.
    ASSERT_NE(number, nullptr);
    EXPECT_DOUBLE_EQ(number->value(), c.value);
    EXPECT_EQ(number->unit_text(), c.unit);
    // Every number read from the source is delayed, so that a slash between two stays text.
    EXPECT_TRUE(number->is_delayed);
  }
  // Units joined by '*' become numerators and those behind the '/' denominators, so "em*px/s"
  // splits into {em, px} and {s}.
  const SharedImpl<Expression> compound = read_list("1.5em*px/s");
  EXPECT_EQ(texts_of(exact_cast<Number>(compound)->numerators),
            (std::vector<std::string>{"em", "px"}));
  EXPECT_EQ(texts_of(exact_cast<Number>(compound)->denominators), std::vector<std::string>{"s"});
}

// The dash is taken into the unit before it can be seen as a minus, so the result is a list of two
// numbers, 10 with "px-" and 5 with "px", and no subtraction.
TEST(ParserNumbers, ADashFollowedByABlankJoinsTheDimension) {
  const SharedImpl<Expression> node = read_list("10px- 5px");
  const List* list = exact_cast<List>(node);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->length(), 2u);
  EXPECT_EQ(exact_cast<Number>(list->at(0))->unit_text(), "px-");
  EXPECT_EQ(exact_cast<Number>(list->at(1))->unit_text(), "px");
}

TEST(ParserNumbers, TheEvaluatorReadsDimensionsWithoutAParser) {
  // The file index 3 is arbitrary but not zero, so that the last check can tell a span that was
  // passed on from a default one.
  const Source_Range span(Testing::fragment_path, nullptr, 3);
  // A static call: the caller supplies the span that a parser would otherwise take from its own
  // position.
  const SharedImpl<Number> number = Parser::dimension_from_lexeme(span, "-0.25em");
  EXPECT_DOUBLE_EQ(number->value(), -0.25);
  EXPECT_EQ(number->unit_text(), "em");
  EXPECT_FALSE(number->drops_leading_zero);
  EXPECT_EQ(number->span.point.file, 3u);
}

TEST(ParserColours, HexColours) {
  struct Case {
    const char* input;
    // The channels run from 0 to 255, the alpha from 0 to 1.
    double r, g, b, a;
  };
  // A short form doubles each digit: 'a' becomes aa = 170, 'b' bb = 187 and 'c' cc = 204. A fourth
  // digit or pair is the alpha over 255, so 'd' gives dd = 221 / 255 and "80" gives 128 / 255.
  const Case cases[] = {
      {"#abc", 170, 187, 204, 1.0},
      {"#AbC", 170, 187, 204, 1.0},
      {"#abcd", 170, 187, 204, 221 / 255.0},
      {"#aabbcc", 170, 187, 204, 1.0},
      {"#aabbcc80", 170, 187, 204, 128 / 255.0},
      {"#000", 0, 0, 0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const SharedImpl<Expression> node = read_list(c.input);
    const Color* color = exact_cast<Color>(node);
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->r(), c.r);
    EXPECT_EQ(color->g(), c.g);
    EXPECT_EQ(color->b(), c.b);
    EXPECT_DOUBLE_EQ(color->a(), c.a);
    // The written form keeps the letter case of the source.
    EXPECT_EQ(color->written_form, c.input);
    // Unlike a colour given by keyword, which is delayed, as the next test shows.
    EXPECT_FALSE(color->is_delayed);
  }
}

TEST(ParserColours, NamedColoursAreFreshNodes) {
  const SharedImpl<Expression> first = read_list("RED");
  const SharedImpl<Expression> second = read_list("Red");
  // Not const, because the test changes this node further down to see whether anything is shared.
  Color* upper = exact_cast<Color>(first);
  const Color* mixed = exact_cast<Color>(second);
  ASSERT_NE(upper, nullptr);
  ASSERT_NE(mixed, nullptr);
  EXPECT_EQ(upper->written_form, "RED");
  EXPECT_EQ(mixed->written_form, "Red");
  EXPECT_TRUE(upper->is_delayed);
  // Changing one colour changes no other, nor the keyword table.
  upper->set_r(0);
  // The two spellings name one keyword. If both nodes shared the table's colour, the zero just set
  // would show up here and in the table entry.
  EXPECT_EQ(mixed->r(), 255);
  EXPECT_EQ(lookup_color_by_name("red")->r, 255);
  // The node stands where the source has it, not at the table's position.
  EXPECT_STREQ(upper->source_range().path, Testing::fragment_path);
}

TEST(ParserColours, TextsThatOnlyLookLikeColoursStayStrings) {
  struct Case {
    const char* input;
    const char* source_form;
  };
  // "#gg" has no hex digits, "#abcdefa" has seven where a colour takes 3, 4, 6 or 8, and "redish"
  // only begins with a keyword. "0xabc" stays one text instead of splitting into the number 0 and
  // a unit.
  const Case cases[] = {
      // A hex colour may not be followed by '-'.
      {"#abc-x", "#abc-x"}, {"#gg", "#gg"},       {"#abcdefa", "#abcdefa"},
      {"0xabc", "0xabc"},   {"redish", "redish"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const SharedImpl<Expression> node = read_list(c.input);
    // This cast also accepts derived classes, so the test settles that the node is a string but
    // not of which kind.
    EXPECT_NE(subclass_cast<String_Constant>(node), nullptr);
    EXPECT_EQ(node->to_source(), c.source_form);
  }
}

// --- Literal values -------------------------------------------------------------------------

TEST(ParserLiterals, KeywordsFlagsAndVariables) {
  EXPECT_TRUE(exact_cast<Boolean>(read_list("true"))->value());
  EXPECT_FALSE(exact_cast<Boolean>(read_list("false"))->value());
  EXPECT_NE(exact_cast<Null>(read_list("null")), nullptr);
  // Keywords are whole words only.
  EXPECT_EQ(exact_cast<String_Constant>(read_list("trueish"))->value(), "trueish");
  EXPECT_EQ(exact_cast<String_Constant>(read_list("!important"))->value(), "!important");
  // The blank after '!' is dropped, so both spellings give the same value.
  EXPECT_EQ(exact_cast<String_Constant>(read_list("! important"))->value(), "!important");
  // Underscores in a variable name are turned into dashes, so "$font_size" and "$font-size" mean
  // one variable. The name keeps its '$'.
  EXPECT_EQ(exact_cast<Variable>(read_list("$font_size"))->name(), "$font-size");
  EXPECT_EQ(exact_cast<Variable>(read_list("$font-size"))->name(), "$font-size");
  EXPECT_EQ(exact_cast<String_Constant>(read_list("|x"))->value(), "|x");
  // The node is a String_Quoted although the source has no quotes.
  EXPECT_EQ(exact_cast<String_Quoted>(read_list("#a-b"))->value(), "#a-b");
}

// Sends standard error to a text of its own while it lives.
class Captured_Errors {
public:
  // The call to rdbuf installs the new buffer and returns the old one. It needs captured to be
  // constructed already, which holds because members are initialised in the order of their
  // declaration.
  Captured_Errors() : saved(std::cerr.rdbuf(captured.rdbuf())) {}
  // The old buffer goes back before captured is destroyed, or std::cerr would be left pointing to
  // a dead buffer. This also happens when a failed ASSERT leaves the test early.
  ~Captured_Errors() { std::cerr.rdbuf(saved); }
  std::string text() const { return captured.str(); }

private:
  // Must stay declared before saved, whose initialiser uses its buffer.
  std::ostringstream captured;
  // The buffer std::cerr had before. It is not owned here, only put back.
  std::streambuf* saved;
};

TEST(ParserLiterals, TheParentSelector) {
  Captured_Errors errors;
  const SharedImpl<Expression> single = read_list("&");
  const Parent_Selector* parent = exact_cast<Parent_Selector>(single);
  ASSERT_NE(parent, nullptr);
  EXPECT_TRUE(parent->is_written);
  // The captured text accumulates, so this check also proves that the warning found below comes
  // from the second input.
  EXPECT_EQ(errors.text(), "");

  // «&&» is two parent references, with a warning for who meant "and".
  const SharedImpl<Expression> twice = read_list("a, &&");
  // The comma makes the outer list; its second item is a list of its own that holds the two
  // references.
  const List* pair = exact_cast<List>(exact_cast<List>(twice)->at(1));
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(pair->length(), 2u);
  EXPECT_NE(exact_cast<Parent_Selector>(pair->at(1)), nullptr);
  const std::string warning = errors.text();
  // Messages count columns from 1: 'a', ',' and the blank take 1 to 3, so the "&&" stands at 4.
  EXPECT_NE(warning.find("WARNING on line 1, column 4 of fragment.prux:\nIn Quor, \"&&\" means two "
                         "copies of the parent selector. You probably want to use \"and\" "
                         "instead.\n"),
            std::string::npos)
      << warning;
  // The search starts at index 1 to step over the warning that opens the text. A hit would mean
  // that a second one was written.
  EXPECT_EQ(warning.find("WARNING", 1), std::string::npos);
}

TEST(ParserLiterals, NumbersBeforeSignedNumbersAreOperands) {
  // Without blanks the sign is an operator, so this is 10% minus 5% and not a list of 10% and -5%.
  // The unit ends at "%", whereas "px-" above takes the dash in.
  const SharedImpl<Expression> percentages = read_list("10%-5%");
  const Binary_Expression* difference = exact_cast<Binary_Expression>(percentages);
  ASSERT_NE(difference, nullptr);
  EXPECT_EQ(difference->op().kind, OPERATOR_SUBTRACT);
  EXPECT_EQ(exact_cast<Number>(difference->left())->unit_text(), "%");
  EXPECT_EQ(exact_cast<Binary_Expression>(read_list("1+2"))->op().kind, OPERATOR_ADD);
}

TEST(ParserLiterals, NothingThatStartsAValue) {
  // Each case holds the input, the message, and the line and column, both counted from 1. On a
  // later line the message quotes only that line: in the second case "  b, " fills columns 1 to 5,
  // so '=' is at 6.
  const Error_Case cases[] = {
      // On the first line an error stands where the last token began: here the blank.
      {"a @", {"Invalid CSS after \"a\": expected expression (e.g. 1px, bold), was \"@\"", 1, 2}},
      {"a\n  b, =",
       {"Invalid CSS after \"  b,\": expected expression (e.g. 1px, bold), was \"=\"", 2, 6}},
  };
  expect_errors(cases, [](Parser& parser) { parser.read_list(Keep_Delayed::Yes); });
}

// --- Quoted strings and escapes -------------------------------------------------------------

TEST(ParserStrings, QuotedStringsAndTheirEscapes) {
  struct Case {
    const char* input;
    const char* value;
  };
  // In "\41 b" the hex digits give 'A' and the blank only ends the escape, hence "Ab". An escaped
  // '#' opens no interpolation. Surrogates (D800 to DFFF), zero and anything above 10FFFF are
  // invalid; 10FFFF itself is the last valid code point and is kept, as four bytes of UTF-8.
  const Case cases[] = {
      {"'ab'", "ab"},
      {"\"a\\\"b\"", "a\"b"},
      {"\"it's\"", "it's"},
      {"'\\41 b'", "Ab"},
      {"'a\\#{b}'", "a#{b}"},
      // Escapes of invalid code points stand for U+FFFD.
      {"'\\D800'", "\xEF\xBF\xBD"},
      {"'\\DFFF x'", "\xEF\xBF\xBDx"},
      {"'\\110000'", "\xEF\xBF\xBD"},
      {"'\\0'", "\xEF\xBF\xBD"},
      {"'\\10FFFF'", "\xF4\x8F\xBF\xBF"},
      // An escaped line break continues the string.
      {"'a\\\nb'", "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const SharedImpl<Expression> node = read_list(c.input);
    const String_Quoted* string = exact_cast<String_Quoted>(node);
    ASSERT_NE(string, nullptr);
    EXPECT_EQ(string->value(), c.value);
    // Quoted again in the output only where it must be.
    EXPECT_EQ(string->quote_mark, '*');
  }
}

TEST(ParserStrings, Interpolation) {
  // In the expected parts, square brackets enclose a schema, bars a piece of constant text and #{}
  // an interpolated expression. The quotes of the string stay in its first and last text pieces,
  // and no empty piece is made between two adjoining interpolations.
  struct Case {
    const char* input;
    const char* parts;
  };
  const Case cases[] = {
      {"'a#{1+1}b'", "[|'a| #{1+1} |b'|]"},
      {"\"#{$x}\"", "[|\"| #{$x} |\"|]"},
      {"'#{a}#{b}'", "[|'| #{a} #{b} |'|]"},
      {"'a#{ 1 }'", "[|'a| #{1} |'|]"},
      {"'a#{b /* c */ }'", "[|'a| #{b} |'|]"},
      // Quotes inside the interpolation belong to it, whatever their kind.
      {"\"#{\"it's\"}\"", "[|\"| #{\"it's\"} |\"|]"},
      {"'#{'say \"hi\"'}'", "[|'| #{'say \"hi\"'} |'|]"},
      {"'#{\"}\"}'", "[|'| #{\"}\"} |'|]"},
      {"'a#{'#{b}'}c'", "[|'a| #[|'| #{b} |'|] |c'|]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const SharedImpl<Expression> node = read_list(c.input);
    EXPECT_EQ(parts_of(node.ptr()), c.parts);
    // The flag is set on the string as a whole, not only on the expressions inside it.
    EXPECT_TRUE(node->is_interpolant);
  }
}

TEST(ParserStrings, InterpolationInQuotedStringsIsComputed) {
  // «'#{10px/2}'»: the division inside a quoted string is evaluated, not kept.
  const SharedImpl<Expression> node = read_list("'#{10px/2}'");
  const String_Schema* schema = exact_cast<String_Schema>(node);
  ASSERT_NE(schema, nullptr);
  // Part 0 is the text with the opening quote, so the expression is part 1.
  const Expression* division = schema->at(1).ptr();
  EXPECT_NE(exact_cast<const Binary_Expression>(division), nullptr);
  // The parser has only built the division. The cleared flag is what separates it from the delayed
  // one that the same "10px/2" gives inside a name.
  EXPECT_FALSE(division->is_delayed);
}

TEST(ParserStrings, InterpolationInsideCommentsCountsOnlyForConstants) {
  for (Search_Comments search : {Search_Comments::No, Search_Comments::Yes}) {
    Fragment_Parser fragment("'/* #{x} */'");
    Parser& parser = fragment.get();
    // Has to come first: last_lexeme below is the token that this call reads.
    ASSERT_TRUE(parser.lex<Matchers::quoted_string>());
    const SharedImpl<String> string =
        parser.read_string_schema(Parser_Access::last_lexeme(parser), search, Css_Text::Yes);
    // Compares two truth values, so one line covers both settings: a schema when comments are
    // searched, and no schema when they are not.
    EXPECT_EQ(exact_cast<String_Schema>(string) != nullptr, search == Search_Comments::Yes);
  }
}

TEST(ParserStrings, InterpolatedExpressionsStandWhereTheSourceHasThem) {
  const SharedImpl<Expression> node = read_list("a,\n  'x#{$y}'");
  const String_Schema* schema = exact_cast<String_Schema>(exact_cast<List>(node)->at(1));
  ASSERT_NE(schema, nullptr);
  const Source_Range& variable = schema->at(1)->span;
  // Spans count from 0, unlike the error messages. On the second line the two blanks, the quote,
  // 'x', '#' and '{' take columns 0 to 5, so "$y" starts at 6.
  EXPECT_EQ(variable.point.line, 1u);
  EXPECT_EQ(variable.point.column, 6u);
  EXPECT_EQ(variable.point.file, 0u);
  EXPECT_STREQ(variable.path, Testing::fragment_path);
}

TEST(ParserStrings, SyntaxErrors) {
  const Error_Case cases[] = {
      {"'a#{}b'",
       {"Invalid CSS after \"'a#{\": expected expression (e.g. 1px, bold), was \"}b'\"", 1, 1}},
      {"'a#{  }b'",
       {"Invalid CSS after \"'a#{\": expected expression (e.g. 1px, bold), was \"}b'\"", 1, 1}},
      {"'a#{1'", {"unterminated interpolant inside string constant 'a#{1'", 1, 1}},
      // Nothing but the '}' may follow the expression of an interpolation.
      {"\n  \"#{1 + 2) x}\"",
       {"Invalid CSS after '  \"#{1 + 2': expected \"}\", was ') x}\"'", 2, 10}},
      {"\"#{a; b}\"", {"Invalid CSS after '\"#{a': expected \"}\", was '; b}\"'", 1, 4}},
  };
  expect_errors<Exception::InvalidQuor>(
      cases, [](Parser& parser) { parser.read_list(Keep_Delayed::Yes); });
}

// Whatever stands between an interpolated expression and its '}' would vanish from the output,
// wherever the interpolation is.
TEST(ParserStrings, NothingButTheBraceFollowsAnInterpolatedExpression) {
  // The cases go through four places that read interpolations: a quoted string, a name,
  // expression() and url(). Each error stands at the last token of the expression, such as the 'b'
  // in column 6 of the first input.
  const Error_Case cases[] = {
      {"'#{a b) c}'", {"Invalid CSS after \"'#{a b\": expected \"}\", was \") c}'\"", 1, 6}},
      {"x#{1 + 2) x}y", {"Invalid CSS after \"x#{1 + 2\": expected \"}\", was \") x}y\"", 1, 8}},
      {"expression(#{a; b})",
       {"Invalid CSS after \"expression(#{a\": expected \"}\", was \"; b})\"", 1, 14}},
      {"url(#{a; b}.png)",
       {"Invalid CSS after \"url(#{a\": expected \"}\", was \"; b}.png)\"", 1, 7}},
  };
  expect_errors<Exception::InvalidQuor>(
      cases, [](Parser& parser) { parser.read_list(Keep_Delayed::Yes); });
}

// --- Interpolated names and value runs ------------------------------------------------------

TEST(ParserNames, InterpolatedNames) {
  struct Case {
    const char* input;
    const char* parts;
  };
  // Here each run of text is a schema of its own, where a quoted string has flat pieces. The text
  // after an interpolation may be split further: "-b" gives '-' and 'b'.
  const Case cases[] = {
      {"foo#{$a}bar", "[[|foo|] #{$a} [|bar|]]"},
      {"#{$a}px", "[#{$a} [|px|]]"},
      {"a-#{1 + 2}-b", "[[|a-|] #{1+2} [|-| |b|]]"},
      {"#{$a}#{$b}", "[#{$a} #{$b}]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(parts_of(read_list(c.input).ptr()), c.parts);
  }
  // An interpolated name before '(' takes the list inside as one more part.
  EXPECT_EQ(parts_of(read_list("a#{b} (1, 2)").ptr()), "[[|a|] #{b} |1, 2|]");
}

TEST(ParserNames, InterpolationInNamesKeepsItsSlashes) {
  const SharedImpl<Expression> node = read_list("a#{10px/2}");
  const Expression* division = exact_cast<String_Schema>(node)->at(1).ptr();
  // In a name the division is delayed, so "10px/2" keeps its slash; in a quoted string the same
  // text is computed.
  EXPECT_TRUE(division->is_delayed);
}

TEST(ParserValueRuns, PartsUpToTheStop) {
  struct Case {
    const char* input;
    const char* parts;
  };
  // The blanks in the expected parts tell text from expressions: "10 / 2" keeps its own because it
  // is text, while "10/2 + 1" is printed from the parsed expression as 10/2+1.
  const Case cases[] = {
      {"#{$a}px", "[#{$a} |px|]"},
      // Whitespace between the items leaves no trace.
      {"#{$a} px", "[#{$a} |px|]"},
      // A lone ratio stays text; anything more is an expression.
      {"#{10/2}", "[#{10/2}]"},
      {"#{10 / 2}", "[#{10 / 2}]"},
      {"#{10/2 + 1}", "[#{10/2+1}]"},
      {"a#{$b}-c 10px 5% #abc #x $d", "[|a| #{$b} |-| |c| |10px| |5%| |#abc| |#x| |$d|]"},
      {"\"s\"#{$b}", "[|\"s\"| #{$b}]"},
      {"#{$a}(1 + 2)", "[#{$a} |1+2|]"},
      {"#{$a} @x", "[#{$a} |@x|]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Fragment_Parser fragment(c.input);
    Parser& parser = fragment.get();
    EXPECT_EQ(parts_of(parser.read_value_schema(Parser_Access::end(parser)).ptr()), c.parts);
    // The reader must use up everything before the stop it was given and go no further.
    EXPECT_EQ(Parser_Access::position(parser), Parser_Access::end(parser));
  }
  Fragment_Parser ratio("#{10/2}");
  const SharedImpl<String_Schema> schema =
      ratio.get().read_value_schema(Parser_Access::end(ratio.get()));
  // A division would also print as #{10/2}, so the table above cannot tell the two apart and the
  // node type is checked here.
  EXPECT_NE(exact_cast<String_Constant>(schema->at(0)), nullptr);
}

TEST(ParserValueRuns, SyntaxErrors) {
  const Error_Case cases[] = {
      {"#{}", {"Invalid CSS after \"#{\": expected expression (e.g. 1px, bold), was \"}\"", 1, 1}},
      {"  }", {"Invalid CSS after \"\": expected expression (e.g. 1px, bold), was \"}\"", 1, 1}},
      {"a\n#{1 ; x", {"Invalid CSS after \"#{1\": expected \"}\", was \"; x\"", 2, 3}},
  };
  expect_errors<Exception::InvalidQuor>(cases, [](Parser& parser) {
    // Only the third input starts with 'a'. Reading it first puts the parser on the second line,
    // where the failing run begins.
    if (*parser.read_position() == 'a') {
      parser.lex<Matchers::identifier>();
    }
    parser.read_value_schema(Parser_Access::end(parser));
  });
}

// --- Custom-property and static values ------------------------------------------------------

TEST(ParserCustomProperties, RawValuesKeepTheirText) {
  struct Case {
    const char* input;
    const char* parts;
  };
  // Blanks are kept as text, and each bracket is a piece of its own. A ';' ends the value only
  // outside brackets: the one in "{a; b}" is text, the one after the '}' stops the reader.
  const Case cases[] = {
      {" {a; b};", "[| | |{| |a; b| |}|]"},
      {"a#{1 + 1}b", "[|a| #{1+1} |b|]"},
      {" ;", "[| |]"},
      {"[a, (b)] c", "[|[| |a, | |(| |b| |)| |]| | c|]"},
      // Text runs stop at brackets, so a url() is cut like any call.
      {"'x' url(a.png) y", "[|'x'| | url| |(| |a.png| |)| | y|]"},
      {"url(a.png)", "[|url(a.png)|]"},
      {"'a#{b}c'", "[|'a| #{b} |c'|]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Fragment_Parser fragment(c.input);
    const SharedImpl<String_Schema> value =
        fragment.get().read_custom_property_value(Top_Level::Yes);
    // A null result means that there was no value at all.
    ASSERT_TRUE(value);
    EXPECT_EQ(parts_of(value.ptr()), c.parts);
  }
  Fragment_Parser empty(";");
  // Nothing before the ';' gives no node, whereas the single blank of " ;" above counts as a
  // value.
  EXPECT_FALSE(empty.get().read_custom_property_value(Top_Level::Yes));
}

TEST(ParserCustomProperties, SyntaxErrors) {
  // The empty text after "was" means that the input ended. In the first case the ';' is inside the
  // bracket and so does not end the value; the error stands at the start of "a;", the last text
  // read.
  const Error_Case cases[] = {
      {" (a;", {"Invalid CSS after \" (a;\": expected \")\", was \"\"", 1, 3}},
      {"[a", {"Invalid CSS after \"[a\": expected \"]\", was \"\"", 1, 2}},
      {"x\n {a", {"Invalid CSS after \" {a\": expected \"}\", was \"\"", 2, 3}},
  };
  expect_errors<Exception::InvalidQuor>(
      cases, [](Parser& parser) { parser.read_custom_property_value(Top_Level::Yes); });
  // Brackets nest only as deep as the nesting limit allows.
  Fragment_Parser deep(std::string(100000, '('));
  // None of the brackets is closed, yet the error must be the one for nesting and not a missing
  // ')': the limit has to stop the descent before the end of the input is reached.
  raised_by<Exception::NestingLimitError>(
      [&] { deep.get().read_custom_property_value(Top_Level::Yes); });
}

TEST(ParserStaticValues, ColourOrOneStringBeforeTheTerminator) {
  Fragment_Parser colour("red ;");
  Parser& parser = colour.get();
  const SharedImpl<Value> red = parser.read_static_value();
  ASSERT_NE(exact_cast<Color>(red), nullptr);
  EXPECT_EQ(exact_cast<Color>(red)->written_form, "red");
  // The blank is skipped, but the terminator is left for the caller to read.
  EXPECT_EQ(*Parser_Access::position(parser), ';');
  // Counted from 0: "red" and the blank take columns 0 to 3.
  EXPECT_EQ(Parser_Access::point_after(parser).column, 4u);

  Fragment_Parser font("bold 12px/1.5 serif}");
  const SharedImpl<Value> text = font.get().read_static_value();
  // The whole run is one text, so the '/' here is no division and the numbers are not parsed as
  // such.
  EXPECT_EQ(exact_cast<String_Constant>(text)->value(), "bold 12px/1.5 serif");
  EXPECT_EQ(*Parser_Access::position(font.get()), '}');
  // The extent covers the 19 characters of the value and leaves out the '}'.
  EXPECT_EQ(Parser_Access::span(font.get()).extent.column, 19u);
}

// --- url() and quoted pieces ----------------------------------------------------------------

TEST(ParserPieces, QuotedStringsAndUrlBodies) {
  struct Case {
    const char* input;
    // The member function under test, so that one loop can drive all the readers.
    SharedImpl<Expression> (Parser::*reader)();
    const char* parts;
  };
  // Without interpolation the readers return a constant, otherwise a schema in which each
  // expression sits in a schema of its own, #[#{b}]. Escapes stay as written, where read_list
  // decodes them. A plain url( body comes without its ')', while an interpolated one has it in the
  // last piece.
  const Case cases[] = {
      {"\"a#{b}c\"", &Parser::read_double_quoted_schema, "[|\"a| #[#{b}] |c\"|]"},
      {"\"abc\" x", &Parser::read_double_quoted_schema, "|\"abc\"|"},
      {"'it\\'s #{x}'", &Parser::read_single_quoted_schema, "[|'it\\'s | #[#{x}] |'|]"},
      {"'a' \"b\"", &Parser::read_quoted_string_schema, "|'a'|"},
      {"\"a\" 'b'", &Parser::read_quoted_string_schema, "|\"a\"|"},
      {"url(a.png)", &Parser::read_url_schema, "|url(a.png|"},
      {"url(#{$x}.png)", &Parser::read_url_schema, "[|url(| #[#{$x}] |.png)|]"},
      {"url( #{$x} )", &Parser::read_url_schema, "[|url( | #[#{$x}] | )|]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Fragment_Parser fragment(c.input);
    // The parentheses around the member access are required, because a call binds more tightly
    // than ".*".
    const SharedImpl<Expression> node = (fragment.get().*c.reader)();
    ASSERT_TRUE(node);
    EXPECT_EQ(parts_of(node.ptr()), c.parts);
  }
  // Interpolations with no text between them, a start that is no quote, and a string that is never
  // closed. The reader answers with null instead of an exception, though read_list accepts two
  // adjoining interpolations.
  const char* const refused[] = {"\"#{a}#{b}\"", "x\"a\"", "'a"};
  for (const char* input : refused) {
    SCOPED_TRACE(input);
    Fragment_Parser fragment(input);
    EXPECT_FALSE(fragment.get().read_quoted_string_schema());
  }
}

} // namespace
} // namespace Quor
