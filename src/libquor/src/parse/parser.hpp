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
// Every syntax error leaves the parser as an exception that carries the borrowed backtrace list
// and one entry more. The parser's state is private: the readers' helpers see it through the
// named operations below, and tests through test/support/parser_access.hpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ast/ast_expressions.hpp"
#include "ast/ast_statements.hpp"
#include "ast/ast_values.hpp"
#include "ast/backtrace.hpp"
#include "parse/token_matchers.hpp"
#include "parse/matcher_combinators.hpp"
#include "base/memory.hpp"
#include "base/position.hpp"

namespace Quor {

class Import_Loader;

namespace Testing {
class Parser_Access;
}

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

  // Whether the statement reader takes the scanned text for a rule set.
  bool sees_rule_set() const { return error == nullptr && !may_be_declaration; }
};

// Whether the header importers put their imports ahead of a document's own statements: for the
// entry of a compile only.
enum class Header_Imports { No, Yes };

// Whether a token may stand after spacing (whitespace and line comments), which is skipped
// first, or must begin at the read position.
enum class Lazy { No, Yes };

// Whether the before-text of an error context leaves out the whitespace in front of the
// failure point.
enum class Trim { No, Yes };

// Whether a lone item read by Parser::read_list keeps the delayed marks of its slashes.
enum class Keep_Delayed { No, Yes };

// Whether the interpolation of a text is also looked for inside its block comments.
enum class Search_Comments { No, Yes };

// Whether a custom property's value is read at its top level, where a ';' ends it.
enum class Top_Level { No, Yes };

// Whether the minified output may leave out the "0" of a number written as `text`: not when
// the source wrote it, as in «0.5», «.5», «-0.5» and «-.5».
bool number_text_drops_zero(std::string_view text);

