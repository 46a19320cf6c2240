// The text writer's handlers for values, expressions, arguments and parameters.
#include "output/inspect.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "ast/colors.hpp"
#include "base/flag_guard.hpp"
#include "base/utilities.hpp"

namespace Quor {

namespace {

// A double has at most 1074 digits after the decimal point (the smallest subnormal number);
// asking for more only adds zeros.
constexpr int max_fraction_digits = 1074;

// Room for a sign, the 309 digits before the point of the largest double, the point and
// `max_fraction_digits`.
constexpr std::size_t number_buffer_size = 1400;

// Formats with '.' as the decimal point whatever the process locale.
std::string format_double(double value, std::chars_format format, int digits) {
  digits = std::min(digits, max_fraction_digits);
  char buffer[number_buffer_size];
  const std::to_chars_result result =
      std::to_chars(buffer, buffer + sizeof buffer, value, format, digits);
  return std::string(buffer, result.ptr);
}

std::string fixed(double value, int digits) {
  return format_double(value, std::chars_format::fixed, digits);
}

// At most 12 significant digits, then at most `precision` digits after the point, without
// trailing zeros; every zero (0.0, -0, a value that rounds to it) is "0".
std::string number_text(double value, int precision, bool drop_zero) {
  // Whole numbers, most numbers of a style sheet, print their digits alone; below 2^53 every
  // one is exact, so the general path would end in the same text.
  if (std::abs(value) < 9007199254740992.0 && value == std::trunc(value)) {
    char buffer[24];
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value));
    return std::string(buffer, result.ptr);
  }
  precision = std::max(precision, 0);
  // The 12-digit form decides how many fraction digits the value really has; its rounding
  // hides the binary noise of decimal fractions (0.1 + 0.2 has no 17th digit here).
  std::string digits = format_double(value, std::chars_format::general, 12);
  if (digits.find('e') != std::string::npos) {
    digits = fixed(value, std::max(12, precision));
  }
  const std::size_t point = digits.find_first_of(".,");
  const std::size_t last = digits.find_last_not_of('0');
  std::string text;
  if (point == std::string::npos || last == point) {
    text = fixed(value, 0);
  } else {
    const int wanted = static_cast<int>(std::min<std::size_t>(precision, last - point));
    text = fixed(value, wanted);
    if (text.find('.') != std::string::npos) {
      text.erase(text.find_last_not_of('0') + 1);
      // Rounding that reaches the point keeps one zero after it: 1.999999 is 2.0.
      if (text.back() == '.') {
        text += '0';
      }
    }
  }
  if (text.empty() || text == "0.0" || text == "-0" || text == "-0.0") {
    return "0";
  }
  if (drop_zero) {
    const std::size_t start = text[0] == '-' ? 1 : 0;
    if (text.compare(start, 2, "0.") == 0) {
      text.erase(start, 1);
    }
  }
  return text;
}

// A colour channel as an unsigned byte, by truncation; NaN counts as 0.
unsigned channel_byte(double channel) {
  return channel > 0 ? static_cast<unsigned>(channel) : 0u;
}

// The value limited to 0..high; NaN stays NaN.
double clamped(double value, double high) {
  if (value > high) {
    return high;
  }
  return value < 0 ? 0.0 : value;
}

// A channel limited to 0..255 and rounded at the precision. Whole channels, most of them, are
// their own rounding (round_at_precision leaves every whole number as it is), and skip its
// floating-point work.
double rounded_channel(double channel, unsigned precision) {
  const double value = clamped(channel, 255);
  return value == std::trunc(value) ? value : round_at_precision(value, precision);
}

std::string hex_text(double r, double g, double b, bool short_form) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string text = "#";
  for (double channel : {r, g, b}) {
    const unsigned byte = channel_byte(channel);
    if (short_form) {
      text += digits[byte / 16];
    } else {
      text += digits[(byte / 16) % 16];
      text += digits[byte % 16];
    }
  }
  return text;
}

