// The opacity built-ins, invert and ie-hex-str, called through their callbacks.
#include <gtest/gtest.h>

#include "builtin_call.hpp"

namespace Quor {
namespace Testing {
namespace {

TEST(ColorsOpacityTest, AlphaAndOpacityReadTheAlpha) {
  // For a filter, the kind of argument decides the name that is written, not the name that was
  // called: opacity(foo) comes out as alpha(foo), and alpha(50%) as opacity(50%). Error messages
  // do the opposite and follow the called name.
  const Call_Case cases[] = {
      {"alpha(rgba(0, 0, 0, 0.3))", "0.3"},
      {"opacity(rgba(0, 0, 0, 0.3))", "0.3"},
      {"alpha(#000)", "1"},
      // The filters of CSS and of the old Internet Explorer pass through as text.
      {"alpha(opacity=50)", "alpha(opacity=50)"},
      {"opacity(foo)", "alpha(foo)"},
      {"alpha(50%)", "opacity(50%)"},
      {"opacity(50%)", "opacity(50%)"},
      // One callback, but each name quotes its own signature.
      {"alpha(true)", "error: argument `$color` of `alpha($color)` must be a color"},
      {"opacity(true)", "error: argument `$color` of `opacity($color)` must be a color"},
  };
  expect_printed(cases);
}

TEST(ColorsOpacityTest, OpacifyAndTransparentizeMoveTheAlphaWithinZeroToOne) {
  // The new alpha is held within 0 to 1: 0.9 + 0.5 stops at 1, and 0.2 - 0.5 stops at 0. The
  // amount itself is not held but refused when out of range. Its unit is not converted, so 50%
  // counts as 50 and fails, unlike a percentage alpha in rgba. The alternative names fade-in and
  // fade-out appear in their own messages.
  const Call_Case cases[] = {
      {"opacify(rgba(0, 0, 0, 0.5), 0.25)", "0 0 0 / 0.75"},
      {"fade-in(rgba(0, 0, 0, 0.5), 0.25)", "0 0 0 / 0.75"},
      {"opacify(rgba(0, 0, 0, 0.9), 0.5)", "0 0 0 / 1"},
      {"transparentize(rgba(0, 0, 0, 0.5), 0.25)", "0 0 0 / 0.25"},
      {"fade-out(rgba(0, 0, 0, 0.2), 0.5)", "0 0 0 / 0"},
      {"transparentize(#102030, 0)", "16 32 48 / 1"},
      {"opacify(#000, 50%)",
       "error: argument `$amount` of `opacify($color, $amount)` must be between -0 and 1"},
      {"fade-in(#000, 2)",
       "error: argument `$amount` of `fade-in($color, $amount)` must be between -0 and 1"},
      {"fade-out(#000, -0.5)",
       "error: argument `$amount` of `fade-out($color, $amount)` must be between -0 and 1"},
      {"transparentize(1, 0.5)",
       "error: argument `$color` of `transparentize($color, $amount)` must be a color"},
  };
  expect_channels(cases);
}

TEST(ColorsOpacityTest, InvertMixesWithTheInverse) {
  // The inverse of a channel is 255 minus its value, so 16 32 48 becomes 239 223 207. The weight
  // is the share of the inverse: 0% returns the original channels, and 50% of black gives 127.5,
  // which is rounded to 128 here. The alpha is kept. In invert(a) the default weight passes, so
  // the colour is what fails.
  const Call_Case cases[] = {
      {"invert(#000)", "255 255 255 / 1"},
      {"invert(#102030)", "239 223 207 / 1"},
      {"invert(#102030, 0%)", "16 32 48 / 1"},
      {"invert(#000, 50%)", "128 128 128 / 1"},
      {"invert(rgba(0, 0, 0, 0.5))", "255 255 255 / 0.5"},
      {"invert(50%)", "invert(50%)"},
      {"invert(#000, 101%)",
       "error: argument `$weight` of `invert($color, $weight: 100%)` must be between -0 and 100"},
      // The weight is read before the colour.
      {"invert(a, b)", "error: argument `$weight` of `invert($color, $weight: 100%)` must be a "
                       "number"},
      {"invert(a)", "error: argument `$color` of `invert($color, $weight: 100%)` must be a color"},
  };
  expect_channels(cases);
}

TEST(ColorsOpacityTest, IeHexStrWritesAlphaFirstInUpperCase) {
  // The alpha is scaled to a byte and rounded: 0.5 * 255 = 127.5 becomes 128, or 80. Stored
  // channels may lie outside the byte range after adjust-color, and each must be limited before it
  // is written: 265 gives FF and -10 gives 00, so every part keeps two digits.
  const Call_Case cases[] = {
      {"ie-hex-str(#abc)", "#FFAABBCC"},
      {"ie-hex-str(rgba(255, 0, 0, 0.5))", "#80FF0000"},
      {"ie-hex-str(transparent)", "#00000000"},
      {"ie-hex-str(adjust-color(#fff, $red: 10))", "#FFFFFFFF"},
      {"ie-hex-str(adjust-color(#000, $red: -10, $alpha: -1))", "#00000000"},
      {"ie-hex-str(1)", "error: argument `$color` of `ie-hex-str($color)` must be a color"},
  };
  expect_printed(cases);
}

} // namespace
} // namespace Testing
} // namespace Quor
