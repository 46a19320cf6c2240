// The string built-ins. Positions count code points of the UTF-8 text, 1-based, negative ones
// from the end; they are clamped to the text, so no position reads outside it.
#include <algorithm>
#include <cmath>
#include <string>

#include <utf8.h>

#include "base/utf8_text.hpp"
#include "builtins/registration.hpp"
#include "builtins/value_functions.hpp"
#include "eval/compile_state.hpp"

namespace Quor {
namespace {

// Runs `body`, turning a failure to decode the text into a positioned error.
template <class Body> Value* decoding_text(const Builtin_Call& call, Body body) {
  try {
    return body();
  } catch (...) {
    Backtraces traces = call.backtraces;
    translate_utf8_exception(call.span, traces);
  }
}

std::size_t code_point_count(std::string_view text) {
  return static_cast<std::size_t>(utf8::distance(text.begin(), text.end()));
}

// A string argument's text: a value that is itself a quoted literal loses its quotes.
std::string unquoted_argument(std::string_view name, const Builtin_Call& call) {
  return unquote_text(get_argument<String_Constant>(name, call)->value());
}

// Whether results built from this argument are quoted again.
bool keeps_quotes(std::string_view name, const Builtin_Call& call) {
  const String_Quoted* quoted = exact_cast<const String_Quoted>(find_argument(name, call));
  return quoted != nullptr && quoted->quote_mark != 0;
}

// A position argument truncated toward zero, kept within a range that no text reaches so that
// the arithmetic on it cannot overflow; NaN counts as 0.
long long whole_position(double position) {
  constexpr double far = 1e15;
  if (std::isnan(position)) {
    return 0;
  }
  return static_cast<long long>(std::trunc(std::clamp(position, -far, far)));
}

// The number of code points before which str-insert puts its text, within 0..length.
std::size_t insertion_point(double index, std::size_t length) {
  const long long size = static_cast<long long>(length);
  const long long whole = whole_position(index);
  if (index > 0 && index <= length) {
    // A fraction below 1 is the first position.
    return static_cast<std::size_t>(std::max(whole, 1LL) - 1);
  }
  if (index > length) {
    return length;
  }
  if (index < 0 && -index <= length) {
    return static_cast<std::size_t>(std::clamp(whole_position(size + 1 + index), 0LL, size));
  }
  return 0;
}

Value* mapped_case(const Builtin_Call& call, char from, char to) {
  const String_Constant& string = *get_argument<String_Constant>("$string", call);
  std::string text(string.value());
  // Only ASCII letters change: bytes of multi-byte sequences are all 0x80 or above.
  for (char& c : text) {
    if (c >= from && c < from + 26) {
      c = static_cast<char>(c - from + to);
    }
  }
  if (exact_cast<const String_Quoted>(&string) != nullptr) {
    SharedImpl<String_Constant> result(string.copy());
    result->set_value(std::move(text));
    return result.detach();
  }
  return string_from_text(call, text);
}

} // namespace

String_Quoted* string_from_text(const Builtin_Call& call, std::string_view text) {
  return new String_Quoted(call.span, text, 0, Keep_Escapes::No, Skip_Unquoting::No,
                           Strict_Unquote::Yes, Css_Text::Yes);
}

Value* Functions::unquote(const Builtin_Call& call) {
  Value* argument = get_argument<Value>("$string", call);
  if (const String_Quoted* quoted = exact_cast<const String_Quoted>(argument)) {
    String_Constant* result = new String_Constant(call.span, quoted->value(), Css_Text::Yes);
    result->is_delayed = true;
    return result;
  }
  if (subclass_cast<String_Constant>(argument) != nullptr) {
    return argument;
  }
  std::string text = "null";
  if (argument->value_kind != Value_Kind::NULL_VALUE) {
    Quor_Print_Options options = call.context.print_options();
    options.output_style = STYLE_DEPTH_INDENTED;
    text = argument->to_text(options);
  }
  print_function_deprecation("Passing " + text + ", a non-string value, to unquote()", call.span);
  return argument;
}

Value* Functions::quote(const Builtin_Call& call) {
  Value* argument = get_argument<Value>("$string", call);
  if (String_Quoted* quoted = exact_cast<String_Quoted>(argument)) {
    if (quoted->quote_mark == '*') {
      return quoted;
    }
    // The argument may be a variable's value: the new mark goes on a copy.
    String_Quoted* result = quoted->copy();
    result->quote_mark = '*';
    return result;
  }
  const std::string text = argument->to_text(call.context.print_options());
  String_Quoted* result = string_from_text(call, quote_text(text, '"'));
  result->quote_mark = '*';
  return result;
}

Value* Functions::str_length(const Builtin_Call& call) {
  return decoding_text(call, [&]() -> Value* {
    const Node_Text& text = get_argument<String_Constant>("$string", call)->value();
    return new Number(call.span, static_cast<double>(code_point_count(text)), "", Drop_Zero::Yes);
  });
}

Value* Functions::str_insert(const Builtin_Call& call) {
  return decoding_text(call, [&]() -> Value* {
    std::string text = unquoted_argument("$string", call);
    const std::string insert = unquoted_argument("$insert", call);
    const double index = get_number_value("$index", call);
    const std::size_t point = insertion_point(index, code_point_count(text));
    text.insert(utf8_offset_of_char(text, point), insert);
    if (keeps_quotes("$string", call)) {
      text = quote_text(text, 0);
    }
    return string_from_text(call, text);
  });
}

Value* Functions::str_index(const Builtin_Call& call) {
  return decoding_text(call, [&]() -> Value* {
    const std::string text = unquoted_argument("$string", call);
    const std::string substring = unquoted_argument("$substring", call);
    const std::size_t found = text.find(substring);
    if (found == std::string::npos) {
      return new Null(call.span);
    }
    const double position = static_cast<double>(code_point_count(text.substr(0, found)) + 1);
    return new Number(call.span, position, "", Drop_Zero::Yes);
  });
}

Value* Functions::str_slice(const Builtin_Call& call) {
  return decoding_text(call, [&]() -> Value* {
    const std::string text = unquoted_argument("$string", call);
    long long start = whole_position(get_number_value("$start-at", call));
    long long end = whole_position(get_number_value("$end-at", call));
    const long long size = static_cast<long long>(code_point_count(text));
    std::string slice;
    if (end != 0 && size + end >= 0) {
      if (end < 0) {
        end = std::max(end + size + 1, 1LL);
      }
      end = std::min(end, size);
      if (start < 0) {
        start = std::max(start + size + 1, 1LL);
      } else if (start == 0) {
        start = 1;
      }
      if (start <= end) {
        const std::size_t from = utf8_offset_of_char(text, static_cast<std::size_t>(start - 1));
        const std::size_t to = utf8_offset_of_char(text, static_cast<std::size_t>(end));
        slice = text.substr(from, to - from);
      }
    }
    if (keeps_quotes("$string", call)) {
      slice = quote_text(slice, 0);
    }
    return string_from_text(call, slice);
  });
}

Value* Functions::to_upper_case(const Builtin_Call& call) {
  return mapped_case(call, 'a', 'A');
}

Value* Functions::to_lower_case(const Builtin_Call& call) {
  return mapped_case(call, 'A', 'a');
}

} // namespace Quor
