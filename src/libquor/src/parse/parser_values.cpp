// The leaves of the value grammar: numbers and colours, literal values, quoted strings,
// interpolation inside strings, names and value runs, the raw values of custom properties,
// static values, and the readers that cut url() bodies and quoted strings into text pieces and
// interpolated expressions.
#include "parse/parser.hpp"

#include <algorithm>
#include <utility>

#include "ast/ast_selectors.hpp"
#include "ast/backtrace.hpp"
#include "ast/colors.hpp"
#include "base/utilities.hpp"

namespace Quor {

namespace {

using Expression_Handle = SharedImpl<Expression>;

constexpr char interpolation_open[] = "#{";
constexpr char interpolation_close[] = "}";

// The end of the interpolation whose inside starts at `inside`, not beyond `limit`: nested
// interpolations count, quoted text and escaped bytes do not.
const char* interpolation_end(const char* inside, const char* limit) {
  return Matchers::balanced_within<interpolation_open, interpolation_close>(inside, limit);
}

// «#{}», also with whitespace inside, ending before `limit`.
bool is_empty_interpolation(const char* inside, const char* limit) {
  const char* after = Matchers::any_spaces(inside);
  return after < limit && *after == '}';
}

// The place of each byte of a token in turn, counted from the place last asked for: a text with
// many interpolations is counted once over, not once from its start for every piece.
class Running_Point {
public:
  Running_Point(const char* begin, const Source_Point& at) : counted(begin), point(at) {}

