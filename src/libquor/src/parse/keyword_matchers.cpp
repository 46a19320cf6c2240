// The named matchers of words, at-rule keywords, the keywords of queries, and flags, each one
// composition of the combinators.
#include "parse/keyword_matchers.hpp"

#include "parse/matcher_texts.hpp"
#include "parse/token_matchers.hpp"

namespace Quor {
namespace Matchers {

namespace {

// Each text is a template argument of the matchers below, which needs an array with static
// storage; a string literal written in the angle brackets would not compile. The terminating NUL
// is what stops the comparison loops.
constexpr char with_text[] = "with";
constexpr char without_text[] = "without";
constexpr char from_text[] = "from";
constexpr char to_text[] = "to";
constexpr char through_text[] = "through";
constexpr char in_text[] = "in";
constexpr char if_text[] = "if";
constexpr char null_text[] = "null";
constexpr char true_text[] = "true";
constexpr char false_text[] = "false";
constexpr char important_text[] = "important";
constexpr char optional_text[] = "optional";
constexpr char default_text[] = "default";
constexpr char global_text[] = "global";
constexpr char expression_text[] = "expression";
constexpr char negation_text[] = ":not(";
constexpr char at_mixin[] = "@mixin";
constexpr char at_include[] = "@include";
constexpr char at_function[] = "@function";
constexpr char at_return[] = "@return";
constexpr char at_for[] = "@for";
constexpr char at_each[] = "@each";
constexpr char at_while[] = "@while";
constexpr char at_if[] = "@if";
constexpr char at_else[] = "@else";
constexpr char at_extend[] = "@extend";
constexpr char at_import[] = "@import";
constexpr char at_media[] = "@media";
constexpr char at_charset[] = "@charset";
constexpr char at_content[] = "@content";
constexpr char at_at_root[] = "@at-root";
constexpr char at_supports[] = "@supports";
// These four are matched by case_insensitive, which folds only from lower case, so a capital
// written here would match nothing but that same capital.
constexpr char only_text[] = "only";
constexpr char and_text[] = "and";
constexpr char or_text[] = "or";
constexpr char not_text[] = "not";

} // namespace

// Words.

const char* with_keyword(const char* p) {
  return word<with_text>(p);
}
const char* without_keyword(const char* p) {
  return word<without_text>(p);
}
// The order is free because both are whole words: at "without", with_keyword reads four bytes,
// finds 'o' where a word boundary must be and returns null, and without_keyword then matches all
// seven.
const char* with_or_without(const char* p) {
  return first_of<with_keyword, without_keyword>(p);
}
const char* from_keyword(const char* p) {
  return word<from_text>(p);
}
const char* to_keyword(const char* p) {
  return word<to_text>(p);
}
const char* through_keyword(const char* p) {
  return word<through_text>(p);
}
const char* in_keyword(const char* p) {
  return word<in_text>(p);
}
const char* if_keyword(const char* p) {
  return word<if_text>(p);
}
const char* null_keyword(const char* p) {
  return word<null_text>(p);
}
const char* true_keyword(const char* p) {
  return word<true_text>(p);
}
const char* false_keyword(const char* p) {
  return word<false_text>(p);
}
const char* important_keyword(const char* p) {
  return word<important_text>(p);
}
const char* optional_keyword(const char* p) {
  return word<optional_text>(p);
}
const char* default_keyword(const char* p) {
  return word<default_text>(p);
}
const char* global_keyword(const char* p) {
  return word<global_text>(p);
}
const char* expression_keyword(const char* p) {
  return word<expression_text>(p);
}
const char* progid_keyword(const char* p) {
  return word<progid_text>(p);
}
// The boundary test falls on the first byte inside the parenthesis: ":not(.a" matches five bytes,
// while ":not(a" gives null.
const char* negation_start(const char* p) {
  return word<negation_text>(p);
}
// The prefix may be empty, so "calc(" matches too. At "-moz-calc(" vendor_prefix takes "-moz-" and
// stops, since "calc" has no dash after it, and the word then matches up to the '('.
const char* calc_keyword(const char* p) {
  return all_of<vendor_prefix, word<calc_text>>(p);
}

// At-rule keywords.

const char* mixin_directive(const char* p) {
  return word<at_mixin>(p);
}
const char* include_directive(const char* p) {
  return word<at_include>(p);
}
const char* function_directive(const char* p) {
  return word<at_function>(p);
}
const char* return_directive(const char* p) {
  return word<at_return>(p);
}
const char* debug_directive(const char* p) {
  return word<at_debug>(p);
}
const char* warn_directive(const char* p) {
  return word<at_warn>(p);
}
const char* for_directive(const char* p) {
  return word<at_for>(p);
}
const char* each_directive(const char* p) {
  return word<at_each>(p);
}
const char* while_directive(const char* p) {
  return word<at_while>(p);
}
const char* if_directive(const char* p) {
  return word<at_if>(p);
}
// Gives null at "@elseif", where 'i' continues the name; else_if_directive reads that spelling.
const char* else_directive(const char* p) {
  return word<at_else>(p);
}
const char* extend_directive(const char* p) {
  return word<at_extend>(p);
}
const char* import_directive(const char* p) {
  return word<at_import>(p);
}
const char* media_directive(const char* p) {
  return word<at_media>(p);
}
const char* charset_directive(const char* p) {
  return word<at_charset>(p);
}
const char* content_directive(const char* p) {
  return word<at_content>(p);
}
const char* at_root_directive(const char* p) {
  return word<at_at_root>(p);
}
const char* error_directive(const char* p) {
  return word<at_error>(p);
}
const char* supports_directive(const char* p) {
  return word<at_supports>(p);
}

// As whole words, no two of these match at the same place, so their order decides only how many
// are tried. The result tells where the keyword ends, not which one it was. "@supports" is not
// among them and gives null here.
const char* known_directive(const char* p) {
  return first_of<mixin_directive, include_directive, function_directive, return_directive,
                  debug_directive, warn_directive, for_directive, each_directive, while_directive,
                  if_directive, else_directive, extend_directive, import_directive, media_directive,
                  charset_directive, content_directive, at_root_directive, error_directive>(p);
}

const char* else_if_directive(const char* p) {
  return all_of<literal<at_else>, optional_comment_spacing, if_keyword>(p);
}

// The prefix is taken whole or not at all: "-moz-@supports" matches 14 bytes, but at
// "-moz@supports" the optional part falls back to the first '-', where the literal fails. Unlike
// supports_directive, this does not test the byte after the keyword.
const char* prefixed_supports_directive(const char* p) {
  return all_of<optional<all_of<literal<'-'>, alnum_run, literal<'-'>>>, literal<at_supports>>(p);
}

// Case-insensitive keywords.

const char* ci_only(const char* p) {
  return case_insensitive<only_text>(p);
}
const char* ci_and(const char* p) {
  return case_insensitive<and_text>(p);
}
const char* ci_or(const char* p) {
  return case_insensitive<or_text>(p);
}
const char* ci_not(const char* p) {
  return case_insensitive<not_text>(p);
}
const char* ci_only_word(const char* p) {
  return all_of<ci_only, word_boundary>(p);
}
const char* ci_and_word(const char* p) {
  return all_of<ci_and, word_boundary>(p);
}
const char* ci_or_word(const char* p) {
  return all_of<ci_or, word_boundary>(p);
}
const char* ci_not_word(const char* p) {
  return all_of<ci_not, word_boundary>(p);
}

// Flags.

const char* important_flag(const char* p) {
  return all_of<literal<'!'>, optional_spacing, important_keyword>(p);
}
const char* optional_flag(const char* p) {
  return all_of<literal<'!'>, optional_spacing, optional_keyword>(p);
}
const char* default_flag(const char* p) {
  return all_of<literal<'!'>, optional_spacing, default_keyword>(p);
}
const char* global_flag(const char* p) {
  return all_of<literal<'!'>, optional_spacing, global_keyword>(p);
}
// Both alternatives start just after the '!', so the second skips the spacing afresh: at "!
// global" the first fails at 'g', and the second matches through to the eighth byte. A caller that
// must know which flag it was has to try default_flag or global_flag.
const char* default_or_global_flag(const char* p) {
  return all_of<literal<'!'>, first_of<all_of<optional_spacing, default_keyword>,
                                       all_of<optional_spacing, global_keyword>>>(p);
}

} // namespace Matchers
} // namespace Quor
