// The columns that a version-3 source map gives for the places of one loaded source.
//
// The parser counts columns by Line_Column's rule (bytes, but not the lead bytes of UTF-8
// sequences); readers of source maps count UTF-16 code units of the source as written
// (https://sourcemaps.info/spec.html: columns as JavaScript strings count them). For a source
// that was rewritten before it was parsed, the place in the parsed line is first carried over
// to the written line through the rewrite's Column_Map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/column_map.hpp"

namespace Quor {

// Which bytes end a line: a line feed only (as the parser counts), or also "\r\n" and a lone
// "\r" (as the indented-syntax converter reads lines).
enum class Line_Ends { Line_Feed, Any };

// The lines of one text, with the places of its multi-byte characters, for turning columns of
// one counting rule into another without walking a line for each place. A byte-order mark at
// the start belongs to no column, as the parser skips it and readers do not show it.
class Text_Lines {
public:
  // `text` must outlive this object.
  Text_Lines(std::string_view text, Line_Ends ends);

  std::size_t line_count() const { return starts.size(); }
  // The byte column, from the line's first byte, of parser column `column` of `line`.
  std::uint32_t byte_column(std::uint32_t line, std::uint32_t column) const;
  // The UTF-16 code units of `line` before byte column `column` (at most the whole line).
  std::uint32_t utf16_column(std::uint32_t line, std::uint32_t column) const;

private:
  // The first byte of the line's text: after a byte-order mark on line 0.
  std::size_t text_start(std::uint32_t line) const;
  std::size_t line_end(std::uint32_t line) const;
  // The index in `wide` of the first multi-byte character at or after `offset`.
  std::size_t first_wide_at(std::size_t offset) const;

  std::string_view text;
  std::size_t origin = 0;
  std::vector<std::size_t> starts;
  // The offset of each character of two to four bytes, in order.
  std::vector<std::size_t> wide;
  // For each index into `wide` and one past its end: how many more bytes than UTF-16 code units
  // the multi-byte characters before it take.
  std::vector<std::size_t> surplus;
};

class Source_Columns {
public:
  // The texts (and the column map) must outlive this object. `parsed` is the text the parser
  // read; with a column map, `written` is the text it was converted from, else the same text.
  Source_Columns(std::string_view written, std::string_view parsed, const Column_Map* columns);

  // The UTF-16 column in the written source of parser column `column` of `line`. A line the
  // text does not have keeps its column.
  std::uint32_t column_of(std::uint32_t line, std::uint32_t column) const;

private:
  const Column_Map* columns;
  Text_Lines parsed;
  // Only for a rewritten source.
  std::optional<Text_Lines> written;
};

} // namespace Quor
