// Function calls and calls with interpolated names, the texts kept as written inside calc(),
// url() and the old filter syntax, and the parameter and argument lists of definitions and
// calls.
#include "parse/parser.hpp"

#include <utility>

#include "base/constants.hpp"

namespace Quor {

namespace {

using Expression_Handle = SharedImpl<Expression>;

} // namespace

// --- Function calls -------------------------------------------------------------------------

SharedImpl<Function_Call> Parser::read_function_call() {
  // The result of lex is not tested, here or in the readers below that begin the same way, so a
  // caller must already have seen that the token is there; the name is then taken from
  // last_lexeme.
  lex<Matchers::identifier>();
  std::string name = last_lexeme.to_string();
  // The check uses the normalized name, while the node keeps the name as it was written.
  if (normalized_name(name) == "content-exists" && !in_mixin_body()) {
    error(Constants::content_exists_outside_mixin_message);
  }
  // Each token read moves span, so it is copied before the arguments are read and the call stands
  // at its name.
  const Source_Range call_span = span;
  SharedImpl<Arguments> arguments = read_arguments();
  return new Function_Call(call_span, std::move(name), std::move(arguments));
}

// The same steps for a name with interpolations, which stays a String here because its final text
// is not yet known; for that reason no name is checked.
SharedImpl<Function_Call_Schema> Parser::read_function_call_schema() {
  SharedImpl<String> name = read_identifier_schema();
  const Source_Range call_span = span;
  SharedImpl<Arguments> arguments = read_arguments();
  return new Function_Call_Schema(call_span, std::move(name), std::move(arguments));
}

// The inside of calc() is CSS, not an expression of the language: it is read as a list only
// to find where it ends, and kept as text with its interpolations.
SharedImpl<Function_Call> Parser::read_calc_function() {
  lex<Matchers::identifier>();
  std::string name = last_lexeme.to_string();
  const Source_Range call_span = span;
  lex<Matchers::open_paren>();
  const Source_Range argument_span = span;
  // The argument text is cut from the source between two positions, so the begin and its source
  // point must be saved before read_list moves on.
  const char* const argument_begin = position;
  const Source_Point argument_point = point_after;
  read_list(Keep_Delayed::No);
  const char* const argument_end = position;
  if (!peek<Matchers::paren_body>()) {
    error("unclosed parenthesis");
  }
  // Text that the list leaves before the ')' («calc(1px; 2px)») is not part of the argument,
  // so it is refused rather than dropped.
  if (!peek_after_comments<Matchers::close_paren>()) {
    error_with_context("Invalid CSS", " after ", ": expected \")\", was ");
  }
  // argument_end was saved before this step, so what is consumed here, the ')' included, stays out
  // of the argument text.
  lex<Matchers::paren_body, Lazy::No>();
  SharedImpl<String> text =
      read_string_schema(Lexeme{argument_begin, argument_begin, argument_end}, argument_point,
                         Search_Comments::No, Css_Text::Yes, "string constant");
  // The whole text becomes one argument whatever it contains: «calc(1px + 2px)» has the single
  // argument «1px + 2px».
  SharedImpl<Arguments> arguments(new Arguments(argument_span));
  arguments->append(new Argument(argument_span, std::move(text), "", Rest::No, Keyword::No));
  return new Function_Call(call_span, std::move(name), std::move(arguments));
}

SharedImpl<String> Parser::read_url_function() {
  std::string prefix;
  if (lex<Matchers::url_start>()) {
    prefix = last_lexeme.to_string();
  }
  // read_url_argument reads its text with Lazy::No and does not skip blanks itself, so they have
  // to go first.
  lex<Matchers::any_spaces>();
  SharedImpl<String> argument = read_url_argument();
  // Blanks before the ')' are skipped, so «url( a.png )» is «url(a.png)».
  if (!lex<Matchers::url_end>()) {
    error("unclosed parenthesis");
  }
  const std::string suffix = last_lexeme.to_string();
  // With interpolations the parts stay separate for later evaluation: «url(#{$a}.png)» becomes a
  // schema of the prefix, the argument's own schema and the suffix.
  if (exact_cast<String_Schema>(argument) != nullptr) {
    SharedImpl<String_Schema> schema(new String_Schema(span, 0, Css_Text::Yes));
    schema->append(new String_Constant(span, prefix, Css_Text::Yes));
    schema->append(argument);
    schema->append(new String_Constant(span, suffix, Css_Text::Yes));
    return schema;
  }
  // A plain argument is written as its value, so its text needs no writer.
  std::string text = prefix;
  // The argument is null for an empty call; then neither branch adds anything and «url()» stays
  // «url()».
  if (const String_Constant* constant = exact_cast<String_Constant>(argument)) {
    text += constant->value();
  } else if (argument) {
    text += argument->to_text();
  }
  text += suffix;
  return new String_Constant(span, text, Css_Text::Yes);
}

// Returns null when there is no text or when the text around an interpolation does not match. The
// callers handle null: read_url_function writes an empty argument, and read_import_url goes on to
// try a balanced value.
SharedImpl<String> Parser::read_url_argument() {
  const char* const begin = position;
  std::string uri;
  if (lex<Matchers::url_text, Lazy::No>()) {
    uri = last_lexeme.to_string();
  }
  if (peek<Matchers::interpolant_start>()) {
    // The scan moves only a local pointer, taking an interpolant and the url text after it in
    // turn. For «a#{$x}b.png» the lex above took «a», one round passes «#{$x}» and «b.png», and
    // the schema is then read from begin so that it covers all three. The matchers work on the raw
    // text, so a match that runs beyond end is refused.
    const char* at = position;
    while (Matchers::interpolant_start(at) != nullptr) {
      at = Matchers::interpolant(at);
      if (at == nullptr || (at = Matchers::url_text(at)) == nullptr || at > end) {
        return {};
      }
    }
    move_to(at);
    return read_string_schema(Lexeme{begin, begin, at}, Search_Comments::No, Css_Text::Yes);
  }
  if (uri.empty()) {
    return {};
  }
  return new String_Constant(span, rtrim_whitespace(uri), Css_Text::Yes);
}

// Filters of old browsers («progid:...(...)», «expression(...)») are kept as written, with
// their interpolations.
SharedImpl<String> Parser::read_ie_function() {
  lex<Matchers::ie_function>();
  // The lexeme is already consumed, so its start is point_before; read_calc_function needs
  // point_after instead, because its text starts behind the '(' just read.
  return read_string_schema(last_lexeme, point_before, Search_Comments::No, Css_Text::Yes,
                            "IE function");
}

// Reads «name=value» into a schema of up to three parts, so «opacity=50» gives the name, the «=»
// and the number. If no form of value follows, the schema ends after the «=».
SharedImpl<String_Schema> Parser::read_ie_keyword_arg() {
  SharedImpl<String_Schema> schema(new String_Schema(span, 3, Css_Text::Yes));
  if (lex<Matchers::variable>()) {
    schema->append(new Variable(span, normalized_name(last_lexeme.view())));
  } else {
    lex<Matchers::name_or_schema>();
    schema->append(new String_Constant(span, last_lexeme));
  }
  lex<Matchers::equals_sign>();
  schema->append(new String_Constant(span, last_lexeme));
  if (peek<Matchers::variable>()) {
    schema->append(read_list(Keep_Delayed::No));
  } else if (lex<Matchers::number>()) {
    std::string number = last_lexeme.to_string();
    // «opacity=.5» is read as 0.5.
    if (number.front() == '.') {
      number.insert(0, 1, '0');
    }
    schema->append(number_from_lexeme(number));
  } else if (peek<Matchers::ie_value>()) {
    schema->append(read_list(Keep_Delayed::No));
  }
  return schema;
}

// --- Parameters and arguments ---------------------------------------------------------------

SharedImpl<Parameters> Parser::read_parameters() {
  // Without a '(' the result is an empty list, not null, so a definition without parentheses looks
  // the same as one with «()».
  SharedImpl<Parameters> parameters(new Parameters(span));
  if (!lex_after_comments<Matchers::open_paren>()) {
    return parameters;
  }
  if (!peek_after_comments<Matchers::close_paren>()) {
    do {
      // A trailing comma before the ')' is allowed.
      if (peek<Matchers::close_paren>()) {
        break;
      }
      parameters->append(read_parameter());
    } while (lex_after_comments<Matchers::comma>());
  }
  if (!lex_after_comments<Matchers::close_paren>()) {
    error_with_context("Invalid CSS", " after ", ": expected \")\", was ");
  }
  return parameters;
}

SharedImpl<Parameter> Parser::read_parameter() {
  if (peek<Matchers::argument_end>()) {
    error_with_context("Invalid CSS", " after ", ": expected variable (e.g. $foo), was ");
  }
  while (lex<Matchers::spaces_or_block_comment>()) {
  }
  if (!lex<Matchers::variable>()) {
    error_with_context("Invalid CSS", " after ", ": expected variable (e.g. $foo), was ");
  }
  std::string name = normalized_name(last_lexeme.view());
  // Copied now because the default value or the "..." would move span away from the name.
  const Source_Range parameter_span = span;
  while (lex<Matchers::spaces_or_block_comment>()) {
  }
  // Stays null when no default is written. A default and "..." exclude each other, since only one
  // of the two branches runs.
  Expression_Handle default_value;
  Rest rest = Rest::No;
  if (lex<Matchers::colon>()) {
    while (lex<Matchers::block_comment>()) {
    }
    // A space list leaves the comma to the loop in read_parameters: «$a: 1px 2px, $b» gives $a the
    // default «1px 2px» and then reads $b.
    default_value = read_space_list();
  } else if (lex<Matchers::ellipsis>()) {
    rest = Rest::Yes;
  }
  return new Parameter(parameter_span, std::move(name), std::move(default_value), rest);
}

// Works like read_parameters: a missing '(' gives an empty list, and a comma before the ')' adds
// no argument, so «f(1,)» has one.
SharedImpl<Arguments> Parser::read_arguments() {
  SharedImpl<Arguments> arguments(new Arguments(span));
  if (!lex_after_comments<Matchers::open_paren>()) {
    return arguments;
  }
  if (!peek_after_comments<Matchers::close_paren>()) {
    do {
      if (peek<Matchers::close_paren>()) {
        break;
      }
      arguments->append(read_argument());
    } while (lex_after_comments<Matchers::comma>());
  }
  if (!lex_after_comments<Matchers::close_paren>()) {
    error_with_context("Invalid CSS", " after ", ": expected expression (e.g. 1px, bold), was ");
  }
  return arguments;
}

SharedImpl<Argument> Parser::read_argument() {
  if (peek<Matchers::argument_end>()) {
    error_with_context("Invalid CSS", " after ", ": expected \")\", was ");
  }
  if (peek_after_comments<Matchers::empty_interpolant>()) {
    error_with_context("Invalid CSS", " after ", ": expected expression (e.g. 1px, bold), was ");
  }
  // The name and its colon are matched together before anything is consumed, so «f($a: 1)» passes
  // a named argument while «f($a)» falls through and reads $a as a value.
  if (peek_after_comments<Matchers::named_argument_start>()) {
    lex_after_comments<Matchers::variable>();
    std::string name = normalized_name(last_lexeme.view());
    const Source_Range argument_span = span;
    lex_after_comments<Matchers::colon>();
    Expression_Handle value = read_space_list();
    return new Argument(argument_span, std::move(value), std::move(name), Rest::No, Keyword::No);
  }
  Expression_Handle value = read_space_list();
  Rest rest = Rest::No;
  Keyword keyword = Keyword::No;
  // A map after "..." passes named arguments; anything else passes positional ones.
  if (lex_after_comments<Matchers::ellipsis>()) {
    // Only the form of the parsed expression is tested; no variable is looked up here. A map
    // literal may still be a List at this stage, recognized by its hash separator. At most one of
    // rest and keyword is set.
    const List* list = subclass_cast<List>(value);
    const bool is_map = value->value_kind == Value_Kind::MAP ||
                        (list != nullptr && list->separator() == SEPARATOR_HASH);
    if (is_map) {
      keyword = Keyword::Yes;
    } else {
      rest = Rest::Yes;
    }
  }
  return new Argument(span, std::move(value), "", rest, keyword);
}

} // namespace Quor