std::string rgba_text(double r, double g, double b, double a, bool minified) {
  const char* comma = minified ? "," : ", ";
  std::string text = "rgba(";
  for (double channel : {r, g, b}) {
    text += std::to_string(channel_byte(channel));
    text += comma;
  }
  text += format_double(a, std::chars_format::general, 6);
  text += ")";
  return text;
}

// Whether the nested operations of one chain touch interpolation at their left or right end,
// remembered for the length of one write: asking every operator of a chain afresh would walk
// the chain once per operator.
class Interpolant_Ends {
public:
  bool left(const Binary_Expression& node) { return reaches(node, left_ends, Side::LEFT); }
  bool right(const Binary_Expression& node) { return reaches(node, right_ends, Side::RIGHT); }

private:
  enum class Side { LEFT, RIGHT };
  using Memo = std::unordered_map<const Binary_Expression*, bool>;

  static bool reaches(const Binary_Expression& start, Memo& memo, Side side) {
    std::vector<const Binary_Expression*> path;
    const Binary_Expression* node = &start;
    bool result = false;
    for (;;) {
      const auto known = memo.find(node);
      if (known != memo.end()) {
        result = known->second;
        break;
      }
      if (node->is_interpolant) {
        result = true;
        break;
      }
      path.push_back(node);
      const Expression* end = (side == Side::LEFT ? node->left() : node->right()).ptr();
      const Binary_Expression* nested = exact_cast<const Binary_Expression>(end);
      if (nested == nullptr) {
        result = end != nullptr &&
                 (side == Side::LEFT ? end->has_left_interpolant() : end->has_right_interpolant());
        break;
      }
      node = nested;
    }
    for (const Binary_Expression* passed : path) {
      memo[passed] = result;
    }
    return result;
  }

  Memo left_ends;
  Memo right_ends;
};

// Blanks around the operator are reproduced from the source only where the expression stands
// next to interpolation, because elsewhere evaluation replaces it by its value; media queries
// and the debug form always space it. The source form keeps the blanks the source had around
// a minus, the one operator that a name would take in: «$n-1» reads back as a variable.
void write_operator(Inspect& writer, const Binary_Expression& expression, Interpolant_Ends& ends) {
  const bool always_spaced = writer.in_media_block || writer.output_style() == STYLE_DEBUG;
  const bool source_minus =
      writer.output_style() == STYLE_SOURCE && expression.op().kind == OPERATOR_SUBTRACT;
  const auto source_spaced = [&](bool flag) {
    return flag && (source_minus || (!expression.is_interpolant &&
                                     (ends.left(expression) || ends.right(expression))));
  };
  if (always_spaced || source_spaced(expression.op().space_before)) {
    writer.put_text(" ");
  }
  writer.put_text(operator_symbol(expression.op().kind));
  if (always_spaced || source_spaced(expression.op().space_after)) {
    writer.put_text(" ");
  }
}

} // namespace

Inspect::Inspect(const Emitter& emitter) : Emitter(emitter) {}

// The node base's text form lives beside the writer it runs, so that the tree does not depend
// on the output stage.
std::string AST_Node::to_text(const Quor_Print_Options& options) const {
  // Texts are most of what interpolation converts, and a fresh writer puts nothing around
  // their token: no writer is needed for them.
  if (const String_Quoted* quoted = exact_cast<const String_Quoted>(this)) {
    return quoted->quote_mark != 0 ? quote_text(quoted->value(), quoted->quote_mark)
                                   : std::string(quoted->value());
  }
  if (const String_Constant* string = exact_cast<const String_Constant>(this)) {
    return std::string(string->value());
  }
  Output_Settings settings;
  settings.output_style = options.output_style;
  settings.precision = options.precision;
  settings.in_selector = options.in_selector;
  settings.record_mappings = false;
  Inspect writer{Emitter(&settings)};
  // Text forms are written as inside a declaration, so nested lists need no parentheses.
  writer.in_declaration = true;
  // The visitors take nodes that are not const; the writer changes none of them.
  const_cast<AST_Node*>(this)->accept(&writer);
  return writer.output.text.take();
}

