// The HSL colour built-ins, the conversions between RGB and HSL, and the CSS filter forms of
// saturate and grayscale.
#include <algorithm>
#include <cmath>
#include <string>

#include "builtins/color_functions.hpp"
#include "eval/compile_state.hpp"

namespace Quor {
namespace {

// A difference of channels below this is no colour at all: grey.
constexpr double grey_epsilon = 1e-14;
// A saturation of exactly 0 would make every channel the same formula's degenerate case;
// this stands in for it and stays far below print precision.
constexpr double least_saturation = 1e-10;

// A hue in turns brought into 0..1 by whole turns, in one step, so that no hue is too large
// to wrap: a negative hue up to at least 0, one above 1 down to at most 1 (1 stays 1).
double wrap_turns(double turns) {
  if (turns < 0) {
    const double rest = std::fmod(turns, 1.0);
    return rest < 0 ? rest + 1 : rest;
  }
  if (turns > 1) {
    const double rest = std::fmod(turns, 1.0);
    return rest == 0 ? 1 : rest;
  }
  return turns;
}

// One channel of the CSS Color 3 conversion, https://www.w3.org/TR/css-color-3/#hsl-color
// (the function hue_to_rgb), for the hue `t` in turns.
double hue_to_channel(double m1, double m2, double t) {
  t = wrap_turns(t);
  if (6 * t < 1) {
    return m1 + (m2 - m1) * t * 6;
  }
  if (2 * t < 1) {
    return m2;
  }
  if (3 * t < 2) {
    return m1 + (m2 - m1) * (2.0 / 3.0 - t) * 6;
  }
  return m1;
}

// The filter function written back as text: `function` + "(" + the text form of `$color`
// under the compile's print options + ")".
Value* filter_text(const Builtin_Call& call, std::string_view function) {
  const Expression& argument = *get_argument<Expression>("$color", call);
  return css_text(call, std::string(function) + "(" +
                            argument.to_text(call.context.print_options()) + ")");
}

// The colour of `$color` with its HSL components changed by `change`, and its alpha.
template <class Change>
Value* changed_hsl(const Builtin_Call& call, const Color& color, Change change) {
  Hsl hsl = rgb_to_hsl(color.r(), color.g(), color.b());
  change(hsl);
  return hsl_to_color(hsl.h, hsl.s, hsl.l, color.a(), call.span);
}

Value* hsl_component(const Builtin_Call& call, double Hsl::*component, const char* unit) {
  const Color& color = *get_argument<Color>("$color", call);
  const Hsl hsl = rgb_to_hsl(color.r(), color.g(), color.b());
  return new Number(call.span, hsl.*component, unit, Drop_Zero::Yes);
}

} // namespace

Hsl rgb_to_hsl(double r, double g, double b) {
  r /= 255;
  g /= 255;
  b /= 255;
  const double max = std::max({r, g, b});
  const double min = std::min({r, g, b});
  const double d = max - min;
  const double l = (max + min) / 2;
  double h = 0;
  double s = 0;
  if (std::fabs(d) >= grey_epsilon) {
    s = l < 0.5 ? d / (max + min) : d / (2 - max - min);
    if (r == max) {
      h = (g - b) / d + (g < b ? 6 : 0);
    } else if (g == max) {
      h = (b - r) / d + 2;
    } else {
      h = (r - g) / d + 4;
    }
  }
  return {h / 6 * 360, s * 100, l * 100};
}

Color* hsl_to_color(double h, double s, double l, double a, const Source_Range& span) {
  h = wrap_turns(h / 360);
  s = std::clamp(s / 100, 0.0, 1.0);
  l = std::clamp(l / 100, 0.0, 1.0);
  if (s == 0) {
    s = least_saturation;
  }
  const double m2 = l <= 0.5 ? (s + 1) * l : l + s - l * s;
  const double m1 = 2 * l - m2;
  return new Color(span, 255 * hue_to_channel(m1, m2, h + 1.0 / 3.0),
                   255 * hue_to_channel(m1, m2, h), 255 * hue_to_channel(m1, m2, h - 1.0 / 3.0), a,
                   "");
}

Value* Functions::hsl(const Builtin_Call& call) {
  if (String_Constant* text =
          special_pass_through(call, "hsl", {"$hue", "$saturation", "$lightness"})) {
    return text;
  }
  const double l = get_number_value("$lightness", call);
  const double s = get_number_value("$saturation", call);
  const double h = get_number_value("$hue", call);
  return hsl_to_color(h, s, l, 1, call.span);
}

Value* Functions::hsla(const Builtin_Call& call) {
  if (String_Constant* text =
          special_pass_through(call, "hsla", {"$hue", "$saturation", "$lightness", "$alpha"})) {
    return text;
  }
  double a = get_number_value("$alpha", call);
  // A plain alpha is taken as it is; a percentage is a share of 1, as rgba reads it.
  if (get_argument<Number>("$alpha", call)->unit_text() == "%") {
    a = alpha_of_percentage(a);
  }
  const double l = get_number_value("$lightness", call);
  const double s = get_number_value("$saturation", call);
  const double h = get_number_value("$hue", call);
  return hsl_to_color(h, s, l, a, call.span);
}

Value* Functions::hue(const Builtin_Call& call) {
  return hsl_component(call, &Hsl::h, "deg");
}

Value* Functions::saturation(const Builtin_Call& call) {
  return hsl_component(call, &Hsl::s, "%");
}

Value* Functions::lightness(const Builtin_Call& call) {
  return hsl_component(call, &Hsl::l, "%");
}

Value* Functions::adjust_hue(const Builtin_Call& call) {
  const Color& color = *get_argument<Color>("$color", call);
  const double degrees = get_number_value("$degrees", call);
  return changed_hsl(call, color, [&](Hsl& hsl) { hsl.h += degrees; });
}

Value* Functions::lighten(const Builtin_Call& call) {
  const Color& color = *get_argument<Color>("$color", call);
  const double amount = get_number_in_range("$amount", call, -0.0, 100);
  return changed_hsl(call, color, [&](Hsl& hsl) { hsl.l = std::max(hsl.l, 0.0) + amount; });
}

Value* Functions::darken(const Builtin_Call& call) {
  const Color& color = *get_argument<Color>("$color", call);
  const double amount = get_number_in_range("$amount", call, -0.0, 100);
  return changed_hsl(call, color, [&](Hsl& hsl) { hsl.l = std::min(hsl.l, 100.0) - amount; });
}

Value* Functions::saturate(const Builtin_Call& call) {
  // Without an amount this is the CSS filter saturate(50%), whose one argument is no colour.
  if (exact_cast<Number>(find_argument("$amount", call)) == nullptr) {
    return filter_text(call, "saturate");
  }
  const double amount = get_number_in_range("$amount", call, -0.0, 100);
  const Color& color = *get_argument<Color>("$color", call);
  return changed_hsl(call, color,
                     [&](Hsl& hsl) { hsl.s = std::clamp(hsl.s + amount, 0.0, 100.0); });
}

Value* Functions::desaturate(const Builtin_Call& call) {
  const Color& color = *get_argument<Color>("$color", call);
  const double amount = get_number_in_range("$amount", call, -0.0, 100);
  return changed_hsl(call, color,
                     [&](Hsl& hsl) { hsl.s = std::clamp(hsl.s - amount, 0.0, 100.0); });
}

Value* Functions::grayscale(const Builtin_Call& call) {
  // The CSS filter grayscale(50%).
  if (exact_cast<Number>(find_argument("$color", call)) != nullptr) {
    return filter_text(call, "grayscale");
  }
  const Color& color = *get_argument<Color>("$color", call);
  return changed_hsl(call, color, [](Hsl& hsl) { hsl.s = 0; });
}

Value* Functions::complement(const Builtin_Call& call) {
  const Color& color = *get_argument<Color>("$color", call);
  return changed_hsl(call, color, [](Hsl& hsl) { hsl.h -= 180; });
}

} // namespace Quor
