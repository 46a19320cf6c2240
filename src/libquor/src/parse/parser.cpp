// The parser's construction over a text, the reading of a whole document, the checks of its
// first bytes and encoding, and the raising of syntax errors with their context.
#include "parse/parser.hpp"

#include <cstring>
#include <iterator>
#include <string_view>

#include <utf8.h>

#include "ast/exceptions.hpp"
#include "base/constants.hpp"
#include "base/utf8_text.hpp"
#include "base/utilities.hpp"
#include "parse/import_loader.hpp"

namespace Quor {

namespace {

struct Byte_Order_Mark {
  std::string_view bytes;
  std::string_view name;
};

// The marks of other encodings, each looked for at the start of the text in this order: the
// UTF-32 little-endian mark must be tried before the UTF-16 one it begins with.
constexpr Byte_Order_Mark refused_marks[] = {
    {std::string_view("\x00\x00\xFE\xFF", 4), "UTF-32 (big endian)"},
    {std::string_view("\x0E\xFE\xFF", 3), "SCSU"},
    {std::string_view("\x2B\x2F\x76\x38", 4), "UTF-7"},
    {std::string_view("\x2B\x2F\x76\x39", 4), "UTF-7"},
    {std::string_view("\x2B\x2F\x76\x2B", 4), "UTF-7"},
    {std::string_view("\x2B\x2F\x76\x2F", 4), "UTF-7"},
    {std::string_view("\x84\x31\x95\x33", 4), "GB-18030"},
    {std::string_view("\xDD\x73\x66\x73", 4), "UTF-EBCDIC"},
    {std::string_view("\xF7\x64\x4C", 3), "UTF-1"},
    {std::string_view("\xFB\xEE\x28", 3), "BOCU-1"},
    {std::string_view("\xFE\xFF", 2), "UTF-16 (big endian)"},
    {std::string_view("\xFF\xFE\x00\x00", 4), "UTF-32 (little endian)"},
    {std::string_view("\xFF\xFE", 2), "UTF-16 (little endian)"},
};

// The before-text shows at most this many characters, the after-text one more.
constexpr int context_characters = 18;
// A before-text cut short keeps at most this many bytes after its "...".
constexpr std::size_t shortened_context_bytes = 15;

bool is_line_break(char c) {
  return c == '\n' || c == '\r';
}

// Characters are stepped over by their first bytes, so no step ever lands inside one, and a
// text that is not valid UTF-8 cannot make the stepping fail.
const char* previous_character(const char* at, const char* floor) {
  do {
    --at;
  } while (at > floor && is_continuation_byte(*at));
  return at;
}

const char* next_character(const char* at, const char* ceiling) {
  do {
    ++at;
  } while (at < ceiling && is_continuation_byte(*at));
  return at;
}

// The before-text ends at the failure point, or with trimming after the last byte in front of
// it that is no whitespace. At the start of the text it is empty.
const char* before_text_end(const char* failure, const char* floor, Trim trim) {
  const char* end = failure;
  if (trim == Trim::Yes) {
    while (end > floor && is_white_space(end[-1])) {
      --end;
    }
  }
  return end;
}

// The before-text reaches back over at most 18 characters of its own line; `cut_short` tells
// that the line holds more in front of them.
struct Window_Start {
  const char* begin;
  bool cut_short;
};

Window_Start before_text_begin(const char* end, const char* floor) {
  const char* begin = end;
  for (int count = 0; begin > floor; ++count) {
    const char* previous = previous_character(begin, floor);
    if (count == context_characters) {
      return {begin, !is_line_break(*previous)};
    }
    if (is_line_break(*previous)) {
      break;
    }
    begin = previous;
  }
  return {begin, false};
}

// The after-text holds at most 19 characters of the failure point's line.
const char* after_text_end(const char* failure, const char* text_end) {
  const char* end = failure;
  for (int count = 0; end < text_end && count <= context_characters; ++count) {
    if (is_line_break(*end)) {
      break;
    }
    end = next_character(end, text_end);
  }
  return end;
}

// A before-text cut short on its line shows "..." and its last 15 bytes, fewer where the cut
// would fall inside a character.
std::string before_text(const Window_Start& start, const char* end) {
  if (!start.cut_short || static_cast<std::size_t>(end - start.begin) <= shortened_context_bytes) {
    return std::string(start.begin, end);
  }
  const char* cut = end - shortened_context_bytes;
  while (cut < end && is_continuation_byte(*cut)) {
    ++cut;
  }
  return "..." + std::string(cut, end);
}

// A text quoted for a message. A fragment may hold invalid sequences, which quoting refuses:
// they become U+FFFD first.
std::string quoted_context(std::string_view text) {
  std::string valid;
  utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid));
  return quote_text(valid, 0);
}

SharedImpl<Block> new_root_block(const Source_Range& span) {
  return SharedImpl<Block>(new Block(span, 0, Root::Yes));
}

} // namespace