// A variable, parameter, argument or definition name with every '_' read as '-', so that
// «$my_var» and «$my-var» are one name.
std::string normalized_name(std::string_view name);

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

  // A parser with no text yet, at `span`: both points start at the span's point and the
  // document kind is pushed. The backtrace list is the caller's, who keeps it alive and
  // unchanged while the parser is in use; every error raised carries a copy of it. The imports
  // it reads go to `loader`.
  Parser(Import_Loader& loader, const Source_Range& span, const Backtraces& backtraces);
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;
  Parser(Parser&&) = default;

  // A parser over `text`, whose byte at text.size() must be a NUL. The text's own length is
  // its end, so a NUL inside it is seen by the document checks instead of ending the text
  // unnoticed. `source` is the start of the whole source text when the text is a part of it
  // (null: the text itself); `span` places the text, with its extent reset.
  static Parser over_text(std::string_view text, Import_Loader& loader,
                          const Backtraces& backtraces, const char* source,
                          const Source_Range& span);
  // A parser over the bytes of `lexeme` (from its begin, or from `source` when the lexeme is
  // empty, up to its end, or up to the NUL when it has none); `span` is kept as given. It has
  // no open block: it reads expressions, not statements.
  static Parser over_range(const Lexeme& lexeme, Import_Loader& loader,
                           const Backtraces& backtraces, const char* source,
                           const Source_Range& span);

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

  // Syntax errors. Each raises Exception::InvalidQuor with a copy of the backtrace list and
  // one entry more, at the failure.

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

  // ---- Selectors and declarations ----------------------------------------------------------
  //
  // read_ruleset, read_selector_schema, read_selector_list and read_complex_selector each hold
  // a Nesting_Guard. Every selector node made here records `current_media_block`.

  // Whether a selector stands where no parent selector is implied: "@extend" targets, the
  // selectors inside pseudo selectors and negations. Without it (rule sets, the selector
  // built-ins) a complex selector that names no "&" gets one, unwritten, in front.
  enum class Chroot { No, Yes };

  // A rule set: the selector that `scan` (from scan_selector_ahead) saw at the read position,
  // read as a selector list, or kept as a schema when the scan saw interpolation, and its
  // block.
  SharedImpl<Ruleset> read_ruleset(const Scan_Result& scan);
  // A rule set read in one pass, without a scan first, where the text begins with a byte that
  // begins no declaration and no at-rule ('.', '#', '[', ':', '%', '>', '+', '~') and holds
  // no interpolation or comment before its block: what read_ruleset reads when the scan sees
  // a rule set. Null, with nothing read, where the scan would see none or cannot be known to
  // see one without being made; the text is then scanned as before.
  SharedImpl<Ruleset> read_ruleset_in_one_pass();
  // The selector text from the read position up to `selector_end`, split into text pieces and
  // interpolated expressions, read again as a selector once it is evaluated.
  SharedImpl<Selector_Schema> read_selector_schema(const char* selector_end, Chroot chroot);
  // A comma list of complex selectors with its "!optional" flags; fails when no selector
  // starts here. Text after the list (a "{", a ")") stays unread.
  SharedImpl<Selector_List> read_selector_list(Chroot chroot);
  // A chain of compounds and combinators, read step by step in a loop; null when none starts
  // here.
  SharedImpl<Complex_Selector> read_complex_selector(Chroot chroot);
  SharedImpl<Compound_Selector> read_compound_selector();
  SharedImpl<Simple_Selector> read_simple_selector();
  // ":not(" with a selector list.
  SharedImpl<Simple_Selector> read_negated_selector();
  // ":name", "::name", ":name(argument)" with a text argument or a selector list.
  SharedImpl<Simple_Selector> read_pseudo_selector();
  // The rest of an attribute selector, after its "[".
  SharedImpl<Simple_Selector> read_attribute_selector();
  // Whether the line ends after the read position, before anything but spacing and comments,
  // and no block opens there.
  bool peek_newline() const;
  // A selector list read from `text`, whose byte at text.size() must be a NUL, by a parser of
  // its own (see over_text) with Chroot::No. Text that the list leaves unread, other than
  // spacing and comments, is a syntax error.
  static SharedImpl<Selector_List> read_selector(std::string_view text, Import_Loader& loader,
                                                 const Backtraces& backtraces,
                                                 const Source_Range& span,
                                                 const char* source = nullptr);
  // A selector list that is all the rest of the text: text that the list leaves unread,
  // other than spacing and comments, is a syntax error.
  SharedImpl<Selector_List> read_whole_selector_list(Chroot chroot);

  // A declaration: its name (interpolated, with a leading "*" hack, or a custom property's
  // "--name"), its ':' and its value: a custom property's raw text, a plain value as the text
  // it was written as, or an expression. Its tabs are `indentation`.
  SharedImpl<Declaration> read_declaration();
  // The block of nested properties that may follow a declaration: when a "{" follows, read
  // it as the declaration's block, one level deeper when the declaration has a value of its
  // own. Called by the statement reader right after the declaration was appended.
  void read_nested_properties(Declaration& declaration);

  // ---- End of selectors and declarations ---------------------------------------------------

  // ---- Values and expressions --------------------------------------------------------------
  //
  // Every reader returns a node handle (never null unless it says so) or raises a syntax
  // error. The chain readers, from read_list down to read_factor, and read_map,
  // read_bracket_list and read_custom_property_value each hold a Nesting_Guard.

  // Holds one level of the parser's nesting depth while a recursive reader runs: raises
  // Exception::NestingLimitError ("Code too deeply neested") at `span` when the new depth
  // passes 512, and puts the depth it found back when the reader returns or fails.
  class Nesting_Guard {
  public:
    explicit Nesting_Guard(Parser& parser);
    ~Nesting_Guard() { parser.nesting_depth = saved_depth; }
    Nesting_Guard(const Nesting_Guard&) = delete;
    Nesting_Guard& operator=(const Nesting_Guard&) = delete;

    // One level more, held as long as the guard: a chain read in a loop, whose every link
    // nests its node one level deeper (an "@else if" in the alternative of the one before).
    void deepen();
    // The depth of `levels` levels above where the guard began: what is left held once the
    // inner levels of a chain read in one frame have returned.
    void hold(std::uint32_t levels) { parser.nesting_depth = saved_depth + levels; }

  private:
    Parser& parser;
    std::uint32_t saved_depth;
  };

  // Expressions and operators. `keep` tells whether a lone item keeps its delayed marks:
  // declaration values keep them, so that «12px/1.5» stays as written.
  SharedImpl<Expression> read_list(Keep_Delayed keep);
  SharedImpl<Expression> read_comma_list(Keep_Delayed keep);
  SharedImpl<Expression> read_space_list();
  SharedImpl<Expression> read_or();
  SharedImpl<Expression> read_and();
  SharedImpl<Expression> read_comparison();
  SharedImpl<Expression> read_additive();
  SharedImpl<Expression> read_multiplicative();
  SharedImpl<Expression> read_factor();
  // The inside of a parenthesis: a map, read as a hash list of keys and values, or any
  // expression.
  SharedImpl<Expression> read_map();
  // The inside of «[...]».
  SharedImpl<Expression> read_bracket_list();

  // Numbers and colours, at the current span unless a span is given. Every number read from
  // the source is delayed.
  SharedImpl<Number> number_from_lexeme(std::string_view text) const;
  SharedImpl<Number> percentage_from_lexeme(std::string_view text) const;
  // `text` begins with a number and is matched whole by the number or dimension matcher;
  // the unit is what follows the number. Used by the evaluator as well.
  static SharedImpl<Number> dimension_from_lexeme(const Source_Range& span,
                                                  const std::string& text);
  // A colour from '#' and 3, 4, 6 or 8 hex digits; any other text (the "0x" forms) becomes
  // a quoted-string node of the text.
  static SharedImpl<Value> hex_color_from_lexeme(const Source_Range& span, std::string_view text);
  // A fresh colour node for a colour keyword in any letter case, written as given; else a
  // string.
  SharedImpl<Value> color_or_string_from_lexeme(std::string_view text) const;

  // Values, strings and interpolation.
  SharedImpl<Expression> read_literal_value();
  // The text of `token`, which begins at or after the last token read: a quoted-string node
  // when it holds no interpolation, else a schema of its text pieces and the interpolated
  // expressions. With Search_Comments::Yes (comments, constants) interpolation inside block
  // comments counts too.
  SharedImpl<String> read_string_schema(const Lexeme& token, Search_Comments search, Css_Text css);
  // The schema of one «#{...}» at the read position, or null.
  SharedImpl<Expression> read_interpolant();
  // A quoted string with interpolation, double quotes tried first, or null.
  SharedImpl<Expression> read_quoted_string_schema();
  // The last token read, a name that may hold interpolation.
  SharedImpl<String> read_identifier_schema();
  // Values glued to interpolants, from the read position up to `stop`.
  SharedImpl<String_Schema> read_value_schema(const char* stop);
  // The raw value of a custom property, its brackets balanced, or null when no piece can be
  // read. At the top level a ';' ends the value; inside brackets it is text.
  SharedImpl<String_Schema> read_custom_property_value(Top_Level top_level);
  SharedImpl<String_Schema> read_custom_property_token(Top_Level top_level);
  // A plain value that the caller has seen with Matchers::static_value, as a colour or one
  // string; the ';' or '}' after it stays unread.
  SharedImpl<Value> read_static_value();
  // The same for the plain value that was just read as the last token.
  SharedImpl<Value> static_value_from_token();

  // url() and quoted strings with interpolation, or null when the form does not begin here.
  SharedImpl<Expression> read_url_schema();
  SharedImpl<Expression> read_double_quoted_schema();
  SharedImpl<Expression> read_single_quoted_schema();

  // Function calls, url(), calc() and the old filter syntax.
  SharedImpl<Function_Call> read_function_call();
  SharedImpl<Function_Call_Schema> read_function_call_schema();
  // calc() and its prefixed forms, whose argument is kept as text.
  SharedImpl<Function_Call> read_calc_function();
  SharedImpl<String> read_url_function();
  // The inside of url(...) up to its ')', or null.
  SharedImpl<String> read_url_argument();
  SharedImpl<String> read_ie_function();
  SharedImpl<String_Schema> read_ie_keyword_arg();

  // Parameter and argument lists; empty when no "(" follows.
  SharedImpl<Parameters> read_parameters();
  SharedImpl<Parameter> read_parameter();
  SharedImpl<Arguments> read_arguments();
  SharedImpl<Argument> read_argument();

  // ---- End of values and expressions -------------------------------------------------------

  // ---- Documents, blocks and statements ----------------------------------------------------
  //
  // A document and every block in it is a sequence of statements; the dispatcher decides each
  // statement by a fixed order of tries. Every braced block, whichever statement it belongs
  // to, holds a Nesting_Guard while it is read, so that no input nests blocks without bound.

  // The root block of a whole style sheet, which the compile context reads for every loaded
  // source: a UTF-8 byte-order mark is skipped and any other refused, the encoding is checked
  // before anything is read, and text left after the statements (a "}" that closes nothing)
  // is an error. With Header_Imports::Yes the context's header importers are asked first.
  SharedImpl<Block> read_document(Header_Imports headers = Header_Imports::No);
  // "{", the statements, "}". The new block is the innermost open block while it is read.
  SharedImpl<Block> read_braced_block(Root root);
  // The statements up to the end of the text or a "}", which stays unread; stray ";" are
  // skipped. `root` tells that the block stands for a whole style sheet.
  void read_statements(Root root);
  // One statement, appended to the innermost open block.
  void read_statement(Root root);
  // The block comments at the read position, appended to the innermost open block.
  void read_block_comments();
  // A variable assignment, once its variable has been lexed.
  SharedImpl<Assignment> read_assignment();

  // ---- End of documents, blocks and statements ---------------------------------------------

  // ---- Definitions, includes, control directives and generic at-rules ----------------------
  //
  // Each reader is entered after the statement dispatcher lexed its keyword, so `span` is the
  // keyword's; each returns its node or raises a syntax error. Their bodies are braced blocks.

  // "@mixin" or "@function" (the keyword last read): the name, the parameters and the body,
  // at the name's span.
  SharedImpl<Definition> read_definition(Definition_Kind kind);
  // "@include": the name, the arguments and an optional content block, at the name's span.
  SharedImpl<Mixin_Call> read_include();
  // Whether the read position lies in the body of a mixin, with no function body in between:
  // only there may content-exists() be called, also inside a control directive, a rule or an
  // interpolation.
  bool in_mixin_body() const;

  // "@if" with its "@else if" chain and "@else"; each "@else if" is an If alone in the
  // alternative block of the one before it.
  SharedImpl<If> read_if();
  // "@for $var from lower through|to upper".
  SharedImpl<For> read_for();
  // "@each $a, $b in list".
  SharedImpl<Each> read_each();
  SharedImpl<While> read_while();
  // The loop variable of "@for" and "@each"; on return it is `last_lexeme`.
  void read_variable_name();

  // At-rules the language does not define. After a known keyword that no other reader took
  // (only "@else" is left) or a vendor-prefixed "@supports": a selector, a value or an
  // expression, and an optional block.
  SharedImpl<Directive> read_keyword_directive();
  SharedImpl<Directive> read_prefixed_supports();
  // After any other at-keyword: the text up to the block or the end of the statement as a raw
  // value, and an optional block.
  SharedImpl<Directive> read_directive();
  // The pieces of a raw value: runs of plain text, quoted strings, url()s, interpolations and
  // hex colours; null when not one piece can be read.
  SharedImpl<String_Schema> read_raw_value();
  SharedImpl<Expression> read_raw_value_token();

  // ---- End of definitions, includes, control directives and generic at-rules --------------

  // ---- Imports -----------------------------------------------------------------------------

  // After "@import": the comma list of quoted paths and url() calls, then the media queries.
  // Each quoted path is handed to the compile context at once, which resolves, loads and
  // parses it (or keeps it as plain CSS) before the reading goes on; url() calls go straight
  // into the node's URL list.
  SharedImpl<Import> read_import();
  // The url() call of an "@import", after its "url(".
  SharedImpl<Function_Call> read_import_url();

  // ---- End of imports ----------------------------------------------------------------------

  // ---- Media, supports and at-root queries ---------------------------------------------------

  // "@media" and its block, after the keyword: the block's selectors record the media block.
  SharedImpl<Media_Block> read_media_block();
  // A comma list of media queries, empty when a "{" or the end of the text follows at once.
  // Other stages read the queries of "@import" and the evaluated text of "@media" queries with
  // it; it stops before the first text that cannot continue the list.
  SharedImpl<List> read_media_queries();
  // A media query list that is all the rest of the text: text that the list leaves unread,
  // other than spacing and comments, is a syntax error.
  SharedImpl<List> read_whole_media_queries();
  // "not" or "only", a media type, and the feature expressions joined by "and".
  SharedImpl<Media_Query> read_media_query();
  // «(feature)», «(feature: value)», or an interpolated name.
  SharedImpl<Media_Query_Expression> read_media_expression();

  // "@supports" and its block, after the keyword.
  SharedImpl<Supports_Block> read_supports();
  // The supports readers give null when nothing of their kind stands at the position; a "not",
  // "and" or "or" without its operand is an error.
  SharedImpl<Supports_Condition> read_supports_condition();
  // Conditions joined by "and" and "or", of equal rank, nested to the left.
  SharedImpl<Supports_Condition> read_supports_operator();
  SharedImpl<Supports_Condition> read_supports_parens();
  SharedImpl<Supports_Condition> read_supports_interpolation();
  // «feature: value» inside parentheses; raises when either is missing.
  SharedImpl<Supports_Declaration> read_supports_declaration();

  // "@at-root" with its optional query and a block, a single rule set, or nothing, after the
  // keyword.
  SharedImpl<At_Root_Block> read_at_root();
  // «with: ...» or «without: ...» up to the ")", after the "(".
  SharedImpl<At_Root_Query> read_at_root_query();

  // ---- End of media, supports and at-root queries --------------------------------------------

  // ---- The parser's state, as the readers' helpers see it ---------------------------------

  // The read position, and one past the last byte to read.
  const char* read_position() const { return position; }
  const char* text_end() const { return end; }
  // The last token read and its range.
  const Lexeme& last_token() const { return last_lexeme; }
  const Source_Range& token_span() const { return span; }
  // The innermost open block, and the kind of body being read.
  Block& innermost_block() const { return *open_blocks.back(); }
  Nesting_Kind innermost_body() const { return nesting_stack.back(); }
  // The "@media" rule whose block is being read, or null; not owned.
  Media_Block* media_block() const { return current_media_block; }
  std::uint32_t depth() const { return nesting_depth; }

  // Holds a body kind on the nesting stack while a body is read; a failed reading leaves the
  // parser to be discarded, so the kind need not outlive an error.
  class Body_Scope {
  public:
    Body_Scope(Parser& parser, Nesting_Kind kind) : parser(parser) {
      parser.nesting_stack.push_back(kind);
    }
    ~Body_Scope() { parser.nesting_stack.pop_back(); }
    Body_Scope(const Body_Scope&) = delete;
    Body_Scope& operator=(const Body_Scope&) = delete;

  private:
    Parser& parser;
  };

  // Makes `media` the current media block while its block is read, and puts the outer one
  // back afterwards, so that a nested "@media" does not leave its inner block recorded.
  class Media_Scope {
  public:
    Media_Scope(Parser& parser, Media_Block* media)
        : parser(parser), outer(parser.current_media_block) {
      parser.current_media_block = media;
    }
    ~Media_Scope() { parser.current_media_block = outer; }
    Media_Scope(const Media_Scope&) = delete;
    Media_Scope& operator=(const Media_Scope&) = delete;

  private:
    Parser& parser;
    Media_Block* outer;
  };

  // Starts the nesting depth at `depth`: the text stands that deep inside another's blocks, as
  // an imported sheet stands in place of its "@import".
  void nest_within(std::uint32_t depth) { nesting_depth = depth; }

  // Moves `span` to the read position with no extent, so that a node made next begins where
  // the text to read begins rather than at the last token.
  void collapse_span();
  // Moves the point of `span` forward by `by`, or drops its extent.
  void advance_span(const Line_Column& by) { span.point += by; }
  void clear_span_extent() { span.extent = Line_Column(); }

