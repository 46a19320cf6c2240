// The declaration reader: property names with interpolation and the "*" hack, custom
// properties kept as raw text, plain values kept as written, values read as expressions, and
// the blocks of nested properties.
#include "parse/parser.hpp"

#include <string>

#include "ast/ast_statements.hpp"
#include "base/characters.hpp"
#include "base/utilities.hpp"

namespace Quor {

namespace {

bool names_custom_property(const Lexeme& name) {
  return name.end - name.begin >= 2 && name.begin[0] == '-' && name.begin[1] == '-';
}

// Whether an interpolated property name may begin at `p`. Its first interpolation follows a run
// of names, '$', dashes, escapes, non-ASCII bytes and unicode ranges, so where a run of plain
// name bytes (after a "*") ends at any other byte, the name holds no interpolation.
bool may_begin_interpolated_name(const char* p) {
  if (*p == '*') {
    ++p;
  }
  while (is_letter_or_digit(*p) || *p == '-' || *p == '_') {
    ++p;
  }
  const char c = *p;
  return c == '#' || c == '\\' || c == '$' || c == '+' || c == '?' || is_non_ascii(c);
}

bool is_empty_list(const Expression& value) {
  const List* list = exact_cast<const List>(&value);
  return list != nullptr && !list->is_bracketed() && list->empty();
}

} // namespace

SharedImpl<Declaration> Parser::read_declaration() {
  const bool interpolated =
      may_begin_interpolated_name(token_start<Matchers::star_identifier_schema>()) &&
      lex<Matchers::star_identifier_schema>() != nullptr;
  // The plain name keeps a leading "*" and the block comments right after it: both are old
  // browser hacks that the output must reproduce.
  if (!interpolated && !lex<Matchers::star_property_name>()) {
    error_with_context("Invalid CSS", " after ", ": expected \"}\", was ");
  }
  const Lexeme name = last_lexeme;
  SharedImpl<String> property;
  if (interpolated) {
    property = read_identifier_schema();
  } else {
    property = new String_Constant(span, name);
  }
  const Custom_Property custom =
      names_custom_property(name) ? Custom_Property::Yes : Custom_Property::No;
  if (!lex_after_comments<Matchers::colons>()) {
    error("property \"" + escape_control_chars(name.to_string()) + "\" must be followed by a ':'");
  }
  if (custom == Custom_Property::No && peek_after_comments<Matchers::semicolon>()) {
    error("style declaration must contain a value");
  }
  // Without a value of its own before the "{", a declaration only names the nested
  // properties, which are then written at its own depth.
  const bool is_indented = !peek_after_comments<Matchers::open_brace>();

  SharedImpl<Declaration> declaration;
  if (custom == Custom_Property::Yes) {
    declaration =
        new Declaration(property->span, property, read_custom_property_value(Top_Level::Yes),
                        Important::No, Custom_Property::Yes);
  } else {
    lex<Matchers::comment_spacing>();
    if (lex<Matchers::static_value>()) {
      // A plain value stays the text it was written as: «1.50px» is not reformatted.
      declaration = new Declaration(property->span, property, static_value_from_token(),
                                    Important::No, Custom_Property::No);
    } else {
      SharedImpl<Expression> value;
      const Scan_Result scan = scan_value_ahead();
      if (scan.found != nullptr && scan.has_interpolants) {
        value = read_value_schema(scan.found);
      } else {
        value = read_list(Keep_Delayed::Yes);
        if (scan.found == nullptr && is_empty_list(*value) && !peek<Matchers::open_brace>()) {
          error_with_context("Invalid CSS", " after ",
                             ": expected expression (e.g. 1px, bold), was ");
        }
      }
      lex<Matchers::comment_spacing>();
      declaration =
          new Declaration(property->span, property, value, Important::No, Custom_Property::No);
      declaration->is_indented = is_indented;
      widen_to(declaration->span, span);
    }
  }
  declaration->tabs = indentation;
  return declaration;
}

void Parser::read_nested_properties(Declaration& declaration) {
  if (!peek<Matchers::open_brace>()) {
    return;
  }
  const std::uint32_t depth = declaration.is_indented ? 1 : 0;
  indentation += depth;
  nesting_stack.push_back(Nesting_Kind::Property_Block);
  declaration.set_block(read_braced_block(Root::No));
  nesting_stack.pop_back();
  indentation -= depth;
}

} // namespace Quor
