// The colour built-ins: constructors and channels (RGB and HSL), mixing, lightness, saturation
// and hue changes, opacity, inversion, the eight-digit hex form of the old filters, and the
// keyword forms adjust-color, scale-color and change-color; with the two conversions between
// RGB and HSL that they share.
//
// Colours keep unrounded double channels; only mixing rounds its channels, everything else
// leaves rounding to the text forms. Results are new nodes at the call's position.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "builtins/arguments.hpp"

namespace Quor {

// Hue in degrees, saturation and lightness in percent.
struct Hsl {
  double h;
  double s;
  double l;
};

// From red, green and blue on the 0..255 scale.
Hsl rgb_to_hsl(double r, double g, double b);
// A new colour from hue (degrees, any size), saturation and lightness (percent, clamped to
// 0..100) and alpha (kept as given).
Color* hsl_to_color(double h, double s, double l, double a, const Source_Range& span);
// The two colours mixed, `weight` percent of the first; the channels are rounded at the
// compile's precision, the alpha is not.
Color* mix_colors(const Compile_State& context, const Source_Range& span, const Color& first,
                  const Color& second, double weight);

// The callbacks' bodies, in a namespace of their own since they bear the functions' names.
namespace Functions {

// RGB.
Value* rgb(const Builtin_Call& call);
Value* rgba_4(const Builtin_Call& call);
Value* rgba_2(const Builtin_Call& call);
Value* red(const Builtin_Call& call);
Value* green(const Builtin_Call& call);
Value* blue(const Builtin_Call& call);
Value* mix(const Builtin_Call& call);

// HSL.
Value* hsl(const Builtin_Call& call);
Value* hsla(const Builtin_Call& call);
Value* hue(const Builtin_Call& call);
Value* saturation(const Builtin_Call& call);
Value* lightness(const Builtin_Call& call);
Value* adjust_hue(const Builtin_Call& call);
Value* lighten(const Builtin_Call& call);
Value* darken(const Builtin_Call& call);
Value* saturate(const Builtin_Call& call);
Value* desaturate(const Builtin_Call& call);
Value* grayscale(const Builtin_Call& call);
Value* complement(const Builtin_Call& call);

// Opacity and the rest.
Value* alpha(const Builtin_Call& call);
Value* opacify(const Builtin_Call& call);
Value* transparentize(const Builtin_Call& call);
Value* invert(const Builtin_Call& call);
Value* ie_hex_str(const Builtin_Call& call);

// Several components at once.
Value* adjust_color(const Builtin_Call& call);
Value* scale_color(const Builtin_Call& call);
Value* change_color(const Builtin_Call& call);

} // namespace Functions

// A new unquoted string at the call holding `text` as it is: what the pass-through forms of
// CSS functions answer.
String_Constant* css_text(const Builtin_Call& call, std::string text);
// When one of the named arguments, checked in order, holds a calculation or custom-property
// reference, the call written back as CSS text: `function` + "(" + the arguments' text forms
// joined by ", " + ")"; else null, and nothing was checked beyond the arguments.
String_Constant* special_pass_through(const Builtin_Call& call, std::string_view function,
                                      std::initializer_list<std::string_view> names);

} // namespace Quor