Inspect::~Inspect() = default;

void Inspect::operator()(Number* number) {
  const bool drop_zero = output_style() == STYLE_MINIFIED && number->drops_leading_zero;
  // Fewer than two units have nothing to reduce, and a lone one follows the digits as it is.
  if (number->numerators.size() + number->denominators.size() < 2) {
    const std::string digits = number_text(number->value(), options->precision, drop_zero);
    if (!number->numerators.empty()) {
      put_joined_token({digits, number->numerators.front()}, number->span);
    } else if (!number->denominators.empty()) {
      put_joined_token({digits, "/", number->denominators.front()}, number->span);
    } else {
      put_token(digits, number->span);
    }
    return;
  }
  // The number is printed with its units reduced, from a copy of them: the node may be shared
  // by other expressions, which keep the units they were given.
  Units units(*number);
  const double factor = units.simplify();
  std::string text = number_text(number->value() * factor, options->precision, drop_zero);
  text += units.unit_text();
  put_token(text, number->span);
}

void Inspect::operator()(Color* color) {
  const bool minified = output_style() == STYLE_MINIFIED;
  // Selectors keep a colour keyword or hex text as written: #fff in a selector is an id.
  if (options->in_selector && !color->written_form.empty()) {
    put_token(color->written_form, color->span);
    return;
  }
  const unsigned precision = static_cast<unsigned>(std::max(options->precision, 0));
  double r = rounded_channel(color->r(), precision);
  double g = rounded_channel(color->g(), precision);
  double b = rounded_channel(color->b(), precision);
  double a = clamped(color->a(), 1);

  const std::string_view written = color->written_form;
  std::string_view candidate;
  const Color_Channels* named = written.empty() ? nullptr : lookup_color_by_name(written);
  if (named != nullptr) {
    r = rounded_channel(named->r, precision);
    g = rounded_channel(named->g, precision);
    b = rounded_channel(named->b, precision);
    a = clamped(named->a, 1);
    candidate = written;
  } else {
    const std::string_view by_value = lookup_color_name(color_value_key(r, g, b));
    candidate = by_value.empty() ? written : by_value;
  }
  const std::string hex = hex_text(r, g, b, minified && has_short_hex_form(r, g, b) && a == 1);
  // The minified style writes the shortest form unless the colour must stay as written.
  const std::string_view name = minified && !color->is_delayed ? std::string_view() : written;

  if (output_style() == STYLE_DEBUG && a >= 1) {
    put_token(hex, color->span);
  } else if (!name.empty()) {
    put_token(name, color->span);
  } else if (a >= 1) {
    const bool hex_wins = candidate.empty() || (minified && hex.size() < candidate.size());
    put_token(hex_wins ? std::string_view(hex) : candidate, color->span);
  } else {
    put_token(rgba_text(r, g, b, a, minified), color->span);
  }
}

void Inspect::operator()(String_Constant* string) {
  put_token(string->value(), string->span);
}

void Inspect::put_quoted(std::string_view text, char preferred_quote, const Source_Place& range) {
  if (!quotes_unchanged(text)) {
    put_token(quote_text(text, preferred_quote), range);
    return;
  }
  const char quote = preferred_quote_mark(preferred_quote);
  const std::string_view mark(&quote, 1);
  put_joined_token({mark, text, mark}, range);
}

void Inspect::operator()(String_Quoted* string) {
  if (string->quote_mark != 0) {
    put_quoted(string->value(), string->quote_mark, string->span);
  } else {
    put_token(string->value(), string->span);
  }
}

void Inspect::operator()(String_Schema* schema) {
  for (const SharedImpl<Expression>& part : schema->elements()) {
    if (part->is_interpolant) {
      put_text("#{");
      part->accept(this);
      put_text("}");
    } else {
      part->accept(this);
    }
  }
}

void Inspect::operator()(Boolean* boolean) {
  put_token(boolean->value() ? "true" : "false", boolean->span);
}

