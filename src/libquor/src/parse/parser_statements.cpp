// The statement layer of the parser: braced blocks, the statement loop, the dispatcher that
// decides what a statement is, and the statements simple enough to be read here (assignments,
// messages, "@return", "@content", "@charset", block comments), with the placement checks.
#include "parse/parser.hpp"

#include <string>
#include <string_view>
#include <utility>

#include "base/characters.hpp"
#include "base/constants.hpp"

namespace Quor {

namespace {

using Kind = Parser::Nesting_Kind;

// "@error", "@debug" and "@warn" may stand in a style sheet, a mixin or function body, a
// control directive and a rule set; the body of a media rule, of an at-root rule or of nested
// properties holds properties only.
void check_message_placement(Parser& parser) {
  switch (parser.innermost_body()) {
  case Kind::Document:
  case Kind::Mixin_Body:
  case Kind::Function_Body:
  case Kind::Control_Body:
  case Kind::Rule_Block:
    return;
  case Kind::Media_Body:
  case Kind::Property_Block:
  case Kind::At_Root_Body:
    break;
  }
  parser.error(Constants::property_nesting_message);
}

// Files are imported while the sheet is parsed, so no file may be imported where only the
// evaluation decides whether and how often the import happens: inside a mixin, a control
// directive, nested properties or an at-root body only a plain CSS import of a url() may stand.
void check_import_placement(Parser& parser) {
  switch (parser.innermost_body()) {
  case Kind::Document:
  case Kind::Function_Body:
  case Kind::Rule_Block:
  case Kind::Media_Body:
    return;
  case Kind::Mixin_Body:
  case Kind::Control_Body:
  case Kind::Property_Block:
  case Kind::At_Root_Body:
    break;
  }
  if (!parser.peek_after_comments<Matchers::url_start>()) {
    parser.error("Import directives may not be used within control directives or mixins.");
  }
}

// "@error", "@debug", "@warn" and "@return" with their value; the node is placed at the
// value's last token.
template <class Message> SharedImpl<Statement> read_message(Parser& parser, Keep_Delayed keep) {
  SharedImpl<Expression> value = parser.read_list(keep);
  return SharedImpl<Statement>(new Message(parser.token_span(), std::move(value)));
}

SharedImpl<Statement> read_return(Parser& parser) {
  if (parser.peek_after_comments<Matchers::statement_end>()) {
    parser.error_with_context("Invalid CSS", " after ",
                              ": expected expression (e.g. 1px, bold), was ");
  }
  return read_message<Return>(parser, Keep_Delayed::No);
}

// "@extend" and its target, a selector that ends the statement or opens a block. A target with
// interpolation is kept as a schema of an empty list, read again once it is evaluated.
SharedImpl<Statement> read_extension(Parser& parser) {
  const Scan_Result scan = parser.scan_selector_statement_ahead();
  if (scan.found == nullptr) {
    parser.error_with_context("Invalid CSS", " after ", ": expected selector, was ");
  }
  SharedImpl<Selector_List> target;
  if (scan.has_interpolants) {
    target = new Selector_List(parser.token_span(), 0);
    target->set_schema(parser.read_selector_schema(scan.found, Parser::Chroot::Yes));
  } else {
    target = parser.read_selector_list(Parser::Chroot::Yes);
  }
  return SharedImpl<Statement>(new Extension(parser.token_span(), std::move(target)));
}

// What is left at the top level of a style sheet after every other try: trailing white space
// and line comments, or an error.
void read_root_remainder(Parser& parser) {
  parser.lex<Matchers::spacing>();
  if (parser.read_position() < parser.text_end()) {
    parser.error_with_context("Invalid CSS", " after ", ": expected 1 selector or at-rule, was ");
  }
}

// The at-rules tried before a rule set, each keyword lexed and so consumed before its statement
// is read; false when none of their keywords stands here.
bool read_at_rule_before_rule_sets(Parser& parser, Block& block) {
  if (parser.lex<Matchers::error_directive>()) {
    check_message_placement(parser);
    block.append(read_message<Error>(parser, Keep_Delayed::Yes));
  } else if (parser.lex<Matchers::debug_directive>()) {
    check_message_placement(parser);
    block.append(read_message<Debug>(parser, Keep_Delayed::Yes));
  } else if (parser.lex<Matchers::warn_directive>()) {
    check_message_placement(parser);
    block.append(read_message<Warning>(parser, Keep_Delayed::Yes));
  } else if (parser.lex<Matchers::if_directive>()) {
    block.append(parser.read_if());
  } else if (parser.lex<Matchers::for_directive>()) {
    block.append(parser.read_for());
  } else if (parser.lex<Matchers::each_directive>()) {
    block.append(parser.read_each());
  } else if (parser.lex<Matchers::while_directive>()) {
    block.append(parser.read_while());
  } else if (parser.lex<Matchers::return_directive>()) {
    block.append(read_return(parser));
  } else if (parser.lex<Matchers::import_directive>()) {
    check_import_placement(parser);
    append_import(block, parser.read_import(), parser.token_span());
  } else if (parser.lex<Matchers::extend_directive>()) {
    block.append(read_extension(parser));
  } else {
    return false;
  }
  return true;
}

// The at-rules with keywords of their own tried after a rule set.
bool read_at_rule_after_rule_sets(Parser& parser, Block& block) {
  if (parser.lex<Matchers::media_directive>()) {
    block.append(parser.read_media_block());
  } else if (parser.lex<Matchers::at_root_directive>()) {
    block.append(parser.read_at_root());
  } else if (parser.lex<Matchers::include_directive>()) {
    block.append(parser.read_include());
  } else if (parser.lex<Matchers::content_directive>()) {
    block.append(SharedImpl<Statement>(new Content(parser.token_span())));
  } else if (parser.lex<Matchers::supports_directive>()) {
    block.append(parser.read_supports());
  } else if (parser.lex<Matchers::mixin_directive>()) {
    block.append(parser.read_definition(Definition_Kind::MIXIN));
  } else if (parser.lex<Matchers::function_directive>()) {
    block.append(parser.read_definition(Definition_Kind::FUNCTION));
  } else if (parser.lex<Matchers::charset_directive>()) {
    // The output writes its own charset; whatever follows the keyword is read as the next
    // statement when it is not a quoted string and a ';'.
    parser.lex<Matchers::string_then_semicolon>();
  } else if (parser.lex<Matchers::known_directive>()) {
    block.append(parser.read_keyword_directive());
  } else {
    return false;
  }
  return true;
}

// Whether the text at `p` is an ASCII name, a ':' and white space, as in «color: red»: the
// selector scan takes the name, but no piece of a selector run begins at a ':' before white
// space, so the run ends at or before the ':', where no block or call follows. Most
// declarations begin so, and need no scan to tell them from a rule set.
bool begins_spaced_declaration(const char* p, const char* end) {
  const char* at = p;
  while (at < end && (is_letter_or_digit(*at) || *at == '-' || *at == '_')) {
    ++at;
  }
  return at != p && at + 1 < end && at[0] == ':' && is_white_space(at[1]);
}

// A rule set, when the text here scans as a selector that does not look like a declaration.
bool read_rule_set(Parser& parser, Block& block) {
  if (begins_spaced_declaration(parser.read_position(), parser.text_end())) {
    return false;
  }
  if (SharedImpl<Ruleset> ruleset = parser.read_ruleset_in_one_pass()) {
    block.append(ruleset);
    return true;
  }
  const Scan_Result scan = parser.scan_selector_ahead();
  if (!scan.sees_rule_set()) {
    return false;
  }
  block.append(parser.read_ruleset(scan));
  return true;
}

} // namespace

SharedImpl<Block> Parser::read_braced_block(Root root) {
  if (!lex_after_comments<Matchers::open_brace>()) {
    error_with_context("Invalid CSS", " after ", ": expected \"{\", was ");
  }
  // Blocks of every kind nest through here, so one guard bounds them all; a rule set also
  // counts a level in its own reader.
  const Nesting_Guard guard(*this);
  SharedImpl<Block> block(new Block(span, 0, root));
  open_blocks.push_back(block);
  read_statements(root);
  if (!lex_after_comments<Matchers::close_brace>()) {
    error_with_context("Invalid CSS", " after ", ": expected \"}\", was ");
  }
  open_blocks.pop_back();
  return block;
}

void Parser::read_statements(Root root) {
  while (position < end) {
    read_block_comments();
    lex<Matchers::spacing>();
    if (lex<Matchers::semicolon>()) {
      continue;
    }
    if (peek<Matchers::end_of_input>() || peek<Matchers::close_brace>()) {
      return;
    }
    read_statement(root);
  }
}

// The order of the tries decides what a statement is: a rule set is tried after the variable
// assignment and the first ten at-rules and before all other at-rules, and a text that scans
// as a selector but looks like a declaration falls through to the declaration (or, at the top
// level, to the error). Every at-rule keyword begins with '@' and no selector can, so a
// statement is looked for either among the at-rules or as a rule set, never both.
void Parser::read_statement(Root root) {
  const SharedImpl<Block> block = open_blocks.back();
  read_block_comments();
  lex<Matchers::spacing>();
  const bool at_sign = *token_start<Matchers::at_keyword>() == '@';
  if (lex<Matchers::variable>()) {
    block->append(read_assignment());
  } else if (at_sign ? read_at_rule_before_rule_sets(*this, *block) ||
                           read_at_rule_after_rule_sets(*this, *block)
                     : read_rule_set(*this, *block)) {
    return;
  } else if (lex<Matchers::prefixed_supports_directive>()) {
    block->append(read_prefixed_supports());
  } else if (lex<Matchers::at_keyword>()) {
    block->append(read_directive());
  } else if (root == Root::Yes && nesting_stack.back() != Kind::At_Root_Body) {
    read_root_remainder(*this);
  } else {
    const SharedImpl<Declaration> declaration = read_declaration();
    block->append(declaration);
    read_nested_properties(*declaration);
  }
}

void Parser::read_block_comments() {
  const SharedImpl<Block> block = open_blocks.back();
  while (lex<Matchers::block_comment>()) {
    const Source_Range comment_span = span;
    const bool important = last_lexeme.begin[2] == '!';
    // A comment may hold interpolation, which is evaluated with the rest of the sheet.
    SharedImpl<String> text = read_string_schema(last_lexeme, Search_Comments::Yes, Css_Text::No);
    block->append(SharedImpl<Statement>(
        new Comment(comment_span, std::move(text), important ? Important::Yes : Important::No)));
  }
}

SharedImpl<Assignment> Parser::read_assignment() {
  std::string name = normalized_name(last_lexeme.view());
  const Source_Range start = span;
  if (!lex<Matchers::colon>()) {
    error("expected ':' after " + name + " in assignment statement");
  }
  if (peek_after_comments<Matchers::semicolon_or_end>()) {
    error_with_context("Invalid CSS", " after ", ": expected expression (e.g. 1px, bold), was ");
  }
  const Scan_Result scan = scan_value_ahead();
  SharedImpl<Expression> value;
  if (scan.found != nullptr && scan.has_interpolants) {
    value = read_value_schema(scan.found);
  } else {
    value = read_list(Keep_Delayed::No);
  }
  // The flags may come in any order and repeat.
  Default is_default = Default::No;
  Global is_global = Global::No;
  for (;;) {
    if (lex<Matchers::default_flag>()) {
      is_default = Default::Yes;
    } else if (lex<Matchers::global_flag>()) {
      is_global = Global::Yes;
    } else {
      break;
    }
  }
  return SharedImpl<Assignment>(
      new Assignment(start, std::move(name), std::move(value), is_default, is_global));
}

} // namespace Quor
