// The value grammar's precedence chain: comma and space lists, "or", "and", comparisons,
// additive and multiplicative operators, factors, maps and bracketed lists, and the folding of
// operator chains into binary expressions with their delayed slashes.
#include "parse/parser.hpp"

#include <string_view>
#include <utility>

#include "base/constants.hpp"
#include "ast/exceptions.hpp"

namespace Quor {

namespace {

using Expression_Handle = SharedImpl<Expression>;

// The nesting of a value is counted by these readers alone, so that 512 levels are the same
// limit for every kind of input.
constexpr std::uint32_t max_nesting_depth = 512;

bool is_interpolated_schema(const Expression_Handle& node) {
  const String_Schema* schema = exact_cast<String_Schema>(node);
  return schema != nullptr && schema->contains_interpolants();
}

bool is_binary(const Expression_Handle& node) {
  return exact_cast<Binary_Expression>(node) != nullptr;
}

// The operators after which an interpolated left operand takes the rest of the chain as its
// right operand. A subtraction or modulo there would change its meaning, and "and" and "or"
// never meet interpolation in text.
bool nests_rest_of_chain(Binary_Operator op) {
  return op != OPERATOR_AND && op != OPERATOR_OR && op != OPERATOR_SUBTRACT &&
         op != OPERATOR_MODULO;
}

Binary_Operator multiplicative_kind(char op) {
  return op == '*' ? OPERATOR_MULTIPLY : op == '/' ? OPERATOR_DIVIDE : OPERATOR_MODULO;
}

// An item that begins with a digit, a '.', a quote mark or a '#' that opens no interpolation
// is no call, no bracketed value, no name with interpolation and no unary operation: every
// one of those begins with a name byte, a bracket, a sign, a '/' or "#{". Nor is a variable
// that stands alone (only an interpolation or an '=' after it makes one of the old filters'
// arguments or a name). Such an item goes to the literal reader at once instead of through the
// tries that cannot match it.
bool begins_plain_literal(const char* p) {
  const char c = *p;
  return is_digit(c) || c == '.' || c == '"' || c == '\'' || (c == '#' && p[1] != '{') ||
         (c == '$' && Matchers::lone_variable(p) != nullptr);
}

// Whether the text at `p` begins with `word`; the comparison stops at the first byte that
// differs, so it never runs past the text's NUL.
bool begins_with(const char* p, std::string_view word) {
  for (char c : word) {
    if (*p++ != c) {
      return false;
    }
  }
  return true;
}

// Whether `p` begins with a word that the factor reader takes before it takes a plain name:
// the keywords and the functions with a reader of their own ("not" in any case, the others as
// written here).
bool begins_word_read_before_names(const char* p) {
  constexpr std::string_view words[] = {"expression", "progid", "calc", "url",
                                        "true",       "false",  "null"};
  for (std::string_view word : words) {
    if (begins_with(p, word)) {
      return true;
    }
  }
  return Matchers::ci_not(p) != nullptr;
}

// The end of a name that is a whole value item by itself, or null where it may be more. It
// begins with a letter and with none of the words read before plain names, and the byte after
// it cannot continue it into a call, an interpolated name or an «a=b» argument.
const char* plain_name_item_end(const char* p) {
  if (!is_letter(*p)) {
    return nullptr;
  }
  const char* name_end = Matchers::identifier(p);
  const char next = *name_end;
  const bool item_ends = next == ';' || next == ',' || next == ')' || next == '}' || next == '\0';
  const bool spaced_item_ends =
      is_white_space(next) && *Matchers::optional_spacing(name_end) != '=';
  if (!(item_ends || spaced_item_ends) || begins_word_read_before_names(p)) {
    return nullptr;
  }
  return name_end;
}

// Whether a call of a plain name begins at `p`: a name that begins with a letter, is none of the
// words read before plain names and is followed at once by its '(', which lies before `end`.
// Every other form the factor reader tries first needs another first byte, one of those words,
// an interpolation or an '=' after the name, so such a text goes to the call reader at once.
bool begins_plain_call(const char* p, const char* end) {
  if (!is_letter(*p)) {
    return false;
  }
  const char* name_end = Matchers::identifier(p);
  return name_end < end && *name_end == '(' && !begins_word_read_before_names(p);
}

// Whether a name that begins with '-' is a whole item at `p`: spacing, a ',', a closing bracket,
// a ';' or the end follows it, and no '=' after spacing. The factor reader's tries of the named
// forms (the old filters, calc(), names with interpolation, url(), calls) all fail there: each
// needs another first byte, an interpolation, a '(' or an '=' after the name, so such a name
// goes to the unary operators at once («--x» is read as the negation of «-x»).
bool begins_dashed_name_item(const char* p) {
  if (*p != '-') {
    return false;
  }
  const char* name_end = Matchers::identifier(p);
  if (name_end == nullptr) {
    return false;
  }
  return Matchers::before_item_end(name_end) != nullptr &&
         *Matchers::optional_spacing(name_end) != '=';
}

// Whether an operator of the chain ("or", "and", a comparison, '+', '-', '*', '/', '%') may
// begin after an operand that ends at `p`: the operator readers look for one after whitespace
// and comments, or after whitespace and line comments only.
bool operator_may_follow(const char* p) {
  constexpr std::string_view operator_initials = "aAoO=!<>+-*/%";
  return operator_initials.find(*Matchers::optional_comment_spacing(p)) != std::string_view::npos ||
         operator_initials.find(*Matchers::optional_spacing(p)) != std::string_view::npos;
}

SharedImpl<List> new_list(const Source_Range& span, std::size_t reserve,
                          Quor_List_Separator separator, Bracketed bracketed = Bracketed::No) {
  return SharedImpl<List>(new List(span, reserve, separator, Arglist::No, bracketed));
}

} // namespace

Parser::Nesting_Guard::Nesting_Guard(Parser& parser)
    : parser(parser), saved_depth(parser.nesting_depth) {
  deepen();
}

void Parser::Nesting_Guard::deepen() {
  if (parser.nesting_depth + 1 > max_nesting_depth) {
    throw Exception::NestingLimitError(parser.span, parser.backtraces,
                                       std::string(Constants::nesting_limit_message));
  }
  ++parser.nesting_depth;
}

Source_Range Parser::stretched(const Source_Range& start) const {
  Source_Range range = start;
  range.extent = point_after - start.point;
  return range;
}

Source_Range Parser::expression_start() {
  lex<Matchers::comment_spacing>();
  span.point += span.extent;
  span.extent = Line_Column();
  return span;
}

SharedImpl<Expression> Parser::read_list(Keep_Delayed keep) {
  Nesting_Guard guard(*this);
  return read_comma_list(keep);
}

SharedImpl<Expression> Parser::read_comma_list(Keep_Delayed keep) {
  Nesting_Guard guard(*this);
  if (peek_after_comments<Matchers::list_end_or_semicolon>()) {
    return new_list(span, 0, SEPARATOR_SPACE);
  }
  Expression_Handle first = read_space_list();
  if (!peek_after_comments<Matchers::comma>()) {
    if (keep == Keep_Delayed::No) {
      first->mark_delayed(false);
    }
    return first;
  }
  SharedImpl<List> list = new_list(span, 2, SEPARATOR_COMMA);
  list->append(first);
  while (lex_after_comments<Matchers::comma>()) {
    // A trailing comma ends the list.
    if (peek_after_comments<Matchers::list_end_or_semicolon>()) {
      break;
    }
    list->append(read_space_list());
  }
  return list;
}

SharedImpl<Expression> Parser::read_space_list() {
  Nesting_Guard guard(*this);
  Expression_Handle first = read_or();
  if (peek_after_comments<Matchers::space_list_end>()) {
    return first;
  }
  SharedImpl<List> list = new_list(span, 2, SEPARATOR_SPACE);
  list->append(first);
  while (!peek_after_comments<Matchers::space_list_end>()) {
    // A parser over a part of a text ends before the text's NUL, where the list-end
    // matchers do not see it.
    const char* next = Matchers::optional_comment_spacing(position);
    if (next >= end) {
      break;
    }
    list->append(read_or());
  }
  return list;
}

template <Matchers::Matcher keyword, SharedImpl<Expression> (Parser::*read_operand)()>
SharedImpl<Expression> Parser::read_keyword_chain(Binary_Operator op) {
  Nesting_Guard guard(*this);
  const Source_Range start = expression_start();
  Expression_Handle first = (this->*read_operand)();
  return read_keyword_chain_rest<keyword, read_operand>(std::move(first), start, op);
}

template <Matchers::Matcher keyword, SharedImpl<Expression> (Parser::*read_operand)()>
SharedImpl<Expression> Parser::read_keyword_chain_rest(SharedImpl<Expression> first,
                                                       const Source_Range& start,
                                                       Binary_Operator op) {
  std::vector<Expression_Handle> operands;
  while (lex_after_comments<keyword>()) {
    operands.push_back((this->*read_operand)());
  }
  if (operands.empty()) {
    return first;
  }
  Expression_Handle result = combine_operands(std::move(first), operands, {op});
  result->span = stretched(start);
  return result;
}

SharedImpl<Expression> Parser::lone_operand(SharedImpl<Expression> operand,
                                            const Source_Range& start) {
  Expression_Handle result = combine_operand_chain(std::move(operand), {}, {}, 0);
  result->span = stretched(start);
  return result;
}

// Most operands stand alone, so the levels from "or" down to the factor are entered in this one
// frame rather than each by its reader: the same guards, the expression start they share, the
// factor, and then the operators of each level from the innermost out, each at the depth its
// reader would hold. Where no operator can follow the factor, every level returns its one
// operand, which the levels that fold a chain of one stretch from the start.
SharedImpl<Expression> Parser::read_or() {
  if (Expression_Handle name = read_lone_plain_name()) {
    return name;
  }
  Nesting_Guard guard(*this);
  // Every level's expression start is the same range: the spacing that the first start reads
  // leaves none for the starts after it.
  const Source_Range start = expression_start();
  constexpr int levels_below_or = 4;
  for (int level = 0; level < levels_below_or; ++level) {
    guard.deepen();
  }
  Expression_Handle operand = read_factor();
  if (!operator_may_follow(position)) {
    return lone_operand(std::move(operand), start);
  }
  operand = read_multiplicative_rest(std::move(operand), start);
  guard.hold(4);
  operand = read_additive_rest(std::move(operand), start);
  guard.hold(3);
  operand = read_comparison_rest(std::move(operand), start);
  guard.hold(2);
  operand = read_keyword_chain_rest<Matchers::ci_and_word, &Parser::read_comparison>(
      std::move(operand), start, OPERATOR_AND);
  guard.hold(1);
  return read_keyword_chain_rest<Matchers::ci_or_word, &Parser::read_and>(std::move(operand), start,
                                                                          OPERATOR_OR);
}

SharedImpl<Expression> Parser::read_lone_plain_name() {
  const char* const spaced = token_at<Matchers::comment_spacing, Lazy::Yes>(position).end;
  const char* const name_end = plain_name_item_end(spaced != nullptr ? spaced : position);
  if (name_end == nullptr || name_end > end || operator_may_follow(name_end)) {
    return {};
  }
  Nesting_Guard guard(*this);
  const Source_Range start = expression_start();
  // The levels below "or": "and", comparison, additive, multiplicative and the factor.
  constexpr int levels_below = 5;
  for (int level = 0; level < levels_below; ++level) {
    guard.deepen();
  }
  // The token that the factor reader's lex<Matchers::identifier> would read, and its node.
  read_token(Lexeme{position, position, name_end});
  Expression_Handle name = color_or_string_from_lexeme(last_lexeme.view());
  name->span = stretched(start);
  return name;
}

SharedImpl<Expression> Parser::read_and() {
  return read_keyword_chain<Matchers::ci_and_word, &Parser::read_comparison>(OPERATOR_AND);
}

SharedImpl<Expression> Parser::read_comparison() {
  Nesting_Guard guard(*this);
  const Source_Range start = expression_start();
  Expression_Handle first = read_additive();
  return read_comparison_rest(std::move(first), start);
}

SharedImpl<Expression> Parser::read_comparison_rest(SharedImpl<Expression> first,
                                                    const Source_Range& start) {
  std::vector<Expression_Handle> operands;
  std::vector<Operator_Spec> operators;
  // Only whitespace and line comments may stand before the operator: «a /* c */ == b» is no
  // comparison.
  while (peek<Matchers::comparison_op>()) {
    Operator_Spec op{OPERATOR_EQUAL};
    op.space_before = peek<Matchers::comment_spacing>() != nullptr;
    // The two-byte operators go first: ">=" is not ">" followed by "=".
    if (lex<Matchers::equal_op>()) {
      op.kind = OPERATOR_EQUAL;
    } else if (lex<Matchers::not_equal_op>()) {
      op.kind = OPERATOR_NOT_EQUAL;
    } else if (lex<Matchers::greater_equal_op>()) {
      op.kind = OPERATOR_GREATER_EQUAL;
    } else if (lex<Matchers::less_equal_op>()) {
      op.kind = OPERATOR_LESS_EQUAL;
    } else if (lex<Matchers::greater_op>()) {
      op.kind = OPERATOR_GREATER;
    } else {
      lex<Matchers::less_op>();
      op.kind = OPERATOR_LESS;
    }
    op.space_after = peek<Matchers::comment_spacing>() != nullptr;
    operators.push_back(op);
    operands.push_back(read_additive());
  }
  Expression_Handle result = combine_operand_chain(std::move(first), operands, operators, 0);
  result->span = stretched(start);
  return result;
}

SharedImpl<Expression> Parser::read_additive() {
  Nesting_Guard guard(*this);
  const Source_Range start = expression_start();
  Expression_Handle first = read_multiplicative();
  return read_additive_rest(std::move(first), start);
}

SharedImpl<Expression> Parser::read_additive_rest(SharedImpl<Expression> first,
                                                  const Source_Range& start) {
  const char* after_first = position;
  // Whitespace decides between an operator and a list element that begins with '-': «a - b»
  // and «a-1» subtract, «a -1» and «a -b» are lists of two. The test is made before the first
  // operator only, so «1 - 2 -3» is one chain.
  const char* spaced = Matchers::optional_comment_spacing(after_first);
  const bool plus_follows = spaced < end && *spaced == '+';
  const bool minus_unspaced =
      !is_white_space(*after_first) && peek<Matchers::minus_unspaced>() != nullptr;
  const bool minus_not_number = peek<Matchers::minus_not_number>() != nullptr;
  const bool starts_chain = (plus_follows || minus_unspaced || minus_not_number) &&
                            peek<Matchers::dashes_identifier>(after_first) == nullptr;
  if (!starts_chain) {
    return first;
  }
  std::vector<Expression_Handle> operands;
  std::vector<Operator_Spec> operators;
  bool space_before = peek<Matchers::comment_spacing>() != nullptr;
  while (true) {
    Operator_Spec op{OPERATOR_ADD};
    if (lex_after_comments<Matchers::plus>()) {
      op.kind = OPERATOR_ADD;
    } else if (peek_after_comments<Matchers::dashes_identifier>() == nullptr &&
               lex_after_comments<Matchers::minus_operator>()) {
      op.kind = OPERATOR_SUBTRACT;
    } else {
      break;
    }
    op.space_before = space_before;
    op.space_after = peek<Matchers::comment_spacing>() != nullptr;
    operators.push_back(op);
    operands.push_back(read_multiplicative());
    space_before = peek<Matchers::comment_spacing>() != nullptr;
  }
  if (operands.empty()) {
    return first;
  }
  Expression_Handle result = combine_operand_chain(std::move(first), operands, operators, 0);
  result->span = stretched(start);
  return result;
}

SharedImpl<Expression> Parser::read_multiplicative() {
  Nesting_Guard guard(*this);
  const Source_Range start = expression_start();
  Expression_Handle first = read_factor();
  return read_multiplicative_rest(std::move(first), start);
}

SharedImpl<Expression> Parser::read_multiplicative_rest(SharedImpl<Expression> first,
                                                        const Source_Range& start) {
  std::vector<Expression_Handle> operands;
  std::vector<Operator_Spec> operators;
  bool space_before = peek<Matchers::comment_spacing>() != nullptr;
  while (lex_after_comments<Matchers::multiplicative_op>()) {
    Operator_Spec op{multiplicative_kind(*last_lexeme.begin)};
    op.space_before = space_before;
    op.space_after = peek<Matchers::comment_spacing>() != nullptr;
    operators.push_back(op);
    operands.push_back(read_factor());
    space_before = peek<Matchers::comment_spacing>() != nullptr;
  }
  Expression_Handle result = combine_operand_chain(std::move(first), operands, operators, 0);
  result->span = stretched(start);
  return result;
}

SharedImpl<Expression> Parser::read_factor() {
  Nesting_Guard guard(*this);
  lex<Matchers::comment_spacing>();
  if (begins_plain_literal(position)) {
    return read_literal_value();
  }
  if (begins_plain_call(position, end)) {
    return read_function_call();
  }
  // The named forms tried before url() need another first byte, an interpolation or an '='
  // after the name, none of which "url(" has.
  if (begins_with(position, "url(") && peek<Matchers::url_with_text>()) {
    return read_url_function();
  }
  if (lex_after_comments<Matchers::open_paren>()) {
    Expression_Handle value = read_map();
    if (!lex_after_comments<Matchers::close_paren>()) {
      error("unclosed parenthesis");
    }
    return value;
  }
  if (lex_after_comments<Matchers::open_bracket>()) {
    Expression_Handle value = read_bracket_list();
    if (!lex_after_comments<Matchers::close_bracket>()) {
      error("unclosed squared bracket");
    }
    return value;
  }
  // A plain name that stands alone reaches this reader mostly as the operand of a sign (the
  // chain above takes the others, see read_lone_plain_name), and is looked for only there:
  // every try below fails before the literal reader's name form takes it.
  const bool after_sign = position != source && (position[-1] == '-' || position[-1] == '+');
  if (const char* name_end = after_sign ? plain_name_item_end(position) : nullptr) {
    if (name_end <= end && lex<Matchers::identifier>()) {
      return color_or_string_from_lexeme(last_lexeme.view());
    }
  }
  if (!begins_dashed_name_item(position)) {
    if (peek<Matchers::ie_function>()) {
      return read_ie_function();
    }
    if (peek<Matchers::ie_keyword_arg>()) {
      return read_ie_keyword_arg();
    }
    if (peek<Matchers::calc_function_start>()) {
      return read_calc_function();
    }
    if (lex<Matchers::interpolated_function_start>()) {
      return read_function_call_schema();
    }
    if (lex<Matchers::identifier_schema_token>()) {
      SharedImpl<String> name = read_identifier_schema();
      String_Schema* schema = exact_cast<String_Schema>(name);
      if (schema != nullptr && lex<Matchers::open_paren>()) {
        schema->append(read_list(Keep_Delayed::No));
        if (!lex<Matchers::close_paren>()) {
          error("unclosed parenthesis");
        }
      }
      return name;
    }
    if (peek<Matchers::url_with_text>()) {
      return read_url_function();
    }
    if (peek<Matchers::function_name_paren>()) {
      return read_function_call();
    }
  }
  Unary_Operator unary = UNARY_PLUS;
  if (lex<Matchers::plus>()) {
    unary = UNARY_PLUS;
  } else if (lex<Matchers::minus>()) {
    unary = UNARY_MINUS;
  } else if (lex<Matchers::slash>()) {
    unary = UNARY_SLASH;
  } else if (lex<Matchers::ci_not_word>()) {
    unary = UNARY_NOT;
  } else {
    return read_literal_value();
  }
  Expression_Handle operand = read_factor();
  const bool delayed = operand->is_delayed;
  SharedImpl<Unary_Expression> expression(new Unary_Expression(span, unary, std::move(operand)));
  expression->is_delayed = delayed;
  return expression;
}

SharedImpl<Expression> Parser::read_map() {
  Nesting_Guard guard(*this);
  const Source_Range start = span;
  Expression_Handle key = read_list(Keep_Delayed::No);
  if (!lex_after_comments<Matchers::colon>()) {
    return key;
  }
  const List* key_list = subclass_cast<List>(key);
  if (key_list != nullptr && key_list->separator() == SEPARATOR_COMMA) {
    error_with_context("Invalid CSS", " after ", ": expected \")\", was ");
  }
  SharedImpl<List> map = new_list(span, 0, SEPARATOR_HASH);
  map->append(key);
  map->append(read_space_list());
  while (lex_after_comments<Matchers::comma>()) {
    // A trailing comma before the ')' is allowed.
    if (peek_after_comments<Matchers::close_paren>()) {
      break;
    }
    map->append(read_space_list());
    if (!lex<Matchers::colon>()) {
      error_with_context("Invalid CSS", " after ", ": expected \":\", was ");
    }
    map->append(read_space_list());
  }
  map->span = stretched(start);
  return map;
}

SharedImpl<Expression> Parser::read_bracket_list() {
  Nesting_Guard guard(*this);
  if (peek_after_comments<Matchers::list_end_or_semicolon>()) {
    return new_list(span, 0, SEPARATOR_SPACE, Bracketed::Yes);
  }
  const bool parenthesised = peek_after_comments<Matchers::open_paren>() != nullptr;
  Expression_Handle first = read_space_list();
  if (!peek_after_comments<Matchers::comma>()) {
    // [a b] is the list (a b) with brackets, while [(a b)] holds the list (a b).
    List* list = subclass_cast<List>(first);
    if (list != nullptr && !list->is_bracketed() && !parenthesised) {
      list->set_bracketed(true);
      return first;
    }
    SharedImpl<List> single = new_list(span, 1, SEPARATOR_SPACE, Bracketed::Yes);
    single->append(first);
    return single;
  }
  SharedImpl<List> list = new_list(span, 2, SEPARATOR_COMMA, Bracketed::Yes);
  list->append(first);
  while (lex_after_comments<Matchers::comma>()) {
    if (peek_after_comments<Matchers::list_end_or_semicolon>()) {
      break;
    }
    list->append(read_space_list());
  }
  return list;
}

SharedImpl<Expression> Parser::combine_operands(SharedImpl<Expression> first,
                                                const std::vector<SharedImpl<Expression>>& operands,
                                                const Operator_Spec& op) {
  const Source_Range range = first->span;
  Expression_Handle base = std::move(first);
  for (const Expression_Handle& operand : operands) {
    base = Expression_Handle(new Binary_Expression(range, op, std::move(base), operand));
  }
  return base;
}

// The chain is folded from the left, except where an interpolated string stands: there the
// rest of the chain becomes a right operand, so that the text around the interpolation keeps
// its operators in order. Those right operands are built in a loop with the outer nodes held
// back, and joined from the inside out at the end, so that no chain is folded by recursion.
SharedImpl<Expression>
Parser::combine_operand_chain(SharedImpl<Expression> base,
                              const std::vector<SharedImpl<Expression>>& operands,
                              const std::vector<Operator_Spec>& operators, std::size_t start) {
  struct Held_Node {
    Expression_Handle left;
    Operator_Spec op;
    Source_Range span;
  };
  std::vector<Held_Node> held;
  Expression_Handle inner;
  std::size_t i = start;
  while (!inner) {
    if (i + 1 < operands.size() && is_interpolated_schema(base) &&
        nests_rest_of_chain(operators[i].kind)) {
      held.push_back({base, operators[i], base->span});
      base = operands[i];
      ++i;
      continue;
    }
    bool nested = false;
    for (std::size_t j = i; j < operands.size() && !inner && !nested; ++j) {
      const Expression_Handle& operand = operands[j];
      if (is_interpolated_schema(operand)) {
        if (j + 1 < operands.size()) {
          held.push_back({base, operators[j], base->span});
          held.push_back({operand, operators[j + 1], base->span});
          base = operands[j + 1];
          i = j + 2;
          nested = true;
        } else {
          inner = new Binary_Expression(base->span, operators[j], base, operand);
        }
        continue;
      }
      const bool both_delayed = base->is_delayed && operand->is_delayed;
      const Source_Range range = base->span;
      base = new Binary_Expression(range, operators[j], std::move(base), operand);
      if (operators[j].kind == OPERATOR_DIVIDE && both_delayed) {
        base->is_delayed = true;
      }
    }
    if (nested || inner) {
      continue;
    }
    // A division that became an operand of a further operator is computed, not kept as
    // written: «1/2/3» and «1/2 + 3» are arithmetic.
    const Binary_Expression* binary = exact_cast<Binary_Expression>(base);
    if (binary != nullptr && (is_binary(binary->left()) || is_binary(binary->right()))) {
      base->mark_delayed(false);
    }
    inner = std::move(base);
  }
  while (!held.empty()) {
    Held_Node node = std::move(held.back());
    held.pop_back();
    inner = new Binary_Expression(node.span, node.op, std::move(node.left), std::move(inner));
  }
  return inner;
}

} // namespace Quor
