// The HSL colour built-ins, called through their callbacks, and the conversions they share.
#include "builtins/color_functions.hpp"

#include <gtest/gtest.h>

#include "builtin_call.hpp"

namespace Quor {
namespace Testing {
namespace {

// Channels as stored, unrounded: "r g b / a".
TEST(ColorsHslTest, HslMakesColoursFromHueSaturationAndLightness) {
  // At full saturation and a lightness up to 50%, the strongest channel is twice the lightness:
  // 25% gives 0.5 * 255 = 127.5, stored with its fraction. Lightness 150% counts as 100% and gives
  // white. Alpha differs by unit: a plain 2 stays 2, but 150% is cut to 1.
  const Call_Case cases[] = {
      {"hsl(0, 100%, 50%)", "255 0 0 / 1"},
      {"hsl(120, 100%, 25%)", "0 127.5 0 / 1"},
      {"hsl(120deg, 100%, 25%)", "0 127.5 0 / 1"},
      {"hsl(240, 100, 50)", "0 0 255 / 1"},
      {"hsl(0, 100%, 150%)", "255 255 255 / 1"},
      {"hsl(0, -10%, 0%)", "0 0 0 / 1"},
      // A plain alpha is kept as it is; a percentage is a share of 1.
      {"hsla(0, 0%, 0%, 2)", "0 0 0 / 2"},
      {"hsla(0, 0%, 0%, 0.25)", "0 0 0 / 0.25"},
      {"hsla(0, 0%, 0%, 50%)", "0 0 0 / 0.5"},
      {"hsla(0, 0%, 0%, 150%)", "0 0 0 / 1"},
  };
  expect_channels(cases);
}

// Whole turns make no difference, however many there are.
TEST(ColorsHslTest, HuesWrapByWholeTurns) {
  // The second text of each pair is not a result but another call, which is evaluated as well. For
  // example 3600120 is 10000 turns plus 120, and -240 added to the hue 0 of red is the same angle
  // as 120.
  const Call_Case cases[] = {
      {"hsl(360, 100%, 50%)", "hsl(0, 100%, 50%)"},
      {"hsl(-120, 100%, 50%)", "hsl(240, 100%, 50%)"},
      {"hsl(720, 100%, 50%)", "hsl(0, 100%, 50%)"},
      {"hsl(-360, 100%, 50%)", "hsl(0, 100%, 50%)"},
      {"hsl(3600120, 100%, 50%)", "hsl(120, 100%, 50%)"},
      {"adjust-hue(#f00, 480deg)", "adjust-hue(#f00, 120deg)"},
      {"adjust-hue(#f00, -240)", "adjust-hue(#f00, 120deg)"},
  };
  Builtin_Harness harness;
  for (const Call_Case& c : cases) {
    SCOPED_TRACE(c.input);
    // Comparing two printed results keeps the test free of the channel values, which the test
    // above already fixes.
    EXPECT_EQ(harness.print(c.input), harness.print(c.expected));
  }
  // Far past the point where adding a turn changes nothing: such a hue is a whole number of
  // turns.
  EXPECT_EQ(harness.print("hsl(1e300, 100%, 50%)"), "red");
  // At this size neighbouring doubles lie much further apart than 360, so -1e300 + 360 is still
  // -1e300. A wrap that adds turns until the hue is in range would never end here; the expected
  // result is that of hue 0.
  EXPECT_EQ(harness.print("hsl(-1e300, 100%, 50%)"), "red");
}

TEST(ColorsHslTest, GreysKeepTheirChannelsWithinPrintPrecision) {
  Builtin_Harness harness;
  // This handle keeps the node alive for the reference taken from it on the next line, so it has
  // to outlive the checks.
  const SharedImpl<Expression> grey = harness.call("hsl(0, 0%, 50%)");
  const Color& color = *exact_cast<Color>(grey);
  // The channels come out of floating-point arithmetic on fractions, so they are compared with a
  // tolerance instead of exactly.
  EXPECT_NEAR(color.r(), 127.5, 1e-6);
  EXPECT_NEAR(color.g(), 127.5, 1e-6);
  EXPECT_NEAR(color.b(), 127.5, 1e-6);
  // Printing rounds 127.5 up to 128, and 128 128 128 has the name gray.
  EXPECT_EQ(grey->to_text(), "gray");
}

TEST(ColorsHslTest, CalculationsAndCustomPropertiesPassThroughAsText) {
  // One calc() or var() argument is enough to write the call out as text, and the others are then
  // not checked: x passes as a lightness. Without one, plain words are refused, and the error
  // names the last parameter, $lightness for hsl and $alpha for hsla.
  const Call_Case cases[] = {
      {"hsl(var(--h), 50%, 50%)", "hsl(var(--h), 50%, 50%)"},
      {"hsl(0, calc(10% + 5%), x)", "hsl(0, calc(10% + 5%), x)"},
      {"hsla(0, 0%, 0%, var(--a))", "hsla(0, 0%, 0%, var(--a))"},
      {"hsl(a, b, c)",
       "error: argument `$lightness` of `hsl($hue, $saturation, $lightness)` must be a number"},
      {"hsla(a, b, c, d)", "error: argument `$alpha` of `hsla($hue, $saturation, $lightness, "
                           "$alpha)` must be a number"},
  };
  expect_printed(cases);
}

TEST(ColorsHslTest, ComponentsAreReadBackUnrounded) {
  // A grey has no dominant channel, so its hue and saturation are given as 0. Lightness is the
  // mean of the largest and smallest channel as a share of 255: 128 / 255 is 50.19608%, slightly
  // more than half.
  const Call_Case cases[] = {
      {"hue(#808080)", "0deg"},
      {"saturation(#808080)", "0%"},
      {"lightness(#fff)", "100%"},
      {"hue(#00f)", "240deg"},
      {"hue(#0f0)", "120deg"},
      {"hue(#f0f)", "300deg"},
      {"saturation(#f00)", "100%"},
      {"lightness(#808080)", "50.19608%"},
      {"hue(1)", "error: argument `$color` of `hue($color)` must be a color"},
  };
  expect_printed(cases);
}

TEST(ColorsHslTest, AdjustingFunctionsChangeOneComponent) {
  // The amount is added to or taken from the component in percentage points. #800000 has lightness
  // 25.098%; 20 more is 45.098%, and 0.45098 * 510 is 230, or e6. Saturating #808080 gives #ff0101
  // and not pure red because its lightness lies just above 50%, which lifts the weaker channels to
  // 1. The complement turns the hue by 180 degrees and keeps the alpha.
  const Call_Case cases[] = {
      {"lighten(#000, 100%)", "white"},
      {"lighten(#800000, 20%)", "#e60000"},
      {"darken(#fff, 100%)", "black"},
      {"darken(#ff0000, 25%)", "maroon"},
      {"saturate(#808080, 100%)", "#ff0101"},
      {"desaturate(#f00, 100%)", "gray"},
      {"grayscale(#f00)", "gray"},
      {"complement(#f00)", "cyan"},
      {"complement(rgba(255, 0, 0, 0.5))", "rgba(0, 255, 255, 0.5)"},
      {"adjust-hue(#f00, 120deg)", "lime"},
      {"lighten(#000, 101%)",
       "error: argument `$amount` of `lighten($color, $amount)` must be between -0 and 100"},
      {"darken(#000, -1%)",
       "error: argument `$amount` of `darken($color, $amount)` must be between -0 and 100"},
      {"desaturate(#000, 200)",
       "error: argument `$amount` of `desaturate($color, $amount)` must be between -0 and 100"},
      {"lighten(red, a)",
       "error: argument `$amount` of `lighten($color, $amount)` must be a number"},
      {"darken(1, 10%)", "error: argument `$color` of `darken($color, $amount)` must be a color"},
      {"adjust-hue(#f00, a)",
       "error: argument `$degrees` of `adjust-hue($color, $degrees)` must be a number"},
      {"complement(a)", "error: argument `$color` of `complement($color)` must be a color"},
  };
  expect_printed(cases);
}

TEST(ColorsHslTest, SaturateAndGrayscaleAlsoAreCssFilters) {
  // A lone number makes the call a CSS filter, which is written back with its number unchanged.
  // With a second argument saturate works on a colour, so the first must be one and the amount has
  // to lie within 0 to 100.
  const Call_Case cases[] = {
      {"saturate(50%)", "saturate(50%)"},
      {"saturate(1.5)", "saturate(1.5)"},
      {"grayscale(50%)", "grayscale(50%)"},
      // The amount is read first, and it passes.
      {"saturate(\"x\", 10%)",
       "error: argument `$color` of `saturate($color, $amount: false)` must be a color"},
      {"saturate(#f00, 101%)",
       "error: argument `$amount` of `saturate($color, $amount: false)` must be between -0 and "
       "100"},
      {"grayscale(\"x\")", "error: argument `$color` of `grayscale($color)` must be a color"},
  };
  expect_printed(cases);
}

TEST(ColorsHslTest, ConversionsRoundTrip) {
  const Source_Range span("call.prux", nullptr, 0);
  // The samples take different ways through the conversion: the largest channel is red in one and
  // blue in two others. In black the largest and smallest channel are equal, so there is no
  // difference to derive a hue or saturation from.
  const double colours[][3] = {{16, 32, 48}, {255, 128, 0}, {0, 0, 0}, {200, 10, 250}};
  for (const auto& rgb : colours) {
    // The three components are handed on exactly as they come, so this also checks that both
    // functions agree on the units of hue, saturation and lightness.
    const Hsl hsl = rgb_to_hsl(rgb[0], rgb[1], rgb[2]);
    const SharedImpl<Color> color(hsl_to_color(hsl.h, hsl.s, hsl.l, 1, span));
    EXPECT_NEAR(color->r(), rgb[0], 1e-6);
    EXPECT_NEAR(color->g(), rgb[1], 1e-6);
    EXPECT_NEAR(color->b(), rgb[2], 1e-6);
  }
}

} // namespace
} // namespace Testing
} // namespace Quor
