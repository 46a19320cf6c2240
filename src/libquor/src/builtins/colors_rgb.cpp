// The RGB colour built-ins: rgb, the two rgba overloads, the channel readers and mix; with the
// CSS pass-through that the colour constructors share.
#include <cmath>
#include <string>

#include "builtins/color_functions.hpp"
#include "eval/compile_state.hpp"

namespace Quor {
namespace {

// Yields the bound string only when it holds a calculation or custom-property reference. A missing
// argument or one of another type casts to null, for which the check answers false, so the caller
// can probe an argument before knowing its type.
const String_Constant* special_argument(std::string_view name, const Builtin_Call& call) {
  const String_Constant* string = subclass_cast<String_Constant>(find_argument(name, call));
  return is_special_number(string) ? string : nullptr;
}

// The text form of a bound argument, as CSS text takes it over.
std::string argument_text(std::string_view name, const Builtin_Call& call) {
  // Written without the compile's print options, unlike the filter forms of the other colour
  // built-ins.
  return get_argument<Expression>(name, call)->to_text();
}

// A channel as the pass-through of rgba writes it: truncated toward zero.
std::string truncated_channel(double channel) {
  // The cast drops the fraction instead of rounding, so 127.9 is written as 127.
  return std::to_string(static_cast<long long>(channel));
}

Value* channel_number(const Builtin_Call& call, double channel) {
  return new Number(call.span, channel, "", Drop_Zero::Yes);
}

} // namespace

String_Constant* css_text(const Builtin_Call& call, std::string text) {
  return new String_Constant(call.span, text, Css_Text::No);
}

String_Constant* special_pass_through(const Builtin_Call& call, std::string_view function,
                                      std::initializer_list<std::string_view> names) {
  bool special = false;
  // One special argument is enough, since the call then goes out as text whole, plain arguments
  // included: red var(--r), green 0 and blue 10 give "rgb(var(--r), 0, 10)".
  for (std::string_view name : names) {
    if (special_argument(name, call) != nullptr) {
      special = true;
      break;
    }
  }
  if (!special) {
    return nullptr;
  }
  std::string text(function);
  text += '(';
  const char* separator = "";
  for (std::string_view name : names) {
    text += separator;
    text += argument_text(name, call);
    separator = ", ";
  }
  text += ')';
  return css_text(call, std::move(text));
}

Color* mix_colors(const Compile_State& context, const Source_Range& span, const Color& first,
                  const Color& second, double weight) {
  const double p = weight / 100;
  const double w = 2 * p - 1;
  const double a = first.a() - second.a();
  // When the product is -1 the formula below would divide by zero; w itself is then the
  // weight the channels need.
  const double balanced = w * a == -1 ? w : (w + a) / (1 + w * a);
  // Brings the balance from -1..1 to a share in 0..1.
  const double w1 = (balanced + 1) / 2;
  const double w2 = 1 - w1;
  const unsigned precision = static_cast<unsigned>(context.print_options().precision);
  const auto channel = [&](double c1, double c2) {
    return round_at_precision(w1 * c1 + w2 * c2, precision);
  };
  return new Color(span, channel(first.r(), second.r()), channel(first.g(), second.g()),
                   channel(first.b(), second.b()), p * first.a() + (1 - p) * second.a(), "");
}

Value* Functions::rgb(const Builtin_Call& call) {
  // Has to come before the channels are read, because a string is no number and would raise a type
  // error there.
  if (String_Constant* text = special_pass_through(call, "rgb", {"$red", "$green", "$blue"})) {
    return text;
  }
  // Read last to first, so that of several bad channels the message names $blue.
  const double b = get_color_channel("$blue", call);
  const double g = get_color_channel("$green", call);
  const double r = get_color_channel("$red", call);
  return new Color(call.span, r, g, b, 1, "");
}

Value* Functions::rgba_4(const Builtin_Call& call) {
  if (String_Constant* text =
          special_pass_through(call, "rgba", {"$red", "$green", "$blue", "$alpha"})) {
    return text;
  }
  // The alpha is read ahead of the channels, so a call with several bad arguments has $alpha named
  // first.
  const double a = get_alpha_channel("$alpha", call);
  const double b = get_color_channel("$blue", call);
  const double g = get_color_channel("$green", call);
  const double r = get_color_channel("$red", call);
  return new Color(call.span, r, g, b, a, "");
}

Value* Functions::rgba_2(const Builtin_Call& call) {
  // Tested before $color is read as a colour, which a reference held as a string would fail.
  if (special_argument("$color", call) != nullptr) {
    return css_text(call, "rgba(" + argument_text("$color", call) + ", " +
                              argument_text("$alpha", call) + ")");
  }
  const Color& color = *get_argument<Color>("$color", call);
  // The colour is spelled out as channels and its own alpha gives way to the text: #102030 with
  // var(--a) becomes "rgba(16, 32, 48, var(--a))".
  if (special_argument("$alpha", call) != nullptr) {
    return css_text(call, "rgba(" + truncated_channel(color.r()) + ", " +
                              truncated_channel(color.g()) + ", " + truncated_channel(color.b()) +
                              ", " + argument_text("$alpha", call) + ")");
  }
  const double a = get_alpha_channel("$alpha", call);
  // The argument node is shared with the caller's variables, so the new alpha goes on a copy.
  Color* copy = color.copy();
  copy->set_a(a);
  // The spelling belonged to the colour with its former alpha and no longer describes this one.
  copy->written_form.clear();
  return copy;
}

Value* Functions::red(const Builtin_Call& call) {
  return channel_number(call, get_argument<Color>("$color", call)->r());
}

Value* Functions::green(const Builtin_Call& call) {
  return channel_number(call, get_argument<Color>("$color", call)->g());
}

Value* Functions::blue(const Builtin_Call& call) {
  return channel_number(call, get_argument<Color>("$color", call)->b());
}

Value* Functions::mix(const Builtin_Call& call) {
  const Color& first = *get_argument<Color>("$color-1", call);
  const Color& second = *get_argument<Color>("$color-2", call);
  // A weight of 0 passes, since -0.0 compares equal to it; the sign shows only in the range
  // message, as "-0".
  const double weight = get_number_in_range("$weight", call, -0.0, 100);
  return mix_colors(call.context, call.span, first, second, weight);
}

} // namespace Quor
