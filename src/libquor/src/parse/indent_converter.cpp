// Line-by-line rewrite of the indented syntax into the brace syntax.
#include "parse/indent_converter.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "base/characters.hpp"

namespace Quor {
namespace {

constexpr std::size_t none = std::string_view::npos;

// Lines starting with these directives are statements whatever their text holds, never
// selectors.
constexpr std::array<std::string_view, 9> statement_directives = {
    "@warn",   "@debug",  "@error",   "@charset", "@namespace",
    "@return", "@extend", "@include", "@content"};

// A line starting with ":" followed by one of these words is a selector, not the old
// ":name value" property form.
// clang-format off
constexpr std::string_view css_pseudo_classes[] = {
    ":link", ":visited", ":active", ":lang", ":first-child", ":hover", ":focus", ":first",
    ":target", ":root", ":nth-child", ":nth-last-of-child", ":nth-of-type", ":nth-last-of-type",
    ":last-child", ":first-of-type", ":last-of-type", ":only-child", ":only-of-type", ":empty",
    ":not", ":default", ":valid", ":invalid", ":in-range", ":out-of-range", ":required",
    ":optional", ":read-only", ":read-write", ":dir", ":enabled", ":disabled", ":checked",
    ":indeterminate", ":nth-last-child", ":any-link", ":local-link", ":scope",
    ":active-drop-target", ":valid-drop-target", ":invalid-drop-target", ":current", ":past",
    ":future", ":placeholder-shown", ":user-error", ":blank", ":nth-match", ":nth-last-match",
    ":nth-column", ":nth-last-column", ":matches", ":fullscreen"};
// clang-format on

constexpr std::string_view indented_syntax_extension = ".quor";
constexpr std::string_view import_keyword = "@import";

enum class Comment_Kind { None, Block, Line };

bool equals_ignoring_ascii_case(std::string_view text, std::string_view lower) {
  return text.size() == lower.size() &&
         std::equal(text.begin(), text.end(), lower.begin(),
                    [](char a, char b) { return to_lower_ascii(a) == b; });
}

std::size_t find_whitespace(std::string_view text, std::size_t from) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (is_white_space(text[i])) {
      return i;
    }
  }
  return none;
}

std::size_t find_non_whitespace(std::string_view text, std::size_t from = 0) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (!is_white_space(text[i])) {
      return i;
    }
  }
  return none;
}

// The last byte before `end` that is not white space, or `none`.
std::size_t find_last_non_whitespace(std::string_view text, std::size_t end) {
  for (std::size_t i = end; i > 0; --i) {
    if (!is_white_space(text[i - 1])) {
      return i - 1;
    }
  }
  return none;
}

bool starts_with_at(std::string_view line, std::size_t position, std::string_view prefix) {
  return position <= line.size() && line.substr(position, prefix.size()) == prefix;
}

template <std::size_t N>
bool starts_with_any_at(std::string_view line, std::size_t position,
                        const std::array<std::string_view, N>& prefixes) {
  return std::any_of(prefixes.begin(), prefixes.end(), [&](std::string_view prefix) {
    return starts_with_at(line, position, prefix);
  });
}

// Takes the next line of `text` from `position` into `line`, without its line end ("\n", "\r\n"
// or a lone "\r"). Reports false only when nothing is left, so a last line without a line end is
// still read and a text ending in a line break has no extra empty line.
bool read_line(std::string_view text, std::size_t& position, std::string_view& line) {
  if (position >= text.size()) {
    return false;
  }
  std::size_t end = position;
  while (end < text.size() && text[end] != '\n' && text[end] != '\r') {
    ++end;
  }
  line = text.substr(position, end - position);
  const bool crlf = end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n';
  position = end == text.size() ? end : end + (crlf ? 2 : 1);
  return true;
}

