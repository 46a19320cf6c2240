// Where the columns of a text that was rewritten line by line stand in the text as written.
//
// The indented-syntax converter makes one while it rewrites a source (its lines stay those of the
// source); the source map reads it to point at what the author wrote rather than at the
// converter's text. Columns here are byte offsets from the start of a line.
#pragma once

#include <cstdint>
#include <vector>

namespace Quor {

// How the columns of a piece of a rewritten line relate to the written line.
enum class Piece_Kind {
  // Written bytes, moved: each column has its own written column.
  Moved,
  // Text the rewrite put there: every column stands for one written column.
  Inserted,
};

class Column_Map {
public:
  // From converted column `converted` of `line` up to the next piece, the columns stand at
  // written column `written` on (Moved) or all at `written` (Inserted). Pieces come in order of
  // lines; a piece that starts at or before the column of an earlier piece of its line takes
  // over the columns from there.
  void add_piece(std::uint32_t line, std::uint32_t converted, std::uint32_t written,
                 Piece_Kind kind);

  // The written column of converted column `converted` of `line`. Columns before a line's first
  // piece, and the columns of lines without pieces, were not rewritten.
  std::uint32_t written_column(std::uint32_t line, std::uint32_t converted) const;

private:
  struct Piece {
    std::uint32_t line;
    std::uint32_t converted;
    std::uint32_t written;
    Piece_Kind kind;
  };
  std::vector<Piece> pieces;
};

} // namespace Quor