  // The place of `at`, which lies at or after the place last asked for.
  const Source_Point& at(const char* at) {
    point += Line_Column::of_text(counted, at);
    counted = at;
    return point;
  }

private:
  const char* counted;
  Source_Point point;
};

// The pieces of a quoted string between interpolations: an opening piece begins with its
// quote mark, and every piece ends with the closing mark (taken) or before a "#{" (left).
const char* double_quoted_opening(const char* p) {
  using namespace Matchers;
  return all_of<literal<'"'>, zero_or_more<double_quoted_schema_char>,
                first_of<literal<'"'>, before_interpolant>>(p);
}

const char* double_quoted_piece(const char* p) {
  using namespace Matchers;
  return all_of<zero_or_more<double_quoted_schema_char>,
                first_of<literal<'"'>, before_interpolant>>(p);
}

const char* single_quoted_opening(const char* p) {
  using namespace Matchers;
  return all_of<literal<'\''>, zero_or_more<single_quoted_schema_char>,
                first_of<literal<'\''>, before_interpolant>>(p);
}

const char* single_quoted_piece(const char* p) {
  using namespace Matchers;
  return all_of<zero_or_more<single_quoted_schema_char>,
                first_of<literal<'\''>, before_interpolant>>(p);
}

// A url body between interpolations, with the ')' that may end it.
const char* url_piece(const char* p) {
  using namespace Matchers;
  return all_of<url_schema_text, optional<url_end>>(p);
}

// Text that may hold interpolation but is otherwise kept as written: an opening piece, then
// interpolations and the pieces after them. A text without interpolation is one constant; a
// piece that cannot be read (two interpolations that touch, the end of the text) gives null,
// and the pieces read stay consumed.
template <Matchers::Matcher opening, Matchers::Matcher piece>
Expression_Handle read_pieces_around_interpolation(Parser& parser) {
  if (!parser.lex<opening, Lazy::No>()) {
    return {};
  }
  if (Matchers::interpolant_start(parser.read_position()) == nullptr) {
    return new String_Constant(parser.token_span(), parser.last_token());
  }
  SharedImpl<String_Schema> schema(new String_Schema(parser.token_span(), 0, Css_Text::Yes));
  schema->append(new String_Constant(parser.token_span(), parser.last_token()));
  while (true) {
    schema->append(parser.read_interpolant());
    if (!parser.lex<piece, Lazy::No>()) {
      return {};
    }
    schema->append(new String_Constant(parser.token_span(), parser.last_token()));
    if (Matchers::interpolant_start(parser.read_position()) == nullptr) {
      return schema;
    }
  }
}

unsigned hex_value(char digit) {
  if (is_digit(digit)) {
    return static_cast<unsigned>(digit - '0');
  }
  return static_cast<unsigned>((digit | 0x20) - 'a' + 10);
}

bool is_hex_colour_text(std::string_view text) {
  const std::size_t length = text.size();
  return (length == 4 || length == 5 || length == 7 || length == 9) && text[0] == '#' &&
         std::all_of(text.begin() + 1, text.end(), is_hex_digit);
}

// Whether the number, percentage or dimension at `p` (which begins with a digit or a '.') is
// a whole item by itself: spacing, a ',', a closing bracket, a ';' or the end follows it, and
// it is not written as "0x" (the other form of a hex colour). Then every form that the literal
// reader tries before the plain number forms fails at it: each needs a sign, a '%', a name
// byte, a quote mark, a '#' or an interpolation right after the number.
bool is_lone_number(const char* p) {
  if (p[0] == '0' && p[1] == 'x') {
    return false;
  }
  const char* number_end = Matchers::number_with_unit(p);
  if (number_end == nullptr) {
    return false;
  }
  return Matchers::before_item_end(number_end) != nullptr;
}

SharedImpl<String_Quoted> quoted_string_node(const Source_Range& span, std::string_view text) {
  return new String_Quoted(span, text, 0, Keep_Escapes::No, Skip_Unquoting::No, Strict_Unquote::Yes,
                           Css_Text::Yes);
}

} // namespace

bool number_text_drops_zero(std::string_view text) {
  for (std::string_view written_zero : {".", "0.", "-.", "-0."}) {
    if (text.substr(0, written_zero.size()) == written_zero) {
      return false;
    }
  }
  return true;
}

std::string normalized_name(std::string_view name) {
  std::string text(name);
  std::replace(text.begin(), text.end(), '_', '-');
  return text;
}

// The token state knows two places: the start of the last token (`point_before`) and the read
// position (`point_after`); before the first token only the second.
Source_Point Parser::point_at(const char* at) const {
  const bool after_last_token = last_lexeme.begin != nullptr && at >= last_lexeme.begin;
  Source_Point point = after_last_token ? point_before : point_after;
  point += Line_Column::of_text(after_last_token ? last_lexeme.begin : position, at);
  return point;
}

void Parser::move_to(const char* at) {
  point_after += Line_Column::of_text(position, at);
  position = at;
}

// --- Numbers and colours --------------------------------------------------------------------

SharedImpl<Number> Parser::number_from_lexeme(std::string_view text) const {
  const Drop_Zero zero = number_text_drops_zero(text) ? Drop_Zero::Yes : Drop_Zero::No;
  SharedImpl<Number> number(new Number(span, parse_double_c_locale(text), "", zero));
  number->is_delayed = true;
  return number;
}

SharedImpl<Number> Parser::percentage_from_lexeme(std::string_view text) const {
  SharedImpl<Number> number(new Number(span, parse_double_c_locale(text), "%", Drop_Zero::Yes));
  number->is_delayed = true;
  return number;
}

SharedImpl<Number> Parser::dimension_from_lexeme(const Source_Range& span,
                                                 const std::string& text) {
  constexpr std::string_view number_bytes = "-+0123456789.";
  const std::size_t start = std::min(text.find_first_not_of(" \n\r\t"), text.size());
  std::size_t stop = std::min(text.find_first_not_of(number_bytes, start), text.size());
  // An 'e' is an exponent only before a digit or a sign: «1e3px» is 1000px, «1em» is 1em.
  if (stop + 1 < text.size() && text[stop] == 'e' &&
      (is_digit(text[stop + 1]) || text[stop + 1] == '-' || text[stop + 1] == '+')) {
    stop = std::min(text.find_first_not_of(number_bytes, stop + 1), text.size());
  }
  const double value = parse_double_c_locale(std::string_view(text).substr(start, stop - start));
  const char* unit = Matchers::number(text.c_str());
  const Drop_Zero zero = number_text_drops_zero(text) ? Drop_Zero::Yes : Drop_Zero::No;
  SharedImpl<Number> number(new Number(span, value, unit != nullptr ? unit : text.c_str(), zero));
  number->is_delayed = true;
  return number;
}

SharedImpl<Value> Parser::hex_color_from_lexeme(const Source_Range& span, std::string_view text) {
  if (!is_hex_colour_text(text)) {
    return quoted_string_node(span, text);
  }
  const std::string_view digits = text.substr(1);
  const bool short_form = digits.size() <= 4;
  double channels[4] = {0, 0, 0, 255};
  const std::size_t count = short_form ? digits.size() : digits.size() / 2;
  for (std::size_t i = 0; i < count; ++i) {
    // A short digit stands for itself twice: «#abc» is «#aabbcc».
    const char high = short_form ? digits[i] : digits[2 * i];
    const char low = short_form ? digits[i] : digits[2 * i + 1];
    channels[i] = hex_value(high) * 16 + hex_value(low);
  }
  return new Color(span, channels[0], channels[1], channels[2], channels[3] / 255.0,
                   std::string(text));
}

SharedImpl<Value> Parser::color_or_string_from_lexeme(std::string_view text) const {
  if (const Color_Channels* channels = lookup_color_by_name(text)) {
    SharedImpl<Color> color(new Color(span, *channels, std::string(text)));
    color->is_delayed = true;
    return color;
  }
  return new String_Constant(span, text, Css_Text::Yes);
}

// --- Literal values -------------------------------------------------------------------------

SharedImpl<Expression> Parser::read_literal_value() {
  lex<Matchers::comment_spacing>();
  // Numbers are the most common literals. At a digit or a '.', the forms that begin with '&',
  // '!', a quote mark, a letter, '#' or '$' cannot match and are not tried; the others are
  // tried in the same order.
  const bool numeric = is_digit(*position) || *position == '.';
  if (numeric && is_lone_number(position)) {
    // The forms of a number that stands alone, in the order of the tries below.
    if (lex<Matchers::percentage>()) {
      return percentage_from_lexeme(last_lexeme.view());
    }
    if (lex<Matchers::dimension_then_spaced_minus>()) {
      return dimension_from_lexeme(span, last_lexeme.to_string());
    }
    if (lex<Matchers::number>()) {
      return number_from_lexeme(last_lexeme.view());
    }
  }
  // A variable that stands alone matches none of the forms tried before the variable form.
  if (*position == '$' && Matchers::lone_variable(position) != nullptr &&
      lex<Matchers::variable>()) {
    return new Variable(span, normalized_name(last_lexeme.view()));
  }
  if (!numeric && lex<Matchers::ampersand>()) {
    if (*position == '&') {
      print_warning("In Quor, \"&&\" means two copies of the parent selector. You probably want "
                    "to use \"and\" instead.",
                    span);
    }
    return new Parent_Selector(span, Parent_Written::Yes);
  }
  if (!numeric && lex<Matchers::important_flag>()) {
    return new String_Constant(span, "!important");
  }
  if (lex<Matchers::percent_before_number>()) {
    return percentage_from_lexeme(last_lexeme.view());
  }
  if (lex<Matchers::number_before_signed_number>()) {
    return number_from_lexeme(last_lexeme.view());
  }
  if (!numeric && lex<Matchers::string_after_dash>()) {
    return read_string_schema(last_lexeme, Search_Comments::No, Css_Text::Yes);
  }
  if (const char* run_end = peek<Matchers::interpolated_value>()) {
    return read_value_schema(run_end);
  }
  if (!numeric) {
    if (lex<Matchers::quoted_string>()) {
      return read_string_schema(last_lexeme, Search_Comments::No, Css_Text::Yes);
    }
    if (lex<Matchers::true_keyword>()) {
      return new Boolean(span, true);
    }
    if (lex<Matchers::false_keyword>()) {
      return new Boolean(span, false);
    }
    if (lex<Matchers::null_keyword>()) {
      return new Null(span);
    }
    if (lex<Matchers::identifier>()) {
      return color_or_string_from_lexeme(last_lexeme.view());
    }
  }
  if (lex<Matchers::percentage>()) {
    return percentage_from_lexeme(last_lexeme.view());
  }
  if (lex<Matchers::hex_colour_or_0x_not_dash>() ||
      (!numeric && lex<Matchers::hex_colour_alpha>())) {
    return hex_color_from_lexeme(span, last_lexeme.view());
  }
  if (!numeric && lex<Matchers::hash_identifier>()) {
    return quoted_string_node(span, last_lexeme.to_string());
  }
  if (lex<Matchers::dimension_then_spaced_minus>()) {
    return dimension_from_lexeme(span, last_lexeme.to_string());
  }
  if (lex<Matchers::item_then_word>()) {
    return new String_Constant(span, last_lexeme);
  }
  if (lex<Matchers::number>()) {
    return number_from_lexeme(last_lexeme.view());
  }
  if (!numeric && lex<Matchers::variable>()) {
    return new Variable(span, normalized_name(last_lexeme.view()));
  }
  error_with_context("Invalid CSS", " after ", ": expected expression (e.g. 1px, bold), was ");
}

// --- Strings and interpolation --------------------------------------------------------------

SharedImpl<Expression> Parser::read_interpolation(const char* begin, const char* range_end,
                                                  const Source_Point& at, Keep_Delayed keep) {
  Parser inner = over_range(Lexeme{begin, begin, range_end}, loader, backtraces, source,
                            Source_Range(origin.path, source, at, Line_Column()));
  inner.nesting_depth = nesting_depth;
  // The inside stands where the interpolation stands: a content-exists() call in it sees
  // the mixin body around it.
  inner.enclosing = this;
  Expression_Handle value = inner.read_list(keep);
  // Whatever the list leaves before the "}" would otherwise vanish from the output:
  // «#{1 + 2) x}» and «#{a; b}» are errors.
  if (!inner.lex_after_comments<Matchers::interpolant_end>() || inner.position != inner.end) {
    inner.error_with_context("Invalid CSS", " after ", ": expected \"}\", was ");
  }
  value->is_interpolant = true;
  return value;
}

SharedImpl<String> Parser::read_string_schema(const Lexeme& token, Search_Comments search,
                                              Css_Text css) {
  return read_string_schema(token, point_at(token.begin), search, css, "string constant");
}

SharedImpl<String> Parser::read_string_schema(const Lexeme& token, const Source_Point& at,
                                              Search_Comments search, Css_Text css,
                                              std::string_view container) {
  const auto find = search == Search_Comments::Yes ? Matchers::find_interpolant
                                                   : Matchers::find_interpolant_outside_comments;
  const char* const begin = token.begin;
  const char* const end_of_token = token.end;
  const std::string_view text = text_between(begin, end_of_token);
  if (find(begin, end_of_token) == nullptr) {
    SharedImpl<String_Quoted> quoted(new String_Quoted(
        span, text, 0, Keep_Escapes::No, Skip_Unquoting::No, Strict_Unquote::Yes, css));
    // A string that a value wrote in quotes is quoted again in the output only where it must
    // be.
    if (search == Search_Comments::No && quoted->quote_mark != 0) {
      quoted->quote_mark = '*';
    }
    return quoted;
  }
  SharedImpl<String_Schema> schema(new String_Schema(span, 0, css));
  schema->is_interpolant = true;
  Running_Point place(begin, at);
  const char* i = begin;
  while (i < end_of_token) {
    const char* found = find(i, end_of_token);
    if (found == nullptr) {
      schema->append(new String_Constant(span, text_between(i, end_of_token), css));
      break;
    }
    if (i < found) {
      schema->append(new String_Constant(span, text_between(i, found), css));
    }
    const char* inside = found + 2;
    if (is_empty_interpolation(inside, end_of_token)) {
      position = inside;
      error_with_context("Invalid CSS", " after ", ": expected expression (e.g. 1px, bold), was ");
    }
    const char* after = interpolation_end(inside, end_of_token);
    if (after == nullptr) {
      error("unterminated interpolant inside " + std::string(container) + " " + std::string(text));
    }
    schema->append(read_interpolation(inside, after, place.at(inside), Keep_Delayed::No));
    i = after;
  }
  return schema;
}

SharedImpl<Expression> Parser::read_interpolant() {
  if (!lex<Matchers::interpolant>()) {
    return {};
  }
  return read_string_schema(last_lexeme, Search_Comments::Yes, Css_Text::Yes);
}

SharedImpl<Expression> Parser::read_quoted_string_schema() {
  if (Expression_Handle string = read_double_quoted_schema()) {
    return string;
  }
  return read_single_quoted_schema();
}

SharedImpl<String> Parser::read_identifier_schema() {
  const Lexeme token = last_lexeme;
  const Source_Point at = point_before;
  const std::string_view text = text_between(token.begin, token.end);
  const auto find = Matchers::find_interpolant_outside_comments;
  if (find(token.begin, token.end) == nullptr) {
    return new String_Constant(span, text, Css_Text::Yes);
  }
  SharedImpl<String_Schema> schema(new String_Schema(span, 0, Css_Text::Yes));
  Running_Point place(token.begin, at);
  const char* i = token.begin;
  while (i < token.end) {
    const char* found = find(i, token.end);
    if (found == nullptr) {
      schema->append(read_value_schema_at(i, place.at(i), token.end));
      break;
    }
    if (i < found) {
      schema->append(read_value_schema_at(i, place.at(i), found));
    }
    const char* inside = found + 2;
    if (is_empty_interpolation(inside, token.end)) {
      position = found;
      error_with_context("Invalid CSS", " after ", ": expected expression (e.g. 1px, bold), was ");
    }
    const char* after = interpolation_end(inside, token.end);
    if (after == nullptr) {
      error("unterminated interpolant inside interpolated identifier " + std::string(text));
    }
    schema->append(read_interpolation(inside, after, place.at(inside), Keep_Delayed::Yes));
    i = after;
  }
  return schema;
}

SharedImpl<String_Schema> Parser::read_value_schema_at(const char* from, const Source_Point& at,
                                                       const char* stop) {
  const char* const saved_position = position;
  const Source_Point saved_before = point_before;
  const Source_Point saved_after = point_after;
  const Source_Range saved_span = span;
  const Lexeme saved_lexeme = last_lexeme;
  position = from;
  point_before = at;
  point_after = at;
  SharedImpl<String_Schema> schema = read_value_schema(stop);
  position = saved_position;
  point_before = saved_before;
  point_after = saved_after;
  span = saved_span;
  last_lexeme = saved_lexeme;
  return schema;
}

SharedImpl<String_Schema> Parser::read_value_schema(const char* stop) {
  SharedImpl<String_Schema> schema(new String_Schema(span, 0, Css_Text::Yes));
  if (const char* spaced = Matchers::any_spaces(position); spaced < end && *spaced == '}') {
    error_with_context("Invalid CSS", " after ", ": expected expression (e.g. 1px, bold), was ");
  }
  const char* const saved_end = end;
  end = stop;
  while (position < stop) {
    lex<Matchers::spaces>();
    if (peek<Matchers::function_name_paren>()) {
      schema->append(read_function_call());
    } else if (lex<Matchers::interpolant_start>()) {
      if (peek<Matchers::interpolant_end>()) {
        error_with_context("Invalid CSS", " after ",
                           ": expected expression (e.g. 1px, bold), was ");
      }
      // A lone ratio stays text, as written: «#{10/2}px» is «10/2px».
      const char* ratio_end = peek<Matchers::ratio>();
      Expression_Handle part;
      if (ratio_end != nullptr && peek<Matchers::interpolant_end>(ratio_end)) {
        lex<Matchers::ratio>();
        part = new String_Constant(span, last_lexeme);
      } else {
        part = read_list(Keep_Delayed::Yes);
      }
      part->is_interpolant = true;
      schema->append(part);
      if (!lex<Matchers::interpolant_end>()) {
        error_with_context("Invalid CSS", " after ", ": expected \"}\", was ");
      }
    } else if (lex<Matchers::percent_or_sign>()) {
      schema->append(new String_Constant(span, last_lexeme));
    } else if (lex<Matchers::quoted_string>()) {
      schema->append(read_string_schema(last_lexeme, Search_Comments::No, Css_Text::Yes));
      // «"a"-#{$b}»: the '-' after a string begins an operation, not more of the run.
      if (peek<Matchers::minus>()) {
        break;
      }
    } else if (lex<Matchers::identifier>()) {
      schema->append(new String_Constant(span, last_lexeme));
    } else if (lex<Matchers::variable>()) {
      schema->append(new Variable(span, normalized_name(last_lexeme.view())));
    } else if (lex<Matchers::percentage>()) {
      schema->append(percentage_from_lexeme(last_lexeme.view()));
    } else if (lex<Matchers::dimension>()) {
      schema->append(dimension_from_lexeme(span, last_lexeme.to_string()));
    } else if (lex<Matchers::number>()) {
      schema->append(number_from_lexeme(last_lexeme.view()));
    } else if (lex<Matchers::hex_colour_not_dash>()) {
      schema->append(hex_color_from_lexeme(span, last_lexeme.view()));
    } else if (lex<Matchers::hash_identifier>()) {
      schema->append(quoted_string_node(span, last_lexeme.to_string()));
    } else if (peek<Matchers::parenthesised>()) {
      schema->append(read_factor());
    } else {
      break;
    }
  }
  if (position < stop) {
    schema->append(new String_Constant(span, text_between(position, stop), Css_Text::Yes));
    move_to(stop);
  }
  end = saved_end;
  return schema;
}

// --- Custom-property and static values ------------------------------------------------------

SharedImpl<String_Schema> Parser::read_custom_property_value(Top_Level top_level) {
  // Brackets nest as deep as the input goes, so this reader counts towards the nesting limit.
  Nesting_Guard guard(*this);
  SharedImpl<String_Schema> piece = read_custom_property_token(top_level);
  if (!piece) {
    return {};
  }
  SharedImpl<String_Schema> value(new String_Schema(span, 0, Css_Text::Yes));
  while (piece) {
    value->concat(piece->elements());
    piece = read_custom_property_token(top_level);
  }
  return value;
}

SharedImpl<String_Schema> Parser::read_custom_property_token(Top_Level top_level) {
  SharedImpl<String_Schema> piece(new String_Schema(span, 0, Css_Text::Yes));
  const auto add = [&piece](const Expression_Handle& part) {
    if (const String_Schema* schema = exact_cast<String_Schema>(part)) {
      piece->concat(schema->elements());
    } else {
      piece->append(part);
    }
  };
  const bool text_read = top_level == Top_Level::Yes
                             ? lex<Matchers::custom_value_piece_no_semicolon, Lazy::No>()
                             : lex<Matchers::custom_value_piece, Lazy::No>();
  if (text_read) {
    piece->append(new String_Constant(span, last_lexeme));
  } else if (Expression_Handle interpolation = read_interpolant()) {
    add(interpolation);
  } else if (lex<Matchers::quoted_string>()) {
    add(read_string_schema(last_lexeme, Search_Comments::No, Css_Text::Yes));
  } else if (peek<Matchers::opening_bracket>()) {
    char closer = ')';
    std::string_view expected = ": expected \")\", was ";
    if (lex<Matchers::open_paren>()) {
      piece->append(new String_Constant(span, "("));
    } else if (lex<Matchers::open_bracket>()) {
      piece->append(new String_Constant(span, "["));
      closer = ']';
      expected = ": expected \"]\", was ";
    } else {
      lex<Matchers::open_brace>();
      piece->append(new String_Constant(span, "{"));
      closer = '}';
      expected = ": expected \"}\", was ";
    }
    if (SharedImpl<String_Schema> inside = read_custom_property_value(Top_Level::No)) {
      piece->concat(inside->elements());
    }
    const bool closed = closer == ')'   ? lex<Matchers::close_paren>() != nullptr
                        : closer == ']' ? lex<Matchers::close_bracket>() != nullptr
                                        : lex<Matchers::close_brace>() != nullptr;
    if (!closed) {
      error_with_context("Invalid CSS", " after ", expected);
    }
    piece->append(new String_Constant(span, std::string(1, closer), Css_Text::Yes));
  }
  if (piece->empty()) {
    return {};
  }
  return piece;
}

SharedImpl<Value> Parser::read_static_value() {
  if (!lex<Matchers::static_value>()) {
    error_with_context("Invalid CSS", " after ", ": expected expression (e.g. 1px, bold), was ");
  }
  return static_value_from_token();
}

SharedImpl<Value> Parser::static_value_from_token() {
  // The ';' or '}' that ends the value is given back, for the statement reader.
  --position;
  --point_after.column;
  --span.extent.column;
  const Lexeme value{last_lexeme.prefix, last_lexeme.begin, last_lexeme.end - 1};
  return color_or_string_from_lexeme(value.trimmed_text());
}

// --- url() and quoted strings ---------------------------------------------------------------

SharedImpl<Expression> Parser::read_url_schema() {
  return read_pieces_around_interpolation<Matchers::url_open_and_body, url_piece>(*this);
}

SharedImpl<Expression> Parser::read_double_quoted_schema() {
  return read_pieces_around_interpolation<double_quoted_opening, double_quoted_piece>(*this);
}

SharedImpl<Expression> Parser::read_single_quoted_schema() {
  return read_pieces_around_interpolation<single_quoted_opening, single_quoted_piece>(*this);
}

} // namespace Quor