// Whether `word` (starting with ":") names a pseudo class of CSS, judged by its leading letters
// and hyphens so that ":not(.a)" and ":nth-child(2)" count.
bool is_css_pseudo_class(std::string_view word) {
  std::size_t end = 1;
  while (end < word.size() && (is_letter(word[end]) || word[end] == '-')) {
    ++end;
  }
  const std::string_view name = word.substr(0, end);
  return std::any_of(
      std::begin(css_pseudo_classes), std::end(css_pseudo_classes),
      [name](std::string_view known) { return equals_ignoring_ascii_case(name, known); });
}

// Whether the line holds anything besides white space and closed block comments. A block comment
// that stays open counts as no content: the lines below it continue the comment.
bool line_has_content(std::string_view line) {
  std::size_t position = find_non_whitespace(line);
  while (position != none) {
    if (!starts_with_at(line, position, "/*")) {
      return true;
    }
    const std::size_t close = line.find("*/", position + 2);
    if (close == none) {
      return false;
    }
    position = find_non_whitespace(line, close + 2);
  }
  return false;
}

// The first position in [begin, end) outside quotes, block comments and parentheses where
// `matches` (the byte and the byte after it) holds, or `none`.
template <typename Match>
std::size_t find_at_top_level(std::string_view line, std::size_t begin, std::size_t end,
                              Match matches) {
  char quote = 0;
  bool in_block_comment = false;
  std::size_t depth = 0;
  for (std::size_t i = begin; i < end; ++i) {
    const char c = line[i];
    const char next = i + 1 < end ? line[i + 1] : 0;
    if (quote != 0) {
      if (c == '\\') {
        ++i;
      } else if (c == quote) {
        quote = 0;
      }
    } else if (in_block_comment) {
      if (c == '*' && next == '/') {
        in_block_comment = false;
        ++i;
      }
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      // A stray ")" is the parser's to report; it must not hide what follows.
      depth -= depth > 0 ? 1 : 0;
    } else if (c == '/' && next == '*') {
      in_block_comment = true;
      ++i;
    } else if (depth == 0 && matches(c, next)) {
      return i;
    }
  }
  return none;
}

// The position of the "//" that starts a line comment, or `none`. A "//" inside quotes, inside a
// block comment or inside parentheses (a "url(http://...)" argument) starts no comment.
std::size_t find_line_comment(std::string_view line) {
  // Most lines hold no "//" at all and need no scan.
  if (line.find("//") == none) {
    return none;
  }
  return find_at_top_level(line, 0, line.size(),
                           [](char c, char next) { return c == '/' && next == '/'; });
}

// Where the line's code ends: before its line comment and the white space ahead of it.
std::size_t code_end(std::string_view line) {
  const std::size_t comment = find_line_comment(line);
  if (comment == none) {
    return line.size();
  }
  const std::size_t last_code = find_last_non_whitespace(line, comment);
  return last_code == none ? 0 : last_code + 1;
}

Comment_Kind comment_opened_at(std::string_view line, std::size_t position) {
  if (starts_with_at(line, position, "/*")) {
    return Comment_Kind::Block;
  }
  if (starts_with_at(line, position, "//")) {
    return Comment_Kind::Line;
  }
  return Comment_Kind::None;
}

// The end of the "@import" item starting at `begin`: the next "," outside quotes, comments and
// parentheses, or `end`.
std::size_t import_item_end(std::string_view line, std::size_t begin, std::size_t end) {
  const std::size_t comma =
      find_at_top_level(line, begin, end, [](char c, char) { return c == ','; });
  return comma == none ? end : comma;
}

// The state carried from line to line, and the conversion of one line.
class Indent_Converter {
public:
  static constexpr std::string_view opening_brace = " {";
  static constexpr std::string_view closing_brace = " }";

  // With `columns`, the converter notes there where the columns of each converted line stand in
  // the written line.
  Indent_Converter(std::string& output, Column_Map* columns) : output(output), columns(columns) {}

  // Appends the brace form of one line (given without its line end) to the output. What the
  // line ends with (";", " {}", " {" or " }") is only known from the next line, so the line's
  // own line break and trailing line comment are held back until then.
  void convert_indented_line(std::string_view source_line);