private:
  friend class Testing::Parser_Access;

  // The token that `lex` would read from `from`: its prefix is `from`; empty (all null) where
  // `lex` would read nothing.
  template <Matchers::Matcher M, Lazy lazy> Lexeme token_at(const char* from) const;
  // Reads `token`, found by token_at at the read position: moves the position and the points to
  // its end and makes it the last token. Returns its end.
  const char* read_token(const Lexeme& token);

  // What a successful `lex` changes, kept to put back a reading that is given up.
  struct Token_State {
    const char* position;
    Source_Point point_before;
    Source_Point point_after;
    Source_Range span;
    Lexeme last_lexeme;
  };
  Token_State token_state() const {
    return {position, point_before, point_after, span, last_lexeme};
  }
  void restore(const Token_State& state);

  // The block of `ruleset`, read as a rule's block, and the rule's extent to its end.
  SharedImpl<Ruleset> read_rule_block(SharedImpl<Ruleset> ruleset, bool is_root);

  // At `range`: the one place that raises a syntax error.
  [[noreturn]] void raise_at(const Source_Range& range, std::string message) const;

  // One level of a word-operator chain ("or", "and"): operands read by `read_operand`,
  // joined by the `keyword` tokens and folded from the left into `op` expressions that span
  // the whole chain; a lone operand is returned as it is. Used by parser_expressions.cpp only.
  template <Matchers::Matcher keyword, SharedImpl<Expression> (Parser::*read_operand)()>
  SharedImpl<Expression> read_keyword_chain(Binary_Operator op);
  // The operators of each level after its first operand `first`, read from `start`, the
  // level's expression start: what each level reads once its first operand is there.
  template <Matchers::Matcher keyword, SharedImpl<Expression> (Parser::*read_operand)()>
  SharedImpl<Expression> read_keyword_chain_rest(SharedImpl<Expression> first,
                                                 const Source_Range& start, Binary_Operator op);
  SharedImpl<Expression> read_comparison_rest(SharedImpl<Expression> first,
                                              const Source_Range& start);
  SharedImpl<Expression> read_additive_rest(SharedImpl<Expression> first,
                                            const Source_Range& start);
  SharedImpl<Expression> read_multiplicative_rest(SharedImpl<Expression> first,
                                                  const Source_Range& start);
  // A level that found no operator after its only operand: the operand, folded as a chain of
  // one and stretched from `start`.
  SharedImpl<Expression> lone_operand(SharedImpl<Expression> operand, const Source_Range& start);
  // A plain name that no operator follows, read as the chain from "or" down to the factor
  // reads it: the same nesting levels, token and range, without the operator tries of each
  // level. Null, with nothing read, where the text here is no such name.
  SharedImpl<Expression> read_lone_plain_name();
  // Folds a chain of one operator from the left; every node carries `first`'s range.
  static SharedImpl<Expression>
  combine_operands(SharedImpl<Expression> first,
                   const std::vector<SharedImpl<Expression>>& operands, const Operator_Spec& op);
  // Folds a chain whose operator i stands before operand i, from operand `start` on. Operands
  // that are interpolated strings keep every operator of the source in its place; a slash
  // between two delayed operands stays delayed unless the division is part of a longer chain.
  static SharedImpl<Expression>
  combine_operand_chain(SharedImpl<Expression> base,
                        const std::vector<SharedImpl<Expression>>& operands,
                        const std::vector<Operator_Spec>& operators, std::size_t start);

  // Helpers of the readers.

  // The parser's place of `at`, which lies at or after the start of the last token read.
  Source_Point point_at(const char* at) const;
  // Moves the read position forward to `at`, counting the bytes passed over.
  void move_to(const char* at);
  // The range from `start` to the end of the last token read.
  Source_Range stretched(const Source_Range& start) const;
  // Skips whitespace and comments and collapses `span` to its end: where an expression
  // that is read next begins.
  Source_Range expression_start();
  // The expression inside «#{...}», from `begin` (just after the "#{", at `at`) to `range_end`
  // (just after the "}"), read by a parser of its own that continues this one's nesting
  // depth. Nothing but the "}" may follow the expression.
  SharedImpl<Expression> read_interpolation(const char* begin, const char* range_end,
                                            const Source_Point& at, Keep_Delayed keep);
  // read_string_schema with the place of the token given; `container` names it in the
  // message for an interpolant without its "}".
  SharedImpl<String> read_string_schema(const Lexeme& token, const Source_Point& at,
                                        Search_Comments search, Css_Text css,
                                        std::string_view container);
  // read_value_schema from `from`, at `at`, as if the read position stood there; the token
  // state is put back afterwards.
  SharedImpl<String_Schema> read_value_schema_at(const char* from, const Source_Point& at,
                                                 const char* stop);

  // The range the creator gave, never moved; its path is the file name of the text, which
  // imports name as the importing file.
  const Source_Range origin;
  // Imports, header imports and custom importers go through it; not owned.
  Import_Loader& loader;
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
  // Counts the extents of the tokens read.
  Extent_Counter extents;
  const Backtraces& backtraces;
  // The parser whose interpolation this one reads, or null: the bodies it is inside enclose
  // this parser's too.
  const Parser* enclosing = nullptr;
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

template <Matchers::Matcher M, Lazy lazy> Lexeme Parser::token_at(const char* from) const {
  if (*from == '\0') {
    return Lexeme();
  }
  const char* start = lazy == Lazy::Yes ? token_start<M>(from) : from;
  const char* match = M(start);
  if (match == nullptr || match > end || match == start) {
    return Lexeme();
  }
  return Lexeme{from, start, match};
}

template <Matchers::Matcher M, Lazy lazy> const char* Parser::lex() {
  const Lexeme token = token_at<M, lazy>(position);
  return token.end != nullptr ? read_token(token) : nullptr;
}

template <Matchers::Matcher M, Lazy lazy> const char* Parser::lex_after_comments() {
  // Both the comments and the token are found before either is read, so that a failed try
  // leaves everything as it was.
  const Lexeme comments = token_at<Matchers::comment_spacing, Lazy::Yes>(position);
  const Lexeme token = token_at<M, lazy>(comments.end != nullptr ? comments.end : position);
  if (token.end == nullptr) {
    return nullptr;
  }
  if (comments.end != nullptr) {
    read_token(comments);
  }
  return read_token(token);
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
