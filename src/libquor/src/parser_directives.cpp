// The readers of mixin and function definitions and "@include", of the control directives
// "@if", "@for", "@each" and "@while", and of the at-rules the language does not define, which
// are kept with their raw text and blocks.
#include "parser.hpp"

#include <forward_list>
#include <string>
#include <utility>
#include <vector>

#include "ast_statements.hpp"

namespace Quor {

namespace {

using Expression_Handle = SharedImpl<Expression>;

// The kind of body that a reader reads, on the nesting stack while the reader runs; a failed
// reading leaves the parser to be discarded, so the kind need not outlive an error.
class Body_Kind {
public:
  Body_Kind(Parser& parser, Parser::Nesting_Kind kind) : parser(parser) {
    parser.nesting_stack.push_back(kind);
  }
  ~Body_Kind() { parser.nesting_stack.pop_back(); }
  Body_Kind(const Body_Kind&) = delete;
  Body_Kind& operator=(const Body_Kind&) = delete;

private:
  Parser& parser;
};

// A control directive at the top level of a style sheet reads its bodies as top-level blocks,
// so what may stand there is what may stand at the top level.
Root innermost_root(const Parser& parser) {
  return parser.open_blocks.back()->is_root ? Root::Yes : Root::No;
}

// One "@if" or "@else if": its condition and body, at the keyword's span.
SharedImpl<If> read_condition_and_body(Parser& parser, Root root) {
  const Source_Range keyword_span = parser.span;
  Expression_Handle predicate = parser.read_list(Keep_Delayed::No);
  SharedImpl<Block> block = parser.read_braced_block(root);
  return new If(keyword_span, std::move(predicate), std::move(block), {});
}

// The at-rule as the dispatcher lexed it: its keyword keeps the at-sign and any prefix.
SharedImpl<Directive> new_directive(const Parser& parser) {
  return new Directive(parser.span, parser.last_lexeme.to_string(), {}, {}, {});
}

// "{" after optional spacing, within the text.
bool block_follows(const Parser& parser) {
  return parser.peek<Matchers::open_brace>() != nullptr;
}

bool at_text_end(const Parser& parser) {
  return parser.position >= parser.end || *parser.position == '\0';
}

} // namespace

// --- Definitions and includes ------------------------------------------------------------------

SharedImpl<Definition> Parser::read_definition(Definition_Kind kind) {
  const std::string keyword = last_lexeme.to_string();
  if (!lex<Matchers::identifier>()) {
    error("invalid name in " + keyword + " definition");
  }
  std::string name = normalized_name(last_lexeme.to_string());
  // The operator words could never be called: a call of that name reads as the operator.
  if (kind == Definition_Kind::FUNCTION && (name == "and" || name == "or" || name == "not")) {
    error("Invalid function name \"" + name + "\".");
  }
  const Source_Range name_span = span;
  SharedImpl<Parameters> parameters = read_parameters();
  const Body_Kind body_kind(*this, kind == Definition_Kind::MIXIN ? Nesting_Kind::Mixin_Body
                                                                  : Nesting_Kind::Function_Body);
  SharedImpl<Block> body = read_braced_block(Root::No);
  return new Definition(name_span, std::move(name), std::move(parameters), std::move(body), kind);
}

SharedImpl<Mixin_Call> Parser::read_include() {
  if (!lex<Matchers::identifier>()) {
    error_with_context("Invalid CSS", " after ", ": expected identifier, was ");
  }
  SharedImpl<Mixin_Call> call(
      new Mixin_Call(span, normalized_name(last_lexeme.to_string()), {}, {}));
  call->arguments = read_arguments();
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
  return false;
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
  const Body_Kind body_kind(*this, Nesting_Kind::Control_Body);
  const Root root = innermost_root(*this);
  SharedImpl<If> first = read_condition_and_body(*this, root);
  If* last = first.ptr();
  // Each "@else if" stands one level deeper in the tree than the one before, inside the
  // alternative block of its predecessor, so each counts against the nesting limit as a
  // nested block would: every later walk over the chain stays within the limit. The chain
  // itself is read in a loop. The list releases the levels newest first.
  std::forward_list<Nesting_Guard> chain_levels;
  while (lex_after_comments<Matchers::else_if_directive>()) {
    chain_levels.emplace_front(*this);
    SharedImpl<Block> alternative(new Block(span));
    SharedImpl<If> next = read_condition_and_body(*this, root);
    alternative->append(next);
    last->alternative = std::move(alternative);
    last = next.ptr();
  }
  if (lex_after_comments<Matchers::else_directive>()) {
    last->alternative = read_braced_block(root);
  }
  return first;
}

SharedImpl<For> Parser::read_for() {
  const Body_Kind body_kind(*this, Nesting_Kind::Control_Body);
  const Source_Range keyword_span = span;
  const Root root = innermost_root(*this);
  read_variable_name();
  std::string variable = normalized_name(last_lexeme.to_string());
  if (!lex<Matchers::from_keyword>()) {
    error("expected 'from' keyword in @for directive");
  }
  // The bounds are additive expressions, so that the words "through" and "to" end them.
  Expression_Handle lower = read_additive();
  Inclusive inclusive;
  if (lex<Matchers::through_keyword>()) {
    inclusive = Inclusive::Yes;
  } else if (lex<Matchers::to_keyword>()) {
    inclusive = Inclusive::No;
  } else {
    error("expected 'through' or 'to' keyword in @for directive");
  }
  Expression_Handle upper = read_additive();
  SharedImpl<Block> block = read_braced_block(root);
  return new For(keyword_span, std::move(variable), std::move(lower), std::move(upper),
                 std::move(block), inclusive);
}

SharedImpl<Each> Parser::read_each() {
  const Body_Kind body_kind(*this, Nesting_Kind::Control_Body);
  const Source_Range keyword_span = span;
  const Root root = innermost_root(*this);
  read_variable_name();
  std::vector<std::string> variables{normalized_name(last_lexeme.to_string())};
  while (lex<Matchers::comma>()) {
    if (!lex<Matchers::variable>()) {
      error("@each directive requires an iteration variable");
    }
    variables.push_back(normalized_name(last_lexeme.to_string()));
  }
  if (!lex<Matchers::in_keyword>()) {
    error("expected 'in' keyword in @each directive");
  }
  // A comma list after "in" is one list expression.
  Expression_Handle list = read_list(Keep_Delayed::No);
  SharedImpl<Block> block = read_braced_block(root);
  return new Each(keyword_span, std::move(variables), std::move(list), std::move(block));
}

SharedImpl<While> Parser::read_while() {
  const Body_Kind body_kind(*this, Nesting_Kind::Control_Body);
  const Root root = innermost_root(*this);
  SharedImpl<While> loop(new While(span, {}, {}));
  Expression_Handle condition = read_list(Keep_Delayed::No);
  const List* list = exact_cast<List>(condition.ptr());
  if (condition == nullptr || (list != nullptr && list->empty())) {
    error_with_context("Invalid CSS", " after ", ": expected expression (e.g. 1px, bold), was ",
                       Trim::No);
  }
  loop->predicate = std::move(condition);
  loop->set_block(read_braced_block(root));
  return loop;
}

// --- Generic at-rules --------------------------------------------------------------------------

SharedImpl<Directive> Parser::read_keyword_directive() {
  // The "@if" reader takes every "@else" that follows its block; any other one has no "@if".
  if (last_lexeme.equals("@else")) {
    error("Invalid CSS: @else must come after @if");
  }
  SharedImpl<Directive> directive = new_directive(*this);
  const Scan_Result scan = scan_selector_statement_ahead();
  if (scan.found != nullptr && !scan.has_interpolants) {
    directive->set_selector(read_selector_list(Chroot::No));
  }
  lex<Matchers::comment_spacing>();
  if (lex<Matchers::directive_value>()) {
    directive->set_value(read_string_schema(last_lexeme, Search_Comments::No, Css_Text::Yes));
  } else if (peek<Matchers::block_mark>() == nullptr) {
    directive->set_value(read_list(Keep_Delayed::No));
  }
  lex<Matchers::comment_spacing>();
  if (block_follows(*this)) {
    directive->set_block(read_braced_block(Root::No));
  }
  return directive;
}

SharedImpl<Directive> Parser::read_prefixed_supports() {
  return read_keyword_directive();
}

SharedImpl<Directive> Parser::read_directive() {
  SharedImpl<Directive> directive = new_directive(*this);
  directive->set_value(read_raw_value());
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
    return hex_color_from_lexeme(span, last_lexeme.to_string());
  }
  return {};
}

} // namespace Quor