  // Ends the text: terminates the last line, closes every open block and writes what is held
  // back.
  void finish();

private:
  std::size_t top() const { return indents.back(); }

  void close_previous_line();
  void close_blocks(std::size_t indentation);
  void rewrite_line(std::size_t start);
  void replace_shorthand(std::size_t start, std::string_view keyword);
  void rewrite_old_property(std::size_t start);
  void move_colon_behind(std::size_t start, std::size_t end);
  void rewrite_import(std::size_t start);
  void append_import_item(std::string& quoted, std::size_t begin, std::size_t end);
  void classify_line(std::size_t start);
  void open_block(std::size_t indentation);
  void continue_line_comment(std::size_t indentation);
  void start_comment(Comment_Kind opener, Comment_Kind continued);
  void flush_line();
  void note_line_end();
  void note_piece(std::size_t converted, std::size_t written, Piece_Kind kind);

  std::string& output;
  Column_Map* columns;
  // The zero-based number of the line being converted, the same in the written and the converted
  // text.
  std::uint32_t line_number = 0;
  bool is_selector = false;
  bool ends_with_comma = false;
  bool has_content = false;
  bool ends_with_semicolon = false;
  Comment_Kind open_comment = Comment_Kind::None;
  bool at_end = false;
  // Line breaks and line comments held back until the next piece of output.
  std::string pending;
  // The indentation of each open block; indentations compare by their length in bytes only, a
  // tab counting like a blank, so only lengths are kept.
  std::vector<std::size_t> indents{0};
  // The line being converted; a member so that its storage serves every line.
  std::string line;
};

void Indent_Converter::convert_indented_line(std::string_view source_line) {
  line.assign(source_line);
  // For a line of white space only, npos + 1 wraps to 0 and the line becomes empty.
  line.erase(find_last_non_whitespace(line, line.size()) + 1);
  const std::size_t start = at_end ? 0 : find_non_whitespace(line);
  if (start == none) {
    pending += '\n';
    ++line_number;
    return;
  }
  const std::size_t indentation = start;
  const Comment_Kind opener = comment_opened_at(line, start);
  if (indentation <= top()) {
    close_previous_line();
  }
  close_blocks(indentation);
  // A comment is still open only when this line is indented deeper than the line that opened
  // it: the line is then comment text and keeps its bytes.
  const Comment_Kind continued = open_comment;
  is_selector = false;
  if (continued == Comment_Kind::None) {
    rewrite_line(start);
  }
  if (open_comment == Comment_Kind::None && line_has_content(line)) {
    has_content = true;
  }
  if (indentation > top()) {
    if (open_comment == Comment_Kind::None) {
      open_block(indentation);
    } else if (open_comment == Comment_Kind::Line) {
      continue_line_comment(indentation);
    }
  }
  start_comment(opener, continued);
  flush_line();
  if (!at_end) {
    // The line's code is written now; the next line decides what follows it.
    note_piece(line.size(), start, Piece_Kind::Inserted);
  }
  note_line_end();
  ++line_number;
}

void Indent_Converter::finish() {
  at_end = true;
  convert_indented_line({});
}

void Indent_Converter::close_previous_line() {
  if (open_comment == Comment_Kind::Block) {
    output += " */";
  } else if (open_comment == Comment_Kind::None && has_content && !ends_with_comma) {
    // A selector continued by a trailing "," gets its block from a later line.
    if (is_selector) {
      output += " {}";
    } else if (!ends_with_semicolon) {
      output += ';';
    }
  }
  open_comment = Comment_Kind::None;
}

void Indent_Converter::close_blocks(std::size_t indentation) {
  while (top() > indentation) {
    indents.pop_back();
    output += closing_brace;
  }
}

