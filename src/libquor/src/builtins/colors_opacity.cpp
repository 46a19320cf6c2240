// The opacity built-ins, invert, and ie-hex-str; with the CSS filter forms of alpha, opacity
// and invert.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "builtins/color_functions.hpp"
#include "eval/compile_state.hpp"

namespace Quor {
namespace {

// The colour with a new alpha, from the colour's alpha and the amount.
template <class Change> Value* changed_alpha(const Builtin_Call& call, Change change) {
  const Color& color = *get_argument<Color>("$color", call);
  const double amount = get_number_in_range("$amount", call, -0.0, 1);
  return new Color(call.span, color.r(), color.g(), color.b(), change(color.a(), amount), "");
}

// The two upper-case hexadecimal digits of a channel in 0..255, rounded.
void append_hex_channel(std::string& text, double channel, unsigned precision) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%02X",
                static_cast<unsigned>(round_at_precision(channel, precision)));
  text += digits;
}

} // namespace

Value* Functions::alpha(const Builtin_Call& call) {
  Expression* argument = find_argument("$color", call);
  // The filter alpha(opacity=50), whose argument arrives as the text opacity=50.
  if (const String_Constant* string = subclass_cast<String_Constant>(argument)) {
    return css_text(call, "alpha(" + string->value() + ")");
  }
  // The CSS filter opacity(50%).
  if (exact_cast<Number>(argument) != nullptr) {
    return css_text(call, "opacity(" + argument->to_text(call.context.print_options()) + ")");
  }
  return new Number(call.span, get_argument<Color>("$color", call)->a(), "", Drop_Zero::Yes);
}

Value* Functions::opacify(const Builtin_Call& call) {
  return changed_alpha(call,
                       [](double alpha, double amount) { return std::min(alpha + amount, 1.0); });
}

Value* Functions::transparentize(const Builtin_Call& call) {
  return changed_alpha(call,
                       [](double alpha, double amount) { return std::max(alpha - amount, 0.0); });
}

Value* Functions::invert(const Builtin_Call& call) {
  Expression* argument = find_argument("$color", call);
  // The CSS filter invert(50%).
  if (exact_cast<Number>(argument) != nullptr) {
    return css_text(call, "invert(" + argument->to_text(call.context.print_options()) + ")");
  }
  const double weight = get_number_in_range("$weight", call, -0.0, 100);
  const Color& color = *get_argument<Color>("$color", call);
  const Color inverse(call.span, 255 - color.r(), 255 - color.g(), 255 - color.b(), color.a(), "");
  return mix_colors(call.context, call.span, inverse, color, weight);
}

Value* Functions::ie_hex_str(const Builtin_Call& call) {
  const Color& color = *get_argument<Color>("$color", call);
  const unsigned precision = static_cast<unsigned>(call.context.print_options().precision);
  std::string text = "#";
  append_hex_channel(text, std::clamp(color.a(), 0.0, 1.0) * 255, precision);
  append_hex_channel(text, std::clamp(color.r(), 0.0, 255.0), precision);
  append_hex_channel(text, std::clamp(color.g(), 0.0, 255.0), precision);
  append_hex_channel(text, std::clamp(color.b(), 0.0, 255.0), precision);
  return css_text(call, std::move(text));
}

} // namespace Quor
