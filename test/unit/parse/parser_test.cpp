// Tests of the parser's token layer, the byte-order-mark and encoding checks, and syntax errors
// with their context.
#include "parse/parser.hpp"

#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "parser_access.hpp"

#include "exact_text.hpp"
#include "ast/exceptions.hpp"
#include "test_context.hpp"
#include "base/utilities.hpp"

namespace Quor {
namespace {

using Testing::Parser_Access;

using namespace std::literals;
using Testing::Exact_Text;

using Pair = std::pair<std::uint32_t, std::uint32_t>;

// Comparing pairs gives one check for line and column together. The file index is dropped here, so
// tests that care about it check it separately.
Pair pair_of(const Source_Point& point) {
  return {point.line, point.column};
}
Pair pair_of(const Line_Column& extent) {
  return {extent.line, extent.column};
}

const char* const path = "style.prux";

class ParserTest : public testing::Test {
protected:
  // The parser reads the bytes of `text` in place, so the text must outlive it. The origin gets an
  // extent of (3, 3) on purpose: a zero extent seen later shows that it was reset and not just
  // copied.
  Parser parser_over(const Exact_Text& text, Source_Point start = Source_Point(0, 0, 0)) {
    return Parser::over_text(text.view(), context.get(), Testing::no_backtraces, nullptr,
                             Source_Range(path, text.begin(), start, Line_Column(3, 3)));
  }

  // The error that `action` raises.
  template <class Action> static Exception::InvalidQuor error_of(Action action) {
    // The error is returned as a copy, so it can be examined after the handler ends. An exception
    // of an unrelated type is not caught and fails the test through the framework.
    try {
      action();
    } catch (const Exception::InvalidQuor& error) {
      return error;
    }
    // A missing error is recorded without stopping the test, since a function that returns a value
    // cannot use a fatal assertion. The empty error below just gives the caller something to
    // examine.
    ADD_FAILURE() << "no InvalidQuor raised";
    return Exception::InvalidQuor(Source_Range(nullptr, nullptr, 0), Backtraces(), "");
  }

