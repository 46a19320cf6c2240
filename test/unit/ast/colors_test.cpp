// Tests of the colour keyword tables: lookups by name and by value, and the table contents.
#include "ast/colors.hpp"

#include <limits>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace Quor {
namespace {

// Changes the letters a to z only and ignores the locale, so that the result is the same on every
// machine.
std::string upper_case(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return result;
}

TEST(ColorNames, FindChannelsInAnyLetterCase) {
  struct Case {
    const char* name;
    Color_Channels expected;
  };
  const Case cases[] = {
      {"red", {255, 0, 0, 1}},
      {"RED", {255, 0, 0, 1}},
      {"Red", {255, 0, 0, 1}},
      {"AliceBlue", {240, 248, 255, 1}},
      {"black", {0, 0, 0, 1}},
      {"white", {255, 255, 255, 1}},
      {"green", {0, 128, 0, 1}},
      {"lime", {0, 255, 0, 1}},
      {"gray", {128, 128, 128, 1}},
      {"grey", {128, 128, 128, 1}},
      {"aqua", {0, 255, 255, 1}},
      {"cyan", {0, 255, 255, 1}},
      {"rebeccapurple", {102, 51, 153, 1}},
      {"transparent", {0, 0, 0, 0}},
      {"TRANSPARENT", {0, 0, 0, 0}},
      // The longest keyword.
      {"LightGoldenrodYellow", {250, 250, 210, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The result is a pointer, null when there is no such keyword. The check after it leaves the
    // whole test at the first missing name, before the pointer is followed.
    const Color_Channels* found = lookup_color_by_name(c.name);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->r, c.expected.r);
    EXPECT_EQ(found->g, c.expected.g);
    EXPECT_EQ(found->b, c.expected.b);
    // Needed to tell "transparent" from "black", whose other three channels are 0 as well.
    EXPECT_EQ(found->a, c.expected.a);
  }
}

TEST(ColorNames, FindNothingForOtherTexts) {
  // Views and not C strings, so that the last text keeps its length of 4; cut at its NUL it would
  // be "red" and be found. The accented name is written as two literals because "D" is a hex digit
  // and would otherwise be read as part of the escape before it.
  const std::string_view cases[] = {
      "",
      "red ",
      " red",
      "re",
      "redd",
      "notacolor",
      "lightgoldenrodyellowx",
      // Before the first name, after the last and between letters of the table.
      "aaa",
      "zzz",
      "-red",
      "_red",
      "{red",
      "1red",
      // Only ASCII letters fold: a Latin capital E with acute is not an "e".
      "R\xC3\x89"
      "D",
      // A NUL byte does not end the name.
      std::string_view("red\0", 4),
  };
  for (std::string_view name : cases) {
    SCOPED_TRACE(std::string(name));
    EXPECT_EQ(lookup_color_by_name(name), nullptr);
  }
}

TEST(ColorNames, EveryKeywordIsFoundByItsNameInBothCases) {
  // These are the 139 names of the value table, 9 second spellings such as "aqua" and "grey", and
  // "transparent".
  EXPECT_EQ(color_name_table.size(), 149u);
  for (const Color_Name_Entry& entry : color_name_table) {
    SCOPED_TRACE(std::string(entry.name));
    // Compares addresses, not channels: "aqua" must lead to its own entry although "cyan" has
    // equal channels. A lookup that answered a copy would fail here.
    EXPECT_EQ(lookup_color_by_name(entry.name), &entry.channels);
    EXPECT_EQ(lookup_color_by_name(upper_case(entry.name)), &entry.channels);
  }
}

TEST(ColorValues, NameTheValuesOfTheirKeys) {
  struct Case {
    std::uint32_t key;
    const char* expected;
  };
  // A key holds red, green and blue in one byte each, from the highest down: 0x663399 is 102, 51,
  // 153. Where two keywords share a value, one spelling is the answer, "cyan" and not "aqua". Keys
  // without a keyword, also those above 0xFFFFFF, give an empty name.
  const Case cases[] = {
      {0x00FFFF, "cyan"},
      {0xFF00FF, "magenta"},
      {0x808080, "gray"},
      {0xA9A9A9, "darkgray"},
      {0x2F4F4F, "darkslategray"},
      {0x696969, "dimgray"},
      {0xD3D3D3, "lightgray"},
      {0x778899, "lightslategray"},
      {0x708090, "slategray"},
      {0x000000, "black"},
      {0xFFFFFF, "white"},
      {0x663399, "rebeccapurple"},
      {0x123456, ""},
      {0xFFFFFFFF, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(lookup_color_name(c.key), c.expected);
  }
}

// Each opaque keyword's value has a name, and that name spells the same channels; the table
// holds no name twice and none of the second spellings.
TEST(ColorValues, AgreeWithTheNameTable) {
  EXPECT_EQ(color_value_table.size(), 139u);
  for (const Color_Name_Entry& entry : color_name_table) {
    // A key has no room for alpha, so "transparent" would get key 0, which is named "black".
    if (entry.channels.a != 1) {
      continue;
    }
    SCOPED_TRACE(std::string(entry.name));
    const std::uint32_t key = color_value_key(entry.channels.r, entry.channels.g, entry.channels.b);
    const std::string_view name = lookup_color_name(key);
    ASSERT_FALSE(name.empty());
    // Goes from the name back to channels because the names themselves may differ: "aqua" gives
    // 0x00FFFF, which is named "cyan". Only the channels have to agree.
    const Color_Channels* channels = lookup_color_by_name(name);
    ASSERT_NE(channels, nullptr);
    EXPECT_EQ(channels->r, entry.channels.r);
    EXPECT_EQ(channels->g, entry.channels.g);
    EXPECT_EQ(channels->b, entry.channels.b);
  }
  // A set drops repeated names, so its size equals that of the table only if no name occurs twice.
  std::set<std::string_view> names;
  for (const Color_Value_Entry& entry : color_value_table) {
    names.insert(entry.name);
  }
  EXPECT_EQ(names.size(), 139u);
  for (const char* left_out : {"aqua", "darkgrey", "darkslategrey", "dimgrey", "fuchsia", "grey",
                               "lightgrey", "lightslategrey", "slategrey", "transparent"}) {
    EXPECT_EQ(names.count(left_out), 0u) << left_out;
  }
}

TEST(ColorValues, KeyTruncatesTheWeightedSum) {
  // Every ordered comparison with NaN is false, so a test for "too low or too high" alone would
  // let it through to an integer conversion that has no defined result.
  const double not_a_number = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double red;
    double green;
    double blue;
    std::uint32_t expected;
  };
  // The sum is red * 65536 + green * 256 + blue: 18, 52, 86 give 1193046, which is 0x123456. A
  // blue of 254.9 becomes 0xFE, where rounding would give 0xFF. A red of 256 gives 0x1000000, one
  // above the largest key.
  const Case cases[] = {
      {255, 0, 0, 0xFF0000},
      {18, 52, 86, 0x123456},
      {255, 255, 255, 0xFFFFFF},
      // The sum is truncated, not each channel: half a unit of red is 128 units of green.
      {0.5, 0, 0, 0x008000},
      {0, 0, 254.9, 0x0000FE},
      {-1, 0, 0, no_color_key},
      {256, 0, 0, no_color_key},
      {not_a_number, 0, 0, no_color_key},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.red) + " " + std::to_string(c.green) + " " +
                 std::to_string(c.blue));
    EXPECT_EQ(color_value_key(c.red, c.green, c.blue), c.expected);
  }
}

TEST(ColorTable, ConstantsArePositionedInTheColourTable) {
  // Constants come from no source text, so the range has a bracketed label as its path, a null
  // source, no file number and an empty extent.
  const Source_Range span = color_table_span();
  EXPECT_STREQ(span.path, "[COLOR TABLE]");
  EXPECT_EQ(span.source, nullptr);
  EXPECT_EQ(span.point.line, 0u);
  EXPECT_EQ(span.point.column, 0u);
  EXPECT_EQ(span.point.file, Source_Point::none);
  EXPECT_EQ(span.extent.line, 0u);
  EXPECT_EQ(span.extent.column, 0u);
}

} // namespace
} // namespace Quor
