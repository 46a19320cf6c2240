// Tests of places in source texts: line and column counting, points, ranges and lexemes.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <tuple>
#include <utility>

#include "base/position.hpp"

namespace Quor {
namespace {

using Pair = std::pair<std::uint32_t, std::uint32_t>;

Pair pair_of(const Line_Column& value) {
  return {value.line, value.column};
}
Pair pair_of(const Source_Point& point) {
  return {point.line, point.column};
}

Line_Column of_text(const std::string& text) {
  return Line_Column::of_text(text.data(), text.data() + text.size());
}

TEST(LineColumn, CountsBytesByTheColumnRule) {
  struct Case {
    std::string text;
    Pair expected;
  };
  const Case cases[] = {
      {"", {0, 0}},
      {"abc", {0, 3}},
      {"a\r\nb", {1, 1}},
      {"a\rb", {0, 3}},
      {"ab\n", {1, 0}},
      {"\n\n", {2, 0}},
      {"\xC3\xA9", {0, 1}},
      {"\xE2\x82\xAC", {0, 2}},
      {"\xF0\x9F\x98\x80", {0, 3}},
      {"x\xC3\xA9y\n\xE2\x82\xAC", {1, 2}},
      // Invalid bytes count by the same rule: a lone lead byte not at all, a stray
      // continuation byte as one column.
      {"\xFF", {0, 0}},
      {"\x80", {0, 1}},
      {std::string("ab\0cd", 5), {0, 2}},
      {std::string("\0\n", 2), {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(pair_of(of_text(c.text)), c.expected);
  }
}

TEST(LineColumn, StopsAtTheEndOfTheRange) {
  const char text[] = "ab\ncd";
  EXPECT_EQ(pair_of(Line_Column::of_text(text, text + 2)), Pair(0, 2));
  EXPECT_EQ(pair_of(Line_Column::of_text(text + 1, text + 1)), Pair(0, 0));
  EXPECT_EQ(pair_of(Line_Column::of_text(nullptr, nullptr)), Pair(0, 0));
}

TEST(LineColumn, AdvanceContinuesFromTheValue) {
  const std::string text = "ab";
  const std::string broken = "a\nb";
  Line_Column value(2, 5);
  EXPECT_EQ(pair_of(value.advance_offset(text.data(), text.data() + text.size())), Pair(2, 7));
  EXPECT_EQ(pair_of(value), Pair(2, 7));
  EXPECT_EQ(pair_of(value.advance_offset(broken.data(), broken.data() + broken.size())),
            Pair(3, 1));
}

const std::string mixed_text = "a{\r\n  b: \xC3\xA9\xE2\x82\xAC;\n\n}\xF0\x9F\x98\x80z\n";

// Walking a text piece by piece, as the token layer does, splitting anywhere (even inside a
// character), gives what one walk over the whole gives.
TEST(LineColumn, WalkingInPiecesEqualsOneWalk) {
  const char* begin = mixed_text.data();
  const char* end = begin + mixed_text.size();
  const Pair whole = pair_of(Line_Column::of_text(begin, end));
  for (std::size_t split = 0; split <= mixed_text.size(); ++split) {
    SCOPED_TRACE(split);
    Line_Column value = Line_Column::of_text(begin, begin + split);
    EXPECT_EQ(pair_of(value.advance_offset(begin + split, end)), whole);
  }
}

// The column rule applied one byte at a time, as the reference for the counts that test a word
// of bytes at once.
Pair counted_bytewise(const std::string& text) {
  Pair place{0, 0};
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte == '\0') {
      break;
    }
    if (byte == '\n') {
      place = {place.first + 1, 0};
    } else if (byte < 0xC0) {
      ++place.second;
    }
  }
  return place;
}

// Every byte that stops a run of one-column bytes, at every place of a word and of the bytes
// after the last whole word, and the bytes next to them that must not stop it.
TEST(LineColumn, CountsWordsOfBytesByTheColumnRule) {
  const std::string stops[] = {
      "\n",  std::string(1, '\0'), "\xC0", "\xE2", "\xFF", "\x80", "\xBF", "\x7F", "\x0B", "\r",
      "\x09"};
  for (const std::string& stop : stops) {
    for (std::size_t length = 1; length <= 26; ++length) {
      for (std::size_t at = 0; at < length; ++at) {
        std::string text(length, 'a');
        text.replace(at, 1, stop);
        SCOPED_TRACE(testing::Message() << "byte " << static_cast<int>(stop[0] & 0xFF) << " at "
                                        << at << " of " << length);
        EXPECT_EQ(pair_of(of_text(text)), counted_bytewise(text));
        const char* run_end = Line_Column::plain_run_end(text.data(), text.data() + length);
        const bool stops_run =
            stop == "\n" || stop[0] == '\0' || static_cast<unsigned char>(stop[0]) >= 0xC0;
        EXPECT_EQ(run_end - text.data(), static_cast<std::ptrdiff_t>(stops_run ? at : length));
      }
    }
  }
}

// A parser counts its tokens forward, goes back to try a reading again, and reads parts of a
// text by a counter of their own: every count is the one a walk over the bytes gives.
TEST(ExtentCounter, CountsAsTheWalkDoesInAnyOrder) {
  std::string text;
  for (int i = 0; i < 40; ++i) {
    text += "ab cd\xC3\xA9 efghijklmnopq;\n  x";
  }
  const char* begin = text.data();
  const char* end = begin + text.size();
  const auto walk = [](const char* from, const char* to) {
    return pair_of(Line_Column::of_text(from, to));
  };
  Extent_Counter forward;
  forward.start_at(begin);
  for (const char* at = begin; at < end; at += 3) {
    const char* next = at + 3 < end ? at + 3 : end;
    SCOPED_TRACE(at - begin);
    EXPECT_EQ(pair_of(forward.extent(at, next, end)), walk(at, next));
  }
  Extent_Counter jumping;
  jumping.start_at(begin);
  const std::size_t places[][2] = {{0, 2},     {3, 5},     {1, 4},     {0, 300},   {290, 310},
                                   {280, 281}, {300, 900}, {901, 905}, {10, 1000}, {905, 960}};
  for (const auto& place : places) {
    SCOPED_TRACE(testing::Message() << place[0] << ".." << place[1]);
    EXPECT_EQ(pair_of(jumping.extent(begin + place[0], begin + place[1], end)),
              walk(begin + place[0], begin + place[1]));
  }
  Extent_Counter unstarted;
  EXPECT_EQ(pair_of(unstarted.extent(begin, begin + 40, end)), walk(begin, begin + 40));
}

TEST(SourcePoint, MadeFromLineAndColumnBelongsToNoFile) {
  const Source_Point point(2, 4);
  EXPECT_EQ(pair_of(point), Pair(2, 4));
  EXPECT_EQ(point.file, 0xFFFFFFFFu);
  EXPECT_EQ(Source_Point::none, 0xFFFFFFFFu);
}

TEST(SourcePoint, AddsAndSubtractsExtents) {
  struct Case {
    Pair point;
    Pair extent;
    Pair expected;
  };
  const Case sums[] = {
      {{3, 7}, {0, 5}, {3, 12}},
      {{3, 7}, {2, 5}, {5, 5}},
      {{3, 7}, {0, 0}, {3, 7}},
      {{0, 0}, {1, 0}, {1, 0}},
  };
  for (const Case& c : sums) {
    SCOPED_TRACE(std::to_string(c.point.first) + ":" + std::to_string(c.point.second) + " + " +
                 std::to_string(c.extent.first) + ":" + std::to_string(c.extent.second));
    Source_Point point(c.point.first, c.point.second, 6);
    const Line_Column extent(c.extent.first, c.extent.second);
    EXPECT_EQ(pair_of(point += extent), c.expected);
    EXPECT_EQ(point.file, 6u);
    EXPECT_EQ(pair_of(Line_Column(c.point.first, c.point.second) + extent), c.expected);
  }

  EXPECT_EQ(pair_of(Source_Point(5, 5) - Source_Point(3, 7)), Pair(2, 5));
  EXPECT_EQ(pair_of(Source_Point(3, 12) - Source_Point(3, 7)), Pair(0, 5));
  EXPECT_EQ(pair_of(Source_Point(3, 7, 1) - Source_Point(3, 7, 2)), Pair(0, 0));
}

// For any two places of one text: the extent between them is the count of the text between
// them, and adding it to the earlier point gives the later one back.
TEST(SourcePoint, ExtentBetweenPlacesOfOneText) {
  const char* text = mixed_text.data();
  for (std::size_t from = 0; from <= mixed_text.size(); ++from) {
    for (std::size_t to = from; to <= mixed_text.size(); ++to) {
      SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
      const Line_Column a = Line_Column::of_text(text, text + from);
      const Line_Column b = Line_Column::of_text(text, text + to);
      Source_Point earlier(a.line, a.column, 0);
      const Source_Point later(b.line, b.column, 0);
      const Line_Column extent = later - earlier;
      ASSERT_EQ(pair_of(extent), pair_of(Line_Column::of_text(text + from, text + to)));
      ASSERT_EQ(pair_of(earlier += extent), pair_of(later));
      ASSERT_EQ(pair_of(a + extent), pair_of(b));
    }
  }
}

TEST(SourceRange, Construction) {
  const char* path = "a.prux";
  const char* source = "a{}";

  const Source_Range start(path, source, 3);
  EXPECT_EQ(std::make_tuple(start.point.line, start.point.column, start.point.file),
            std::make_tuple(0u, 0u, 3u));
  EXPECT_EQ(start.path, path);
  EXPECT_EQ(start.source, source);
  EXPECT_EQ(pair_of(start.extent), Pair(0, 0));
  EXPECT_EQ(start.lexeme.prefix, nullptr);
  EXPECT_EQ(start.lexeme.begin, nullptr);
  EXPECT_EQ(start.lexeme.end, nullptr);

  const Source_Range placed(path, source, Source_Point(1, 2, 4), Line_Column(0, 3));
  EXPECT_EQ(std::make_tuple(placed.point.line, placed.point.column, placed.point.file),
            std::make_tuple(1u, 2u, 4u));
  EXPECT_EQ(pair_of(placed.extent), Pair(0, 3));
  EXPECT_EQ(placed.lexeme.begin, nullptr);
}

// A node's span keeps the whole range but the last token, and gives the range back with an
// empty lexeme.
TEST(NodeSpan, KeepsTheRangeWithoutItsToken) {
  const char text[] = "ab;";
  Source_Range range("a.prux", text, Source_Point(1, 2, 4), Line_Column(0, 3));
  range.lexeme = Lexeme{text, text, text + 2};

  const Node_Span span(range);
  const Source_Range back = span;
  EXPECT_EQ(std::make_tuple(back.point.line, back.point.column, back.point.file),
            std::make_tuple(1u, 2u, 4u));
  EXPECT_EQ(pair_of(back.extent), Pair(0, 3));
  EXPECT_EQ(back.path, range.path);
  EXPECT_EQ(back.source, text);
  EXPECT_EQ(back.lexeme.begin, nullptr);
  EXPECT_LT(sizeof(Node_Span), sizeof(Source_Range));
}

// The path and source that a span gives back as a range.
std::pair<std::string, const char*> texts_of(const Node_Span& span) {
  const Source_Range range = span;
  return std::make_pair(std::string(path_of(range)), range.source);
}

// The texts of a span come back from the table that was open when the span was made: the
// compile's own, also around and after a compile run inside it, and the shared one for spans
// made outside any compile, read on any thread.
TEST(NodeSpan, FindsItsTextsInTheTableItWasMadeIn) {
  const char first[] = "a;";
  const char second[] = "b;";
  const Source_Range first_range("first.prux", first, Source_Point(0, 1, 0), Line_Column());
  const Source_Range second_range("second.prux", second, Source_Point(2, 0, 1), Line_Column());
  const Source_Range unregistered("[built-in function]", nullptr, Source_Point::none);
  const Source_Range no_texts(nullptr, nullptr, Source_Point::none);

  const Node_Span made_outside(second_range);
  Span_Origins outer;
  const Span_Origins_Scope in_outer(outer);
  const Node_Span a(first_range);
  const Node_Span b(second_range);
  const Node_Span a_again(first_range);
  const Node_Span built_in(unregistered);
  {
    Span_Origins inner;
    const Span_Origins_Scope in_inner(inner);
    const Node_Span inner_span(second_range);
    EXPECT_EQ(texts_of(inner_span), std::make_pair(std::string("second.prux"), second));
  }
  EXPECT_EQ(a.origin, a_again.origin);
  EXPECT_NE(a.origin, b.origin);
  EXPECT_EQ(texts_of(a), std::make_pair(std::string("first.prux"), first));
  EXPECT_EQ(texts_of(b), std::make_pair(std::string("second.prux"), second));
  EXPECT_EQ(texts_of(built_in),
            std::make_pair(std::string("[built-in function]"), static_cast<const char*>(nullptr)));
  EXPECT_EQ(texts_of(Node_Span(no_texts)),
            std::make_pair(std::string(), static_cast<const char*>(nullptr)));
  EXPECT_EQ(texts_of(made_outside), std::make_pair(std::string("second.prux"), second));

  std::pair<std::string, const char*> on_other_thread;
  std::thread reader([&] { on_other_thread = texts_of(made_outside); });
  reader.join();
  EXPECT_EQ(on_other_thread, std::make_pair(std::string("second.prux"), second));
}

// A range made from a span carries the span's index on to the nodes made from it, unless its
// texts were changed in place since.
TEST(NodeSpan, ARangeMadeFromASpanKeepsItsTextsUnlessTheyChange) {
  const char first[] = "a;";
  const char second[] = "b;";
  Span_Origins origins;
  const Span_Origins_Scope in_origins(origins);
  const Node_Span span(Source_Range("a.prux", first, Source_Point(0, 0, 0), Line_Column()));
  Source_Range range = span;
  EXPECT_EQ(Node_Span(range).origin, span.origin);
  range.source = second;
  EXPECT_EQ(texts_of(Node_Span(range)), std::make_pair(std::string("a.prux"), second));
  range.path = "b.prux";
  EXPECT_EQ(texts_of(Node_Span(range)), std::make_pair(std::string("b.prux"), second));
  EXPECT_EQ(texts_of(span), std::make_pair(std::string("a.prux"), first));
}

TEST(SpanOrigins, AnIndexNeverGivenOutHasNoTexts) {
  Span_Origins origins;
  const std::uint32_t index = origins.index_of(Span_Origin{"a.prux", nullptr});
  EXPECT_STREQ(origins.at(index).path, "a.prux");
  EXPECT_EQ(origins.at(index + 1), Span_Origin());
}

TEST(Lexeme, TokenTexts) {
  const char text[] = "  ab \t\n;";
  const Lexeme token{text, text + 2, text + 7};
  EXPECT_EQ(token.to_string(), "ab \t\n");
  EXPECT_EQ(token.trimmed_text(), "ab");
  EXPECT_TRUE(token.equals("ab \t\n"));
  EXPECT_FALSE(token.equals("ab"));
  EXPECT_FALSE(token.equals("ab \t\n;"));

  const Lexeme blank{text, text, text + 2};
  EXPECT_EQ(blank.to_string(), "  ");
  EXPECT_EQ(blank.trimmed_text(), "");

  const Lexeme empty;
  EXPECT_EQ(empty.to_string(), "");
  EXPECT_EQ(empty.trimmed_text(), "");
  EXPECT_TRUE(empty.equals(""));
}

} // namespace
} // namespace Quor
