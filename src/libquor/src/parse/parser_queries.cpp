// The readers of the "@media", "@supports" and "@at-root" rules and of their queries: media
// query lists with their types and feature expressions, supports conditions, and at-root
// queries with the block or rule set they move.
#include "parse/parser.hpp"

#include <utility>

#include "ast/ast_queries.hpp"
#include "ast/ast_statements.hpp"

namespace Quor {

namespace {

constexpr std::string_view missing_supports_condition =
    ": expected @supports condition (e.g. (display: flexbox)), was ";

} // namespace

// --- Media queries ---------------------------------------------------------------------------

SharedImpl<Media_Block> Parser::read_media_block() {
  Parser::Body_Scope media_body(*this, Nesting_Kind::Media_Body);
  SharedImpl<Media_Block> media(new Media_Block(span, {}, {}));
  media->set_media_queries(read_media_queries());
  Parser::Media_Scope current(*this, media.ptr());
  media->set_block(read_braced_block(Root::No));
  return media;
}

SharedImpl<List> Parser::read_media_queries() {
  SharedImpl<List> queries(
      new List(expression_start(), 0, SEPARATOR_COMMA, Arglist::No, Bracketed::No));
  // An evaluated query list that was empty («@media {}») is read again as an empty text.
  if (!peek_after_comments<Matchers::end_or_open_brace>()) {
    queries->append(read_media_query());
  }
  while (lex_after_comments<Matchers::comma>()) {
    queries->append(read_media_query());
  }
  queries->span = stretched(queries->span);
  return queries;
}

SharedImpl<List> Parser::read_whole_media_queries() {
  SharedImpl<List> queries = read_media_queries();
  lex<Matchers::comment_spacing>();
  if (position < end) {
    error_with_context("Invalid CSS", " after ", ": expected \"{\", was ");
  }
  return queries;
}

SharedImpl<Media_Query> Parser::read_media_query() {
  SharedImpl<Media_Query> query(
      new Media_Query(expression_start(), {}, 0, Negated::No, Restricted::No));
  if (lex<Matchers::ci_not_word>()) {
    query->is_negated = true;
    lex<Matchers::comment_spacing>();
  } else if (lex<Matchers::ci_only_word>()) {
    query->is_restricted = true;
    lex<Matchers::comment_spacing>();
  }

  if (lex<Matchers::identifier_schema_token>()) {
    query->set_media_type(read_identifier_schema());
  } else if (lex<Matchers::identifier>()) {
    query->set_media_type(read_string_schema(last_lexeme, Search_Comments::No, Css_Text::Yes));
  } else {
    // A query of features alone, as in «(min-width: 10px)».
    query->append(read_media_expression());
  }
  while (lex_after_comments<Matchers::ci_and_word>()) {
    query->append(read_media_expression());
  }

  // An interpolated name after the features continues the media type: «screen and (color)
  // #{$more}» has the type «screen #{$more}».
  if (lex<Matchers::identifier_schema_token>()) {
    SharedImpl<String_Schema> type(new String_Schema(span, 3, Css_Text::Yes));
    type->append(query->media_type());
    type->append(new String_Constant(span, " "));
    type->append(read_identifier_schema());
    query->set_media_type(type);
  }
  while (lex_after_comments<Matchers::ci_and_word>()) {
    query->append(read_media_expression());
  }
  query->span = stretched(query->span);
  return query;
}

SharedImpl<Media_Query_Expression> Parser::read_media_expression() {
  if (lex<Matchers::identifier_schema_token>()) {
    const Source_Range name_span = span;
    SharedImpl<String> name = read_identifier_schema();
    return new Media_Query_Expression(name_span, name, {}, Interpolated::Yes);
  }
  if (!lex_after_comments<Matchers::open_paren>()) {
    error("media query expression must begin with '('");
  }
  if (peek_after_comments<Matchers::close_paren>()) {
    error("media feature required in media query expression");
  }
  SharedImpl<Expression> feature = read_additive();
  SharedImpl<Expression> value;
  if (lex_after_comments<Matchers::colon>()) {
    value = read_list(Keep_Delayed::Yes);
  }
  if (!lex_after_comments<Matchers::close_paren>()) {
    error("unclosed parenthesis in media query expression");
  }
  return new Media_Query_Expression(feature->span, feature, value, Interpolated::No);
}

// --- Supports conditions ---------------------------------------------------------------------

SharedImpl<Supports_Block> Parser::read_supports() {
  // The rule stands where its keyword does, like every other at-rule.
  const Source_Range keyword = span;
  SharedImpl<Supports_Condition> condition = read_supports_condition();
  if (!condition) {
    error_with_context("Invalid CSS", " after ", missing_supports_condition, Trim::No);
  }
  SharedImpl<Supports_Block> supports(new Supports_Block(keyword, condition, {}));
  supports->set_block(read_braced_block(Root::No));
  return supports;
}

SharedImpl<Supports_Condition> Parser::read_supports_condition() {
  // Every parenthesis of a condition comes back here, so this guard bounds how deep they nest.
  Nesting_Guard guard(*this);
  lex<Matchers::spacing>();
  if (lex<Matchers::ci_not_word>()) {
    SharedImpl<Supports_Condition> negated = read_supports_parens();
    // A negation of nothing would reach the later stages without its operand: «not {».
    if (!negated) {
      error_with_context("Invalid CSS", " after ", missing_supports_condition, Trim::No);
    }
    return new Supports_Negation(span, negated);
  }
  // The operator reader begins with the parenthesis reader, which takes a lone interpolation
  // as well, so a condition that is neither is nothing.
  return read_supports_operator();
}

SharedImpl<Supports_Condition> Parser::read_supports_operator() {
  SharedImpl<Supports_Condition> condition = read_supports_parens();
  if (!condition) {
    return {};
  }
  while (true) {
    Supports_Operator_Kind op;
    if (lex<Matchers::ci_and_word>()) {
      op = SUPPORTS_AND;
    } else if (lex<Matchers::ci_or_word>()) {
      op = SUPPORTS_OR;
    } else {
      return condition;
    }
    lex<Matchers::spacing>();
    SharedImpl<Supports_Condition> right = read_supports_parens();
    // An operator without its right side, as in «(a: b) and {», is no condition.
    if (!right) {
      error_with_context("Invalid CSS", " after ", missing_supports_condition, Trim::No);
    }
    condition = new Supports_Operator(span, condition, right, op);
  }
}

SharedImpl<Supports_Condition> Parser::read_supports_parens() {
  if (SharedImpl<Supports_Condition> interpolation = read_supports_interpolation()) {
    return interpolation;
  }
  if (!lex<Matchers::open_paren>()) {
    return {};
  }
  lex<Matchers::spacing>();
  SharedImpl<Supports_Condition> condition = read_supports_condition();
  if (!condition) {
    condition = read_supports_declaration();
  }
  if (!lex<Matchers::close_paren>()) {
    error("unclosed parenthesis in @supports declaration");
  }
  lex<Matchers::spacing>();
  return condition;
}

SharedImpl<Supports_Condition> Parser::read_supports_interpolation() {
  SharedImpl<Expression> value = read_interpolant();
  if (!value) {
    return {};
  }
  return new Supports_Interpolation(span, value);
}

SharedImpl<Supports_Declaration> Parser::read_supports_declaration() {
  SharedImpl<Expression> feature = read_additive();
  SharedImpl<Expression> value;
  if (lex_after_comments<Matchers::colon>()) {
    value = read_list(Keep_Delayed::Yes);
  }
  if (!feature || !value) {
    error("@supports condition expected declaration");
  }
  return new Supports_Declaration(feature->span, feature, value);
}

// --- At-root queries -------------------------------------------------------------------------

SharedImpl<At_Root_Block> Parser::read_at_root() {
  Parser::Body_Scope at_root_body(*this, Nesting_Kind::At_Root_Body);
  const Source_Range keyword = span;
  SharedImpl<At_Root_Query> query;
  if (lex_after_comments<Matchers::open_paren>()) {
    query = read_at_root_query();
  }
  SharedImpl<Block> block;
  if (peek_after_comments<Matchers::open_brace>()) {
    lex<Matchers::any_spaces>();
    block = read_braced_block(Root::Yes);
  } else if (const Scan_Result scan = scan_selector_ahead(); scan.found != nullptr) {
    // «@at-root .a { ... }»: the one rule set stands in a root block of its own.
    SharedImpl<Ruleset> rule = read_ruleset(scan);
    block = new Block(rule->span, 1, Root::Yes);
    block->append(rule);
  }
  return new At_Root_Block(keyword, block, query);
}

SharedImpl<At_Root_Query> Parser::read_at_root_query() {
  if (peek<Matchers::close_paren>()) {
    error("at-root feature required in at-root expression");
  }
  if (!peek<Matchers::with_or_without>()) {
    error_with_context("Invalid CSS", " after ", ": expected \"with\" or \"without\", was ",
                       Trim::Yes);
  }
  SharedImpl<Expression> feature = read_list(Keep_Delayed::No);
  if (!lex_after_comments<Matchers::colon>()) {
    error("style declaration must contain a value");
  }
  SharedImpl<Expression> value = read_list(Keep_Delayed::No);
  // The kinds are always a list: a single name becomes a list of one.
  SharedImpl<List> kinds = subclass_cast<List>(value);
  if (!kinds) {
    kinds = new List(feature->span, 1, SEPARATOR_SPACE, Arglist::No, Bracketed::No);
    kinds->append(value);
  }
  SharedImpl<At_Root_Query> query(new At_Root_Query(kinds->span, feature, kinds));
  if (!lex_after_comments<Matchers::close_paren>()) {
    error("unclosed parenthesis in @at-root expression");
  }
  return query;
}

} // namespace Quor
