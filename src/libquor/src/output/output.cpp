// The CSS writer: the handlers that differ from the text writer's, and the finishing of the
// style sheet.
#include "output/output.hpp"

#include <algorithm>
#include <string_view>

#include "ast/exceptions.hpp"
#include "base/characters.hpp"
#include "base/constants.hpp"
#include "base/flag_guard.hpp"
#include "base/paths.hpp"
#include "base/utf8_text.hpp"
#include "base/utilities.hpp"
#include "output/has_output.hpp"

namespace Quor {
namespace {

// Drops every white-space byte instead of collapsing runs to one blank, so "a , b" becomes "a,b".
// That would join words that need a separator, which is why the String_Constant handler comes here
// only for texts marked can_compress_whitespace, and only in the minified style.
std::string without_white_space(std::string_view text) {
  std::string compressed;
  compressed.reserve(text.size());
  for (const char byte : text) {
    if (!is_white_space(byte)) {
      compressed += byte;
    }
  }
  return compressed;
}

// A declaration whose value CSS would show as nothing: an unquoted empty text, or a list without
// brackets whose elements all print nothing.
bool value_prints_nothing(const Declaration& declaration) {
  const Expression* value = declaration.value.ptr();
  if (const String_Quoted* text = exact_cast<const String_Quoted>(value)) {
    // An empty text in quotes still prints its two quote marks, so only the unquoted one counts as
    // nothing.
    return text->quote_mark == 0 && text->value().empty();
  }
  if (const List* list = subclass_cast<const List>(value)) {
    // The brackets themselves are output, even around no elements.
    if (list->is_bracketed()) {
      return false;
    }
    // all_of is true for an empty range, so an empty list without brackets also counts as printing
    // nothing.
    return std::all_of(
        list->elements().begin(), list->elements().end(),
        [](const SharedImpl<Expression>& element) { return element->prints_nothing(); });
  }
  return false;
}

bool skipped_in_rule(const Statement& statement) {
  const Declaration* declaration = exact_cast<const Declaration>(&statement);
  return declaration != nullptr && value_prints_nothing(*declaration);
}

// Adds the statement's nesting depth to the indentation in the depth-indented style, for the
// length of a scope.
class Tab_Guard {
public:
  // The amount is worked out once and kept, so the destructor takes off exactly what was added
  // here. In the other styles it is 0 and the guard changes nothing.
  Tab_Guard(Emitter& emitter, const Statement& statement)
      : emitter(emitter),
        tabs(emitter.output_style() == STYLE_DEPTH_INDENTED ? statement.tabs : 0) {
    emitter.indentation += tabs;
  }
  ~Tab_Guard() { emitter.indentation -= tabs; }
  // A copy would run the destructor a second time and take the same depth off twice.
  Tab_Guard(const Tab_Guard&) = delete;
  Tab_Guard& operator=(const Tab_Guard&) = delete;

private:
  Emitter& emitter;
  const std::int32_t tabs;
};

} // namespace

Output::Output(Output_Settings* settings) : Inspect(Emitter(settings)) {}

Output::~Output() = default;

void Output::operator()(Map* map) {
  throw Exception::InvalidValue({}, *map);
}

void Output::operator()(Number* number) {
  // One numerator unit at most can be written: 3px and a plain 3 pass, while px*px has two
  // numerators and 1/s has a denominator, so both are refused.
  if (number->numerators.size() > 1 || !number->denominators.empty()) {
    throw Exception::InvalidValue({}, *number);
  }
  Inspect::operator()(number);
}

void Output::operator()(String_Constant* string) {
  if (output_style() == STYLE_MINIFIED && string->can_compress_whitespace) {
    put_compressed_text(*string);
  } else {
    put_constant_text(string->value(), string->span);
  }
}

void Output::put_compressed_text(const String_Constant& string) {
  put_constant_text(without_white_space(string.value()), string.span);
}

void Output::put_folded_copy(std::string_view text, const Source_Place& range) {
  put_token(fold_newlines_to_space(text), range);
}

void Output::operator()(String_Quoted* string) {
  if (string->quote_mark != 0) {
    put_quoted(string->value(), string->quote_mark, string->span);
  } else if (in_comment) {
    put_token(string->value(), string->span);
  } else {
    put_folded_token(string->value(), string->span);
  }
}

void Output::operator()(Comment* comment) {
  // This test has to come before the deferral below, because take_result writes whatever is in the
  // deferred list without asking about style or importance.
  if (output_style() == STYLE_MINIFIED && !comment->is_important) {
    return;
  }
  // A comment before any rule stays at the top of the sheet, among the imports.
  if (output.text.empty()) {
    // Imports go to the same list and add nothing to the text, so a comment between two leading
    // imports is deferred as well and keeps its place between them.
    deferred.push_back(comment);
    return;
  }
  {
    Flag_Guard comment_guard(in_comment);
    in_comment = true;
    put_indent();
    if (comment->text) {
      comment->text->accept(this);
    }
  }
  if (indent_level() == 0) {
    if (output_style() != STYLE_MINIFIED) {
      schedule_linefeed();
    }
  } else {
    schedule_optional_linefeed();
  }
}

void Output::operator()(Import* import) {
  // CSS accepts "@import" only before every other rule.
  deferred.push_back(import);
}

void Output::operator()(Keyframe_Rule* rule) {
  if (rule->name) {
    rule->name->accept(this);
  }
  if (!rule->block()) {
    put_colon();
    return;
  }
  open_scope();
  write_rule_lines(*rule->block());
  close_scope();
}

void Output::operator()(Directive* directive) {
  write_directive_selector(*directive);
  if (const SharedImpl<Expression>& value = directive->value()) {
    schedule_space();
    // An at-rule's prelude is written as the source form gives it, whatever the output style.
    put_token(value->to_text(), value->span);
  }
  const SharedImpl<Block>& block = directive->block();
  if (!block) {
    end_statement();
    return;
  }
  if (block->prints_nothing() || block->empty()) {
    schedule_optional_space();
    put_text("{}");
    return;
  }
  open_scope();
  // The declarations of a font face stay on the rule's line in the one-line style.
  if (directive->keyword == "@font-face") {
    for (const SharedImpl<Statement>& statement : block->elements()) {
      statement->accept(this);
    }
  } else {
    write_rule_lines(*block);
  }
  close_scope();
}

void Output::operator()(Media_Block* media) {
  // Whether the block has output is decided before anything is written. The lambda runs, if at
  // all, before write_query_block returns, so its captures by reference stay valid.
  write_query_block(*media, media_has_output(media, output_style()), "@media", [&] {
    Flag_Guard media_guard(in_media_block);
    in_media_block = true;
    if (media->media_queries()) {
      media->media_queries()->accept(this);
    }
  });
}

void Output::operator()(Supports_Block* supports) {
  write_query_block(*supports, supports_has_output(supports, output_style()), "@supports", [&] {
    if (supports->condition) {
      supports->condition->accept(this);
    }
  });
}

void Output::write_query_block(const Has_Block& statement, bool has_output,
                               std::string_view keyword, const std::function<void()>& query) {
  if (statement.prints_nothing() || !statement.block()) {
    return;
  }
  // A block without output of its own may still hold rules that have some.
  if (!has_output) {
    write_nested_blocks(*statement.block());
    return;
  }
  {
    // The guard covers the keyword, the query and the body, and ends before close_scope, so the
    // scope is closed with the indentation already back at its outer value.
    Tab_Guard tab_guard(*this, statement);
    put_indent();
    put_token(keyword, statement.span);
    schedule_space();
    query();
    open_scope();
    write_rule_lines(*statement.block());
  }
  close_scope();
}

void Output::operator()(Ruleset* rule) {
  if (!ruleset_has_output(rule, output_style())) {
    if (rule->block()) {
      write_nested_blocks(*rule->block());
    }
    return;
  }
  // The block and the selector are used without a null test from here on. This relies on
  // ruleset_has_output being false for a rule that lacks either of them.
  const Block& block = *rule->block();
  // The copy is declared outside the inner scope because open_scope and close_scope both get its
  // address, the latter after that scope has ended.
  const Source_Place block_span = block.span;
  {
    Tab_Guard tab_guard(*this, *rule);
    if (options->source_comments) {
      put_indent();
      put_text(source_comment(*rule));
      schedule_optional_linefeed();
    }
    // The rule's mapping opens at the first token of its selector.
    if (options->record_mappings) {
      mapped_range = rule->selector()->span;
    }
    options->in_selector = true;
    rule->selector()->accept(this);
    options->in_selector = false;
    open_scope(&block_span);
    for (const SharedImpl<Statement>& statement : block.elements()) {
      if (!skipped_in_rule(*statement)) {
        statement->accept(this);
      }
    }
  }
  close_scope(&block_span);
}

std::string Output::source_comment(const Ruleset& rule) {
  if (working_directory.empty()) {
    working_directory = current_directory();
  }
  const std::string_view path = path_of(rule.span);
  return "/* line " + std::to_string(rule.span.point.line + 1) + ", " +
         comment_safe_text(make_relative_path(path, ".", working_directory)) + " */";
}

void Output::write_nested_blocks(const Block& block) {
  for (const SharedImpl<Statement>& statement : block.elements()) {
    // A declaration can own a block of nested properties and so is a Has_Block too. It is left out
    // here because it would be written with no rule around it. The statements visited apply their
    // own output tests, so the search goes on down through silent blocks.
    if (subclass_cast<const Has_Block>(statement) != nullptr &&
        exact_cast<const Declaration>(statement.ptr()) == nullptr) {
      statement->accept(this);
    }
  }
}

void Output::write_rule_lines(const Block& block) {
  const std::size_t count = block.length();
  for (std::size_t i = 0; i < count; ++i) {
    if (const SharedImpl<Statement>& statement = block.at(i)) {
      statement->accept(this);
    }
    // Breaks stand between statements and not after the last: three statements get two.
    if (i + 1 < count) {
      put_rule_break();
    }
  }
}

const Output_Text& Output::take_result() {
  const bool minified = output_style() == STYLE_MINIFIED;
  flush_final_pending();

  // A plain Inspect writes the deferred statements, since the handlers of Output would only put
  // them on the deferred list again.
  Inspect top{Emitter(options)};
  for (Statement* statement : deferred) {
    statement->accept(&top);
    if (!minified) {
      top.schedule_linefeed();
    }
  }
  top.pending_spaces = 0;
  if (minified && output.text.empty()) {
    top.pending_delimiter = false;
  }
  // However many line breaks are pending after the last deferred statement, at most one is written
  // before the body.
  top.pending_linefeeds = std::min(top.pending_linefeeds, 1u);
  top.flush_pending();
  insert_front_buffer(top.output);

  const std::string_view linefeed = linefeed_text();
  const std::string_view written = output.text.view();
  // The size is compared first because the subtraction would wrap around for a text shorter than
  // the line break, such as "a" with a two-byte one.
  if (!written.empty() && (written.size() < linefeed.size() ||
                           written.substr(written.size() - linefeed.size()) != linefeed)) {
    put_text(linefeed);
  }
  // The view is taken afresh, as put_text may have moved the buffer that the earlier one points
  // into.
  const std::string_view text = output.text.view();
  const char* text_end = text.data() + text.size();
  // The check runs after the deferred text is in place, so a single "é" in a leading comment is
  // enough to call for the charset. Inserting the charset last puts it ahead of the imports, where
  // CSS requires it.
  if (first_non_ascii(text.data(), text_end) != text_end) {
    // Source-map consumers do not count a byte-order mark, but they do count the charset line.
    charset = minified ? std::string(Constants::byte_order_mark)
                       : "@charset \"UTF-8\";" + std::string(linefeed);
    insert_front_text(charset);
  }
  return output;
}

} // namespace Quor
