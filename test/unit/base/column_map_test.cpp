// Tests of the column map of a rewritten text: moved and inserted pieces, lines without pieces,
// and later pieces that take over the columns of earlier ones.
#include "base/column_map.hpp"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace Quor {
namespace {

TEST(ColumnMap, PiecesMoveOrPinTheirColumns) {
  Column_Map map;
  // Line 1 as "  @include box(4px)" converted from "  +box(4px)".
  map.add_piece(1, 2, 2, Piece_Kind::Inserted);
  map.add_piece(1, 11, 3, Piece_Kind::Moved);
  map.add_piece(1, 19, 2, Piece_Kind::Inserted);
  // Line 3 as "color: red" converted from ":color red".
  map.add_piece(3, 0, 1, Piece_Kind::Moved);
  map.add_piece(3, 5, 0, Piece_Kind::Inserted);
  map.add_piece(3, 6, 6, Piece_Kind::Moved);
  struct Case {
    std::uint32_t line;
    std::uint32_t converted;
    std::uint32_t written;
  };
  const Case cases[] = {
      {0, 7, 7},  {1, 0, 0},   {1, 1, 1}, {1, 2, 2}, {1, 10, 2}, {1, 11, 3}, {1, 15, 7}, {1, 19, 2},
      {1, 40, 2}, {2, 19, 19}, {3, 0, 1}, {3, 4, 5}, {3, 5, 0},  {3, 7, 7},  {4, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.line) + ":" + std::to_string(c.converted));
    EXPECT_EQ(map.written_column(c.line, c.converted), c.written);
  }
}

// The converter notes what follows a line's code last, also where a rewrite noted pieces past
// it: from there on every column is the added text's.
TEST(ColumnMap, ALaterPieceTakesOverTheColumnsFromItsOwn) {
  Column_Map map;
  map.add_piece(0, 0, 1, Piece_Kind::Moved);
  map.add_piece(0, 7, 0, Piece_Kind::Inserted);
  map.add_piece(0, 4, 2, Piece_Kind::Inserted);
  map.add_piece(0, 4, 0, Piece_Kind::Inserted);
  EXPECT_EQ(map.written_column(0, 3), 4u);
  EXPECT_EQ(map.written_column(0, 4), 0u);
  EXPECT_EQ(map.written_column(0, 9), 0u);
}

TEST(ColumnMap, AnEmptyMapKeepsEveryColumn) {
  const Column_Map map;
  EXPECT_EQ(map.written_column(0, 0), 0u);
  EXPECT_EQ(map.written_column(12, 34), 34u);
}

} // namespace
} // namespace Quor
