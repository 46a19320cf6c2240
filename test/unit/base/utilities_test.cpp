// Tests of the text and number helpers: rounding, number reading in any locale, escapes and
// line folding.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <utf8.h>

#include "comma_locale.hpp"
#include "base/utilities.hpp"

using namespace Quor;

namespace {

// Kept as a std::string so that the tables below can append literal text to it, as in replacement
// + "7", which two plain literals would not allow.
const std::string replacement = "\xEF\xBF\xBD"; // U+FFFD

// The cases sit on both sides of the tolerance. At precision 5 it is 0.000001: 2.4999995 is
// 0.0000005 short of one half and goes up to 3, while 2.499998 is 0.000002 short and goes down to
// 2. At precision 0 the tolerance is 0.1, so 2.45 gives 3, and at precision 1 it is 0.01, so the
// same value gives 2.
TEST(RoundAtPrecision, RoundsUpFractionsJustShortOfOneHalf) {
  struct Case {
    double value;
    unsigned precision;
    double expected;
  };
  // Negative values get no such lift: their fraction is negative, so they fall through to plain
  // rounding, -2.5 to -3 and -2.4999995 to -2.
  const Case cases[] = {
      {254.5, 5, 255},
      {0.4999995, 5, 1},
      {0.49999, 5, 0},
      {-0.5, 5, -1},
      {17.0, 5, 17},
      {2.5, 5, 3},
      {2.4999995, 5, 3},
      {2.499998, 5, 2},
      {2.3, 5, 2},
      {-2.5, 5, -3},
      {-2.4999995, 5, -2},
      {-2.6, 5, -3},
      {2.45, 0, 3},
      {2.45, 1, 2},
      {0.0, 5, 0},
      {254.49999999, 5, 255},
      {254.49999999, 10, 254},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << std::setprecision(12) << c.value << " at precision " << c.precision);
    EXPECT_EQ(round_at_precision(c.value, c.precision), c.expected);
  }
}

// The tolerance is 0.1 to the power (precision + 1), the unsigned sum wrapping, exactly as pow
// gives it: compared with that rule at every precision up to and past the last one whose power is
// above zero, and at the wrapping one.
TEST(RoundAtPrecision, MatchesTheToleranceRuleAtEveryPrecision) {
  // Each value changes sides at another precision, or at none: 0.5 less 2^-30 is about 9.3e-10
  // short of one half, so it rounds up to precision 8 and down from 9 on, while the double just
  // below 0.5 still rounds up at 15. The whole-number 1e300 must come back as it is, though it
  // fits no integer type.
  const double values[] = {
      254.49999999, 2.4999995, 0.5 - std::ldexp(1.0, -30), std::nextafter(0.5, 0.0), 7.25,
      -3.5,         1e300};
  // At this precision the sum wraps to 0 and the tolerance is 1, so a fraction above -0.5 goes to
  // the ceiling: 7.25 gives 8, while -3.5 still gives -4.
  std::vector<unsigned> precisions = {std::numeric_limits<unsigned>::max()};
  for (unsigned precision = 0; precision <= 400; ++precision) {
    precisions.push_back(precision);
  }
  for (const unsigned precision : precisions) {
    for (const double value : values) {
      SCOPED_TRACE(testing::Message()
                   << std::setprecision(17) << value << " at precision " << precision);
      // The sum has to be made in unsigned arithmetic before the cast. Adding 1 to a double would
      // not wrap at the largest precision, and the power would then be 0 instead of 1.
      const double tolerance = std::pow(0.1, static_cast<double>(precision + 1));
      const double expected =
          std::fmod(value, 1.0) - 0.5 > -tolerance ? std::ceil(value) : std::round(value);
      EXPECT_EQ(round_at_precision(value, precision), expected);
    }
  }
}

struct Number_Case {
  const char* text;
  double expected;
};

