// Source positions: where in which loaded text a construct was read.
//
// Every backtrace entry and positioned error carries a Source_Range, every node the Node_Span
// made from one. The records are small values, copied and never shared; none of them owns the
// texts it points into (the compile context keeps every loaded source and its path alive until
// the compile ends). A node span names its texts by an index into its compile's table of them.
// Lines and columns are zero-based; messages add 1 when they print them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/characters.hpp"

namespace Quor {

// A zero-based line and column, or the distance between two places of one text.
//
// Columns count bytes, except the first byte of each multi-byte UTF-8 sequence; only a line
// feed starts a new line (a carriage return is one column).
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

  // The first byte from `at` up to `limit` that does not count as one column (a line feed, a
  // NUL or the lead byte of a multi-byte sequence), or `limit`. Most texts are long runs of
  // such bytes, so they are tested eight at a time; nothing at or past `limit` is read.
  static const char* plain_run_end(const char* at, const char* limit) {
    for (; limit - at >= 8; at += 8) {
      if (const std::uint64_t stops = column_stops(word_at(at))) {
        // The lowest marked byte is a stop (see column_stops), and the first of the word.
        return at + __builtin_ctzll(stops) / 8;
      }
    }
    while (at < limit && counts_one_column(static_cast<unsigned char>(*at))) {
      ++at;
    }
    return at;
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

  static bool counts_one_column(unsigned char byte) {
    return byte != '\n' && byte != '\0' && !starts_multibyte_sequence(byte);
  }

  // The high bit of each byte of `word` (read in memory order, the first byte lowest) that is
  // a NUL, a line feed or one with its two high bits set (one that starts a multi-byte
  // sequence); perhaps also of bytes after a marked one, never of a byte before the first. A
  // byte less one borrows into its high bit only from zero, so (x - 1) & ~x marks zero bytes,
  // and a borrow it passes on reaches only the bytes above.
  static std::uint64_t column_stops(std::uint64_t word) {
    constexpr std::uint64_t ones = 0x0101010101010101;
    const std::uint64_t fed = word ^ (ones * '\n');
    return (((word - ones) & ~word) | ((fed - ones) & ~fed) | (word & (word << 1))) &
           byte_high_bits;
  }
};

// The extents of the tokens of one text, read mostly forward. Once started, it remembers a run
// of bytes of one column each, found by looking a little past the last count, so that each of
// the many short tokens of a line costs a subtraction instead of a walk over its bytes. Counts
// before the run (a reading gone back), and all counts of a counter never started (a fragment
// of a few tokens, where looking ahead would cost more than it saves), walk their bytes and
// leave the run as it is.
class Extent_Counter {
public:
  // Counts from `at` on with a run, which starts empty there.
  void start_at(const char* at) {
    plain_begin = at;
    plain_end = at;
  }

  // The extent of the bytes from `begin` up to `end`. Bytes up to `limit`, at or after `end`
  // in the same text, may be read to find the run that follows.
  Line_Column extent(const char* begin, const char* end, const char* limit) {
    if (begin >= plain_begin && end <= plain_end) {
      return Line_Column(0, static_cast<std::uint32_t>(end - begin));
    }
    if (plain_begin == nullptr || begin < plain_begin) {
      return Line_Column::of_text(begin, end);
    }
    return count_past_run(begin, end, limit);
  }

private:
  Line_Column count_past_run(const char* begin, const char* end, const char* limit);

  // The bytes from `plain_begin` up to `plain_end` all count as one column; both null until
  // the counter is started.
  const char* plain_begin = nullptr;
  const char* plain_end = nullptr;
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

// Where a construct begins and how far it reaches, without the texts: all that source maps and
// the widening of ranges read, which a range and a node span both give without a conversion.
struct Source_Place {
  Source_Point point;
  // The distance from `point` to the end of the construct.
  Line_Column extent;
};

// The position of a construct: where it begins, in which source, how far it reaches, and the
// last token read for it (empty when the parser did not make the range).
struct Source_Range : Source_Place {
  // The `origin` of a range that was not made from a node span.
  static constexpr std::uint32_t unknown_origin = 0xFFFFFFFF;

  // For a range made from a node span, the span's index of `path` and `source` (see
  // Node_Span): a node made from the range checks it against the two texts, which may have been
  // changed in place since, instead of looking the pair up.
  std::uint32_t origin = unknown_origin;
  // The source's file name as the compile context registered it.
  const char* path;
  // The start of the whole source text.
  const char* source;
  Lexeme lexeme;

  // The start of file number `file`, with no extent.
  Source_Range(const char* path, const char* source, std::uint32_t file)
      : Source_Place{Source_Point(0, 0, file), Line_Column()}, path(path), source(source) {}

