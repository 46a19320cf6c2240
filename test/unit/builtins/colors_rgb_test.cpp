// The RGB colour built-ins, called through their callbacks: rgb, the rgba overloads, the
// channel readers and mix.
#include <gtest/gtest.h>

#include "builtin_call.hpp"

namespace Quor {
namespace Testing {
namespace {

// Channels as stored, unrounded: "r g b / a".
TEST(ColorsRgbTest, ConstructorsClampAndScaleTheirChannels) {
  // A percentage channel is a share of 255, so 50% is 127.5, and other units are dropped. Values
  // outside the range are cut to its ends, and here that holds for a plain alpha too, while hsla
  // keeps a 2. The two-argument form replaces the alpha and leaves the channels alone, including a
  // fraction such as 127.9.
  const Call_Case cases[] = {
      {"rgb(255, 0, 0)", "255 0 0 / 1"},
      {"rgb(300, -20, 50%)", "255 0 127.5 / 1"},
      {"rgb(10px, 20deg, 30)", "10 20 30 / 1"},
      {"rgba(0, 0, 0, 0.5)", "0 0 0 / 0.5"},
      {"rgba(0, 0, 0, 2)", "0 0 0 / 1"},
      {"rgba(0, 0, 0, -1)", "0 0 0 / 0"},
      // A percentage alpha is a share of 1.
      {"rgba(0, 0, 0, 50%)", "0 0 0 / 0.5"},
      {"rgba(0, 0, 0, 250%)", "0 0 0 / 1"},
      {"rgba(#102030, 0.5)", "16 32 48 / 0.5"},
      {"rgba(red, 50%)", "255 0 0 / 0.5"},
      {"rgba(rgb(127.9, 0, 0), 0.25)", "127.9 0 0 / 0.25"},
  };
  expect_channels(cases);
}

TEST(ColorsRgbTest, CalculationsAndCustomPropertiesPassThroughAsText) {
  // When the special argument is the alpha next to a real colour, the colour is spelled out as
  // three channels, because the text must be a valid four-part call. The fractions are cut off
  // there, not rounded: 127.9 gives 127 and 0.5 gives 0. A quoted string holding var() also counts
  // as special.
  const Call_Case cases[] = {
      {"rgb(calc(100 + 20), 0, 0)", "rgb(calc(100 + 20), 0, 0)"},
      {"rgb(var(--red), 0, 0)", "rgb(var(--red), 0, 0)"},
      {"rgb(0, 0, var(--blue))", "rgb(0, 0, var(--blue))"},
      // Nothing else is checked once an argument is special.
      {"rgb(var(--r), foo, 3)", "rgb(var(--r), foo, 3)"},
      {"rgb(\"var(--x)\", 0, 0)", "rgb(\"var(--x)\", 0, 0)"},
      {"rgba(1, 2, 3, var(--a))", "rgba(1, 2, 3, var(--a))"},
      {"rgba(#102030, var(--a))", "rgba(16, 32, 48, var(--a))"},
      {"rgba(rgb(127.9, 0.5, 0), calc(1 / 2))", "rgba(127, 0, 0, calc(1 / 2))"},
      {"rgba(var(--c), 0.5)", "rgba(var(--c), 0.5)"},
      // Letter case counts.
      {"rgb(CALC(1), 0, 0)",
       "error: argument `$red` of `rgb($red, $green, $blue)` must be a number"},
  };
  expect_printed(cases);
}

TEST(ColorsRgbTest, ChannelsAreReadBackAsStored) {
  // The limit is applied when the colour is made, so 300 reads back as 255. A reader returns the
  // fraction of a stored channel as well.
  const Call_Case cases[] = {
      {"red(rgb(127.5, 0, 0))", "127.5"},
      {"green(#102030)", "32"},
      {"blue(#102030)", "48"},
      {"red(rgba(300, 0, 0, 1))", "255"},
      {"red(1)", "error: argument `$color` of `red($color)` must be a color"},
      {"green(\"#fff\")", "error: argument `$color` of `green($color)` must be a color"},
  };
  expect_printed(cases);
}

TEST(ColorsRgbTest, BadChannelsAreNamedLastFirst) {
  // With several unusable arguments the message shows the reading order: in rgb(a, b, c) it is
  // $blue, and once the third is a number it is $green. In rgba(1, 0.5) the alpha passes first and
  // the colour is then refused.
  const Call_Case cases[] = {
      {"rgb(a, b, c)", "error: argument `$blue` of `rgb($red, $green, $blue)` must be a number"},
      {"rgb(a, b, 1)", "error: argument `$green` of `rgb($red, $green, $blue)` must be a number"},
      {"rgba(a, 1, 2, b)",
       "error: argument `$alpha` of `rgba($red, $green, $blue, $alpha)` must be a number"},
      {"rgba(#fff, a)", "error: argument `$alpha` of `rgba($color, $alpha)` must be a number"},
      {"rgba(1, 0.5)", "error: argument `$color` of `rgba($color, $alpha)` must be a color"},
  };
  expect_printed(cases);
}

TEST(ColorsRgbTest, MixWeighsTheFirstColourAndRounds) {
  // With equal alphas the weight is the plain share of the first colour: at 25%, 63.75 rounds to
  // 64 and 191.25 to 191. Otherwise w = 2 * weight - 1 and a, the difference of the alphas, shift
  // that share. For alphas 1 and 0.5 at 50%, w is 0 and a is 0.5, so the share is (0.5 + 1) / 2 =
  // 0.75 and red is 191. The alpha uses the unshifted weight: (1 + 0.5) / 2 = 0.75. When w * a is
  // -1, the divisor 1 + w * a would be zero.
  const Call_Case cases[] = {
      {"mix(#f00, #00f)", "128 0 128 / 1"},
      {"mix(#f00, #00f, 25%)", "64 0 191 / 1"},
      {"mix(#f00, #00f, 0%)", "0 0 255 / 1"},
      {"mix(#f00, #00f, 100%)", "255 0 0 / 1"},
      // w * a is -1: the weight is taken as it is.
      {"mix(rgba(255, 0, 0, 1), rgba(0, 0, 255, 0), 0%)", "0 0 255 / 0"},
      // The more opaque colour pulls the channels its way.
      {"mix(rgba(255, 0, 0, 1), rgba(0, 0, 255, 0.5))", "191 0 64 / 0.75"},
      {"mix(#000, #fff, 101%)",
       "error: argument `$weight` of `mix($color-1, $color-2, $weight: 50%)` must be between -0 "
       "and 100"},
      {"mix(#000, #fff, -1%)",
       "error: argument `$weight` of `mix($color-1, $color-2, $weight: 50%)` must be between -0 "
       "and 100"},
      {"mix(#000, 1)",
       "error: argument `$color-2` of `mix($color-1, $color-2, $weight: 50%)` must be a color"},
      {"mix(1, 2)",
       "error: argument `$color-1` of `mix($color-1, $color-2, $weight: 50%)` must be a color"},
  };
  expect_channels(cases);
}

// Values passed to built-ins are shared with the caller's variables, so a built-in answers new
// nodes and leaves its arguments as they were.
TEST(ColorsRgbTest, ColourFunctionsLeaveTheirArgumentsAlone) {
  Builtin_Harness harness;
  // The second text serves twice, as the value to store and as the text expected after each call,
  // so it must be written exactly as the value prints.
  const char* const variables[][2] = {
      {"$color", "#102030"}, {"$alpha", "50%"}, {"$amount", "10%"}, {"$inches", "1in"}};
  for (const auto& variable : variables) {
    harness.root().store_here(variable[0], harness.argument_value(variable[1]));
  }
  // The arguments carry units on purpose: a function that dropped the inch or turned a percentage
  // into a share in place would change the stored variable, and its text would no longer match.
  const char* const calls[] = {
      "rgba($color, $alpha)",
      "rgba($color, 0.5)",
      "rgb($inches, $inches, $inches)",
      "mix($color, $color, $amount)",
      "invert($color, $amount)",
      "lighten($color, $amount)",
      "saturate($alpha)",
      "saturate($color, $amount)",
      "opacity($alpha)",
      "adjust-color($color, $red: $inches, $alpha: 0.1)",
      "scale-color($color, $lightness: $amount)",
      "change-color($color, $hue: $inches)",
      "hsla($inches, $amount, $amount, $alpha)",
  };
  for (const char* input : calls) {
    SCOPED_TRACE(input);
    // The result is dropped, since the test is about what the call does to its arguments.
    harness.call(input);
    // All variables are checked after every call, so the trace points to the first call that
    // changed one.
    for (const auto& variable : variables) {
      EXPECT_EQ(harness.argument_value(variable[0])->to_text(), variable[1]);
    }
  }
}

} // namespace
} // namespace Testing
} // namespace Quor
