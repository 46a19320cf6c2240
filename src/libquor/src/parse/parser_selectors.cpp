// The selector readers: rule sets, selector lists, complex and compound selectors, every simple
// selector form, and selector text with interpolation, kept as a schema until it is evaluated.
#include "parse/parser.hpp"

#include <array>
#include <string>
#include <string_view>

#include "ast/ast_selectors.hpp"
#include "ast/exceptions.hpp"
#include "ast/ast_statements.hpp"
#include "base/characters.hpp"
#include "parse/import_loader.hpp"

namespace Quor {

namespace {

constexpr char interpolation_open[] = "#{";
constexpr char interpolation_close[] = "}";

// Whether `M` matches right at the read position, with nothing skipped before it.
template <Matchers::Matcher M> bool starts_here(const Parser& parser) {
  const char* match = M(parser.read_position());
  return match != nullptr && match <= parser.text_end();
}

// "&" after another simple selector of its compound: «a&b» would read as «a» and «&b», which
// is no selector the language knows.
[[noreturn]] void misplaced_parent(Parser& parser, const Simple_Selector& before) {
  const Source_Point at = parser.token_span().point;
  std::string found = "&";
  if (parser.lex<Matchers::identifier>()) {
    found += parser.last_token().to_string();
  }
  parser.error_at("Invalid CSS after \"" + before.to_text() + "\": expected \"{\", was \"" + found +
                      "\"\n\n\"" + found +
                      "\" may only be used at the beginning of a compound selector.",
                  at);
}

// The combinator of a step, when one follows; a named reference also reads its name. False
// when a named reference is not complete.
bool read_combinator(Parser& parser, Complex_Selector& step) {
  if (parser.lex<Matchers::plus>()) {
    step.set_combinator(ADJACENT_SIBLING);
  } else if (parser.lex<Matchers::tilde>()) {
    step.set_combinator(GENERAL_SIBLING);
  } else if (parser.lex<Matchers::greater>()) {
    step.set_combinator(CHILD);
  } else if (parser.lex<Matchers::slash_not_comment>()) {
    step.set_combinator(NAMED_REFERENCE);
    if (!parser.lex<Matchers::reference_name>()) {
      return false;
    }
    step.set_reference(new String_Constant(parser.token_span(), parser.last_token()));
    if (!parser.lex<Matchers::slash>()) {
      return false;
    }
  }
  return true;
}

// One step of a complex selector: its compound and the combinator after it; null when no step
// starts here.
SharedImpl<Complex_Selector> read_selector_step(Parser& parser) {
  parser.lex<Matchers::block_comment>();
  parser.lex<Matchers::comment_spacing>();
  parser.advance_span(parser.token_span().extent);
  parser.clear_span_extent();
  SharedImpl<Complex_Selector> step(
      new Complex_Selector(parser.token_span(), DESCENDANT, {}, {}, {}));
  if (parser.peek<Matchers::end_of_input>()) {
    return {};
  }
  if (!parser.peek_after_comments<Matchers::sibling_or_child_combinator>()) {
    step->set_head(parser.read_compound_selector());
  }
  if (!read_combinator(parser, *step)) {
    return {};
  }
  if (!step->head() && step->combinator() == DESCENDANT) {
    return {};
  }
  step->enclosing_media = parser.media_block();
  step->break_after = parser.peek_newline();
  return step;
}

// A compound holding only the parent reference that a nested selector implies.
SharedImpl<Compound_Selector> implied_parent(const Parser& parser) {
  SharedImpl<Compound_Selector> compound(new Compound_Selector(parser.token_span(), 1));
  compound->enclosing_media = parser.media_block();
  SharedImpl<Parent_Selector> parent(new Parent_Selector(parser.token_span(), Parent_Written::No));
  parent->enclosing_media = parser.media_block();
  compound->append(parent);
  return compound;
}

// Appends the selector text from `begin` to `end` to `text` and moves the span's point over it.
void append_selector_text(Parser& parser, String_Schema& text, const char* begin, const char* end) {
  SharedImpl<String_Constant> piece(
      new String_Constant(parser.token_span(), text_between(begin, end), Css_Text::Yes));
  piece->span.extent = Line_Column::of_text(begin, end);
  parser.advance_span(piece->span.extent);
  text.append(piece);
}

// A wrapped selector over `selector`. A written "&" in its list that no rule resolves is
// dropped by the placeholder pass, which the compile therefore needs.
Wrapped_Selector* wrapped_selector(Import_Loader& loader, const Source_Range& at,
                                   const std::string& name,
                                   const SharedImpl<Selector_List>& selector) {
  if (selector->first_written_parent() != nullptr) {
    loader.need_placeholder_pass();
  }
  return new Wrapped_Selector(at, name, selector);
}

// The bytes that begins_plain_rule_set looks at; it passes over all others.
constexpr std::array<bool, 256> plain_walk_stops() {
  std::array<bool, 256> stops{};
  for (char c : std::string_view("#/\\\"'{};")) {
    stops[static_cast<unsigned char>(c)] = true;
  }
  return stops;
}
constexpr std::array<bool, 256> stops_plain_walk = plain_walk_stops();

// Whether the text at `p` begins with a byte that begins no declaration and no at-rule, and
// holds no "#{", no comment and no unquoted '{' before the '{' of its block. Quoted text and
// escaped bytes are passed over, but a "#{" counts there too, as it does for the scan.
bool begins_plain_rule_set(const char* p, const char* end) {
  constexpr std::string_view first_bytes = ".#[:%>+~";
  if (p >= end || first_bytes.find(*p) == std::string_view::npos) {
    return false;
  }
  char quote = 0;
  for (const char* at = p; at < end; ++at) {
    if (!stops_plain_walk[static_cast<unsigned char>(*at)]) {
      continue;
    }
    const char c = *at;
    if ((c == '#' && at[1] == '{') || (c == '/' && (at[1] == '*' || at[1] == '/'))) {
      return false;
    }
    if (c == '\\') {
      // The escaped byte ends no quote and opens no block, but a "#{" that it begins counts.
      if (at + 1 >= end || (at[1] == '#' && at[2] == '{')) {
        return false;
      }
      ++at;
    } else if (quote != 0) {
      quote = c == quote ? 0 : quote;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '{') {
      return true;
    } else if (c == '}' || c == ';') {
      return false;
    }
  }
  return false;
}

bool sees_plain_rule_set(const Scan_Result& scan) {
  return scan.sees_rule_set() && scan.parsable;
}

// Whether a class, id, pseudo, attribute or placeholder selector may begin at `p`, where no
// function name, "&", type selector, white space, combinator or end of the selector can: the
// compound reader then goes straight to the simple selector reader, which is where the tries
// before it would lead. A '.' before a digit may begin a number, which is a type selector.
bool begins_qualifier(const char* p) {
  const char c = *p;
  return (c == '.' && !is_digit(p[1])) || (c == '#' && p[1] != '{') || c == ':' || c == '[' ||
         c == '%';
}

// Whether `name` is a run of name bytes with one that is no '-' among them: the scan's run
// takes such a run whole, and a run of dashes alone not at all.
bool is_plain_name(std::string_view name) {
  bool dashes_only = true;
  for (char c : name) {
    if (!is_name_character(c) && c != '_') {
      return false;
    }
    dashes_only = dashes_only && c == '-';
  }
  return !dashes_only;
}

// Whether the scan's run takes the text of `simple` whole: a class ('.' and an identifier), a
// pseudo-class or pseudo-element without argument (colons and an identifier), an id, a
// placeholder, a type selector or an attribute with a plain name, or the parent that a rule
// implies, which has no text. A written "&" is left out: with dashes after it the run may end
// there.
bool simple_scans_whole(const Simple_Selector& simple) {
  if (simple.has_namespace()) {
    return false;
  }
  // The kinds in the order of how often they stand in a sheet.
  const std::string_view name = simple.name();
  if (exact_cast<const Class_Selector>(&simple) != nullptr) {
    return true;
  }
  if (const Parent_Selector* parent = exact_cast<const Parent_Selector>(&simple)) {
    return !parent->is_written;
  }
  if (const Pseudo_Selector* pseudo = exact_cast<const Pseudo_Selector>(&simple)) {
    return !pseudo->argument();
  }
  if (exact_cast<const Element_Selector>(&simple) != nullptr) {
    return name == "*" || is_plain_name(name);
  }
  if (exact_cast<const Id_Selector>(&simple) != nullptr ||
      exact_cast<const Placeholder_Selector>(&simple) != nullptr) {
    return is_plain_name(name.substr(1));
  }
  if (exact_cast<const Attribute_Selector>(&simple) != nullptr) {
    return is_plain_name(name);
  }
  return false;
}

// Whether the scan's run takes all of `list`: parts that it takes whole, joined by white
// space, commas and the combinators ">", "+" and "~", each of which is a piece of a run.
bool selector_scans_whole(const Selector_List& list) {
  if (list.optional) {
    return false;
  }
  for (const SharedImpl<Complex_Selector>& complex : list.elements()) {
    for (const Complex_Selector* step = complex.ptr(); step != nullptr; step = step->tail().ptr()) {
      if (step->combinator() == NAMED_REFERENCE) {
        return false;
      }
      if (step->head()) {
        for (const SharedImpl<Simple_Selector>& simple : step->head()->elements()) {
          if (!simple_scans_whole(*simple)) {
            return false;
          }
        }
      }
    }
  }
  return true;
}

} // namespace

void Parser::collapse_span() {
  point_before = point_after;
  span = Source_Range(origin.path, source, point_after, Line_Column());
  span.lexeme = Lexeme{position, position, position};
}

void Parser::restore(const Token_State& state) {
  position = state.position;
  point_before = state.point_before;
  point_after = state.point_after;
  span = state.span;
  last_lexeme = state.last_lexeme;
}

SharedImpl<Ruleset> Parser::read_ruleset(const Scan_Result& scan) {
  // The guard stays while the block is read, so that nested rule sets count.
  Nesting_Guard guard(*this);
  const bool is_root = !open_blocks.empty() && open_blocks.back()->is_root;
  if (!lex<Matchers::optional_spacing>()) {
    collapse_span();
  }
  SharedImpl<Ruleset> ruleset(new Ruleset(span, {}, {}));
  if (scan.parsable) {
    ruleset->selector(read_selector_list(Chroot::No));
  } else {
    SharedImpl<Selector_List> list(new Selector_List(span, 0));
    list->enclosing_media = current_media_block;
    list->set_schema(read_selector_schema(scan.position, Chroot::No));
    ruleset->selector(list);
  }
  return read_rule_block(std::move(ruleset), is_root);
}

// The selector is read as read_ruleset reads it after a scan that saw a rule set without
// interpolation, and is kept only where that scan is known to see one:
// - The text up to its block holds no "#{", no comment and no '{' but the block's, so the
//   scan's run, which no piece carries past an unquoted '{', lies before the block and sees
//   no interpolation. A text that begins so is no declaration and no at-rule either, so where
//   the scan sees no rule set, the reading before it ends in an error all the same.
// - Where the selector cannot be read, or no block follows it, the text is scanned as before,
//   which reads it again to the same end or error. Nothing of the first reading is kept but
//   the placeholder flag, which only matters to a compile without errors.
// - Where every part of the selector is one whose text the scan's run takes whole
//   (selector_scans_whole), the run reaches the block; else the scan is made to be sure.
SharedImpl<Ruleset> Parser::read_ruleset_in_one_pass() {
  const char* const start = position;
  if (!begins_plain_rule_set(start, end)) {
    return {};
  }
  const Token_State before = token_state();
  Nesting_Guard guard(*this);
  const bool is_root = !open_blocks.empty() && open_blocks.back()->is_root;
  if (!lex<Matchers::optional_spacing>()) {
    collapse_span();
  }
  SharedImpl<Ruleset> ruleset(new Ruleset(span, {}, {}));
  SharedImpl<Selector_List> selector;
  try {
    selector = read_selector_list(Chroot::No);
  } catch (const Exception::Base&) {
    restore(before);
    return {};
  }
  const bool rule_set =
      peek_after_comments<Matchers::open_brace>() != nullptr &&
      (selector_scans_whole(*selector) || sees_plain_rule_set(scan_selector_ahead(start)));
  if (!rule_set) {
    restore(before);
    return {};
  }
  ruleset->selector(selector);
  return read_rule_block(std::move(ruleset), is_root);
}

SharedImpl<Ruleset> Parser::read_rule_block(SharedImpl<Ruleset> ruleset, bool is_root) {
  nesting_stack.push_back(Nesting_Kind::Rule_Block);
  SharedImpl<Block> block = ruleset->set_block(read_braced_block(Root::No));
  nesting_stack.pop_back();
  widen_to(ruleset->span, span);
  widen_to(block->span, span);
  ruleset->is_root = is_root;
  return ruleset;
}

SharedImpl<Selector_Schema> Parser::read_selector_schema(const char* selector_end, Chroot chroot) {
  Nesting_Guard guard(*this);
  lex<Matchers::any_spaces>();
  collapse_span();
  SharedImpl<String_Schema> text(new String_Schema(span, 0, Css_Text::Yes));
  SharedImpl<Selector_Schema> schema(new Selector_Schema(span, text));
  schema->connects_parent = chroot == Chroot::No;
  schema->enclosing_media = current_media_block;
  const char* i = position;
  while (i < selector_end) {
    const char* found = Matchers::find_interpolant_outside_comments(i, selector_end);
    if (found == nullptr) {
      append_selector_text(*this, *text, i, selector_end);
      i = selector_end;
      break;
    }
    if (i < found) {
      append_selector_text(*this, *text, i, found);
    }
    const char* inside = found + 2;
    const char* after =
        Matchers::balanced_within<interpolation_open, interpolation_close>(inside, selector_end);
    if (after == nullptr || peek<Matchers::spaced_close_brace>(inside) != nullptr) {
      position = inside;
      error_with_context("Invalid CSS", " after ", ": expected expression (e.g. 1px, bold), was ");
    }
    span.point += Line_Column::of_text(found, inside);
    text->append(read_interpolation(inside, after, span.point, Keep_Delayed::No));
    span.point += Line_Column::of_text(inside, after);
    i = after;
  }
  position = i;
  span.extent = Line_Column();
  widen_to(schema->span, span);
  widen_to(text->span, span);
  point_before = span.point;
  point_after = span.point;
  return schema;
}

SharedImpl<Selector_List> Parser::read_selector_list(Chroot chroot) {
  Nesting_Guard guard(*this);
  SharedImpl<Selector_List> list(new Selector_List(span, 0));
  list->enclosing_media = current_media_block;
  if (peek_after_comments<Matchers::selector_list_end>()) {
    error_with_context("Invalid CSS", " after ", ": expected selector, was ");
  }
  bool had_line_feed = false;
  bool reloop = true;
  while (reloop) {
    reloop = false;
    had_line_feed = had_line_feed || peek_newline();
    // A comma before the block, as in «a, {», ends the list without another selector.
    if (peek_after_comments<Matchers::selector_stop>()) {
      break;
    }
    SharedImpl<Complex_Selector> selector = read_complex_selector(chroot);
    if (!selector) {
      return list;
    }
    selector->break_before = had_line_feed;
    had_line_feed = false;
    // Commas in a row, as in «a,,b», separate no empty selectors.
    while (peek_after_comments<Matchers::comma>()) {
      lex<Matchers::comment_spacing>();
      reloop = lex<Matchers::comma>() != nullptr;
      had_line_feed = had_line_feed || peek_newline();
    }
    list->append(selector);
  }
  while (lex_after_comments<Matchers::optional_flag>()) {
    list->optional = true;
  }
  widen_to(list->span, span);
  // A line break after the last selector is the one before the block, which starts no line of
  // its own.
  if (!list->empty()) {
    list->at(list->length() - 1)->last()->break_after = false;
  }
  return list;
}

SharedImpl<Complex_Selector> Parser::read_complex_selector(Chroot chroot) {
  Nesting_Guard guard(*this);
  // The steps are linked in a loop rather than read by recursion into the tail, so that a
  // chain of any length reads with the same stack depth and counts once towards the nesting
  // limit.
  SharedImpl<Complex_Selector> first = read_selector_step(*this);
  if (!first) {
    return {};
  }
  Complex_Selector* last = first.ptr();
  while (!peek_after_comments<Matchers::complex_selector_stop>()) {
    SharedImpl<Complex_Selector> step = read_selector_step(*this);
    if (!step) {
      break;
    }
    last = last->set_tail(step).ptr();
  }
  SharedImpl<Complex_Selector> result = first;
  if (chroot == Chroot::No && !first->contains_parent_ref()) {
    if (first->head()) {
      result = new Complex_Selector(span, DESCENDANT, implied_parent(*this), first, {});
      result->enclosing_media = current_media_block;
    } else {
      // «> a» nested in a rule reads as «& > a».
      first->set_head(implied_parent(*this));
    }
  }
  for (Complex_Selector* step = result.ptr(); step != nullptr; step = step->tail().ptr()) {
    widen_to(step->span, span);
  }
  return result;
}

SharedImpl<Compound_Selector> Parser::read_compound_selector() {
  SharedImpl<Compound_Selector> compound(new Compound_Selector(span, 0));
  compound->enclosing_media = current_media_block;
  lex<Matchers::spacing>();
  while (true) {
    lex<Matchers::block_comment, Lazy::No>();
    if (begins_qualifier(position)) {
      compound->append(read_simple_selector());
      continue;
    }
    if (starts_here<Matchers::function_name_paren>(*this)) {
      compound->append(read_simple_selector());
    } else if (lex<Matchers::ampersand, Lazy::No>()) {
      compound->append(new Parent_Selector(span, Parent_Written::Yes));
      if (compound->length() > 1) {
        misplaced_parent(*this, *compound->at(compound->length() - 2));
      }
    } else if (lex<Matchers::type_selector, Lazy::No>()) {
      // Also the text right after "&", as in «&-suffix».
      compound->append(new Element_Selector(span, last_lexeme.to_string()));
    } else if (starts_here<Matchers::spaces>(*this) || peek<Matchers::end_of_input>() ||
               peek_after_comments<Matchers::sibling_or_child_combinator>() ||
               peek_after_comments<Matchers::complex_selector_stop>()) {
      break;
    } else {
      compound->append(read_simple_selector());
    }
  }
  if (!peek_after_comments<Matchers::end_or_open_brace>()) {
    compound->break_after = peek_newline();
  }
  return compound;
}

SharedImpl<Simple_Selector> Parser::read_simple_selector() {
  lex<Matchers::comment_spacing>();
  if (lex<Matchers::class_name>()) {
    return new Class_Selector(span, last_lexeme.to_string());
  }
  if (lex<Matchers::id_name>()) {
    return new Id_Selector(span, last_lexeme.to_string());
  }
  if (lex<Matchers::variable_number_or_reference>()) {
    return new Element_Selector(span, last_lexeme.to_string());
  }
  // The word boundary after ":not(" leaves «:not(p)» and «:not(#a)» to the pseudo reader,
  // which wraps their lists all the same.
  if (peek<Matchers::negation_start>()) {
    return read_negated_selector();
  }
  if (peek<Matchers::function_name_paren>() || peek<Matchers::colon>()) {
    return read_pseudo_selector();
  }
  if (lex<Matchers::open_bracket>()) {
    return read_attribute_selector();
  }
  if (lex<Matchers::placeholder_name>()) {
    SharedImpl<Placeholder_Selector> placeholder(
        new Placeholder_Selector(span, last_lexeme.to_string()));
    placeholder->enclosing_media = current_media_block;
    loader.need_placeholder_pass();
    return placeholder;
  }
  error_with_context("Invalid CSS", " after ", ": expected selector, was ");
}

SharedImpl<Simple_Selector> Parser::read_negated_selector() {
  lex<Matchers::negation_start>();
  const Source_Range at = span;
  std::string name = last_lexeme.to_string();
  name.pop_back();
  SharedImpl<Selector_List> selector = read_selector_list(Chroot::Yes);
  if (!lex<Matchers::close_paren>()) {
    error("negated selector is missing ')'");
  }
  return wrapped_selector(loader, at, name, selector);
}

SharedImpl<Simple_Selector> Parser::read_pseudo_selector() {
  if (lex<Matchers::pseudo_function_start>()) {
    const Source_Range at = span;
    std::string name = last_lexeme.to_string();
    name.pop_back();
    // An nth expression such as «2n + 1» stays text; anything else is a selector list.
    if (peek_after_comments<Matchers::pseudo_argument_close>()) {
      lex_after_comments<Matchers::pseudo_argument>();
      SharedImpl<String_Constant> argument(new String_Constant(span, last_lexeme));
      lex_after_comments<Matchers::close_paren>();
      argument->can_compress_whitespace = true;
      return new Pseudo_Selector(at, name, argument);
    }
    SharedImpl<Selector_List> selector = read_selector_list(Chroot::Yes);
    if (lex_after_comments<Matchers::close_paren>()) {
      return wrapped_selector(loader, at, name, selector);
    }
    error_with_context("Invalid CSS", " after ", ": expected \")\", was ");
  }
  if (lex<Matchers::pseudo_name>()) {
    return new Pseudo_Selector(span, last_lexeme.to_string(), {});
  }
  if (lex<Matchers::pseudo_prefix>()) {
    error_with_context("Invalid CSS", " after ", ": expected pseudoclass or pseudoelement, was ");
  }
  error_with_context("Invalid CSS", " after ", ": expected \")\", was ");
}

SharedImpl<Simple_Selector> Parser::read_attribute_selector() {
  const Source_Range at = span;
  if (!lex_after_comments<Matchers::attribute_name>()) {
    error("invalid attribute name in attribute selector");
  }
  const std::string name = last_lexeme.to_string();
  if (lex_after_comments<Matchers::bracket_or_slash>()) {
    return new Attribute_Selector(at, name, "", {}, 0);
  }
  if (lex_after_comments<Matchers::case_flag_end>()) {
    return new Attribute_Selector(at, name, "", {}, *last_lexeme.begin);
  }
  if (!lex_after_comments<Matchers::attribute_operator>()) {
    error("invalid operator in attribute selector for " + name);
  }
  const std::string op = last_lexeme.to_string();
  SharedImpl<String> value;
  if (lex_after_comments<Matchers::identifier>()) {
    value = new String_Constant(span, last_lexeme);
  } else if (lex_after_comments<Matchers::quoted_string>()) {
    value = read_string_schema(last_lexeme, Search_Comments::Yes, Css_Text::Yes);
  } else {
    error("expected a string constant or identifier in attribute selector for " + name);
  }
  if (lex_after_comments<Matchers::bracket_or_slash>()) {
    return new Attribute_Selector(at, name, op, value, 0);
  }
  if (lex_after_comments<Matchers::case_flag_end>()) {
    return new Attribute_Selector(at, name, op, value, *last_lexeme.begin);
  }
  error("unterminated attribute selector for " + name);
}

bool Parser::peek_newline() const {
  const char* after = Matchers::optional_inline_spacing(position);
  const bool line_ends = after >= end || *after == '\n' || *after == '\r' || *after == '\0';
  // A line break right before a block does not count: «a\n{» is one line of selectors.
  return line_ends && peek_after_comments<Matchers::open_brace>() == nullptr;
}

SharedImpl<Selector_List> Parser::read_selector(std::string_view text, Import_Loader& loader,
                                                const Backtraces& backtraces,
                                                const Source_Range& span, const char* source) {
  Parser parser = over_text(text, loader, backtraces, source, span);
  return parser.read_whole_selector_list(Chroot::No);
}

SharedImpl<Selector_List> Parser::read_whole_selector_list(Chroot chroot) {
  SharedImpl<Selector_List> list = read_selector_list(chroot);
  // Whatever the list leaves unread («a)», «a {b») would vanish from the result.
  lex<Matchers::comment_spacing>();
  if (position < end) {
    error_with_context("Invalid CSS", " after ", ": expected selector, was ");
  }
  return list;
}

} // namespace Quor