  // The framework builds a new fixture for each test, so no context is shared between tests. As a
  // member it also outlives the parsers, which are locals of the test bodies.
  Testing::Test_Context context;
};

TEST_F(ParserTest, OverTextReadsTheWholeTextAndResetsTheExtent) {
  const Exact_Text text("a\0b"sv);
  const Parser parser = parser_over(text, Source_Point(2, 4, 1));
  EXPECT_EQ(Parser_Access::source(parser), text.begin());
  EXPECT_EQ(Parser_Access::position(parser), text.begin());
  EXPECT_EQ(Parser_Access::end(parser), text.end());
  EXPECT_EQ(pair_of(Parser_Access::span(parser).extent), Pair(0, 0));
  EXPECT_EQ(pair_of(Parser_Access::point_before(parser)), Pair(2, 4));
  EXPECT_EQ(Parser_Access::point_after(parser).file, 1u);
  EXPECT_EQ(Parser_Access::origin(parser).path, path);
  ASSERT_EQ(Parser_Access::nesting_stack(parser).size(), 1u);
  EXPECT_EQ(Parser_Access::nesting_stack(parser).back(), Parser::Nesting_Kind::Document);
}

TEST_F(ParserTest, OverRangeStopsAtTheLexemeEnd) {
  const Exact_Text text("abcdef");
  // The three pointers are prefix, begin and end, so the range to read is "bc". The source is
  // passed separately and stays at "a", in front of the first byte that is read.
  const Lexeme range{text.begin(), text.begin() + 1, text.begin() + 3};
  Parser parser = Parser::over_range(range, context.get(), Testing::no_backtraces, text.begin(),
                                     Source_Range(path, text.begin(), 0));
  EXPECT_EQ(Parser_Access::source(parser), text.begin());
  EXPECT_EQ(Parser_Access::position(parser), text.begin() + 1);
  EXPECT_EQ(Parser_Access::end(parser), text.begin() + 3);
  // The identifier "bcdef" would end beyond the range.
  EXPECT_EQ(parser.peek<Matchers::identifier>(), nullptr);
  EXPECT_EQ(parser.lex<Matchers::identifier>(), nullptr);
  // Each match takes one byte: "b" ends at offset 2 and "c" at offset 3, which is exactly the end
  // of the range and still allowed. The third call fails although "d" follows in memory.
  EXPECT_EQ(parser.lex<Matchers::alnum>(), text.begin() + 2);
  EXPECT_EQ(parser.lex<Matchers::alnum>(), text.begin() + 3);
  EXPECT_EQ(parser.lex<Matchers::alnum>(), nullptr);
}

TEST_F(ParserTest, LexRecordsTheTokenAndItsPositions) {
  // The token function is held as a member pointer, so one loop can run a different matcher in
  // each step. Steps depend on one another, as each starts where the one before it ended.
  struct Step {
    const char* (Parser::*lex)();
    const char* token;
    Pair before;
    Pair after;
  };
  // Columns count bytes except the first byte of each multi-byte character.
  const Exact_Text text("a {\n  b: c\xC3\xA9;\n  // x\n\xE2\x82\xAC/* a\n bc */}");
  Parser parser = parser_over(text);
  const Step steps[] = {
      {&Parser::lex<Matchers::identifier>, "a", {0, 0}, {0, 1}},
      {&Parser::lex<Matchers::open_brace>, "{", {0, 2}, {0, 3}},
      {&Parser::lex<Matchers::identifier>, "b", {1, 2}, {1, 3}},
      {&Parser::lex<Matchers::colon>, ":", {1, 3}, {1, 4}},
      {&Parser::lex<Matchers::identifier>, "c\xC3\xA9", {1, 5}, {1, 7}},
      {&Parser::lex<Matchers::semicolon>, ";", {1, 7}, {1, 8}},
      // Line comments are skipped like whitespace.
      {&Parser::lex<Matchers::identifier>, "\xE2\x82\xAC", {3, 0}, {3, 2}},
      {&Parser::lex<Matchers::block_comment>, "/* a\n bc */", {3, 2}, {4, 6}},
      {&Parser::lex<Matchers::close_brace>, "}", {4, 6}, {4, 7}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.token);
    // Taken before the call, because the lexeme's prefix must be the old position, in front of any
    // spacing that was skipped, while its begin is the token itself.
    const char* prefix = Parser_Access::position(parser);
    ASSERT_NE((parser.*step.lex)(), nullptr);
    EXPECT_EQ(Parser_Access::last_lexeme(parser).prefix, prefix);
    EXPECT_EQ(Parser_Access::last_lexeme(parser).to_string(), step.token);
    EXPECT_EQ(Parser_Access::position(parser), Parser_Access::last_lexeme(parser).end);
    EXPECT_EQ(pair_of(Parser_Access::point_before(parser)), step.before);
    EXPECT_EQ(pair_of(Parser_Access::point_after(parser)), step.after);
    EXPECT_EQ(pair_of(Parser_Access::span(parser).point), step.before);
    EXPECT_EQ(pair_of(Parser_Access::span(parser).extent),
              pair_of(Parser_Access::point_after(parser) - Parser_Access::point_before(parser)));
    EXPECT_EQ(Parser_Access::span(parser).lexeme.begin, Parser_Access::last_lexeme(parser).begin);
    EXPECT_EQ(Parser_Access::span(parser).source, text.begin());
    EXPECT_EQ(Parser_Access::span(parser).path, path);
  }
  EXPECT_EQ(parser.peek<Matchers::end_of_input>(), text.end());
}

TEST_F(ParserTest, PositionsContinueFromTheGivenPoint) {
  const Exact_Text text("ab\n cd");
  Parser parser = parser_over(text, Source_Point(4, 10, 2));
  ASSERT_NE(parser.lex<Matchers::identifier>(), nullptr);
  EXPECT_EQ(pair_of(Parser_Access::span(parser).point), Pair(4, 10));
  EXPECT_EQ(pair_of(Parser_Access::point_after(parser)), Pair(4, 12));
  ASSERT_NE(parser.lex<Matchers::identifier>(), nullptr);
  EXPECT_EQ(pair_of(Parser_Access::span(parser).point), Pair(5, 1));
  EXPECT_EQ(Parser_Access::span(parser).point.file, 2u);
}

// The skipped blank belongs to the prefix and moves the start to column 1, but it is not part of
// the token's extent, which covers the single ";".
TEST_F(ParserTest, SemicolonAfterABlank) {
  const Exact_Text text(" ;");
  Parser parser = parser_over(text);
  ASSERT_EQ(parser.lex<Matchers::semicolon>(), text.end());
  EXPECT_EQ(Parser_Access::last_lexeme(parser).prefix, text.begin());
  EXPECT_EQ(Parser_Access::last_lexeme(parser).begin, text.begin() + 1);
  EXPECT_EQ(pair_of(Parser_Access::span(parser).point), Pair(0, 1));
  EXPECT_EQ(pair_of(Parser_Access::span(parser).extent), Pair(0, 1));
}

TEST_F(ParserTest, FailedTokensChangeNothing) {
  const Exact_Text text("a /* c */ ,");
  Parser parser = parser_over(text);
  ASSERT_NE(parser.lex<Matchers::identifier>(), nullptr);
  const Lexeme before = Parser_Access::last_lexeme(parser);
  // Plain spacing does not skip block comments.
  EXPECT_EQ(parser.lex<Matchers::comma>(), nullptr);
  // After "a" the position is on the blank at offset 1. Without lazy skipping the matcher is tried
  // right there and finds no comment, although one starts a byte later.
  EXPECT_EQ((parser.lex<Matchers::block_comment, Lazy::No>()), nullptr);
  // Nothing is read when the token is not there, not even the comment in front of it.
  EXPECT_EQ(parser.lex_after_comments<Matchers::semicolon>(), nullptr);
  // A failed read must leave position, last lexeme and span as they were, so that a caller can try
  // one token after another and still report an error at the last one that was read.
  EXPECT_EQ(Parser_Access::position(parser), text.begin() + 1);
  EXPECT_EQ(Parser_Access::last_lexeme(parser).begin, before.begin);
  EXPECT_EQ(pair_of(Parser_Access::point_after(parser)), Pair(0, 1));
  EXPECT_EQ(pair_of(Parser_Access::span(parser).point), Pair(0, 0));

  // The peek finds the comma at offset 10, behind the comment, and returns its end without moving.
  // The read after it therefore gives the same result and then records the comma as the last
  // token.
  EXPECT_EQ(parser.peek_after_comments<Matchers::comma>(), text.end());
  EXPECT_EQ(parser.lex_after_comments<Matchers::comma>(), text.end());
  EXPECT_EQ(Parser_Access::last_lexeme(parser).begin, text.begin() + 10);
  EXPECT_EQ(pair_of(Parser_Access::span(parser).point), Pair(0, 10));
}

// In this text the comment covers offsets 2 to 9 and "b" stands at 10, so each returned pointer
// tells whether spacing was skipped, taken as the token, or left in the way.
TEST_F(ParserTest, LazinessAndTheWhitespaceMatchers) {
  const Exact_Text text("  /* a */ b");
  Parser parser = parser_over(text);
  EXPECT_EQ(parser.token_start<Matchers::block_comment>(), text.begin() + 2);
  EXPECT_EQ(parser.token_start<Matchers::spaces>(), text.begin());
  EXPECT_EQ((parser.lex<Matchers::block_comment, Lazy::No>()), nullptr);
  // A whitespace matcher takes the spacing itself instead of having it skipped.
  EXPECT_EQ(parser.lex<Matchers::spaces>(), text.begin() + 2);
  EXPECT_EQ(Parser_Access::last_lexeme(parser).begin, text.begin());
  EXPECT_EQ((parser.lex<Matchers::block_comment, Lazy::No>()), text.begin() + 9);
  EXPECT_EQ(parser.peek<Matchers::identifier>(), text.end());
  EXPECT_EQ((parser.lex<Matchers::identifier, Lazy::No>()), nullptr);
  EXPECT_EQ(parser.lex<Matchers::identifier>(), text.end());
}

// The counter is global because the matcher is passed as a template argument and so must be a
// plain function that captures nothing. Tests that use it have to reset it first.
int matcher_calls = 0;

// Succeeds without consuming a byte, which is the empty match that the next test needs.
const char* counting_matcher(const char* p) {
  ++matcher_calls;
  return p;
}

TEST_F(ParserTest, LexAtTheEndAndEmptyMatches) {
  const Exact_Text text("");
  Parser parser = parser_over(text);
  matcher_calls = 0;
  // At the end of the text the read gives up before it calls the matcher, hence the count of 0.
  // With text left, the matcher is called once below and its empty match is then turned down.
  EXPECT_EQ(parser.lex<counting_matcher>(), nullptr);
  EXPECT_EQ(matcher_calls, 0);
  // A peek does not test for the NUL, and an empty match is a success.
  EXPECT_EQ(parser.peek<Matchers::end_of_input>(), text.begin());
  EXPECT_EQ(parser.peek_after_comments<Matchers::end_of_input>(), text.begin());

  const Exact_Text some("a");
  Parser other = parser_over(some);
  // An empty match reads no token.
  EXPECT_EQ(other.lex<counting_matcher>(), nullptr);
  EXPECT_EQ(matcher_calls, 1);
  // A matcher that may match nothing gives null from `lex` where nothing matches, but the start
  // pointer from `peek`. Null from such a read therefore does not tell whether the matcher itself
  // failed.
  EXPECT_EQ(other.lex<Matchers::any_spaces>(), nullptr);
  EXPECT_EQ(other.peek<Matchers::any_spaces>(), some.begin());
}

// Byte-order marks and the encoding check.

TEST_F(ParserTest, ByteOrderMarks) {
  struct Case {
    std::string_view text;
    // Null means that the text is accepted and the position stays at its first byte.
    const char* refused_as;
  };
  // The texts with a NUL need the "sv" suffix, as a plain literal would end at the first NUL. The
  // little-endian UTF-32 mark FF FE 00 00 begins with the UTF-16 mark FF FE, so the longer one has
  // to win; with three bytes, FF FE 00, only the shorter one fits.
  const Case cases[] = {
      {"\x00\x00\xFE\xFF"sv, "UTF-32 (big endian)"},
      {"\x0E\xFE\xFF"sv, "SCSU"},
      {"+/v8-a", "UTF-7"},
      {"+/v9", "UTF-7"},
      {"+/v+", "UTF-7"},
      {"+/v/", "UTF-7"},
      {"\x84\x31\x95\x33", "GB-18030"},
      {"\xDD\x73\x66\x73", "UTF-EBCDIC"},
      {"\xF7\x64\x4C", "UTF-1"},
      {"\xFB\xEE\x28", "BOCU-1"},
      {"\xFE\xFF\x00\x41"sv, "UTF-16 (big endian)"},
      {"\xFF\xFE\x00\x00"sv, "UTF-32 (little endian)"},
      {"\xFF\xFE\x41\x00"sv, "UTF-16 (little endian)"},
      {"\xFF\xFE\x00"sv, "UTF-16 (little endian)"},
      // Marks that do not fit into the text, and bytes that merely begin like one.
      {"\xEF\xBB", nullptr},
      {"\x00\x00\xFE"sv, nullptr},
      {"+/v", nullptr},
      {"+/va", nullptr},
      {"a{}", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    const Exact_Text text(c.text);
    Parser parser = parser_over(text);
    if (c.refused_as == nullptr) {
      EXPECT_NO_THROW(parser.check_byte_order_mark());
      EXPECT_EQ(Parser_Access::position(parser), text.begin());
      continue;
    }
    const Exception::InvalidQuor error = error_of([&] { parser.check_byte_order_mark(); });
    EXPECT_EQ(std::string(error.what()),
              std::string("only UTF-8 documents are currently supported; your document "
                          "appears to be ") +
                  c.refused_as);
    EXPECT_EQ(pair_of(error.span().point), Pair(0, 0));
    EXPECT_EQ(error.backtraces().size(), 1u);
  }
}

TEST_F(ParserTest, TheUtf8MarkIsSkippedAndBelongsToNoPosition) {
  // The literal is split because a hexadecimal escape takes every hex digit that follows, and "a"
  // is one: "\xBFa" would be read as a single escape.
  const Exact_Text text("\xEF\xBB\xBF"
                        "a;");
  Parser parser = parser_over(text);
  parser.check_byte_order_mark();
  EXPECT_EQ(Parser_Access::position(parser), text.begin() + 3);
  // The source start moves together with the position. If it stayed in front of the mark, the
  // mark's three bytes would count as two columns and "a" would be placed at column 2.
  EXPECT_EQ(Parser_Access::source(parser), text.begin() + 3);
  ASSERT_NE(parser.lex<Matchers::identifier>(), nullptr);
  EXPECT_EQ(pair_of(Parser_Access::span(parser).point), Pair(0, 0));
  EXPECT_EQ(Parser_Access::span(parser).source, text.begin() + 3);
}

TEST_F(ParserTest, EncodingErrorsStandAtTheirFirstByte) {
  struct Case {
    std::string_view text;
    const char* message;
    Pair point;
  };
  // In the first case the bad byte follows seven one-byte characters and one two-byte character,
  // which gives column 8. The last two cases hold both kinds of error; the one that comes first in
  // the text decides the message and the position.
  const Case cases[] = {
      {"a {}\nb {}\nc { d: \xC3\xA9\xFF; }", "Invalid UTF-8 sequence", {2, 8}},
      {"\x80", "Invalid UTF-8 sequence", {0, 0}},
      // A sequence cut off by the end of the text, an overlong form, a surrogate.
      {"ab\xE2\x82", "Invalid UTF-8 sequence", {0, 2}},
      {"\xC0\xAF", "Invalid UTF-8 sequence", {0, 0}},
      {"x\xED\xA0\x80", "Invalid UTF-8 sequence", {0, 1}},
      {"a {}\n\0b {}"sv, "Invalid NUL byte", {1, 0}},
      {"\xC3\xA9\0\xFF"sv, "Invalid NUL byte", {0, 1}},
      {"\xFF\0"sv, "Invalid UTF-8 sequence", {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    const Exact_Text text(c.text);
    Parser parser = parser_over(text);
    const Exception::InvalidQuor error = error_of([&] { parser.check_encoding(); });
    EXPECT_STREQ(error.what(), c.message);
    EXPECT_EQ(pair_of(error.span().point), c.point);
    ASSERT_EQ(error.backtraces().size(), 1u);
    EXPECT_EQ(pair_of(error.backtraces().front().span.point), c.point);
  }
  // Characters of two, three and four bytes are all accepted.
  const Exact_Text valid("a { b: \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80; }");
  Parser parser = parser_over(valid);
  EXPECT_NO_THROW(parser.check_encoding());
}

// Syntax errors.

TEST_F(ParserTest, ErrorsOnTheFirstLineStandWhereTheLastTokenBegan) {
  const Exact_Text text("ab cd");
  Parser parser = parser_over(text);
  ASSERT_NE(parser.lex<Matchers::identifier>(), nullptr);
  ASSERT_NE(parser.lex<Matchers::identifier>(), nullptr);

  Exception::InvalidQuor error = error_of([&] { parser.error_at("m", Source_Point(0, 1, 0)); });
  EXPECT_EQ(pair_of(error.span().point), Pair(0, 3));
  EXPECT_EQ(error.span().path, path);
  EXPECT_EQ(error.span().source, text.begin());
  EXPECT_EQ(pair_of(error.span().extent), Pair(0, 0));

  error = error_of([&] { parser.error_at("m", Source_Point(2, 1, 0)); });
  EXPECT_EQ(pair_of(error.span().point), Pair(2, 1));
  EXPECT_STREQ(error.what(), "m");
  // Each error carries the borrowed list and its own entry; the borrowed list stays as it was.
  ASSERT_EQ(error.backtraces().size(), 1u);
  EXPECT_EQ(pair_of(error.backtraces()[0].span.point), Pair(2, 1));
  // The empty list is shared by the tests, so an entry added to it instead of to a copy would show
  // up in the errors of later tests.
  EXPECT_TRUE(Testing::no_backtraces.empty());
}

// Each case puts the parser at a byte offset and compares the text shown before and after the
// failure point. `Trim` decides whether blanks and line breaks at the end of the before-text are
// dropped.
TEST_F(ParserTest, ContextTextWindows) {
  struct Case {
    const char* name;
    std::string_view text;
    std::size_t position;
    Trim trim;
    std::string before;
    std::string after;
  };
  const std::string e_acute = "\xC3\xA9";
  const std::string grin = "\xF0\x9F\x98\x80";
  std::string acutes;
  std::string grins;
  for (int i = 0; i < 20; ++i) {
    acutes += e_acute;
    grins += grin;
  }
  const std::string acutes_brace = acutes + "}";
  const std::string brace_acutes = "{" + acutes + acutes;
  // Up to 18 characters before the failure point are shown whole. From 19 on, the text is "..."
  // and the last 15 bytes, or fewer so as not to split a character: 14 bytes for seven two-byte
  // characters, 12 for three four-byte ones. Blanks after the given position are passed first, so
  // they count as before-text. Trimming can cross a line break, and then the previous line is
  // shown: "x;" instead of an empty text.
  const Case cases[] = {
      {"trailing blanks trimmed", "a {   ", 3, Trim::Yes, "a {", ""},
      {"trailing blanks kept", "a {   ", 3, Trim::No, "a {   ", ""},
      {"failure after whitespace", "a {  }", 3, Trim::Yes, "a {", "}"},
      // At the very start of the text nothing stands before the failure point.
      {"start of the text", "}", 0, Trim::Yes, "", "}"},
      {"start after blanks", "   }", 0, Trim::Yes, "", "}"},
      {"start after blanks kept", "   }", 0, Trim::No, "   ", "}"},
      {"start of a line", "x;\nfoo", 3, Trim::No, "", "foo"},
      {"start of a line trimmed", "x;\nfoo", 3, Trim::Yes, "x;", "foo"},
      {"carriage return", "x;\r\nfoo", 4, Trim::No, "", "foo"},
      {"eighteen from the text start", "abcdefghijklmnopqr", 18, Trim::Yes, "abcdefghijklmnopqr",
       ""},
      {"eighteen from a line start", "x\nabcdefghijklmnopqr", 20, Trim::Yes, "abcdefghijklmnopqr",
       ""},
      {"nineteen on the line", "abcdefghijklmnopqrs", 19, Trim::Yes, "...efghijklmnopqrs", ""},
      {"long line", "abcdefghijklmnopqrstuvwxyz0123", 30, Trim::Yes, "...pqrstuvwxyz0123", ""},
      // The 15 bytes after "..." would begin inside a character: the cut moves past it.
      {"two-byte characters", acutes_brace, acutes.size(), Trim::Yes,
       "..." + acutes.substr(acutes.size() - 14), "}"},
      {"four-byte characters", grins, grins.size(), Trim::Yes,
       "..." + grins.substr(grins.size() - 12), ""},
      // The after-text holds 19 characters of its line and never gets a "...".
      {"after-text", "a{bcdefghijklmnopqrstuvwxyz", 1, Trim::Yes, "a", "{bcdefghijklmnopqrs"},
      {"after-text of two-byte characters", brace_acutes, 0, Trim::Yes, "",
       brace_acutes.substr(0, 1 + 18 * 2)},
      {"after-text stops at a line break", "a\r\nb", 0, Trim::Yes, "", "a"},
      {"quotes in the texts", "a[\"b\"] 'c'", 7, Trim::Yes, "a[\"b\"]", "'c'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Exact_Text text(c.text);
    Parser parser = parser_over(text);
    // The position is set directly, without reading tokens, so the place of the error means
    // nothing here and just the message is compared.
    Parser_Access::position(parser) = text.begin() + c.position;
    const Exception::InvalidQuor error = error_of([&] {
      parser.error_with_context("Invalid CSS", " after ", ": expected \"}\", was ", c.trim);
    });
    // The expected texts go through the same quoting function as real strings, because the quotes
    // depend on the content: a["b"] contains double quotes itself. The exact escaping is pinned
    // down by the literal in the next test.
    EXPECT_EQ(std::string(error.what()), "Invalid CSS after " + quote_text(c.before, 0) +
                                             ": expected \"}\", was " + quote_text(c.after, 0));
  }
}

// The text holds one backslash and the message shows two, since the context is written as a quoted
// string. With the position at the end of the text, the after-text is an empty pair of quotes.
TEST_F(ParserTest, ContextTextOfAQuotedBackslash) {
  const Exact_Text text("a\\b {");
  Parser parser = parser_over(text);
  Parser_Access::position(parser) = text.end();
  const Exception::InvalidQuor error =
      error_of([&] { parser.error_with_context("Invalid CSS", " after ", ": expected x, was "); });
  EXPECT_STREQ(error.what(), "Invalid CSS after \"a\\\\b {\": expected x, was \"\"");
}

// The context window reaches back no further than the source start. As that start was moved behind
// the mark, the before-text is empty and does not hold the three bytes of the mark.
TEST_F(ParserTest, ASkippedMarkNeverAppearsInTheContext) {
  const Exact_Text text("\xEF\xBB\xBF}");
  Parser parser = parser_over(text);
  parser.check_byte_order_mark();
  const Exception::InvalidQuor error = error_of([&] {
    parser.error_with_context("Invalid CSS", " after ", ": expected selector or at-rule, was ");
  });
  EXPECT_STREQ(error.what(), "Invalid CSS after \"\": expected selector or at-rule, was \"}\"");
  EXPECT_EQ(error.span().source, text.begin() + 3);
}

TEST_F(ParserTest, ContextOfAFragmentWithInvalidBytes) {
  // Fragments are not checked for their encoding; their context is still shown.
  const Exact_Text text("a\xFF {");
  Parser parser = parser_over(text);
  Parser_Access::position(parser) = text.end();
  const Exception::InvalidQuor error =
      error_of([&] { parser.error_with_context("Invalid CSS", " after ", ": expected x, was "); });
  // The invalid byte FF appears as EF BF BD, the UTF-8 form of the replacement character U+FFFD,
  // so the message itself is valid UTF-8.
  EXPECT_STREQ(error.what(), "Invalid CSS after \"a\xEF\xBF\xBD {\": expected x, was \"\"");
}

// The before-text starts at the line of the failure, so "a {" is left out while the indentation of
// "b" is kept. The blank after "b" is missing although no `Trim` is passed, so trimming is the
// default. The position is the start of "b", the last token read, and not that of the unexpected
// "c".
TEST_F(ParserTest, TheContextErrorStandsAtTheLastToken) {
  const Exact_Text text("a {\n  b c");
  Parser parser = parser_over(text);
  ASSERT_NE(parser.lex<Matchers::identifier>(), nullptr);
  ASSERT_NE(parser.lex<Matchers::open_brace>(), nullptr);
  ASSERT_NE(parser.lex<Matchers::identifier>(), nullptr);
  const Exception::InvalidQuor error = error_of(
      [&] { parser.error_with_context("Invalid CSS", " after ", ": expected \":\", was "); });
  EXPECT_STREQ(error.what(), "Invalid CSS after \"  b\": expected \":\", was \"c\"");
  EXPECT_EQ(pair_of(error.span().point), Pair(1, 2));
}

} // namespace
} // namespace Quor
