// The writer state: scheduled white space and ";" per output style, the written text and the
// generated positions its source map advances over.
#include "output/emitter.hpp"

#include <algorithm>

#include "base/characters.hpp"
#include "base/constants.hpp"
#include "base/utilities.hpp"

namespace Quor {

Emitter::Emitter(Output_Settings* options) : options(options) {}

// A job whose caller left these texts unset writes the defaults.
std::string_view Emitter::indent_text() const {
  return options->indent ? options->indent : "  ";
}

std::string_view Emitter::linefeed_text() const {
  return options->linefeed ? options->linefeed : "\n";
}

void Emitter::write_folded(std::string_view text) {
  append(compact_comment_text(text));
}

void Emitter::flush_final_pending() {
  pending_spaces = 0;
  if (output_style() == STYLE_MINIFIED) {
    pending_delimiter = false;
  }
  pending_linefeeds = std::min(pending_linefeeds, 1u);
  flush_pending();
}

void Emitter::write_pending() {
  const std::uint32_t linefeeds = pending_linefeeds;
  const std::uint32_t spaces = pending_spaces;
  const bool delimiter = pending_delimiter;
  pending_linefeeds = 0;
  pending_spaces = 0;
  pending_delimiter = false;
  // The ";" ends the statement that the scheduled white space follows.
  if (delimiter) {
    append_byte(';');
  }
  if (linefeeds > 0 && folds_text()) {
    // The folding reads the breaks as one text.
    std::string breaks;
    for (std::uint32_t i = 0; i < linefeeds; ++i) {
      breaks += linefeed_text();
    }
    write(breaks);
  } else if (linefeeds > 0) {
    // The generated position moves over the pieces as over their joined text.
    for (std::uint32_t i = 0; i < linefeeds; ++i) {
      append(linefeed_text());
    }
  } else if (spaces > 0) {
    // Scheduling sets one blank at most.
    append_byte(' ');
  }
}

void Emitter::put_text(std::string_view text) {
  flush_pending();
  // A rule's mapping opens where the text of its selector begins, also when that is a "[" or a
  // combinator written before any token.
  if (mapped_range) {
    mark_start(*mapped_range);
    mapped_range.reset();
  }
  write(text);
}

void Emitter::put_char(char byte) {
  flush_pending();
  append_byte(byte);
}

void Emitter::put_token(std::string_view text, const Source_Place& range) {
  flush_pending();
  mark_start(range);
  put_text(text);
  mark_end(range);
}

void Emitter::put_indent() {
  const std::int32_t style = output_style();
  if (style == STYLE_ONE_LINE || style == STYLE_MINIFIED || in_inline_list()) {
    return;
  }
  // Scheduled breaks collapse inside blocks; at the top level two of them make a blank line
  // between blocks.
  if (pending_linefeeds > 0 && indent_level() > 0) {
    pending_linefeeds = 1;
  }
  flush_pending();
  // No indented style writes inside a folded comment, so the run is appended as it is.
  const std::string_view unit = indent_text();
  const std::size_t length = unit.size() * static_cast<std::size_t>(indent_level());
  while (indent_run.size() < length) {
    indent_run.append(unit);
  }
  append(std::string_view(indent_run).substr(0, length));
}

void Emitter::put_comma() {
  put_text(",");
  schedule_optional_space();
}

void Emitter::put_colon() {
  pending_spaces = 0;
  put_text(":");
  // A custom property's value is kept exactly as written, without a blank of ours before it.
  if (!in_custom_property) {
    schedule_optional_space();
  }
}

void Emitter::put_rule_break() {
  if (output_style() != STYLE_ONE_LINE) {
    return;
  }
  schedule_linefeed();
  for (std::int32_t i = 0; i < indent_level(); ++i) {
    put_text(indent_text());
  }
}

void Emitter::open_scope(const Source_Place* range) {
  pending_linefeeds = 0;
  schedule_optional_space();
  flush_pending();
  if (range) {
    mark_start(*range);
  }
  put_text("{");
  schedule_optional_linefeed();
  ++indentation;
}

void Emitter::close_scope(const Source_Place* range) {
  --indentation;
  pending_linefeeds = 0;
  const std::int32_t style = output_style();
  switch (style) {
  case STYLE_MINIFIED:
    // The last declaration of a block needs no ";".
    pending_delimiter = false;
    break;
  case STYLE_BLOCK:
    // The brace stands on a line of its own at the block's level.
    if (!in_inline_list()) {
      schedule_linefeed();
    }
    put_indent();
    break;
  default:
    schedule_optional_space();
    break;
  }
  put_text("}");
  if (range) {
    mark_end(*range);
  }
  schedule_optional_linefeed();
  // A blank line after every top-level block.
  if (indent_level() == 0 && style != STYLE_MINIFIED) {
    pending_linefeeds = 2;
  }
}

void Emitter::schedule_space() {
  pending_spaces = 1;
}

void Emitter::schedule_optional_space() {
  if (output_style() == STYLE_MINIFIED || output.text.empty()) {
    return;
  }
  // A blank written before a pending ";" does not count: the ";" will stand between them.
  const char last = output.text.back();
  if ((!is_white_space(last) || pending_delimiter) && last != '(') {
    pending_spaces = 1;
  }
}

void Emitter::schedule_linefeed() {
  pending_linefeeds = 1;
  pending_spaces = 0;
}

void Emitter::schedule_optional_linefeed() {
  if (in_inline_list()) {
    return;
  }
  switch (output_style()) {
  case STYLE_ONE_LINE:
    pending_spaces = 1;
    break;
  case STYLE_MINIFIED:
    break;
  default:
    schedule_linefeed();
    break;
  }
}

void Emitter::end_statement() {
  pending_delimiter = true;
  switch (output_style()) {
  case STYLE_ONE_LINE:
    // Only top-level statements get lines of their own in this style.
    if (indent_level() == 0) {
      schedule_linefeed();
    } else {
      pending_spaces = 1;
    }
    break;
  case STYLE_MINIFIED:
    break;
  default:
    if (!in_inline_list()) {
      schedule_linefeed();
    }
    break;
  }
}

void Emitter::insert_front_buffer(const Output_Text& front) {
  if (options->record_mappings) {
    output.source_map.prepend(front.source_map, Source_Map_Builder::generated_extent(front.text));
  }
  output.text.insert(0, front.text);
}

void Emitter::insert_front_text(std::string_view text) {
  if (options->record_mappings && text != Constants::byte_order_mark) {
    output.source_map.shift_by(Source_Map_Builder::generated_extent(text));
  }
  output.text.insert(0, text);
}

} // namespace Quor
