// Source positions: where in which loaded text a construct was read.
//
// Every backtrace entry and positioned error carries a Source_Range, every node the Node_Span
// made from one. The records are small values, copied and never shared; none of them owns the
// texts it points into (the compile context keeps every loaded source and its path alive until
// the compile ends).
// Lines and columns are zero-based; messages add 1 when they print them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Quor {

// A zero-based line and column, or the distance between two places of one text.
//
// Columns count bytes, except the first byte of each multi-byte UTF-8 sequence; only a line
// feed starts a new line (a carriage return is one column). The parser counts every token it
// reads, so the counting is inline.
struct Line_Column {
  std::uint32_t line = 0;
  std::uint32_t column = 0;

  Line_Column() = default;
  Line_Column(std::uint32_t line, std::uint32_t column) : line(line), column(column) {}

  // The place of `end` when counting starts at `begin`.
  static Line_Column of_text(const char* begin, const char* end) {
    return Line_Column().advance_offset(begin, end);
  }

  // Counts the bytes from `begin` up to `end` onto this value and returns the new value. A
  // NUL byte ends the count early; nothing at or past it is read.
  Line_Column advance_offset(const char* begin, const char* end) {
    for (const char* at = begin; at < end && *at != '\0'; ++at) {
      const unsigned char byte = static_cast<unsigned char>(*at);
      if (byte == '\n') {
        ++line;
        column = 0;
      } else if (!starts_multibyte_sequence(byte)) {
        ++column;
      }
    }
    return *this;
  }

  // This value moved by `extent` (see Source_Point::operator+=).
  Line_Column operator+(const Line_Column& extent) const {
    return Line_Column(line + extent.line,
                       extent.line == 0 ? column + extent.column : extent.column);
  }

private:
  // The lead byte of a multi-byte UTF-8 sequence (or an invalid byte of that range) is not
  // counted, so that a character of n bytes takes n - 1 columns.
  static bool starts_multibyte_sequence(unsigned char byte) { return byte >= 0xC0; }
};

// A place in one loaded source.
struct Source_Point {
  // The file index of a point that belongs to no loaded source.
  static constexpr std::uint32_t none = 0xFFFFFFFF;

  std::uint32_t line;
  std::uint32_t column;
  // Index into the compile context's list of loaded sources, or `none`.
  std::uint32_t file;

  Source_Point(std::uint32_t line, std::uint32_t column, std::uint32_t file = none)
      : line(line), column(column), file(file) {}

  // Moves the point by an extent: the lines add up, and the column is the extent's own
  // when the extent spans a line break. The file stays.
  Source_Point& operator+=(const Line_Column& extent) {
    const Line_Column moved = Line_Column(line, column) + extent;
    line = moved.line;
    column = moved.column;
    return *this;
  }

  // The extent from `earlier`, a point of the same text at or before this one, to this
  // point, so that earlier += (*this - earlier) gives this point back.
  Line_Column operator-(const Source_Point& earlier) const {
    return Line_Column(line - earlier.line,
                       line == earlier.line ? column - earlier.column : column);
  }
};

// The text from `begin` up to `end`, two pointers into one text.
inline std::string_view text_between(const char* begin, const char* end) {
  return std::string_view(begin, static_cast<std::size_t>(end - begin));
}

// The text of one token, as pointers into its source: `prefix` is where the scan for it
// started (before skipped whitespace and comments), `begin` its first byte and `end` the byte
// after its last. prefix <= begin <= end; all three are null in an empty lexeme.
struct Lexeme {
  const char* prefix = nullptr;
  const char* begin = nullptr;
  const char* end = nullptr;

  // The token text, from `begin` up to `end`.
  std::string_view view() const { return text_between(begin, end); }
  std::string to_string() const;
  // The token text without its trailing whitespace (" \t\n\v\f\r").
  std::string trimmed_text() const;
  bool equals(std::string_view text) const;
};

// The position of a construct: where it begins, in which source, how far it reaches, and the
// last token read for it (empty when the parser did not make the range).
struct Source_Range {
  Source_Point point;
  // The source's file name as the compile context registered it.
  const char* path;
  // The start of the whole source text.
  const char* source;
  // The distance from `point` to the end of the construct.
  Line_Column extent;
  Lexeme lexeme;

  // The start of file number `file`, with no extent.
  Source_Range(const char* path, const char* source, std::uint32_t file)
      : point(0, 0, file), path(path), source(source) {}

  Source_Range(const char* path, const char* source, const Source_Point& point,
               const Line_Column& extent)
      : point(point), path(path), source(source), extent(extent) {}
};

// What a node keeps of the range it was read from: everything but the last token, which only
// the parser reads while it builds the node. Every node carries one, so the 24 bytes of the
// lexeme would be a good part of every tree.
struct Node_Span {
  Source_Point point;
  Line_Column extent;
  const char* path;
  const char* source;

  Node_Span(const Source_Range& range)
      : point(range.point), extent(range.extent), path(range.path), source(range.source) {}

  // The range with an empty lexeme.
  operator Source_Range() const { return Source_Range(path, source, point, extent); }
};

// The range's file name; empty for positions made without a source, which carry no path.
inline std::string_view path_of(const Source_Range& range) {
  return range.path == nullptr ? std::string_view() : std::string_view(range.path);
}

// Stretches `range` to the end of `span`.
inline void widen_to(Node_Span& range, const Source_Range& span) {
  range.extent = (span.point - range.point) + span.extent;
}

} // namespace Quor