Parser::Parser(Import_Loader& loader, const Source_Range& span, const Backtraces& backtraces)
    : origin(span), loader(loader), point_before(span.point), point_after(span.point), span(span),
      backtraces(backtraces) {
  nesting_stack.push_back(Nesting_Kind::Document);
}

Parser Parser::over_text(std::string_view text, Import_Loader& loader, const Backtraces& backtraces,
                         const char* source, const Source_Range& span) {
  Source_Range start = span;
  start.extent = Line_Column();
  Parser parser(loader, start, backtraces);
  parser.source = source != nullptr ? source : text.data();
  parser.position = text.data();
  parser.end = text.data() + text.size();
  parser.open_blocks.push_back(new_root_block(parser.span));
  return parser;
}

Parser Parser::over_range(const Lexeme& lexeme, Import_Loader& loader, const Backtraces& backtraces,
                          const char* source, const Source_Range& span) {
  Parser parser(loader, span, backtraces);
  parser.source = source != nullptr ? source : lexeme.begin;
  parser.position = lexeme.begin != nullptr ? lexeme.begin : source;
  parser.end = lexeme.end != nullptr ? lexeme.end : parser.position + std::strlen(parser.position);
  return parser;
}

SharedImpl<Block> Parser::read_document(Header_Imports headers) {
  check_byte_order_mark();
  check_encoding();
  extents.start_at(position);
  SharedImpl<Block> root = new_root_block(span);
  if (headers == Header_Imports::Yes) {
    loader.run_headers(*root, origin.path == nullptr ? "" : origin.path, span);
  }
  open_blocks.push_back(root);
  read_statements(Root::Yes);
  open_blocks.pop_back();
  // The root ends where its last token ends.
  root->span.extent = root->span.extent + (span.point - root->span.point) + span.extent;
  if (position != end) {
    error_with_context("Invalid CSS", " after ", ": expected selector or at-rule, was ");
  }
  return root;
}

const char* Parser::read_token(const Lexeme& token) {
  last_lexeme = token;
  if (position != token.begin) {
    point_after += extents.extent(position, token.begin, end);
  }
  point_before = point_after;
  // The token's extent is the distance its text moves the point, counted once.
  const Line_Column extent = extents.extent(token.begin, token.end, end);
  point_after += extent;
  span.point = point_before;
  span.path = origin.path;
  span.source = source;
  span.extent = extent;
  span.lexeme = token;
  position = token.end;
  return position;
}

void Parser::check_byte_order_mark() {
  const std::string_view start(source, static_cast<std::size_t>(end - source));
  if (start.substr(0, Constants::byte_order_mark.size()) == Constants::byte_order_mark) {
    // The text proper begins after the mark: positions count from there, and no error context
    // or excerpt can show the mark.
    position += Constants::byte_order_mark.size();
    source += Constants::byte_order_mark.size();
    span.source = source;
    return;
  }
  for (const Byte_Order_Mark& mark : refused_marks) {
    if (start.substr(0, mark.bytes.size()) == mark.bytes) {
      error("only UTF-8 documents are currently supported; your document appears to be " +
            std::string(mark.name));
    }
  }
}

void Parser::check_encoding() {
  const char* invalid = first_invalid_utf8(position, end);
  const char* nul = static_cast<const char*>(
      std::memchr(position, '\0', static_cast<std::size_t>(end - position)));
  if (nul == nullptr && invalid == end) {
    return;
  }
  const bool nul_first = nul != nullptr && nul <= invalid;
  const char* bad = nul_first ? nul : invalid;
  span.point += Line_Column::of_text(position, bad);
  raise_at(span, nul_first ? "Invalid NUL byte" : "Invalid UTF-8 sequence");
}

void Parser::error(std::string message) {
  error_at(std::move(message), span.point);
}

void Parser::error_at(std::string message, const Source_Point& point) {
  raise_at(Source_Range(origin.path, source, point.line == 0 ? point_before : point, Line_Column()),
           std::move(message));
}

void Parser::raise_at(const Source_Range& range, std::string message) const {
  Backtraces traces = backtraces;
  traces.emplace_back(range);
  throw Exception::InvalidQuor(range, traces, std::move(message));
}

void Parser::error_with_context(std::string_view message, std::string_view prefix,
                                std::string_view middle, Trim trim) {
  const char* spaced = peek<Matchers::any_spaces>();
  const char* failure = spaced != nullptr ? spaced : position;
  const char* floor = source != nullptr ? source : failure;
  const char* text_end = end + std::strlen(end);

  const char* before_end = before_text_end(failure, floor, trim);
  const std::string before = before_text(before_text_begin(before_end, floor), before_end);
  const std::string_view after(
      failure, static_cast<std::size_t>(after_text_end(failure, text_end) - failure));

  std::string text(message);
  text += prefix;
  text += quoted_context(before);
  text += middle;
  text += quoted_context(after);
  if (source == nullptr || *source == '\0') {
    source = span.source;
  }
  error(std::move(text));
}

} // namespace Quor
