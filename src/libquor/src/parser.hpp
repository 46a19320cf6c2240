// The reader of the brace syntax: its state, the token layer, the checks of a document's first
// bytes and encoding, syntax errors with their context, and the look-ahead scanners.
//
// One parser reads one text: a whole style sheet, or a fragment the system reads again (an
// evaluated selector, an interpolation, a function signature). It reads in a single forward
// pass straight from the text, with no tokens made in advance: each `lex` runs one matcher at
// the read position and, when it matches, moves the position and the line and column counters
// over the skipped spacing and the token, walking every byte once. Nothing on this path
// allocates. The parser does not own its text: the compile context keeps loaded sources alive,
// and a fragment's caller keeps the fragment alive, while the parser and its nodes are in use.
// Every syntax error leaves the parser as an exception, after one entry was appended to its
// backtrace list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "backtrace.hpp"
#include "lexer.hpp"
#include "matchers.hpp"
#include "memory.hpp"
#include "position.hpp"

namespace Quor {

class Block;
class Context;
class Media_Block;

// What a look-ahead scan found; every field is clear when a scan begins.
struct Scan_Result {
  // The end of the run, when the run is followed by what the scan accepts (a block, a call,
  // or the end of a statement).
  const char* found = nullptr;
  // Where the scan stopped short of an acceptable end; null when `found` is set or the run
  // reaches the end of the text.
  const char* error = nullptr;
  // The end of the run.
  const char* position = nullptr;
  // No interpolation was seen in the run.
  bool parsable = false;
  bool has_interpolants = false;
  // An unescaped ':' makes the run look like a declaration.
  bool may_be_declaration = false;
};

// Whether a token may stand after spacing (whitespace and line comments), which is skipped
// first, or must begin at the read position.
enum class Lazy { No, Yes };

// Whether the before-text of an error context leaves out the whitespace in front of the
// failure point.
enum class Trim { No, Yes };

class Parser {
public:
  // The kinds of body the parser is inside, innermost last.
  enum class Nesting_Kind : std::uint32_t {
    Document = 0,
    Mixin_Body = 1,
    Function_Body = 2,
    Media_Body = 3,
    Control_Body = 4,
    Property_Block = 5,
    Rule_Block = 6,
    At_Root_Body = 7,
  };

  // A parser with no text yet, at `span`: both points start at the span's point, the
  // backtrace list is copied, and the document kind is pushed.
  Parser(Context& context, const Source_Range& span, const Backtraces& backtraces);
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;
  Parser(Parser&&) = default;

  // A parser over `text`, whose byte at text.size() must be a NUL. The text's own length is
  // its end, so a NUL inside it is seen by the document checks instead of ending the text
  // unnoticed. `source` is the start of the whole source text when the text is a part of it
  // (null: the text itself); `span` places the text, with its extent reset.
  static Parser over_text(std::string_view text, Context& context, const Backtraces& backtraces,
                          const char* source, const Source_Range& span);
  // A parser over the bytes of `lexeme` (from its begin, or from `source` when the lexeme is
  // empty, up to its end, or up to the NUL when it has none); `span` is kept as given.
  static Parser over_range(const Lexeme& lexeme, Context& context, const Backtraces& backtraces,
                           const char* source, const Source_Range& span);

  // The token layer. Only `lex` and `lex_after_comments` consume text; a failed one, every
  // peek and every token start leave the state as it was. No token may end beyond `end`.

  // Where a token of `M` would begin: after spacing, except for the whitespace matchers,
  // which match at `start` itself.
  template <Matchers::Matcher M> const char* token_start(const char* start) const;
  template <Matchers::Matcher M> const char* token_start() const {
    return token_start<M>(position);
  }

  // Reads one token of `M`: at the NUL, on no match and on an empty match nothing is read and
  // the result is null; else the position moves to the token's end, which is returned, and
  // `last_lexeme`, both points and `span` describe the token.
  template <Matchers::Matcher M, Lazy lazy = Lazy::Yes> const char* lex();

  // `lex` after whitespace and comments of both kinds, all or nothing: when the token is not
  // there, the comments stay unread too.
  template <Matchers::Matcher M, Lazy lazy = Lazy::Yes> const char* lex_after_comments();

  // The end of `M`'s match at its token start, or null; an empty match is a success.
  template <Matchers::Matcher M> const char* peek(const char* start) const;
  template <Matchers::Matcher M> const char* peek() const { return peek<M>(position); }

  // `peek` after whitespace and comments of both kinds at the read position.
  template <Matchers::Matcher M> const char* peek_after_comments() const;

  // The checks before a document is read.