void Inspect::operator()(Null* null) {
  put_token("null", null->span);
}

// In the source style a one-element list is written (a,), so that reading it back gives a
// list again; lists inside it and selector lists need no such marker, and a media query list
// must not have one: «@media (screen,)» does not read back at all.
bool Inspect::is_source_singleton(const List& list) const {
  return output_style() == STYLE_SOURCE && !list.is_bracketed() && list.length() == 1 &&
         !list.from_selector && subclass_cast<const List>(list.at(0).ptr()) == nullptr &&
         exact_cast<const Media_Query>(list.at(0).ptr()) == nullptr;
}

// Outside declarations a list nested in a list of the same separator is parenthesised, as is
// every map-like hash list: (a b) c, not a b c.
bool Inspect::list_needs_parentheses(const List& list) const {
  // Without its parentheses the source form of a map, a: 1, b: 2, would not read back as one.
  if (list.separator() == SEPARATOR_HASH && output_style() == STYLE_SOURCE) {
    return true;
  }
  if (in_declaration) {
    return false;
  }
  switch (list.separator()) {
  case SEPARATOR_HASH:
    return true;
  case SEPARATOR_SPACE:
    return in_space_list;
  case SEPARATOR_COMMA:
    return in_comma_list;
  }
  return false;
}

void Inspect::operator()(List* list) {
  const int32_t style = output_style();
  if (list->empty()) {
    if (list->is_bracketed() || style == STYLE_SOURCE) {
      put_text(open_bracket(*list));
      put_text(close_bracket(*list));
    }
    return;
  }
  const Quor_List_Separator kind = list->separator();
  // Commas, and the colons of a hash list, take a blank after them.
  const std::size_t separator_size = style != STYLE_MINIFIED || in_media_block ? 2 : 1;
  const bool singleton = is_source_singleton(*list);
  const bool parenthesised = !list->is_bracketed() && !singleton && list_needs_parentheses(*list);
  if (list->is_bracketed() || singleton || parenthesised) {
    put_text(open_bracket(*list));
  }
  {
    Flag_Guard space_guard(in_space_list);
    Flag_Guard comma_guard(in_comma_list);
    if (kind == SEPARATOR_SPACE) {
      in_space_list = true;
    } else if (kind == SEPARATOR_COMMA) {
      in_comma_list = true;
    }
    bool first = true;
    const std::size_t count = list->size();
    for (std::size_t i = 0; i < count; ++i) {
      Expression* element = list->at(i).ptr();
      // An empty unquoted string still takes its place between separators.
      if (style != STYLE_SOURCE && element->prints_nothing() &&
          subclass_cast<String_Constant>(element) == nullptr) {
        continue;
      }
      if (!first && kind == SEPARATOR_SPACE) {
        put_text(" ");
      } else if (!first) {
        // A hash list alternates keys and values: k: v, k: v.
        put_text(
            std::string_view(kind == SEPARATOR_HASH && i % 2 == 1 ? ": " : ", ", separator_size));
        if (style != STYLE_MINIFIED) {
          schedule_optional_space();
        }
      }
      first = false;
      element->accept(this);
    }
  }
  if (list->is_bracketed()) {
    if (kind == SEPARATOR_COMMA && list->length() == 1) {
      put_text(",");
    }
    put_text(close_bracket(*list));
  } else if (singleton) {
    put_text(",");
    put_text(close_bracket(*list));
  } else if (parenthesised) {
    put_text(close_bracket(*list));
  }
}

void Inspect::operator()(Map* map) {
  if (map->empty()) {
    if (output_style() == STYLE_SOURCE) {
      put_text("()");
    }
    return;
  }
  if (map->prints_nothing()) {
    return;
  }
  put_text("(");
  bool first = true;
  for (const SharedImpl<Expression>& key : map->keys()) {
    if (!first) {
      put_comma();
    }
    first = false;
    key->accept(this);
    put_colon();
    // Lists inside values are parenthesised outside declarations: (a: (b c)).
    Flag_Guard space_guard(in_space_list);
    Flag_Guard comma_guard(in_comma_list);
    in_space_list = true;
    in_comma_list = true;
    if (const SharedImpl<Expression> value = map->at(key)) {
      value->accept(this);
    }
  }
  put_text(")");
}

