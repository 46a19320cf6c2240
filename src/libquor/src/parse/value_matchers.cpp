// The named matchers of the value runs the parser tests before it chooses how to read a value,
// the old filter syntax, url() bodies and raw values, each one composition of the combinators.
#include "parse/value_matchers.hpp"

#include "parse/matcher_texts.hpp"
#include "parse/token_matchers.hpp"

namespace Quor {
namespace Matchers {

namespace {

constexpr char paren_open[] = "(";
constexpr char paren_close[] = ")";
// '/' and '#' stop a plain run because they are ambiguous: custom_value_special looks at the byte
// after them to tell a plain character from the start of a comment or an interpolation.
constexpr char plain_stops[] = "()[]{}\"'#/";
constexpr char plain_stops_no_semicolon[] = "()[]{}\"'#/;";
constexpr char url_text_open[] = "url";
constexpr char url_call[] = "url(";
constexpr char url_char_marks[] = "#%&";
constexpr char raw_value_stops[] = "\"'#!;{}";

// A byte from '*' to '~': the run of ASCII that holds the url punctuation ':' and '/'.
const char* star_to_tilde(const char* p) {
  // '(' and ')' are the two bytes just below '*', so the range cannot run past a closing
  // parenthesis, nor over a space, which lies lower still.
  return *p >= '*' && *p <= '~' ? p + 1 : nullptr;
}

const char* lower_letter(const char* p) {
  return *p >= 'a' && *p <= 'z' ? p + 1 : nullptr;
}

const char* identifier_or_static_item(const char* p) {
  return first_of<identifier, static_item>(p);
}

} // namespace

// Value runs.

const char* value_parts(const char* p) {
  // Two numbers in a row are no value run of their own ("1 2" would be one), so a number or
  // dimension is taken only after a part of another kind.
  bool after_number = false;
  for (;;) {
    // percentage has to be tried before the numbers below, or "50%" would be read as 50 with the
    // '%' left over. As it counts as another kind of part, a number may follow it directly.
    if (const char* end = first_of<quoted_string, identifier, percentage, hex_colour>(p)) {
      after_number = false;
      p = end;
      continue;
    }
    if (after_number || *p == '+') {
      return p;
    }
    // With number first, "10px" would split into 10 and the identifier px, which clears
    // after_number and would let another number follow.
    const char* end = first_of<dimension, number>(p);
    if (end == nullptr) {
      return p;
    }
    after_number = true;
    p = end;
  }
}

// value_parts matches empty rather than failing, so only the interpolant is required: "10#{$a}px"
// is 10, the interpolant and px, while "10px" alone gives null.
const char* value_with_interpolant(const char* p) {
  return all_of<value_parts, interpolant, value_parts>(p);
}

const char* interpolated_value(const char* p) {
  return one_or_more<value_with_interpolant>(p);
}

// The forms begin with different bytes, so at most one of them matches.
const char* static_item(const char* p) {
  return first_of<plain_quoted_string, number_with_unit, hex_colour, hex_colour_alpha, literal<'|'>,
                  all_of<literal<'!'>, important_keyword>>(p);
}

const char* static_value_head(const char* p) {
  return all_of<identifier_or_static_item, zero_or_more<identifier>>(p);
}

// Without a '/' or ',' at least one whitespace character must separate the items. Trailing
// whitespace with no item after it is not consumed here but by the any_spaces in static_value.
const char* static_value_tail_item(const char* p) {
  return first_of<all_of<any_spaces, first_of<literal<'/'>, literal<','>>, any_spaces,
                         identifier_or_static_item>,
                  all_of<spaces, identifier_or_static_item>>(p);
}

// For "1px solid #fff;" the head takes "1px", two tail items take " solid" and " #fff", and the
// result points past the ';'. A call or a variable leaves a byte that is neither a separator nor
// an end, so the whole match fails, as it does when the text ends without ';' or '}'.
const char* static_value(const char* p) {
  return all_of<static_value_head, zero_or_more<static_value_tail_item>, any_spaces,
                first_of<literal<';'>, literal<'}'>>>(p);
}

const char* item_then_word(const char* p) {
  return all_of<identifier_or_static_item, escaped_word>(p);
}

const char* directive_value_piece(const char* p) {
  return all_of<optional_comment_spacing,
                first_of<literal<','>, literal<'('>, literal<')'>,
                         all_of<literal<'!'>, optional_spacing, optional_keyword>, quoted_string,
                         interpolant, identifier, percentage, dimension, variable, alnum,
                         all_of<literal<'\\'>, any_char>>>(p);
}

// The lookahead makes this all or nothing: in "$a * 2;" the '*' is no piece, so the match fails
// and read_keyword_directive falls back to read_list. The ending ';' or '}' stays unread.
const char* directive_value(const char* p) {
  return all_of<zero_or_more<directive_value_piece>,
                lookahead<all_of<optional_comment_spacing,
                                 first_of<literal<';'>, literal<'}'>, end_of_input>>>>(p);
}

const char* list_end(const char* p) {
  return first_of<literal<'}'>, literal<'{'>, literal<')'>, literal<']'>, literal<':'>,
                  end_of_input, literal<ellipsis_text>, default_flag, global_flag>(p);
}

const char* list_end_or_semicolon(const char* p) {
  return first_of<literal<';'>, list_end>(p);
}

const char* space_list_end(const char* p) {
  return first_of<literal<','>, literal<';'>, list_end>(p);
}

const char* plain_chars(const char* p) {
  return none_of_chars<plain_stops>(p);
}

const char* plain_chars_no_semicolon(const char* p) {
  return none_of_chars<plain_stops_no_semicolon>(p);
}

// Without the test plain_chars would take the letters of "url", and complete_url in
// custom_value_special would never see the call as a whole.
const char* custom_value_chars(const char* p) {
  return all_of<negate<literal<url_call>>, plain_chars>(p);
}

const char* custom_value_chars_no_semicolon(const char* p) {
  return all_of<negate<literal<url_call>>, plain_chars_no_semicolon>(p);
}

const char* custom_value_special(const char* p) {
  return first_of<all_of<literal<'#'>, negate<literal<'{'>>>,
                  all_of<literal<'/'>, negate<literal<'*'>>>, plain_quoted_string, complete_url,
                  block_comment>(p);
}

const char* custom_value_piece(const char* p) {
  return first_of<custom_value_chars, custom_value_special>(p);
}

const char* custom_value_piece_no_semicolon(const char* p) {
  return first_of<custom_value_chars_no_semicolon, custom_value_special>(p);
}

// The opening parenthesis is consumed first because paren_body counts from inside it: on
// "(a(b)c)d" the result points at d.
const char* parenthesised(const char* p) {
  return all_of<literal<'('>, paren_body>(p);
}

const char* paren_body(const char* p) {
  return balanced<paren_open, paren_close>(p);
}

// The old filter syntax.

const char* dotted_names(const char* p) {
  return zero_or_more<all_of<literal<'.'>, first_of<identifier_schema_token, identifier>>>(p);
}

const char* ie_arg_name(const char* p) {
  return first_of<variable, identifier_schema_token, identifier>(p);
}

const char* ie_arg_value(const char* p) {
  return first_of<variable, identifier_schema_token, identifier, quoted_string, number, hex_colour,
                  hex_colour_alpha>(p);
}

const char* ie_arg_more(const char* p) {
  return all_of<optional_spacing, literal<','>, optional_spacing, ie_arg_name, optional_spacing,
                literal<'='>, optional_spacing, ie_arg_value>(p);
}

// "()" and "(a=1, b=2)" match. In "(a=1,)" ie_arg_more fails as a whole and leaves the comma
// unread, so the closing parenthesis is not found and the result is null.
const char* ie_args(const char* p) {
  return all_of<literal<'('>, optional_spacing,
                optional<all_of<ie_arg_name, optional_spacing, literal<'='>, optional_spacing,
                                ie_arg_value, zero_or_more<ie_arg_more>>>,
                optional_spacing, literal<')'>>(p);
}

// Argument lists are optional, so one that does not fit shortens the match instead of failing it:
// "progid:a.b(1)" matches up to the '('.
const char* progid_function(const char* p) {
  return all_of<progid_keyword, literal<':'>, first_of<identifier_schema_token, identifier>,
                dotted_names, zero_or_more<ie_args>>(p);
}

const char* ie_function(const char* p) {
  return first_of<all_of<expression_keyword, parenthesised>, progid_function>(p);
}

const char* ie_value(const char* p) {
  return first_of<variable, identifier_schema_token, identifier, quoted_string, number, hex_colour,
                  hex_colour_alpha, parenthesised>(p);
}

const char* ie_keyword_arg(const char* p) {
  return all_of<ie_arg_name, optional_spacing, literal<'='>, optional_spacing, ie_value>(p);
}

const char* lower_dotted(const char* p) {
  return zero_or_more<first_of<lower_letter, literal<'.'>>>(p);
}

// lower_dotted may be empty, so "progid:Ab" still matches, ending just after the colon.
const char* progid_name(const char* p) {
  return all_of<literal<progid_text>, literal<':'>, lower_dotted>(p);
}

const char* letters_plus_minus(const char* p) {
  return one_or_more<first_of<letter, literal<'+'>, literal<'-'>>>(p);
}

// url() bodies and raw at-rule values.

const char* dash_letter_runs(const char* p) {
  return zero_or_more<all_of<literal<'-'>, letters>>(p);
}

const char* url_start(const char* p) {
  return all_of<literal<url_text_open>, dash_letter_runs, literal<'('>>(p);
}

// The marks are listed apart because they lie below '*'. '#' is accepted even before '{', so a
// caller must test for an interpolation first, as url_text does.
const char* url_char(const char* p) {
  return first_of<one_of_chars<url_char_marks>, star_to_tilde, non_ascii,
                  all_of<literal<'\\'>, hex_escape_digits, any_spaces>, escaped_printable>(p);
}

// Most bytes of a url body are single-byte url_chars before which the text cannot end: these
// are passed over in one scan. '#' is left to the steps, as it may open an interpolation.
const char* url_text(const char* p) {
  for (;;) {
    while ((*p >= '*' && *p <= '~') || *p == '%' || *p == '&' || is_non_ascii(*p)) {
      ++p;
    }
    // This test has to precede url_char, which would take the '#' of "#{" as an ordinary byte. It
    // also stops in front of whitespace that leads to ')'. An immediate end gives an empty match,
    // not null.
    if (first_of<url_end, literal<interpolant_open>>(p) != nullptr) {
      return p;
    }
    const char* next = url_char(p);
    // A byte that cannot stand in a url, such as the space in "a b)", or a text that ends before
    // its ')' fails the whole match. Refusing an empty step keeps the loop from running for ever.
    if (next == nullptr || next == p) {
      return nullptr;
    }
    p = next;
  }
}

const char* url_schema_text(const char* p) {
  return url_text(p);
}

const char* url_end(const char* p) {
  return all_of<any_spaces, literal<')'>>(p);
}

// "url()" matches with an empty body. "url(a#{$b})" does not, since url_text stops at the
// interpolation where the ')' is required.
const char* complete_url(const char* p) {
  return all_of<literal<url_call>, any_spaces, url_text, literal<')'>>(p);
}

const char* url_with_text(const char* p) {
  return all_of<url_start, any_spaces, url_text>(p);
}

const char* url_open_and_body(const char* p) {
  return all_of<literal<url_call>, any_spaces, first_of<quoted_string, url_text>>(p);
}

const char* not_url_call(const char* p) {
  return negate<literal<url_call>>(p);
}

const char* raw_value_special(const char* p) {
  return first_of<all_of<literal<'/'>, negate<first_of<literal<'/'>, literal<'*'>>>>,
                  all_of<literal<'\\'>, literal<'#'>, negate<literal<'{'>>>,
                  all_of<literal<'!'>, negate<letter>>>(p);
}

// The backslash pair comes first so that an escaped stop does not end the value: "a\;b;" is read
// up to the last ';'. The url test is repeated before each byte taken by the second form, so "a
// url(x)" stops after the space and read_raw_value_token can hand the call to read_url_schema.
const char* raw_value_chars(const char* p) {
  return one_or_more<
      first_of<all_of<literal<'\\'>, any_char>, all_of<not_url_call, byte_outside<raw_value_stops>>,
               raw_value_special>>(p);
}

} // namespace Matchers
} // namespace Quor