void Indent_Converter::rewrite_line(std::size_t start) {
  // A leading "\" escapes the line start: "\+a" is the selector " +a", not an include.
  if (start < line.size() && line[start] == '\\') {
    is_selector = true;
    line[start] = ' ';
  }
  const char first = start < line.size() ? line[start] : 0;
  const bool has_next = start + 1 < line.size();
  if (first == ':' && !(has_next && line[start + 1] == ':')) {
    rewrite_old_property(start);
  } else if (first == '=') {
    replace_shorthand(start, "@mixin ");
  } else if (first == '+' && has_next && !is_blank_or_tab(line[start + 1])) {
    replace_shorthand(start, "@include ");
  } else if (first == '@' && starts_with_at(line, start, import_keyword)) {
    rewrite_import(start);
  } else {
    classify_line(start);
  }
}

// The one-byte shorthand at `start` ("=" or "+") becomes its directive keyword.
void Indent_Converter::replace_shorthand(std::size_t start, std::string_view keyword) {
  line.replace(start, 1, keyword);
  note_piece(start, start, Piece_Kind::Inserted);
  note_piece(start + keyword.size(), start + 1, Piece_Kind::Moved);
}

// The old property form ":name value" becomes "name: value", and a lone ":name" the head
// "name:" of a nested property block. A pseudo class with more selector text after it
// (":hover a"), or a word followed by another ":", stays the selector it is.
void Indent_Converter::rewrite_old_property(std::size_t start) {
  is_selector = true;
  const std::size_t word_end = find_whitespace(line, start);
  if (word_end == none) {
    move_colon_behind(start, line.size());
    return;
  }
  const std::size_t value = find_non_whitespace(line, word_end);
  const std::string_view word = std::string_view(line).substr(start, word_end - start);
  if (line[value] == ':' || is_css_pseudo_class(word)) {
    return;
  }
  move_colon_behind(start, word_end);
  // Only a bare ":" as the word leaves the line without a ":" after the name.
  const std::size_t name = line.find_first_not_of(':', start);
  is_selector = line.find(':', name) == none;
}

// The ":" at `start` moves behind the name that ends at `end`.
void Indent_Converter::move_colon_behind(std::size_t start, std::size_t end) {
  std::rotate(line.begin() + start, line.begin() + start + 1, line.begin() + end);
  note_piece(start, start + 1, Piece_Kind::Moved);
  note_piece(end - 1, start, Piece_Kind::Inserted);
  note_piece(end, end, Piece_Kind::Moved);
}

void Indent_Converter::rewrite_import(std::size_t start) {
  const std::size_t gap = find_whitespace(line, start + import_keyword.size());
  const std::size_t end = code_end(line);
  if (gap == none || gap >= end) {
    // "@import" with nothing after it: left as written, for the parser to report.
    return;
  }
  const std::size_t argument = find_non_whitespace(line, gap);
  std::string quoted(line, 0, argument);
  // Each comma-separated item names a file of its own.
  std::size_t item = argument;
  for (;;) {
    const std::size_t item_end = import_item_end(line, item, end);
    append_import_item(quoted, item, item_end);
    if (item_end == end) {
      break;
    }
    quoted += ',';
    item = item_end + 1;
  }
  quoted.append(line, end);
  line.swap(quoted);
}

// Appends the "@import" item of the line from `begin` to `end`, put between double quotes unless
// it is already a quoted text or a url(); the white space around it stays where it was.
void Indent_Converter::append_import_item(std::string& quoted, std::size_t begin, std::size_t end) {
  const std::string_view item = std::string_view(line).substr(begin, end - begin);
  const std::size_t first = find_non_whitespace(item);
  if (first == none) {
    quoted += item;
    return;
  }
  const std::size_t last = find_last_non_whitespace(item, item.size());
  const std::string_view path = item.substr(first, last + 1 - first);
  if (starts_with_at(path, 0, "url(") || path.front() == '"' || path.front() == '\'') {
    quoted += item;
    return;
  }
  quoted.append(item.substr(0, first));
  note_piece(quoted.size(), begin + first, Piece_Kind::Inserted);
  quoted += '"';
  note_piece(quoted.size(), begin + first, Piece_Kind::Moved);
  quoted.append(path);
  note_piece(quoted.size(), begin + last + 1, Piece_Kind::Inserted);
  quoted += '"';
  note_piece(quoted.size(), begin + last + 1, Piece_Kind::Moved);
  quoted.append(item.substr(last + 1));
}