void Inspect::operator()(Function* function) {
  put_token("get-function", function->span);
  put_text("(");
  put_text(quote_text(function->definition ? function->definition->name : "", 0));
  put_text(")");
}

void Inspect::operator()(Function_Call* call) {
  put_token(call->name(), call->span);
  if (call->arguments()) {
    call->arguments()->accept(this);
  }
}

void Inspect::operator()(Function_Call_Schema* call) {
  if (call->name) {
    call->name->accept(this);
  }
  if (call->arguments) {
    call->arguments->accept(this);
  }
}

void Inspect::operator()(Variable* variable) {
  put_token(variable->name(), variable->span);
}

// Binary expressions nest as deep as the input's operator chains are long, so the operands are
// walked with a work list rather than by recursion: a chain of ten thousand operators is
// written in a loop. Operands of other classes are visited as usual.
void Inspect::operator()(Binary_Expression* expression) {
  struct Step {
    Expression* operand;
    // When set, the step writes this expression's operator instead of an operand.
    const Binary_Expression* operator_of;
  };
  Interpolant_Ends ends;
  std::vector<Step> steps{{expression, nullptr}};
  while (!steps.empty()) {
    const Step step = steps.back();
    steps.pop_back();
    if (step.operator_of != nullptr) {
      write_operator(*this, *step.operator_of, ends);
      continue;
    }
    Binary_Expression* binary = exact_cast<Binary_Expression>(step.operand);
    if (binary == nullptr) {
      if (step.operand != nullptr) {
        step.operand->accept(this);
      }
      continue;
    }
    steps.push_back({binary->right().ptr(), nullptr});
    steps.push_back({nullptr, binary});
    steps.push_back({binary->left().ptr(), nullptr});
  }
}

void Inspect::operator()(Unary_Expression* expression) {
  put_text(unary_symbol(expression->op()));
  if (expression->operand()) {
    expression->operand()->accept(this);
  }
}

void Inspect::operator()(Arguments* arguments) {
  put_text("(");
  bool first = true;
  for (const SharedImpl<Argument>& argument : arguments->elements()) {
    if (!first) {
      put_text(", ");
    }
    first = false;
    argument->accept(this);
  }
  put_text(")");
}

void Inspect::operator()(Argument* argument) {
  if (!argument->name().empty()) {
    put_token(argument->name(), argument->span);
    put_colon();
  }
  Expression* value = argument->value().ptr();
  if (value == nullptr || value->value_kind == Value_Kind::NULL_VALUE) {
    return;
  }
  // An interpolated string is not written here.
  if (value->value_kind != Value_Kind::STRING || subclass_cast<String_Constant>(value) != nullptr) {
    value->accept(this);
  }
  // A map of keyword arguments is passed with "..." as a rest list is.
  if (argument->is_rest_argument || argument->is_keyword_argument) {
    put_text("...");
  }
}

void Inspect::operator()(Parameters* parameters) {
  put_text("(");
  bool first = true;
  for (const SharedImpl<Parameter>& parameter : parameters->elements()) {
    if (!first) {
      put_comma();
    }
    first = false;
    parameter->accept(this);
  }
  put_text(")");
}

void Inspect::operator()(Parameter* parameter) {
  put_token(parameter->name(), parameter->span);
  if (parameter->default_value) {
    put_colon();
    parameter->default_value->accept(this);
  } else if (parameter->is_rest_parameter) {
    put_text("...");
  }
}

std::string_view Inspect::open_bracket(const List& list) {
  return list.is_bracketed() ? "[" : "(";
}

std::string_view Inspect::close_bracket(const List& list) {
  return list.is_bracketed() ? "]" : ")";
}

} // namespace Quor
