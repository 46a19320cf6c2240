// Parser columns turned into the UTF-16 columns of the written source lines.
#include "output/source_columns.hpp"

#include <algorithm>

#include "base/constants.hpp"
#include "base/utf8_text.hpp"

namespace Quor {

Text_Lines::Text_Lines(std::string_view text, Line_Ends ends) : text(text) {
  if (text.substr(0, Constants::byte_order_mark.size()) == Constants::byte_order_mark) {
    origin = Constants::byte_order_mark.size();
  }
  starts.push_back(0);
  surplus.push_back(0);
  for (std::size_t i = origin; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\n') {
      starts.push_back(i + 1);
    } else if (byte == '\r' && ends == Line_Ends::Any) {
      if (i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
      }
      starts.push_back(i + 1);
    } else if (byte >= 0xC0) {
      // Sources passed the parser's UTF-8 check.
      wide.push_back(i);
      surplus.push_back(surplus.back() + utf8_sequence_length(byte) -
                        utf16_units_of_sequence(byte));
    }
  }
}

std::size_t Text_Lines::text_start(std::uint32_t line) const {
  return line == 0 ? origin : starts[line];
}

std::size_t Text_Lines::line_end(std::uint32_t line) const {
  return line + 1 < starts.size() ? starts[line + 1] : text.size();
}

std::size_t Text_Lines::first_wide_at(std::size_t offset) const {
  return static_cast<std::size_t>(std::lower_bound(wide.begin(), wide.end(), offset) -
                                  wide.begin());
}

std::uint32_t Text_Lines::byte_column(std::uint32_t line, std::uint32_t column) const {
  // The parser leaves out the lead byte of each multi-byte character: the column of the i-th of
  // them on the line is its byte offset less the i lead bytes before it. Those whose column lies
  // before `column` stand before the place, each one byte more than the count says.
  const std::size_t start = text_start(line);
  const std::size_t first = first_wide_at(start);
  std::size_t low = first;
  std::size_t high = first_wide_at(line_end(line));
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (wide[middle] - start - (middle - first) < column) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return static_cast<std::uint32_t>(start - starts[line] + column + (low - first));
}

std::uint32_t Text_Lines::utf16_column(std::uint32_t line, std::uint32_t column) const {
  const std::size_t start = text_start(line);
  const std::size_t place = std::min(starts[line] + column, line_end(line));
  if (place <= start) {
    return 0;
  }
  const std::size_t extra = surplus[first_wide_at(place)] - surplus[first_wide_at(start)];
  return static_cast<std::uint32_t>(place - start - extra);
}

Source_Columns::Source_Columns(std::string_view written_text, std::string_view parsed_text,
                               const Column_Map* columns)
    : columns(columns), parsed(parsed_text, Line_Ends::Line_Feed) {
  // The converter reads every kind of line end and writes line feeds.
  if (columns != nullptr) {
    written.emplace(written_text, Line_Ends::Any);
  }
}

std::uint32_t Source_Columns::column_of(std::uint32_t line, std::uint32_t column) const {
  if (line >= parsed.line_count()) {
    return column;
  }
  const std::uint32_t byte = parsed.byte_column(line, column);
  if (!written) {
    return parsed.utf16_column(line, byte);
  }
  if (line >= written->line_count()) {
    return column;
  }
  return written->utf16_column(line, columns->written_column(line, byte));
}

} // namespace Quor