  Source_Range(const char* path, const char* source, const Source_Point& point,
               const Line_Column& extent)
      : Source_Place{point, extent}, path(path), source(source) {}
};

// The file name and the whole text that a span's positions point into. Every node read from one
// text shares the pair, so nodes keep a small index into a table of pairs instead.
struct Span_Origin {
  const char* path = nullptr;
  const char* source = nullptr;

  bool operator==(const Span_Origin& other) const {
    return path == other.path && source == other.source;
  }
};

// The origins of the node spans of one compile, each listed once. Index 0 is the empty origin,
// and the indices stay below `Span_Origins::shared_flag`. Only the thread running the compile
// uses the table, so it takes no lock.
class Span_Origins {
public:
  static constexpr std::uint32_t shared_flag = 0x80000000;

  Span_Origins();
  Span_Origins(const Span_Origins&) = delete;
  Span_Origins& operator=(const Span_Origins&) = delete;

  // The index of `origin`, listed now when it is new. Most spans come from the text of the
  // span before, so the last answer is checked first.
  std::uint32_t index_of(const Span_Origin& origin) {
    return origin == last_origin ? last_index : find_or_add(origin);
  }
  // The origin at `index`; the empty origin for an index the table never gave out.
  Span_Origin at(std::uint32_t index) const {
    return index < origins.size() ? origins[index] : Span_Origin();
  }

private:
  struct Origin_Hash {
    std::size_t operator()(const Span_Origin& origin) const;
  };

  std::uint32_t find_or_add(const Span_Origin& origin);

  std::vector<Span_Origin> origins;
  std::unordered_map<Span_Origin, std::uint32_t, Origin_Hash> indices;
  Span_Origin last_origin;
  std::uint32_t last_index = 0;
};

namespace Span_Origin_Detail {
// The table of the compile running on this thread; null outside a compile. Inline, so that
// making and reading a span reach it without a call.
inline thread_local Span_Origins* current = nullptr;

std::uint32_t shared_index_of(const Span_Origin& origin);
Span_Origin shared_at(std::uint32_t index);
} // namespace Span_Origin_Detail

// While alive, the node spans made and read on this thread use `origins`: a compile keeps one
// open while it parses, evaluates and writes. Scopes nest, for a compile run from inside another
// (a custom function's). Spans made with no scope open go to a table shared by every thread
// and never emptied, which only nodes made outside a compile (tests, tools) need.
class Span_Origins_Scope {
public:
  explicit Span_Origins_Scope(Span_Origins& origins);
  ~Span_Origins_Scope();
  Span_Origins_Scope(const Span_Origins_Scope&) = delete;
  Span_Origins_Scope& operator=(const Span_Origins_Scope&) = delete;

private:
  Span_Origins* previous;
};

// The origin that `span_origin_index` gave `index` for, on this thread or (shared) on any.
inline Span_Origin span_origin_at(std::uint32_t index) {
  if ((index & Span_Origins::shared_flag) != 0) {
    return Span_Origin_Detail::shared_at(index);
  }
  const Span_Origins* origins = Span_Origin_Detail::current;
  return origins != nullptr ? origins->at(index) : Span_Origin();
}

// The index of `origin` in the open scope's table, or with `shared_flag` in the shared table:
// `hint` when that is an index of the same origin.
inline std::uint32_t span_origin_index(const Span_Origin& origin, std::uint32_t hint) {
  if (origin.path == nullptr && origin.source == nullptr) {
    return 0;
  }
  if (hint != Source_Range::unknown_origin && span_origin_at(hint) == origin) {
    return hint;
  }
  Span_Origins* origins = Span_Origin_Detail::current;
  return origins != nullptr ? origins->index_of(origin)
                            : Span_Origin_Detail::shared_index_of(origin);
}

// What a node keeps of the range it was read from: the positions, and the index of the range's
// path and source (see Span_Origins), so a node of a compile is made into a range only while
// the compile's scope is open. The last token is left out, as only the parser reads it while
// it builds the node. Every node carries one, so every byte here is a part of every tree.
struct Node_Span : Source_Place {
  std::uint32_t origin;

  Node_Span(const Source_Range& range)
      : Source_Place(range),
        origin(span_origin_index(Span_Origin{range.path, range.source}, range.origin)) {}

  // The range with an empty lexeme.
  operator Source_Range() const {
    const Span_Origin texts = span_origin_at(origin);
    Source_Range range(texts.path, texts.source, point, extent);
    range.origin = origin;
    return range;
  }
};

// The range's file name; empty for positions made without a source, which carry no path.
inline std::string_view path_of(const Source_Range& range) {
  return range.path == nullptr ? std::string_view() : std::string_view(range.path);
}

// Stretches `range` to the end of `span`.
inline void widen_to(Node_Span& range, const Source_Place& span) {
  range.extent = (span.point - range.point) + span.extent;
}

} // namespace Quor