// Any other line is a selector unless it is a statement directive or a declaration, whose first
// ":" (outside a trailing line comment) is followed by a blank or a tab.
void Indent_Converter::classify_line(std::size_t start) {
  if (starts_with_at(line, start, "@") && starts_with_any_at(line, start, statement_directives)) {
    return;
  }
  is_selector = true;
  const std::size_t colon = line.find(':', start);
  if (colon != none && colon + 1 < line.size() && is_blank_or_tab(line[colon + 1]) &&
      find_line_comment(std::string_view(line).substr(0, colon)) == none) {
    is_selector = false;
  }
}

void Indent_Converter::open_block(std::size_t indentation) {
  if (has_content) {
    output += opening_brace;
    indents.push_back(indentation);
  }
}

// A line indented below a line comment is part of it: it gets "//" at the comment's column. A
// line indented one byte deeper gets the second "/" inserted, so none of its text is lost.
void Indent_Converter::continue_line_comment(std::size_t indentation) {
  const std::size_t column = top();
  if (indentation == column + 1) {
    line.insert(column, 1, ' ');
  }
  line[column] = '/';
  line[column + 1] = '/';
}

// Inside a line-comment block a "/*" is comment text; inside a block comment a new comment line
// closes the one before it.
void Indent_Converter::start_comment(Comment_Kind opener, Comment_Kind continued) {
  if (opener == Comment_Kind::None || continued == Comment_Kind::Line) {
    return;
  }
  has_content = false;
  if (open_comment == Comment_Kind::Block) {
    output += " */";
  }
  open_comment = opener;
}

// Writes what was held back, then the line; the line's trailing line comment (with the white
// space before it) and its line break are held back in turn.
void Indent_Converter::flush_line() {
  output += pending;
  pending.clear();
  if (line.empty()) {
    return;
  }
  const std::size_t end = code_end(line);
  pending.append(line, end);
  pending += '\n';
  line.resize(end);
  output += line;
}

void Indent_Converter::note_piece(std::size_t converted, std::size_t written, Piece_Kind kind) {
  if (columns != nullptr) {
    columns->add_piece(line_number, static_cast<std::uint32_t>(converted),
                       static_cast<std::uint32_t>(written), kind);
  }
}

void Indent_Converter::note_line_end() {
  const std::size_t last = find_last_non_whitespace(line, line.size());
  if (last == none) {
    return;
  }
  ends_with_comma = open_comment == Comment_Kind::None && line[last] == ',';
  ends_with_semicolon = open_comment == Comment_Kind::None && line[last] == ';';
  if (last > 0 && line[last - 1] == '*' && line[last] == '/') {
    open_comment = Comment_Kind::None;
  }
}

std::string convert_text(std::string_view text, Column_Map* columns) {
  std::string output;
  // Braces and semicolons add a little to the source's size.
  output.reserve(text.size() + text.size() / 8 + 16);
  Indent_Converter converter(output, columns);
  std::size_t position = 0;
  std::string_view line;
  while (read_line(text, position, line)) {
    converter.convert_indented_line(line);
  }
  converter.finish();
  return output;
}

} // namespace

std::string convert_indented_text(std::string_view text) {
  return convert_text(text, nullptr);
}

std::string convert_indented_text(std::string_view text, Column_Map& columns) {
  return convert_text(text, &columns);
}

bool is_indented_syntax_path(std::string_view path) {
  return path.size() > indented_syntax_extension.size() &&
         equals_ignoring_ascii_case(path.substr(path.size() - indented_syntax_extension.size()),
                                    indented_syntax_extension);
}

} // namespace Quor
