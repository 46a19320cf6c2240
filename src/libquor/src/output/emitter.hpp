// The writer state under every text form and the CSS output: the text with its source map, and
// the blanks, line breaks and ";" that are scheduled but not yet written.
//
// Writers never append white space themselves; they schedule it, and the next text written
// flushes what is scheduled. A later decision can so cancel or replace it: a closing brace drops
// the line break planned after a declaration, the minified style drops the last ";" of a block,
// and consecutive breaks collapse. The emitter reads every output-style rule from its settings,
// which it does not own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "base/position.hpp"
#include "base/print_options.hpp"
#include "output/source_map.hpp"

namespace Quor {

// The text written so far, which the emitter appends to in line: most pieces are a few bytes,
// and a call into the string library for each would cost more than the copy.
//
// The bytes live in a string whose length runs a little ahead of the text, into zeros that
// the next appends overwrite. The window is widened in steps as long as the text, up to a
// chunk, within the reserved capacity, so reserved pages past the text stay untouched, and
// taking the text out only cuts the string to the text's length.
class Output_Buffer {
public:
  void reserve(std::size_t bytes) { storage.reserve(bytes); }
  // `text` must not lie in the buffer, which widening may move.
  void append(std::string_view text) {
    if (text.size() > storage.size() - length) {
      widen(text.size());
    }
    // An empty view may have no data, which no copy may be given.
    if (!text.empty()) {
      std::memcpy(storage.data() + length, text.data(), text.size());
      length += text.size();
    }
  }
  void push_back(char byte) {
    if (length == storage.size()) {
      widen(1);
    }
    storage[length++] = byte;
  }
  // Puts the text before everything written so far.
  void insert_front(std::string_view text);

  bool empty() const { return length == 0; }
  std::size_t size() const { return length; }
  // Valid until the next change.
  char back() const { return storage[length - 1]; }
  std::string_view view() const { return std::string_view(storage.data(), length); }
  // The text; the buffer is empty afterwards.
  std::string take();

private:
  // Lengthens the window by at least `bytes`.
  void widen(std::size_t bytes);

  std::string storage;
  std::size_t length = 0;
};

// The written text and the mappings made for it.
struct Output_Text {
  Output_Buffer text;
  Source_Map_Builder source_map;
};

class Emitter {
public:
  // `options` must outlive the emitter and every copy of it; of its fields only `in_selector`
  // may change while writing.
  explicit Emitter(Output_Settings* options);
  Emitter(const Emitter&) = default;
  Emitter& operator=(const Emitter&) = default;
  virtual ~Emitter() = default;

  Output_Text output;
  Output_Settings* options;
  // Signed, so that tab counts added and taken away again in any order never wrap it; the
  // indent written is never less than none (`indent_level`).
  std::int32_t indentation = 0;
  std::uint32_t pending_spaces = 0;
  std::uint32_t pending_linefeeds = 0;
  // A ";" waits to be written.
  bool pending_delimiter = false;
  // A range whose start mapping is made where the next text is written, then cleared: a rule's
  // mapping opens at its selector's first character, and stands over the first token's own.
  std::optional<Source_Place> mapped_range;

  // Printing-state flags, set by the writers around the constructs they write.
  bool in_custom_property = false;
  bool in_comment = false;
  bool in_wrapped_selector = false;
  bool in_media_block = false;
  bool in_declaration = false;
  bool in_space_list = false;
  bool in_comma_list = false;

  std::int32_t output_style() const { return options->output_style; }
  // The number of indent texts a line starts with: the indentation, or 0 below 0.
  std::int32_t indent_level() const { return indentation > 0 ? indentation : 0; }
  // The settings' texts, or "  " and "\n" where the settings leave them null.
  std::string_view indent_text() const;
  std::string_view linefeed_text() const;

  // Writes what is scheduled: the ";" first, then the line breaks, or else the blanks. Called
  // before every text written, and most often with nothing scheduled.
  void flush_pending() {
    if (pending_linefeeds != 0 || pending_delimiter) {
      write_pending();
    } else if (pending_spaces != 0) {
      // Most often only the blank after a "," or ":" waits.
      pending_spaces = 0;
      append_byte(' ');
    }
  }
  // Writes what the last statement left scheduled, as a style sheet ends: no blank, no ";"
  // after the last rule of a minified sheet, at most one line break.
  void flush_final_pending();
  // Flushes, then appends (after the mapped range's start mapping, if one is set). Inside a
  // comment in the one-line style the text is folded onto one line first.
  void put_text(std::string_view text) {
    flush_pending();
    if (mapped_range) {
      open_mapped_range();
    }
    write(text);
  }
  void put_char(char byte);
  // put_token for a token made of pieces (digits and a unit, a text between quote marks),
  // written as their joined text would be, without joining them first.
  void put_joined_token(std::initializer_list<std::string_view> pieces, const Source_Place& range);
  // Flushes, then writes the text between a mapping to the range's start and one to its end.
  void put_token(std::string_view text, const Source_Place& range) {
    flush_pending();
    if (options->record_mappings) {
      write_mapped(text, range);
    } else {
      write(text);
    }
  }
  // Map the current generated position to the range's start or end, when the settings ask for
  // mappings.
  void mark_start(const Source_Place& range) {
    if (options->record_mappings) {
      output.source_map.mark_node_start(range);
    }
  }
  void mark_end(const Source_Place& range) {
    if (options->record_mappings) {
      output.source_map.mark_node_end(range);
    }
  }