// Leading white space is skipped and a unit after the number is ignored. An exponent without
// digits is left out, so "1e+" reads as 1, and a second sign makes the text no number at all.
// "0.0001e310" has an exponent too large for a double by itself, though its value, 1e306, fits.
const Number_Case number_cases[] = {
    {"1.5", 1.5},    {"abc", 0.0},     {" 2e3px", 2000.0},    {"\t\n\v\f\r3", 3.0}, {"-.5", -0.5},
    {".25em", 0.25}, {"+2", 2.0},      {"+-2", 0.0},          {"-+2", 0.0},         {"+", 0.0},
    {"", 0.0},       {"  ", 0.0},      {"1e", 1.0},           {"1e+", 1.0},         {"1.", 1.0},
    {"10%", 10.0},   {"2e-1rem", 0.2}, {"0.0001e310", 1e306}, {"-0", -0.0},
};

// Shared by the default-locale and the comma-locale test, so both must read exactly the same
// values from the same table.
void expect_numbers_read() {
  for (const Number_Case& c : number_cases) {
    SCOPED_TRACE(c.text);
    const double value = parse_double_c_locale(c.text);
    EXPECT_EQ(value, c.expected);
    // -0.0 and 0.0 compare equal, so the sign is checked apart: "-0" must keep its minus, while
    // the failed read of "-+2" must give a positive zero.
    EXPECT_EQ(std::signbit(value), std::signbit(c.expected));
  }
}

TEST(ParseDoubleCLocale, ReadsTheLeadingNumber) {
  expect_numbers_read();
}

TEST(ParseDoubleCLocale, ReadsNumbersBeyondTheRangeOfDoubleAsInfinityOrZero) {
  struct Case {
    std::string text;
    double expected;
  };
  // Digits and exponent must be weighed together: a 1 with 400 zeros and e-50 is 1e350, still too
  // large, and 400 zeros after the point with 1e50 leave about 1e-351, too small. The last
  // exponent does not fit a 64-bit integer, so adding it up digit by digit must not wrap.
  const Case cases[] = {
      {"1e400", HUGE_VAL},
      {"-1e400", -HUGE_VAL},
      {"1e-400", 0.0},
      {"-1e-400", -0.0},
      {"1" + std::string(400, '0') + "e-50", HUGE_VAL},
      {"0." + std::string(400, '0') + "1e50", 0.0},
      {"1e99999999999999999999999", HUGE_VAL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const double value = parse_double_c_locale(c.text);
    EXPECT_EQ(value, c.expected);
    EXPECT_EQ(std::signbit(value), std::signbit(c.expected));
  }
}

TEST(ParseDoubleCLocale, ReadsNoFurtherThanTheGivenRange) {
  // The view ends after "12" but its buffer goes on with more digits, so a reader that looked for
  // a terminator instead of the end of the view would return 12345.
  const std::string_view text = "12345";
  EXPECT_EQ(parse_double_c_locale(text.substr(0, 2)), 12.0);
}

TEST(ParseDoubleCLocale, IgnoresADecimalCommaLocale) {
  Comma_Decimal_Locale locale;
  if (!locale.active()) {
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  }
  // Under a decimal comma strtod stops at the point and returns 0. Without this proof that the
  // locale is in force, the readings below would pass and show nothing.
  ASSERT_EQ(std::strtod("0.5", nullptr), 0.0) << "the locale does not change the C library";
  expect_numbers_read();
}

TEST(StripEscapedNewlines, RemovesLineContinuationsOfCssText) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // It is the backslash directly before the newline that counts, and only if it is not itself
  // escaped: two backslashes and a newline stay as they are, while of three the last one goes
  // together with the newline.
  const Case cases[] = {
      {"a\\\nb", "ab"},   {"a\\\r\nb", "ab"}, {"a\\\\\nb", "a\\\\\nb"}, {"a\\\\\\\nb", "a\\\\b"},
      {"a\\\rb", "a\\b"}, {"a\nb", "a\nb"},   {"a\\b", "a\\b"},         {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(strip_escaped_newlines(c.text, Css_Text::Yes), c.expected);
    // Text that is not CSS comes back unchanged, whatever it contains.
    EXPECT_EQ(strip_escaped_newlines(c.text, Css_Text::No), c.text);
  }
}

TEST(ProtectEscapedQuotes, DoublesEscapes) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Backslashes are doubled, and a quote mark gets one of its own only when it was escaped: \"
  // becomes three backslashes and the mark. After two backslashes the mark is not escaped, so the
  // result has four backslashes and the bare mark.
  const Case cases[] = {
      {"a\\b", "a\\\\b"}, {"\\\"", "\\\\\\\""},     {"\\'", "\\\\\\'"},
      {"\"'", "\"'"},     {"\\\\\"", "\\\\\\\\\""}, {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(protect_escaped_quotes(c.text), c.expected);
  }
}

TEST(FoldNewlinesToSpace, TurnsEachLineBreakAndItsIndentationIntoOneSpace) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Two newlines in a row give two spaces, since each one stands for itself, and a blank before
  // the newline is kept beside the new space. The bytes of é after a newline must not be taken for
  // white space, which a signed char could bring about.
  const Case cases[] = {
      {"a\n  b", "a b"},
      {"a\n\nb", "a  b"},
      {"a\n\t\r\v\f b", "a b"},
      {"a \nb", "a  b"},
      {"a\n\xC3\xA9", "a \xC3\xA9"},
      {"a\n", "a "},
      {"a b", "a b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(fold_newlines_to_space(c.text), c.expected);
  }
}

TEST(EscapeControlChars, WritesTwoCharacterEscapes) {
  // Just newline, carriage return and tab are rewritten; the byte 0x01 passes through as it is.
  EXPECT_EQ(escape_control_chars("a\nb\rc\td\x01"), "a\\nb\\rc\\td\x01");
}

TEST(CompactCommentText, FoldsIndentedContinuationLines) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"/* a\n * b\n */", "/* a b */"},
      {"/*\n  a\n*/", "/* a */"},
      {"/* a\r\n  b */", "/* a b */"},
      {"/* a\n\tb */", "/* a b */"},
      {"/* a\nb\n*/", "/* a\nb\n*/"},
      {"/* one line */", "/* one line */"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(compact_comment_text(c.text), c.expected);
  }
}

