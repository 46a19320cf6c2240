// The number built-ins through whole compiles, and the shape and range of random draws.
#include <regex>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "comma_locale.hpp"
#include "sheet_value.hpp"

namespace Quor {
namespace {

using Testing::compiled_css;
using Testing::expect_sheet_values;
using Testing::sheet_value;
using Testing::Value_Case;

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3. A number a hair below a half counts
// as one, so 2.4999995 also gives 3, while 2.49 gives 2. In percentage(1px / 2px) the units
// cancel, which leaves the unitless 0.5 it needs.
TEST(NumberFunctions, PercentageAndRounding) {
  const Value_Case cases[] = {
      {"percentage(0.5)", "50%"},
      {"percentage(1px / 2px)", "50%"},
      {"percentage(1px)", "error: argument $number of `percentage($number)` must be unitless"},
      {"round(2.5)", "3"},
      {"round(2.4999995)", "3"},
      {"round(2.49)", "2"},
      {"round(-2.5)", "-3"},
      {"round(-2.4)", "-2"},
      {"round(1.5px)", "2px"},
      {"ceil(-1.5)", "-1"},
      {"floor(-1.5)", "-2"},
      {"abs(-3px)", "3px"},
      {"round(a)", "error: argument `$number` of `round($number)` must be a number"},
  };
  expect_sheet_values(cases);
}

// Numbers are compared after unit conversion, and 1in equals 96px. On such a tie the first
// argument comes back in its own unit, which is why swapping the arguments swaps the printed unit.
TEST(NumberFunctions, MinAndMaxAnswerTheEarliestOfEqualNumbers) {
  const Value_Case cases[] = {
      {"min(3px, 1px, 2px)", "1px"},
      {"max(3px, 1px, 2px)", "3px"},
      {"max(1in, 96px)", "1in"},
      {"min(96px, 1in)", "96px"},
      {"min(1px, 2s)", "error: Incompatible units: 's' and 'px'."},
      {"min(1, a)", "error: \"a\" is not a number for `min'"},
      {"max(1, 'a')", "error: \"\"a\"\" is not a number for `max'"},
      {"min()", "error: Function min finished without @return"},
  };
  expect_sheet_values(cases);
}

// The range is checked before wholeness: 0.5 is reported as too small, and only 1.5 gets the
// message about integers. random(1) has a single possible draw and can be compared exactly; for
// the largest accepted limit only the sign of the draw is checked.
TEST(NumberFunctions, RandomRefusesLimitsItCannotDraw) {
  const Value_Case cases[] = {
      {"random(1)", "1"},
      {"random(0.5)", "error: $limit 0.5 must be greater than or equal to 1 for `random'"},
      {"random(-3)", "error: $limit -3 must be greater than or equal to 1 for `random'"},
      {"random(1.5)", "error: Expected $limit to be an integer but got 1.5 for `random'"},
      {"random(4294967295) > 0", "true"},
      {"random(4294967296)",
       "error: $limit 4.29497e+09 must be less than or equal to 4294967295 for `random'"},
      {"random(1e300)",
       "error: $limit 1e+300 must be less than or equal to 4294967295 for `random'"},
      {"random(a)", "error: $limit: \"a\" is not a number for `random'"},
  };
  expect_sheet_values(cases);
}

TEST(NumberFunctions, RandomMessagesIgnoreTheProcessLocale) {
  Comma_Decimal_Locale locale;
  // Without such a locale the comparison would pass without testing anything, so the test reports
  // itself as skipped.
  if (!locale.active()) {
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  }
  EXPECT_EQ(sheet_value("random(1.5)"),
            "error: Expected $limit to be an integer but got 1.5 for `random'");
}

// Many draws in one sheet: every one lies in its range, and every value of a small range
// comes up. A draw of random() just below 1 rounds to "1.0" at the printed precision.
TEST(NumberFunctions, RandomDrawsStayInTheirRange) {
  // "through" includes both ends, so the loop writes exactly 3000 declarations. random(true) is
  // held to the same range from 0 to 1 as random().
  const std::string css = compiled_css(
      "a { @for $i from 1 through 3000 { b: random(6) random(6px) random() random(true); } }\n");
  // Groups 1 and 2 are the draws of random(6) and random(6px). They allow digits only, so a unit
  // on the second draw would keep the row from matching.
  const std::regex row("  b: ([0-9]+) ([0-9]+) (0(\\.[0-9]+)?|1\\.0) (0(\\.[0-9]+)?|1\\.0);");
  std::set<std::string> seen;
  int rows = 0;
  for (auto it = std::sregex_iterator(css.begin(), css.end(), row); it != std::sregex_iterator();
       ++it) {
    ++rows;
    for (int group : {1, 2}) {
      const int value = std::stoi((*it)[group].str());
      EXPECT_GE(value, 1);
      EXPECT_LE(value, 6);
      // Both columns feed one set, 6000 draws in all, which makes a missing value of the six
      // practically impossible.
      seen.insert((*it)[group].str());
    }
  }
  // The search passes over rows that do not fit the pattern, so this count is what catches a draw
  // of the wrong shape or above 1.
  EXPECT_EQ(rows, 3000) << css.substr(0, 200);
  EXPECT_EQ(seen.size(), 6u);
}

TEST(NumberFunctions, UniqueIdsAreEightHexDigits) {
  const std::string css = compiled_css("a { @for $i from 1 through 3000 { b: unique-id(); } }\n");
  const std::regex row("  b: (u[0-9a-f]{8});");
  // The set folds repeats together. 3000 ids form about 4.5 million pairs, which against 2^32
  // values is roughly one chance in a thousand of a repeat, so the check below leaves room for
  // one.
  std::set<std::string> ids;
  for (auto it = std::sregex_iterator(css.begin(), css.end(), row); it != std::sregex_iterator();
       ++it) {
    ids.insert((*it)[1].str());
  }
  // Each line is one id; a line of any other shape is not counted.
  std::size_t lines = 0;
  for (const char c : css) {
    lines += c == '\n' ? 1 : 0;
  }
  // One line opens the rule and 3000 hold declarations; the closing brace shares the last of them.
  EXPECT_EQ(lines, 3001u);
  // Two equal ids among 3000 draws of 2^32 values are possible but rare.
  EXPECT_GE(ids.size(), 2999u);
  EXPECT_EQ(sheet_value("type-of(unique-id())"), "string");
}

} // namespace
} // namespace Quor