  void put_indent();
  void put_comma();
  void put_colon();
  // Starts the next statement of a directive block on its own line (one-line style only).
  void put_rule_break();
  // Writes "{" or "}" with the white space the style wants around them; with a range, the
  // brace gets the range's start (opening) or end (closing) mapping.
  void open_scope(const Source_Place* range = nullptr);
  void close_scope(const Source_Place* range = nullptr);

  // Scheduling only changes what is pending; nothing is written.
  void schedule_space() { pending_spaces = 1; }
  // A blank where the style allows optional blanks and the text does not already end in white
  // space or "(".
  void schedule_optional_space();
  void schedule_linefeed() {
    pending_linefeeds = 1;
    pending_spaces = 0;
  }
  void schedule_optional_linefeed();
  // Schedules the ";" that ends a declaration or a block-less statement, and the break after it.
  void end_statement();

  // Put `front` (text and, when mappings are recorded, its mappings) before everything written
  // so far; this output's mappings move past it. Throws std::runtime_error "prepend sourcemap has
  // illegal line" (or "... column") when `front` holds mappings beyond its own end; nothing changes
  // then.
  void insert_front_buffer(const Output_Text& front);
  // The same for a plain text. A UTF-8 byte-order mark moves no mapping: source-map consumers
  // do not count it.
  void insert_front_text(std::string_view text);

private:
  // schedule_optional_space right after a "," or ":" was written, which is neither white space
  // nor "(": only the style decides.
  void schedule_space_after_symbol() {
    if (output_style() != STYLE_MINIFIED) {
      pending_spaces = 1;
    }
  }
  // A declaration's comma-list value is written inline: no break or block layout inside it.
  bool in_inline_list() const { return in_declaration && in_comma_list; }
  // A comment of the one-line style is folded onto its line piece by piece as it is written.
  bool folds_text() const { return in_comment && output_style() == STYLE_ONE_LINE; }
  // Writes a scheduled ";" or line breaks, and the blank where no break replaces it.
  void write_pending();
  // Makes the mapped range's start mapping and clears it.
  void open_mapped_range();
  void write_mapped(std::string_view text, const Source_Place& range);
  // The scheduled ";" and blank, before line breaks and indent that are written at once.
  void write_pending_delimiter_and_space() {
    // The ";" ends the statement that the scheduled white space follows.
    if (pending_delimiter) {
      append_byte(';');
    }
    // Scheduling sets one blank at most, and line breaks replace it.
    if (pending_spaces != 0 && pending_linefeeds == 0) {
      append_byte(' ');
    }
    pending_delimiter = false;
    pending_spaces = 0;
  }
  // `breaks` line breaks (at most `max_prepared_breaks`), then the indent of `depth` levels,
  // as one piece of the prepared run.
  std::string_view line_start(std::uint32_t breaks, std::int32_t depth) {
    if (depth > prepared_depth) {
      prepare_line_run(depth);
    }
    const std::size_t start = std::size_t(linefeed_size) * (max_prepared_breaks - breaks);
    const std::size_t size = std::size_t(linefeed_size) * breaks +
                             std::size_t(indent_size) * static_cast<std::size_t>(depth);
    return std::string_view(line_run.data() + start, size);
  }
  void prepare_line_run(std::int32_t depth);
  void write_line_breaks(std::uint32_t breaks);
  void write(std::string_view text) {
    if (folds_text()) {
      write_folded(text);
    } else {
      append(text);
    }
  }
  void write_folded(std::string_view text);
  void append(std::string_view text) {
    output.text.append(text);
    if (options->record_mappings) {
      output.source_map.advance(text);
    }
  }
  // One byte that no folding changes (not a line break).
  void append_byte(char byte) {
    output.text.push_back(byte);
    if (options->record_mappings) {
      output.source_map.advance(std::string_view(&byte, 1));
    }
  }

  // The line breaks a scheduled run is most often made of: one after a statement, two after a
  // top-level block.
  static constexpr std::uint32_t max_prepared_breaks = 2;
  // `max_prepared_breaks` line feed texts, then the indent text repeated for the deepest line
  // written so far, made when the first line starts: every run of breaks and indent is a piece
  // of it, appended at once.
  std::string line_run;
  // The deepest indent the run holds; none before the first line starts.
  std::int32_t prepared_depth = -1;
  std::uint32_t linefeed_size = 0;
  std::uint32_t indent_size = 0;
};

} // namespace Quor
