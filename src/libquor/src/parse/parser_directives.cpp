// The readers of mixin and function definitions and "@include", of the control directives
// "@if", "@for", "@each" and "@while", and of the at-rules the language does not define, which
// are kept with their raw text and blocks.
#include "parse/parser.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ast/ast_statements.hpp"

namespace Quor {

namespace {

using Expression_Handle = SharedImpl<Expression>;

// The readers below read a statement's head in a function of its own and its body after it
// has returned: bodies nest up to the nesting limit, and only the node is on the stack while
// a body is read, not the temporaries of its head.

// A control directive at the top level of a style sheet reads its bodies as top-level blocks,
// so what may stand there is what may stand at the top level.
Root innermost_root(const Parser& parser) {
  return parser.innermost_block().is_root ? Root::Yes : Root::No;
}

SharedImpl<Definition> read_definition_head(Parser& parser, Definition_Kind kind) {
  const std::string keyword = parser.last_token().to_string();
  if (!parser.lex<Matchers::identifier>()) {
    parser.error("invalid name in " + keyword + " definition");
  }
  std::string name = normalized_name(parser.last_token().view());
  // The operator words could never be called: a call of that name reads as the operator.
  if (kind == Definition_Kind::FUNCTION && (name == "and" || name == "or" || name == "not")) {
    parser.error("Invalid function name \"" + name + "\".");
  }
  const Source_Range name_span = parser.token_span();
  SharedImpl<Parameters> parameters = parser.read_parameters();
  return new Definition(name_span, std::move(name), std::move(parameters), {}, kind);
}

SharedImpl<Mixin_Call> read_include_head(Parser& parser) {
  if (!parser.lex<Matchers::identifier>()) {
    parser.error_with_context("Invalid CSS", " after ", ": expected identifier, was ");
  }
  SharedImpl<Mixin_Call> call(
      new Mixin_Call(parser.token_span(), normalized_name(parser.last_token().view()), {}, {}));
  call->arguments = parser.read_arguments();
  return call;
}

// "@if" or "@else if" with its condition, at the keyword's span.
SharedImpl<If> read_if_head(Parser& parser) {
  const Source_Range keyword_span = parser.token_span();
  Expression_Handle predicate = parser.read_list(Keep_Delayed::No);
  return new If(keyword_span, std::move(predicate), {}, {});
}

// The "@else if" and "@else" parts after the block of `first`. Each "@else if" stands one
// level deeper in the tree than the one before, alone in the alternative block of its
// predecessor, so each counts one level of the nesting limit, as a nested block would: every
// later walk over the chain stays within the limit. The chain itself is read in a loop.
void read_else_chain(Parser& parser, If& first, Root root) {
  If* last = &first;
  std::optional<Parser::Nesting_Guard> chain_depth;
  while (parser.lex_after_comments<Matchers::else_if_directive>()) {
    if (chain_depth) {
      chain_depth->deepen();
    } else {
      chain_depth.emplace(parser);
    }
    SharedImpl<Block> alternative(new Block(parser.token_span()));
    SharedImpl<If> next = read_if_head(parser);
    next->set_block(parser.read_braced_block(root));
    alternative->append(next);
    last->alternative = std::move(alternative);
    last = next.ptr();
  }
  if (parser.lex_after_comments<Matchers::else_directive>()) {
    last->alternative = parser.read_braced_block(root);
  }
}

SharedImpl<For> read_for_head(Parser& parser) {
  const Source_Range keyword_span = parser.token_span();
  parser.read_variable_name();
  std::string variable = normalized_name(parser.last_token().view());
  if (!parser.lex<Matchers::from_keyword>()) {
    parser.error("expected 'from' keyword in @for directive");
  }
  // The bounds are additive expressions, so that the words "through" and "to" end them.
  Expression_Handle lower = parser.read_additive();
  Inclusive inclusive;
  if (parser.lex<Matchers::through_keyword>()) {
    inclusive = Inclusive::Yes;
  } else if (parser.lex<Matchers::to_keyword>()) {
    inclusive = Inclusive::No;
  } else {
    parser.error("expected 'through' or 'to' keyword in @for directive");
  }
  Expression_Handle upper = parser.read_additive();
  return new For(keyword_span, std::move(variable), std::move(lower), std::move(upper), {},
                 inclusive);
}

SharedImpl<Each> read_each_head(Parser& parser) {
  const Source_Range keyword_span = parser.token_span();
  parser.read_variable_name();
  std::vector<std::string> variables{normalized_name(parser.last_token().view())};
  while (parser.lex<Matchers::comma>()) {
    if (!parser.lex<Matchers::variable>()) {
      parser.error("@each directive requires an iteration variable");
    }
    variables.push_back(normalized_name(parser.last_token().view()));
  }
  if (!parser.lex<Matchers::in_keyword>()) {
    parser.error("expected 'in' keyword in @each directive");
  }
  // A comma list after "in" is one list expression.
  Expression_Handle list = parser.read_list(Keep_Delayed::No);
  return new Each(keyword_span, std::move(variables), std::move(list), {});
}

SharedImpl<While> read_while_head(Parser& parser) {
  SharedImpl<While> loop(new While(parser.token_span(), {}, {}));
  Expression_Handle condition = parser.read_list(Keep_Delayed::No);
  const List* list = exact_cast<List>(condition.ptr());
  if (condition == nullptr || (list != nullptr && list->empty())) {
    parser.error_with_context("Invalid CSS", " after ",
                              ": expected expression (e.g. 1px, bold), was ", Trim::No);
  }
  loop->predicate = std::move(condition);
  return loop;
}

// A known at-rule keyword or a vendor-prefixed "@supports": a selector when one follows, else
// a simple value, else an expression.
SharedImpl<Directive> read_keyword_directive_head(Parser& parser) {
  // The "@if" reader takes every "@else" that follows its block; any other one has no "@if".
  if (parser.last_token().equals("@else")) {
    parser.error("Invalid CSS: @else must come after @if");
  }
  SharedImpl<Directive> directive(
      new Directive(parser.token_span(), parser.last_token().to_string(), {}, {}, {}));
  const Scan_Result scan = parser.scan_selector_statement_ahead();
  if (scan.found != nullptr && !scan.has_interpolants) {
    directive->set_selector(parser.read_selector_list(Parser::Chroot::No));
  }
  parser.lex<Matchers::comment_spacing>();
  if (parser.lex<Matchers::directive_value>()) {
    directive->set_value(
        parser.read_string_schema(parser.last_token(), Search_Comments::No, Css_Text::Yes));
  } else if (parser.peek<Matchers::block_mark>() == nullptr) {
    directive->set_value(parser.read_list(Keep_Delayed::No));
  }
  parser.lex<Matchers::comment_spacing>();
  return directive;
}

// Any other at-keyword: the rest of the statement as a raw value.
SharedImpl<Directive> read_directive_head(Parser& parser) {
  SharedImpl<Directive> directive(
      new Directive(parser.token_span(), parser.last_token().to_string(), {}, {}, {}));
  directive->set_value(parser.read_raw_value());
  return directive;
}

// "{" after optional spacing, within the text.
bool block_follows(const Parser& parser) {
  return parser.peek<Matchers::open_brace>() != nullptr;
}

bool at_text_end(const Parser& parser) {
  return parser.read_position() >= parser.text_end() || *parser.read_position() == '\0';
}

} // namespace

// --- Definitions and includes ------------------------------------------------------------------

SharedImpl<Definition> Parser::read_definition(Definition_Kind kind) {
  SharedImpl<Definition> definition = read_definition_head(*this, kind);
  const Parser::Body_Scope body_kind(*this, kind == Definition_Kind::MIXIN
                                                ? Nesting_Kind::Mixin_Body
                                                : Nesting_Kind::Function_Body);
  definition->set_block(read_braced_block(Root::No));
  return definition;
}

SharedImpl<Mixin_Call> Parser::read_include() {
  SharedImpl<Mixin_Call> call = read_include_head(*this);
  // The content block is the caller's, not a body of the mixin: it pushes no nesting kind.
  if (block_follows(*this)) {
    call->set_block(read_braced_block(Root::No));
  }
  return call;
}

bool Parser::in_mixin_body() const {
  for (auto kind = nesting_stack.rbegin(); kind != nesting_stack.rend(); ++kind) {
    if (*kind == Nesting_Kind::Mixin_Body) {
      return true;
    }
    // A function's body answers for itself, even inside a mixin.
    if (*kind == Nesting_Kind::Function_Body) {
      return false;
    }
  }
  return enclosing != nullptr && enclosing->in_mixin_body();
}

// --- Control directives ------------------------------------------------------------------------

void Parser::read_variable_name() {
  if (peek<Matchers::dollar>() == nullptr) {
    error_with_context("Invalid CSS", " after ", ": expected \"$\", was ");
  }
  if (!lex<Matchers::variable>()) {
    // Past the '$', so that the context shows what stands where the name should be.
    lex<Matchers::dollar>();
    error_with_context("Invalid CSS", " after ", ": expected identifier, was ");
  }
}

SharedImpl<If> Parser::read_if() {
  const Parser::Body_Scope body_kind(*this, Nesting_Kind::Control_Body);
  const Root root = innermost_root(*this);
  SharedImpl<If> first = read_if_head(*this);
  first->set_block(read_braced_block(root));
  read_else_chain(*this, *first, root);
  return first;
}

SharedImpl<For> Parser::read_for() {
  const Parser::Body_Scope body_kind(*this, Nesting_Kind::Control_Body);
  const Root root = innermost_root(*this);
  SharedImpl<For> loop = read_for_head(*this);
  loop->set_block(read_braced_block(root));
  return loop;
}

SharedImpl<Each> Parser::read_each() {
  const Parser::Body_Scope body_kind(*this, Nesting_Kind::Control_Body);
  const Root root = innermost_root(*this);
  SharedImpl<Each> loop = read_each_head(*this);
  loop->set_block(read_braced_block(root));
  return loop;
}

SharedImpl<While> Parser::read_while() {
  const Parser::Body_Scope body_kind(*this, Nesting_Kind::Control_Body);
  const Root root = innermost_root(*this);
  SharedImpl<While> loop = read_while_head(*this);
  loop->set_block(read_braced_block(root));
  return loop;
}

// --- Generic at-rules --------------------------------------------------------------------------

SharedImpl<Directive> Parser::read_keyword_directive() {
  SharedImpl<Directive> directive = read_keyword_directive_head(*this);
  if (block_follows(*this)) {
    directive->set_block(read_braced_block(Root::No));
  }
  return directive;
}

SharedImpl<Directive> Parser::read_prefixed_supports() {
  return read_keyword_directive();
}

SharedImpl<Directive> Parser::read_directive() {
  SharedImpl<Directive> directive = read_directive_head(*this);
  if (block_follows(*this)) {
    directive->set_block(read_braced_block(Root::No));
  }
  return directive;
}

SharedImpl<String_Schema> Parser::read_raw_value() {
  if (at_text_end(*this)) {
    return {};
  }
  SharedImpl<String_Schema> schema(new String_Schema(span, 0, Css_Text::Yes));
  lex<Matchers::spaces>();
  while (Expression_Handle token = read_raw_value_token()) {
    schema->append(std::move(token));
  }
  if (schema->empty()) {
    return {};
  }
  // Whitespace and line comments after the value are not part of it.
  lex<Matchers::spacing>();
  schema->rtrim();
  return schema;
}

SharedImpl<Expression> Parser::read_raw_value_token() {
  if (at_text_end(*this)) {
    return {};
  }
  if (lex<Matchers::raw_value_chars, Lazy::No>()) {
    return new String_Constant(span, last_lexeme);
  }
  if (Expression_Handle string = read_quoted_string_schema()) {
    return string;
  }
  if (Expression_Handle url = read_url_schema()) {
    return url;
  }
  if (Expression_Handle interpolant = read_interpolant()) {
    return interpolant;
  }
  if (lex<Matchers::hex_colour_or_0x>()) {
    return hex_color_from_lexeme(span, last_lexeme.view());
  }
  return {};
}

} // namespace Quor
