// The string built-ins, through whole compiles: code-point positions, quotedness kept,
// clamped positions, and the notices of unquote().
#include <gtest/gtest.h>

#include "builtin_call.hpp"
#include "sheet_value.hpp"

namespace Quor {
namespace {

using Testing::expect_sheet_values;
using Testing::sheet_value;
using Testing::Value_Case;

// Positions and lengths count code points, not bytes: é takes two bytes in UTF-8, yet b in 'aébc'
// is at 3. An empty search text is found at 1, and a missing one gives null. Case changes touch
// ASCII letters only, so é stays as it is.
TEST(StringFunctions, LengthIndexAndCase) {
  const Value_Case cases[] = {
      {"str-length('')", "0"},
      {"str-length('héllo')", "5"},
      {"str-index(abcd, cd)", "3"},
      {"inspect(str-index(abcd, x))", "null"},
      {"str-index(abc, '')", "1"},
      {"str-index('aébc', b)", "3"},
      {"to-upper-case(abc)", "ABC"},
      {"to-upper-case('abc')", "\"ABC\""},
      {"to-upper-case('é')", "\"é\""},
      {"to-lower-case(ABC)", "abc"},
      {"str-length(1)", "error: argument `$string` of `str-length($string)` must be a string"},
  };
  expect_sheet_values(cases);
}

TEST(StringFunctions, InsertAtSignedClampedPositions) {
  const Value_Case cases[] = {
      {"str-insert(abcd, X, 0)", "Xabcd"},
      {"str-insert(abcd, X, 1)", "Xabcd"},
      {"str-insert(abcd, X, 4)", "abcXd"},
      {"str-insert(abcd, X, 5)", "abcdX"},
      {"str-insert(abcd, X, 99)", "abcdX"},
      {"str-insert(abcd, X, -1)", "abcdX"},
      {"str-insert(abcd, X, -4)", "aXbcd"},
      {"str-insert(abcd, X, -5)", "Xabcd"},
      {"str-insert(abcd, X, 1.5)", "Xabcd"},
      {"str-insert(abcd, X, 0.5)", "Xabcd"},
      {"str-insert(abcd, X, -0.5)", "abcdX"},
      {"str-insert(abcd, X, -4.5)", "Xabcd"},
      {"str-insert(abcd, X, 1e300)", "abcdX"},
      {"str-insert(abcd, X, -1e300)", "Xabcd"},
      {"str-insert('abcd', X, 2)", "\"aXbcd\""},
      {"str-insert('héllo', X, 3)", "\"héXllo\""},
      {"str-insert(abcd, X, a)",
       "error: argument `$index` of `str-insert($string, $insert, $index)` must be a number"},
  };
  expect_sheet_values(cases);
}

// Both ends are included, and fractions go down: 1.5 to 2.5 means 1 to 2 and gives "ab". A start
// of 0 or before the text becomes 1, but an end of 0 or before the text gives an empty result.
// Some empty results are measured with str-length() because an unquoted empty string prints no
// characters to compare.
TEST(StringFunctions, SliceAtSignedClampedPositions) {
  const Value_Case cases[] = {
      {"str-slice(abcd, 2)", "bcd"},
      {"str-slice(abcd, 2, 3)", "bc"},
      {"str-slice(abcd, -2)", "cd"},
      {"str-slice(abcd, 0)", "abcd"},
      {"str-slice('abcd', 3, 2)", "\"\""},
      {"str-slice('abcd', 1, 0)", "\"\""},
      {"str-slice('abcd', 1, -5)", "\"\""},
      {"str-slice(abcd, -10)", "abcd"},
      {"str-slice(abcd, 2, 10)", "bcd"},
      {"str-slice(abcd, 1.5, 2.5)", "ab"},
      {"str-length(str-slice(abcd, 5))", "0"},
      {"str-length(str-slice(abcd, 1e300, 1e300))", "0"},
      {"str-slice(abcd, -1e300, 1e300)", "abcd"},
      {"str-slice('héllo', 2, 3)", "\"él\""},
  };
  expect_sheet_values(cases);
}

// quote() turns a value that is no string into its text first, so the list 1 2 becomes one string.
// The quotes printed are double ones, whichever were written.
TEST(StringFunctions, QuoteAndUnquote) {
  const Value_Case cases[] = {
      {"unquote('a b')", "a b"}, {"unquote(a)", "a"},       {"quote(a)", "\"a\""},
      {"quote('a')", "\"a\""},   {"quote(1 2)", "\"1 2\""}, {"quote(\"it's\")", "\"it's\""},
  };
  expect_sheet_values(cases);
}

// quote() answers with a quote mark of its own; the string stored in the variable keeps its
// mark.
TEST(StringFunctions, QuoteLeavesTheVariableAsItWas) {
  Testing::Builtin_Harness harness;
  const SharedImpl<Expression> value = harness.argument_value("'a'");
  // Refers to the object that the variable will hold, so the checks at the end see any change made
  // through the call.
  String_Constant& stored = static_cast<String_Constant&>(*value);
  // As a value read in a compile keeps the quote it was written with.
  stored.quote_mark = '\'';
  harness.root().store_here("$s", value);
  const SharedImpl<Expression> quoted = harness.call("quote($s)");
  EXPECT_EQ(static_cast<const String_Constant&>(*quoted).quote_mark, '*');
  EXPECT_EQ(stored.quote_mark, '\'');
  EXPECT_EQ(stored.value(), "a");
}

TEST(StringFunctions, UnquoteOfANonStringWritesANotice) {
  // The capture has to start before the compile and be read after it. Google Test allows one
  // capture of stderr at a time, so the first must be fetched before the second begins.
  testing::internal::CaptureStderr();
  EXPECT_EQ(sheet_value("unquote(1px)"), "1px");
  const std::string notice = testing::internal::GetCapturedStderr();
  // Looks only for the start of the notice; on failure the whole captured text is printed.
  EXPECT_NE(notice.find("DEPRECATION WARNING: Passing 1px, a non-string value, to unquote()"),
            std::string::npos)
      << notice;
  testing::internal::CaptureStderr();
  EXPECT_EQ(sheet_value("inspect(unquote(null))"), "null");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Passing null, a non-string value"),
            std::string::npos);
}

// Text that is no UTF-8 reaches a string function only from a custom function or an importer;
// the position functions report it at the call.
TEST(StringFunctions, TextThatIsNoUtf8IsAPositionedError) {
  Testing::Builtin_Harness harness;
  const SharedImpl<Expression> value = harness.argument_value("a");
  // The literal is split because a hex escape takes in all hex digits that follow, and b is one of
  // them. The byte 0xff occurs nowhere in valid UTF-8.
  static_cast<String_Constant&>(*value).set_value("a\xff"
                                                  "b");
  harness.root().store_here("$bad", value);
  const Testing::Call_Case cases[] = {
      {"str-length($bad)", "error: utf8::invalid_utf8"},
      {"str-insert($bad, x, 1)", "error: utf8::invalid_utf8"},
      {"str-index($bad, b)", "error: utf8::invalid_utf8"},
      {"str-slice($bad, 1)", "error: utf8::invalid_utf8"},
  };
  for (const Testing::Call_Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(harness.print(c.input), c.expected);
  }
}

} // namespace
} // namespace Quor
