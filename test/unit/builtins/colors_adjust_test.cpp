// adjust-color, scale-color and change-color, called through their callbacks.
#include <gtest/gtest.h>

#include "builtin_call.hpp"

namespace Quor {
namespace Testing {
namespace {

// Channels as stored, unrounded and unclamped: "r g b / a".
TEST(ColorsAdjustTest, AdjustColorAddsAmounts) {
  // Each amount is added to the stored channel. #102030 is 16 32 48, so 10 on red gives 26 and -16
  // on blue gives 32, while green stays as it was. The sum is not cut back to 255: white with 10
  // more red stores 265. An HSL amount goes through a conversion instead: red has lightness 50%,
  // 25 less leaves 25%, and the red channel becomes 127.5.
  const Call_Case cases[] = {
      {"adjust-color(#102030, $red: 10, $blue: -16)", "26 32 32 / 1"},
      {"adjust-color(#fff, $red: 10)", "265 255 255 / 1"},
      {"adjust-color(#102030, $red: 10, $alpha: -0.5)", "26 32 48 / 0.5"},
      // The alpha alone is added as written, unchecked.
      {"adjust-color(rgba(0, 0, 0, 0.5), $alpha: 0.75)", "0 0 0 / 1.25"},
      {"adjust-color(#f00, $hue: 120deg)", "0 255 0 / 1"},
      {"adjust-color(#f00, $lightness: -25%, $alpha: -0.5)", "127.5 0 0 / 0.5"},
      // A component that is no number is not given.
      {"adjust-color(#000, $red: \"10\", $green: 5)", "0 5 0 / 1"},
  };
  expect_channels(cases);
  // Red has hue 0, so the sum is 480; taking off one turn of 360 leaves 120, which is pure green
  // and prints by its name.
  EXPECT_EQ(Builtin_Harness().print("adjust-color(#f00, $hue: 480)"), "lime");
}

TEST(ColorsAdjustTest, ScaleColorMovesTowardTheLimits) {
  // A percentage is a share of the distance left to the limit on its side, not an amount to add.
  // For #800000, red is 128 and has 127 left to 255, so 50% gives 128 + 63.5 = 191.5; green starts
  // at 0 and gets 127.5. A negative share runs towards 0, and alpha works the same way up to 1:
  // 0.5 + 0.5 * 0.5 = 0.75.
  const Call_Case cases[] = {
      {"scale-color(#ff0000, $red: -100%)", "0 0 0 / 1"},
      {"scale-color(#800000, $red: 50%, $green: 50%)", "191.5 127.5 0 / 1"},
      {"scale-color(#000, $alpha: -50%)", "0 0 0 / 0.5"},
      {"scale-color(rgba(0, 0, 0, 0.5), $alpha: 50%)", "0 0 0 / 0.75"},
      {"scale-color(#808080, $lightness: 50%)", "191.5 191.5 191.5 / 1"},
      {"scale-color(#f00, $saturation: -100%)", "127.5 127.5 127.5 / 1"},
  };
  expect_channels(cases);
}

TEST(ColorsAdjustTest, ChangeColorSetsComponents) {
  // The given value replaces the old one, and components left out keep theirs. The case with
  // $blue: 0 and $alpha: 0 matters because zero must count as given; a test for truth or for
  // non-zero would leave 48 and 1 in place.
  const Call_Case cases[] = {
      {"change-color(#102030, $red: 255)", "255 32 48 / 1"},
      {"change-color(#000, $alpha: 0.4)", "0 0 0 / 0.4"},
      {"change-color(#102030, $blue: 0, $alpha: 0)", "16 32 0 / 0"},
      {"change-color(#f00, $hue: 120)", "0 255 0 / 1"},
      {"change-color(#f00, $lightness: 25%, $alpha: 0.5)", "127.5 0 0 / 0.5"},
  };
  expect_channels(cases);
  Builtin_Harness harness;
  // Both sides go through the same conversion, so the two hues must give identical text without
  // the test spelling out any fractions: -30 + 360 = 330 here, and 400 - 360 = 40 below.
  EXPECT_EQ(harness.channels("change-color(#f00, $hue: -30)"),
            harness.channels("change-color(#f00, $hue: 330)"));
  EXPECT_EQ(harness.channels("change-color(#f00, $hue: 400)"),
            harness.channels("change-color(#f00, $hue: 40)"));
}

TEST(ColorsAdjustTest, ConflictsAndMissingComponentsAreRefused) {
  // One component of each kind is enough for the conflict. A call with no usable component is
  // refused too: the quoted "10" counts as not given, so it fails when it stands alone, although
  // the same argument passes next to $green: 5 in the first test.
  const Call_Case cases[] = {
      {"adjust-color(#f00, $red: 1, $hue: 1)",
       "error: Cannot specify HSL and RGB values for a color at the same time for `adjust-color'"},
      {"scale-color(#f00, $blue: 1%, $lightness: 1%)",
       "error: Cannot specify HSL and RGB values for a color at the same time for `scale-color'"},
      {"change-color(#f00, $green: 1, $saturation: 1)",
       "error: Cannot specify HSL and RGB values for a color at the same time for `change-color'"},
      {"adjust-color(#000)", "error: not enough arguments for `adjust-color'"},
      {"scale-color(#000)", "error: not enough arguments for `scale-color'"},
      {"change-color(#000)", "error: not enough arguments for `change-color'"},
      {"adjust-color(#000, $red: \"10\")", "error: not enough arguments for `adjust-color'"},
      {"adjust-color(1, $red: 1)",
       "error: argument `$color` of `adjust-color($color, $red: false, $green: false, $blue: "
       "false, $hue: false, $saturation: false, $lightness: false, $alpha: false)` must be a "
       "color"},
  };
  expect_printed(cases);
}

// The message tells which value is out of range, in each mode's reading order.
TEST(ColorsAdjustTest, RangesNameTheFirstValueReadOutOfRange) {
  // The error text quotes the whole signature with its defaults, so a change to a parameter name
  // or default in a declaration has to be repeated here.
  const char* const adjust =
      "adjust-color($color, $red: false, $green: false, $blue: false, $hue: false, "
      "$saturation: false, $lightness: false, $alpha: false)";
  const char* const scale =
      "scale-color($color, $red: false, $green: false, $blue: false, $hue: false, "
      "$saturation: false, $lightness: false, $alpha: false)";
  const char* const change =
      "change-color($color, $red: false, $green: false, $blue: false, $hue: false, "
      "$saturation: false, $lightness: false, $alpha: false)";
  // The signature is kept apart from the rest of the message because several cases share it; "%s"
  // in the last member marks where it goes. Two values out of range in one call show the order of
  // reading: adjust-color names $red before $green, change-color names $blue before $red. A hue of
  // 1000 passes in adjust-color, so the error falls on the saturation, whereas scale-color does
  // limit the hue.
  const struct {
    const char* input;
    const char* signature;
    const char* rest;
  } cases[] = {
      {"adjust-color(#000, $red: 0, $alpha: 2)", adjust,
       "$alpha` of `%s` must be between -1 and 1"},
      {"adjust-color(#000, $red: 256, $green: 300)", adjust,
       "$red` of `%s` must be between -255 and 255"},
      {"adjust-color(#000, $hue: 1000, $saturation: 101)", adjust,
       "$saturation` of `%s` must be between -100 and 100"},
      {"scale-color(#000, $hue: 101%)", scale, "$hue` of `%s` must be between -100 and 100"},
      {"scale-color(#000, $alpha: -101%)", scale, "$alpha` of `%s` must be between -100 and 100"},
      {"change-color(#000, $red: 10, $alpha: 2)", change,
       "$alpha` of `%s` must be between -0 and 1"},
      {"change-color(#000, $red: 256, $blue: 256)", change,
       "$blue` of `%s` must be between -0 and 255"},
      {"change-color(#000, $lightness: 101%)", change,
       "$lightness` of `%s` must be between -0 and 100"},
      {"change-color(#000, $alpha: -0.5)", change, "$alpha` of `%s` must be between -0 and 1"},
  };
  Builtin_Harness harness;
  for (const auto& c : cases) {
    // Adds the input to a failure report, since the loop runs every case through the same
    // assertion.
    SCOPED_TRACE(c.input);
    std::string expected = std::string("error: argument `") + c.rest;
    // The 2 is the length of "%s". Each case must contain that marker: without it find returns
    // npos, and replace throws std::out_of_range.
    expected.replace(expected.find("%s"), 2, c.signature);
    EXPECT_EQ(harness.print(c.input), expected);
  }
}

} // namespace
} // namespace Testing
} // namespace Quor
