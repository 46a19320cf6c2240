// The column pieces of a rewritten text and their lookup.
#include "base/column_map.hpp"

#include <algorithm>

namespace Quor {

// Dropping the overtaken pieces keeps the list strictly ascending by line and column, which the
// binary search in written_column needs. With pieces at 4 and 8, a new one at 4 removes both.
void Column_Map::add_piece(std::uint32_t line, std::uint32_t converted, std::uint32_t written,
                           Piece_Kind kind) {
  while (!pieces.empty() && pieces.back().line == line && pieces.back().converted >= converted) {
    pieces.pop_back();
  }
  pieces.push_back({line, converted, written, kind});
}

std::uint32_t Column_Map::written_column(std::uint32_t line, std::uint32_t converted) const {
  // The last piece at or before the place.
  const auto after = std::upper_bound(
      pieces.begin(), pieces.end(), std::make_pair(line, converted),
      [](const std::pair<std::uint32_t, std::uint32_t>& place, const Piece& piece) {
        return place.first < piece.line ||
               (place.first == piece.line && place.second < piece.converted);
      });
  // Without this test a piece of an earlier line would answer for this one.
  if (after == pieces.begin() || std::prev(after)->line != line) {
    return converted;
  }
  const Piece& piece = *std::prev(after);
  // For a piece at converted 4, written 10, column 7 gives 13 if Moved and 10 if Inserted.
  return piece.kind == Piece_Kind::Moved ? piece.written + (converted - piece.converted)
                                         : piece.written;
}

} // namespace Quor
