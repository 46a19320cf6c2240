// The writer state: scheduled white space and ";" per output style, the written text and the
// generated positions its source map advances over.
#include "output/emitter.hpp"

#include <algorithm>

#include "base/characters.hpp"
#include "base/constants.hpp"
#include "base/utilities.hpp"

namespace Quor {

namespace {

// How far the window runs ahead of the text: as far as the text is long, so that a short text
// zeroes little, but from a few bytes up to a chunk, whose zeroing costs a fraction of writing
// it and touches few pages before they are written.
constexpr std::size_t least_window = 64;
constexpr std::size_t window_chunk = 64 * 1024;

} // namespace

void Output_Buffer::widen(std::size_t bytes) {
  const std::size_t needed = length + bytes;
  const std::size_t ahead = std::min(window_chunk, std::max(least_window, length));
  // Past the capacity the string grows its allocation by doubling, so texts of any length are
  // copied a bounded number of times.
  storage.resize(std::max(needed, std::min(storage.capacity(), needed + ahead)));
}

void Output_Buffer::insert_front(std::string_view text) {
  storage.insert(0, text);
  length += text.size();
}

std::string Output_Buffer::take() {
  storage.resize(length);
  length = 0;
  return std::move(storage);
}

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
  write_pending_delimiter_and_space();
  if (linefeeds == 0) {
    return;
  }
  pending_linefeeds = 0;
  if (folds_text()) {
    // The folding reads the breaks as one text.
    std::string breaks;
    for (std::uint32_t i = 0; i < linefeeds; ++i) {
      breaks += linefeed_text();
    }
    write(breaks);
  } else {
    write_line_breaks(linefeeds);
  }
}

void Emitter::prepare_line_run(std::int32_t depth) {
  if (prepared_depth < 0) {
    const std::string_view linefeed = linefeed_text();
    for (std::uint32_t i = 0; i < max_prepared_breaks; ++i) {
      line_run.append(linefeed);
    }
    linefeed_size = static_cast<std::uint32_t>(linefeed.size());
    indent_size = static_cast<std::uint32_t>(indent_text().size());
    prepared_depth = 0;
  }
  for (; prepared_depth < depth; ++prepared_depth) {
    line_run.append(indent_text());
  }
}

void Emitter::write_line_breaks(std::uint32_t breaks) {
  // The generated position moves over the pieces as over their joined text.
  for (; breaks > max_prepared_breaks; breaks -= max_prepared_breaks) {
    append(line_start(max_prepared_breaks, 0));
  }
  if (breaks > 0) {
    append(line_start(breaks, 0));
  }
}

void Emitter::open_mapped_range() {
  // A rule's mapping opens where the text of its selector begins, also when that is a "[" or a
  // combinator written before any token.
  mark_start(*mapped_range);
  mapped_range.reset();
}

void Emitter::write_mapped(std::string_view text, const Source_Place& range) {
  mark_start(range);
  if (mapped_range) {
    open_mapped_range();
  }
  write(text);
  mark_end(range);
}

void Emitter::put_joined_token(std::initializer_list<std::string_view> pieces,
                               const Source_Place& range) {
  flush_pending();
  mark_start(range);
  if (mapped_range) {
    open_mapped_range();
  }
  if (folds_text()) {
    // The folding reads the token as one text.
    std::string joined;
    for (const std::string_view piece : pieces) {
      joined += piece;
    }
    write_folded(joined);
  } else {
    for (const std::string_view piece : pieces) {
      append(piece);
    }
  }
  mark_end(range);
}

void Emitter::put_char(char byte) {
  flush_pending();
  append_byte(byte);
}

void Emitter::put_indent() {
  const std::int32_t style = output_style();
  if (style == STYLE_ONE_LINE || style == STYLE_MINIFIED || in_inline_list()) {
    return;
  }
  // Scheduled breaks collapse inside blocks; at the top level two of them make a blank line
  // between blocks.
  const std::int32_t depth = indent_level();
  if (pending_linefeeds > 0 && depth > 0) {
    pending_linefeeds = 1;
  }
  // No indented style writes inside a folded comment, so breaks and indent are appended as they
  // are, at once when the breaks fit the prepared run.
  write_pending_delimiter_and_space();
  std::uint32_t breaks = pending_linefeeds;
  pending_linefeeds = 0;
  if (breaks > max_prepared_breaks) {
    write_line_breaks(breaks);
    breaks = 0;
  }
  append(line_start(breaks, depth));
}

void Emitter::put_comma() {
  put_text(",");
  schedule_space_after_symbol();
}

void Emitter::put_colon() {
  pending_spaces = 0;
  put_text(":");
  // A custom property's value is kept exactly as written, without a blank of ours before it.
  if (!in_custom_property) {
    schedule_space_after_symbol();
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
    output.source_map.prepend(front.source_map,
                              Source_Map_Builder::generated_extent(front.text.view()));
  }
  output.text.insert_front(front.text.view());
}

void Emitter::insert_front_text(std::string_view text) {
  if (options->record_mappings && text != Constants::byte_order_mark) {
    output.source_map.shift_by(Source_Map_Builder::generated_extent(text));
  }
  output.text.insert_front(text);
}

} // namespace Quor