TEST(DecodeHexEscapes, ReplacesEscapesByUtf8) {
  struct Case {
    const char* text;
    std::string expected;
  };
  // One blank after the digits belongs to the escape and vanishes, so two blanks leave one; a tab
  // is not taken. "\0000411" uses up its six digits at 000041 and leaves the 1 as text. A
  // backslash with no hex digit after it stays.
  const Case cases[] = {
      {"\\41", "A"},
      {"\\41 b", "Ab"},
      {"\\41  b", "A b"},
      {"\\41\tb", "A\tb"},
      {"x\\e9y", "x\xC3\xA9y"},
      {"\\1F600", "\xF0\x9F\x98\x80"},
      {"\\10FFFF", "\xF4\x8F\xBF\xBF"},
      {"\\0000411", "A1"},
      {"\\\\41", "\\A"},
      {"\\g", "\\g"},
      {"a\\", "a\\"},
      // Zero, surrogates and values beyond U+10FFFF stand for U+FFFD, and no more than six digits
      // belong to one escape.
      {"\\0", replacement},
      {"\\110000", replacement},
      {"\\D800", replacement},
      {"\\DFFF x", replacement + "x"},
      {"\\FFFFFFFFFFFFFFFFFFFF", replacement + "FFFFFFFFFFFFFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(decode_hex_escapes(c.text), c.expected);
  }
}

TEST(UnquoteText, RemovesQuotesAndResolvesEscapes) {
  // Stands for "quote was not written". It is no quote mark, so it cannot be mistaken for a
  // result.
  constexpr char untouched = 'x';
  struct Case {
    const char* text;
    Keep_Escapes keep;
    Strict_Unquote strict;
    std::string expected;
    char quote;
  };
  const auto keep = Keep_Escapes::Yes;
  const auto resolve = Keep_Escapes::No;
  const auto strict = Strict_Unquote::Yes;
  const auto lenient = Strict_Unquote::No;
  // A text that cannot be unquoted comes back whole, with its marks and its escapes undecoded, and
  // the quote output is left alone. That covers a lone mark, differing marks, a closing mark that
  // is escaped and, under strict, an unescaped inner mark of the same kind. Keeping escapes leaves
  // them in the result, but they still protect a mark.
  const Case cases[] = {
      {"\"a\\\"b\"", resolve, strict, "a\"b", '"'},
      {"'a\\'b'", resolve, strict, "a'b", '\''},
      {"\"a'b\"", resolve, strict, "a'b", '"'},
      {"'a'b'", resolve, strict, "'a'b'", untouched},
      {"'a'b'", resolve, lenient, "a'b", '\''},
      {"'a'b'", keep, strict, "'a'b'", untouched},
      {"'a'b'", keep, lenient, "a'b", '\''},
      {"'a'b\\41'", resolve, strict, "'a'b\\41'", untouched},
      {"\"\\41 b\"", resolve, strict, "Ab", '"'},
      {"\"\\41\"", resolve, strict, "A", '"'},
      {"\"\\\\\"", resolve, strict, "\\", '"'},
      {"\"\\g\"", resolve, strict, "g", '"'},
      {"\"\"", resolve, strict, "", '"'},
      {"\"a\\\"", resolve, strict, "\"a\\\"", untouched},
      {"\"", resolve, strict, "\"", untouched},
      {"\"a'", resolve, strict, "\"a'", untouched},
      {"abc", resolve, strict, "abc", untouched},
      {"\"\\41\"", keep, strict, "\\41", '"'},
      {"\"a\\\"b\"", keep, strict, "a\\\"b", '"'},
      {"\"\\\\\"", keep, strict, "\\\\", '"'},
      {"\"\\110000\"", resolve, strict, replacement, '"'},
      {"\"\\D800\"", resolve, strict, replacement, '"'},
      {"\"\\1234567\"", resolve, strict, replacement + "7", '"'},
      {"\"\\0000411\"", resolve, strict, "A1", '"'},
      {"\"\\0\"", resolve, strict, replacement, '"'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Set afresh for each case, or a mark left by an earlier case would hide a missing write.
    char quote = untouched;
    EXPECT_EQ(unquote_text(c.text, &quote, c.keep, c.strict), c.expected);
    EXPECT_EQ(quote, c.quote);
  }
}

TEST(UnquoteText, DefaultsToStrictResolvingAndNoQuoteOutput) {
  EXPECT_EQ(unquote_text("\"\\41\""), "A");
  EXPECT_EQ(unquote_text("'a'b'"), "'a'b'");
}

TEST(QuoteText, ChoosesTheQuoteMarkAndEscapes) {
  struct Case {
    const char* text;
    char preferred;
    const char* expected;
  };
  // The preferred mark gives way when the text contains it; when both marks occur, double quotes
  // are used and the inner ones escaped. A newline becomes \a, followed by a blank if the next
  // character is a hex digit, a blank or another escape: without it "\ab" would read as the single
  // code point U+00AB. At the end or before z none is needed.
  const Case cases[] = {
      {"abc", 0, "\"abc\""},
      {"abc", '*', "\"abc\""},
      {"abc", '\'', "'abc'"},
      {"it's", '\'', "\"it's\""},
      {"say \"hi\"", 0, "'say \"hi\"'"},
      {"a\"b'c", 0, "\"a\\\"b'c\""},
      {"", '\'', "''"},
      {"", '*', "\"\""},
      {"a\\b", 0, "\"a\\\\b\""},
      {"a\nb", 0, "\"a\\a b\""},
      {"a\nz", 0, "\"a\\az\""},
      {"a\n z", 0, "\"a\\a  z\""},
      {"a\n\n", 0, "\"a\\a \\a\""},
      {"a\r\nz", 0, "\"a\\az\""},
      {"a\rz", 0, "\"a\rz\""},
      {"\xC3\xA9\x7F", 0, "\"\xC3\xA9\x7F\""},
      {"a\tb", '\'', "'a\tb'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(quote_text(c.text, c.preferred), c.expected);
  }
  // A NUL byte ends the text.
  EXPECT_EQ(quote_text(std::string_view("ab\0c'", 5), '\''), "'ab'");
}

// The writer puts such texts between marks itself, without quote_text: every byte that quote_text
// would escape, decode or cut off must send the text to it.
TEST(QuotesUnchanged, AcceptsOnlyTextsThatQuotingLeavesAsTheyStand) {
  // A string_view with its own length, so that the case with a NUL byte is not cut short there.
  struct Case {
    std::string_view text;
    bool unchanged;
  };
  const Case cases[] = {
      {"", true},
      {"Open Sans, sans-serif ~!#$%&()*+,-./:;<=>?@[]^_`{|}", true},
      {"it's", false},
      {"say \"hi\"", false},
      {"a\\b", false},
      {"a\nb", false},
      {"a\rb", false},
      {"a\tb", false},
      {std::string_view("a\0b", 3), false},
      {"a\x7F", false},
      {"caf\xC3\xA9", false},
      {"a\xFF", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(quotes_unchanged(c.text), c.unchanged);
    // Checked in one direction only. A false answer merely sends the text to quote_text, which may
    // still leave it as it is, as the tab, 0x7F and é cases of the table above show.
    if (c.unchanged) {
      EXPECT_EQ(quote_text(c.text, '\''), "'" + std::string(c.text) + "'");
    }
  }
}

TEST(QuoteText, RoundTripsThroughUnquoteText) {
  const char* const texts[] = {"plain", "it's", "say \"hi\"", "a\\b", "a\nb", "\xC3\xA9"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    // The blank that quote_text puts after \a in "a\nb" must be swallowed again by the unquoting,
    // or the text would come back with an extra space.
    EXPECT_EQ(unquote_text(quote_text(text, 0)), text);
  }
}

TEST(QuoteText, RefusesInvalidUtf8) {
  EXPECT_THROW(quote_text("a\xFF", 0), utf8::invalid_utf8);
  EXPECT_THROW(quote_text("a\xC3", 0), utf8::not_enough_room);
  EXPECT_THROW(quote_text("\xED\xA0\x80", 0), utf8::invalid_code_point);
}

TEST(ShortHexForm, NeedsEveryChannelToBeADoublet) {
  for (int channel = 0; channel <= 255; ++channel) {
    SCOPED_TRACE(channel);
    // A byte with two equal hex digits d is 16d + d, so the doublets are the multiples of 17: 0x22
    // is 34.
    EXPECT_EQ(is_doublet_channel(channel), channel % 17 == 0);
  }
  // Being a multiple of 17 is not enough: -17 and 272 lie outside 0..255, and fractions and NaN
  // have no hex digits.
  EXPECT_FALSE(is_doublet_channel(17.5));
  EXPECT_FALSE(is_doublet_channel(-17));
  EXPECT_FALSE(is_doublet_channel(272));
  EXPECT_FALSE(is_doublet_channel(std::nan("")));
  EXPECT_TRUE(has_short_hex_form(17, 34, 255));
  EXPECT_FALSE(has_short_hex_form(17, 34, 254));
}

TEST(RtrimWhitespace, RemovesTrailingWhiteSpaceOnly) {
  EXPECT_EQ(rtrim_whitespace("a \t\n\v\f\r"), "a");
  EXPECT_EQ(rtrim_whitespace(" a b"), " a b");
  EXPECT_EQ(rtrim_whitespace(" \t"), "");
  EXPECT_EQ(rtrim_whitespace(""), "");
}

} // namespace
