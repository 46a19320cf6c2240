// Quor::Output, the CSS writer: the finished tree of one compile as a style sheet in one of the
// four style-sheet output styles, with the mappings of its source map.
//
// It is the text writer with the handlers that make the text CSS: values that CSS cannot hold
// are refused, "@import" rules and the comments before the first rule move to the top, rules
// and declarations that print nothing are left out, and nested rules of at-rule blocks get a
// line each in the one-line style. The compile context owns one writer per compile, visits the
// root block with it and takes the result once.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "output/inspect.hpp"

namespace Quor {

class Output : public Inspect {
public:
  // `settings` must outlive the writer (the job's settings record).
  explicit Output(Output_Settings* settings);
  ~Output() override;

  using Inspect::operator();

  // Throw Exception::InvalidValue: CSS has no maps and no compound units.
  void operator()(Map* map) override;
  void operator()(Number* number) override;
  void operator()(String_Constant* string) override;
  void operator()(String_Quoted* string) override;

  void operator()(Comment* comment) override;
  void operator()(Import* import) override;
  void operator()(Keyframe_Rule* rule) override;
  void operator()(Directive* directive) override;
  void operator()(Media_Block* media) override;
  void operator()(Supports_Block* supports) override;
  void operator()(Ruleset* rule) override;

  // Completes the style sheet once everything is written: what is pending is settled, the
  // deferred imports and comments go in front, the text ends with a line break, and text with
  // bytes beyond ASCII starts with its charset. An empty style sheet stays empty. The result
  // lives as long as the writer.
  const Output_Text& take_result();

private:
  // Writes the statements of a block that are themselves blocks, for a rule or an at-rule that
  // prints nothing of its own.
  void write_nested_blocks(const Block& block);
  // Writes a "@media" or "@supports" block: `query` writes what follows the keyword.
  void write_query_block(const Has_Block& statement, bool has_output, std::string_view keyword,
                         const std::function<void()>& query);
  // Writes the statements of an at-rule's block, one line each in the one-line style.
  void write_rule_lines(const Block& block);
  // Writes an unquoted text as a token, with its line breaks folded where CSS reads them as
  // blanks. Most tokens of a style sheet pass here, so it is written in line.
  void put_constant_text(std::string_view text, const Source_Place& range) {
    // Comments and custom properties keep their line breaks.
    if (in_comment || in_custom_property) {
      put_token(text, range);
    } else {
      put_folded_token(text, range);
    }
  }
  // Writes the text as a token with its line breaks folded into blanks (fold_newlines_to_space).
  void put_folded_token(std::string_view text, const Source_Place& range) {
    // Most texts hold no line break and are written without a folded copy.
    if (text.find('\n') == std::string_view::npos) {
      put_token(text, range);
    } else {
      put_folded_copy(text, range);
    }
  }
  // The copies are made apart from the writing of plain texts, which then needs no string of
  // its own.
  void put_folded_copy(std::string_view text, const Source_Place& range);
  void put_compressed_text(const String_Constant& string);

  // The text of a rule's source comment: its line and its file relative to the current
  // directory, which is looked up once.
  std::string source_comment(const Ruleset& rule);

  // "@charset" or the byte-order mark, once the result is taken.
  std::string charset;
  // Imports and the comments before any output, in the order met; they stay alive in the tree
  // being written.
  std::vector<Statement*> deferred;
  // Empty until the first source comment.
  std::string working_directory;
};

} // namespace Quor
