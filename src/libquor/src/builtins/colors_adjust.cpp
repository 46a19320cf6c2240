// adjust-color, scale-color and change-color: several components of a colour at once, by
// keyword arguments, either red, green and blue or hue, saturation and lightness, with or
// without the alpha, or the alpha alone.
#include <cmath>
#include <optional>
#include <string>

#include "builtins/color_functions.hpp"

namespace Quor {
namespace {

// Which components a call gives: only numbers count, so the default false (or any other
// value) leaves a component alone.
struct Given {
  bool rgb;
  bool hsl;
  bool alpha;
};

bool is_given(std::string_view name, const Builtin_Call& call) {
  return exact_cast<Number>(find_argument(name, call)) != nullptr;
}

// The components given, after the checks that every one of the three functions makes: not
// both groups, and at least one component.
Given given_components(const Builtin_Call& call, std::string_view function) {
  const Given given{is_given("$red", call) || is_given("$green", call) || is_given("$blue", call),
                    is_given("$hue", call) || is_given("$saturation", call) ||
                        is_given("$lightness", call),
                    is_given("$alpha", call)};
  if (given.rgb && given.hsl) {
    raise_call_error(call, "Cannot specify HSL and RGB values for a color at the same time for `" +
                               std::string(function) + "'");
  }
  if (!given.rgb && !given.hsl && !given.alpha) {
    raise_call_error(call, "not enough arguments for `" + std::string(function) + "'");
  }
  return given;
}

// The component's reduced value, range-checked, when it is given.
std::optional<double> ranged(std::string_view name, const Builtin_Call& call, double lower,
                             double upper) {
  if (!is_given(name, call)) {
    return std::nullopt;
  }
  return get_number_in_range(name, call, lower, upper);
}

// The component's value as written, unchecked and with its units ignored, when it is given.
std::optional<double> plain(std::string_view name, const Builtin_Call& call) {
  if (!is_given(name, call)) {
    return std::nullopt;
  }
  return get_argument<Number>(name, call)->value();
}

// The share of the way from `value` toward `limit` (f > 0) or toward 0 (f <= 0) that the
// factor f asks for.
double scaled(double value, std::optional<double> factor, double limit) {
  const double f = factor.value_or(0);
  return f > 0 ? value + f * (limit - value) : value + f * value;
}

// A scale-color factor: the percentage given, as a share of 1.
std::optional<double> scale_factor(std::string_view name, const Builtin_Call& call) {
  const std::optional<double> percent = ranged(name, call, -100, 100);
  if (!percent) {
    return std::nullopt;
  }
  return *percent / 100;
}

Color* new_color(const Builtin_Call& call, double r, double g, double b, double a) {
  return new Color(call.span, r, g, b, a, "");
}

} // namespace

Value* Functions::adjust_color(const Builtin_Call& call) {
  const Color& color = *get_argument<Color>("$color", call);
  const Given given = given_components(call, "adjust-color");
  if (given.rgb) {
    const double dr = ranged("$red", call, -255, 255).value_or(0);
    const double dg = ranged("$green", call, -255, 255).value_or(0);
    const double db = ranged("$blue", call, -255, 255).value_or(0);
    const double da = ranged("$alpha", call, -1, 1).value_or(0);
    return new_color(call, color.r() + dr, color.g() + dg, color.b() + db, color.a() + da);
  }
  if (given.hsl) {
    const double ds = ranged("$saturation", call, -100, 100).value_or(0);
    const double dl = ranged("$lightness", call, -100, 100).value_or(0);
    const double da = ranged("$alpha", call, -1, 1).value_or(0);
    const double dh = plain("$hue", call).value_or(0);
    const Hsl hsl = rgb_to_hsl(color.r(), color.g(), color.b());
    return hsl_to_color(hsl.h + dh, hsl.s + ds, hsl.l + dl, color.a() + da, call.span);
  }
  // The alpha alone is added as written.
  return new_color(call, color.r(), color.g(), color.b(), color.a() + *plain("$alpha", call));
}

Value* Functions::scale_color(const Builtin_Call& call) {
  const Color& color = *get_argument<Color>("$color", call);
  const Given given = given_components(call, "scale-color");
  if (given.rgb) {
    const std::optional<double> fr = scale_factor("$red", call);
    const std::optional<double> fg = scale_factor("$green", call);
    const std::optional<double> fb = scale_factor("$blue", call);
    const std::optional<double> fa = scale_factor("$alpha", call);
    return new_color(call, scaled(color.r(), fr, 255), scaled(color.g(), fg, 255),
                     scaled(color.b(), fb, 255), scaled(color.a(), fa, 1));
  }
  if (given.hsl) {
    const std::optional<double> fh = scale_factor("$hue", call);
    const std::optional<double> fs = scale_factor("$saturation", call);
    const std::optional<double> fl = scale_factor("$lightness", call);
    const std::optional<double> fa = scale_factor("$alpha", call);
    const Hsl hsl = rgb_to_hsl(color.r(), color.g(), color.b());
    return hsl_to_color(scaled(hsl.h, fh, 360), scaled(hsl.s, fs, 100), scaled(hsl.l, fl, 100),
                        scaled(color.a(), fa, 1), call.span);
  }
  return new_color(call, color.r(), color.g(), color.b(),
                   scaled(color.a(), scale_factor("$alpha", call), 1));
}

Value* Functions::change_color(const Builtin_Call& call) {
  const Color& color = *get_argument<Color>("$color", call);
  const Given given = given_components(call, "change-color");
  if (given.rgb) {
    const std::optional<double> a = ranged("$alpha", call, -0.0, 1);
    const std::optional<double> b = ranged("$blue", call, -0.0, 255);
    const std::optional<double> g = ranged("$green", call, -0.0, 255);
    const std::optional<double> r = ranged("$red", call, -0.0, 255);
    return new_color(call, r.value_or(color.r()), g.value_or(color.g()), b.value_or(color.b()),
                     a.value_or(color.a()));
  }
  if (given.hsl) {
    const std::optional<double> s = ranged("$saturation", call, -0.0, 100);
    const std::optional<double> l = ranged("$lightness", call, -0.0, 100);
    const std::optional<double> a = ranged("$alpha", call, -0.0, 1);
    const std::optional<double> h = plain("$hue", call);
    const Hsl hsl = rgb_to_hsl(color.r(), color.g(), color.b());
    // The remainder keeps the hue's sign: -30 stays -30, which is the hue 330.
    return hsl_to_color(h ? std::fmod(*h, 360) : hsl.h, s.value_or(hsl.s), l.value_or(hsl.l),
                        a.value_or(color.a()), call.span);
  }
  return new_color(call, color.r(), color.g(), color.b(), *ranged("$alpha", call, -0.0, 1));
}

} // namespace Quor