  // Skips a UTF-8 byte-order mark, which then belongs to no position or message; refuses the
  // other marks with "only UTF-8 documents are currently supported; your document appears to
  // be " and the mark's name. A mark counts only when the whole of it lies before `end`.
  void check_byte_order_mark();
  // Raises "Invalid UTF-8 sequence" at the first byte of the first invalid sequence, or
  // "Invalid NUL byte" at a NUL, between the read position and `end`.
  void check_encoding();

  // Syntax errors. Each appends one entry to the backtrace list and raises
  // Exception::InvalidQuor with a copy of the list.

  // At the point of `span`.
  [[noreturn]] void error(std::string message);
  // At `point`, or at `point_before` when `point` lies on the first line.
  [[noreturn]] void error_at(std::string message, const Source_Point& point);
  // message + prefix + the quoted text before the failure point + middle + the quoted text
  // after it, as in "Invalid CSS after \"a {\": expected \"}\", was \"\"". Each text stays on
  // its line and holds at most 18 characters before and 19 after; "..." marks a before-text
  // cut short on its line.
  [[noreturn]] void error_with_context(std::string_view message, std::string_view prefix,
                                       std::string_view middle, Trim trim = Trim::Yes);

  // Look-ahead scans; none changes the state.

  // Could a selector start at `start`, and is it followed by a block or a call?
  Scan_Result scan_selector_ahead(const char* start) const;
  Scan_Result scan_selector_ahead() const { return scan_selector_ahead(position); }
  // The same, also accepting a selector that ends the statement.
  Scan_Result scan_selector_statement_ahead(const char* start) const;
  Scan_Result scan_selector_statement_ahead() const {
    return scan_selector_statement_ahead(position);
  }
  // How far a property or variable value reaches, and whether it holds interpolation.
  Scan_Result scan_value_ahead(const char* start) const;
  Scan_Result scan_value_ahead() const { return scan_value_ahead(position); }

  // The range the creator gave, never moved; its path is the file name of the text, which
  // imports name as the importing file.
  const Source_Range origin;
  // Imports, header imports and custom importers go through it; not owned.
  Context& context;
  // The blocks being filled, innermost last.
  std::vector<SharedImpl<Block>> open_blocks;
  std::vector<Nesting_Kind> nesting_stack;
  // The "@media" rule whose block is being read; not owned.
  Media_Block* current_media_block = nullptr;
  // The start of the source text: positions and error contexts count from here.
  const char* source = nullptr;
  // The read position.
  const char* position = nullptr;
  // One past the last byte to read.
  const char* end = nullptr;
  // Where the last token began (after skipped spacing) and just after it.
  Source_Point point_before;
  Source_Point point_after;
  // The last token's range and lexeme, copied into every node the readers build.
  Source_Range span;
  Backtraces backtraces;
  // The depth of nested-property blocks, copied into each declaration's tabs.
  std::uint32_t indentation = 0;
  // The recursion depth of the guarded readers.
  std::uint32_t nesting_depth = 0;
  Lexeme last_lexeme;
};

template <Matchers::Matcher M> const char* Parser::token_start(const char* start) const {
  if constexpr (Matchers::is_whitespace_matcher<M>) {
    return start;
  } else {
    return Matchers::optional_spacing(start);
  }
}

template <Matchers::Matcher M, Lazy lazy> const char* Parser::lex() {
  if (*position == '\0') {
    return nullptr;
  }
  const char* start = lazy == Lazy::Yes ? token_start<M>(position) : position;
  const char* match = M(start);
  if (match == nullptr || match > end || match == start) {
    return nullptr;
  }
  last_lexeme = Lexeme{position, start, match};
  point_after += Line_Column::of_text(position, start);
  point_before = point_after;
  point_after += Line_Column::of_text(start, match);
  span = Source_Range(origin.path, source, point_before, point_after - point_before);
  span.lexeme = last_lexeme;
  position = match;
  return match;
}

template <Matchers::Matcher M, Lazy lazy> const char* Parser::lex_after_comments() {
  const char* saved_position = position;
  const Source_Point saved_before = point_before;
  const Source_Point saved_after = point_after;
  const Source_Range saved_span = span;
  const Lexeme saved_lexeme = last_lexeme;
  lex<Matchers::comment_spacing>();
  if (const char* match = lex<M, lazy>()) {
    return match;
  }
  position = saved_position;
  point_before = saved_before;
  point_after = saved_after;
  span = saved_span;
  last_lexeme = saved_lexeme;
  return nullptr;
}

template <Matchers::Matcher M> const char* Parser::peek(const char* start) const {
  const char* match = M(token_start<M>(start));
  return match != nullptr && match <= end ? match : nullptr;
}

template <Matchers::Matcher M> const char* Parser::peek_after_comments() const {
  const char* comments = Matchers::comment_spacing(position);
  return peek<M>(comments != nullptr && comments <= end ? comments : position);
}

} // namespace Quor
