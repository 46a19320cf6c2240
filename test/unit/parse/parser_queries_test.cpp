// Tests of the "@media", "@supports" and "@at-root" readers: each query form into the tree dump
// and back through the text writer, the media query list as a fragment of its own, positions,
// the nesting kinds and the current media block, every message with its line and column, and
// deep and long inputs on a small stack.
#include "parse/parser.hpp"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "parser_access.hpp"

#include "ast_dump.hpp"
#include "ast/ast_queries.hpp"
#include "ast/ast_statements.hpp"
#include "fragment_parser.hpp"
#include "repeated_text.hpp"
#include "small_stack.hpp"

namespace Quor {
namespace {

using Testing::Parser_Access;

using Testing::ast_dump;
using Testing::document_dump;
using Testing::document_error;
using Testing::Error_Case;
using Testing::Fragment_Parser;
using Testing::Raised;
using Testing::raised_by;
using Testing::read_document;
using Testing::repeated;

// Whether a form survives being written and read again. A few do not, by the rules of the
// text writer: it leaves out the "not" of a query without a media type, writes the blank of
// a media type that began with an interpolated name in front of it, and writes the block of
// an "@at-root" without braces, since that block stands for a style sheet.
enum class Round_Trip { No, Yes };

struct Case {
  const char* input;
  const char* expected;
  Round_Trip round_trip = Round_Trip::Yes;
};

// Each case is read as a document and compared with its dump; written out again by the text
// writer and read once more, it must give the same dump.
void check_forms(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->input);
    const SharedImpl<Block> root = read_document(c->input);
    EXPECT_EQ(ast_dump(root), c->expected);
    if (c->round_trip == Round_Trip::Yes) {
      const std::string written = root->to_text(Quor_Print_Options(STYLE_DEPTH_INDENTED));
      SCOPED_TRACE(written);
      EXPECT_EQ(document_dump(written), c->expected);
    }
  }
}

template <std::size_t N> void check_forms(const Case (&cases)[N]) {
  check_forms(cases, cases + N);
}

TEST(ParserQueries, MediaQueries) {
  const Case cases[] = {
      {"@media {}", "block{media{()}}"},
      {"@media screen, print {}", "block{media{(mq{screen},mq{print})}}"},
      {"@media screen{}", "block{media{(mq{screen})}}"},
      // The words are matched in any letter case, and only as whole words.
      {"@media NOT screen {}", "block{media{(mq{not screen})}}"},
      {"@media Only screen {}", "block{media{(mq{only screen})}}"},
      {"@media nothing {}", "block{media{(mq{nothing})}}"},
      {"@media only-screen {}", "block{media{(mq{only-screen})}}"},
      {"@media (min-width: 10px) and (max-width: 20px) {}",
       "block{media{(mq{(min-width:10px) (max-width:20px)})}}"},
      {"@media screen AND (color) {}", "block{media{(mq{screen (color)})}}"},
      {"@media (color) {}", "block{media{(mq{(color)})}}"},
      {"@media print and (orientation: landscape), (min-resolution: 2dppx) {}",
       "block{media{(mq{print (orientation:landscape)},mq{(min-resolution:2dppx)})}}"},
      {"@media (min-width: $a + 1) {}", "block{media{(mq{(min-width:($a + 1))})}}"},
      {"@media /* a */ screen /* b */ and /* c */ (color) /* d */ , print {}",
       "block{media{(mq{screen (color)},mq{print})}}"},
      // Interpolation: an interpolated feature expression, an interpolated type, and a name
      // after the features that continues the type.
      {"@media screen and #{$f} {}", "block{media{(mq{screen (schema{#{$f}})})}}"},
      {"@media #{$t} and (color) {}", "block{media{(mq{schema{#{$t}} (color)})}}"},
      {"@media screen and (color) #{$more} {}",
       "block{media{(mq{schema{screen schema{#{$more}}} (color)})}}"},
      {"@media (color) #{$more} {}", "block{media{(mq{schema{ schema{#{$more}}} (color)})}}",
       Round_Trip::No},
      {"@media not (color) {}", "block{media{(mq{not (color)})}}", Round_Trip::No},
      // The block, and media rules inside media rules and rule sets.
      {"@media screen { $a: 1; }", "block{media{(mq{screen}) assign{$a:1}}}"},
      {"@media screen { .a { color: red; } }",
       "block{media{(mq{screen}) rule{sel{(&) .a} decl{color:red}}}}"},
      {".a { @media print { b: c; } }", "block{rule{sel{(&) .a} media{(mq{print}) decl{b:c}}}}"},
      {"@media screen { @media print { $a: 1; } }",
       "block{media{(mq{screen}) media{(mq{print}) assign{$a:1}}}}"},
  };
  check_forms(cases);
}

TEST(ParserQueries, InterpolatedMediaFeaturesAreMarked) {
  const SharedImpl<Block> root = read_document("@media screen and #{$f} and (color) {}");
  const Media_Block* media = exact_cast<Media_Block>(root->at(0));
  ASSERT_NE(media, nullptr);
  const Media_Query* query = exact_cast<Media_Query>(media->media_queries()->at(0));
  ASSERT_NE(query, nullptr);
  ASSERT_EQ(query->length(), 2u);
  EXPECT_TRUE(query->at(0)->is_interpolated);
  EXPECT_FALSE(query->at(1)->is_interpolated);
  EXPECT_FALSE(query->at(1)->value);
}

// The reader that "@import" and the evaluated text of a media rule use: it reads what forms a
// query list and leaves the rest.
TEST(ParserQueries, MediaQueryListsAsFragments) {
  const Case cases[] = {
      {"screen and (color), print", "(mq{screen (color)},mq{print})"},
      {"  screen;", "(mq{screen})"},
      {"(min-width: 1px) {", "(mq{(min-width:1px)})"},
      {"", "()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Fragment_Parser fragment(c.input);
    EXPECT_EQ(ast_dump(fragment.get().read_media_queries()), c.expected);
  }
  Fragment_Parser fragment("screen and (color); next");
  fragment.get().read_media_queries();
  EXPECT_EQ(std::string_view(Parser_Access::position(fragment.get())), "; next");
}

TEST(ParserQueries, SupportsConditions) {
  const Case cases[] = {
      {"@supports (display: flex) {}", "block{supports{(display:flex)}}"},
      {"@supports (transform-origin: 5% 5%) {}", "block{supports{(transform-origin:(5% 5%))}}"},
      // "and" and "or" have equal rank and nest to the left.
      {"@supports (a: b) and (c: d) or (e: f) {}", "block{supports{(((a:b) and (c:d)) or (e:f))}}"},
      {"@supports (a: b) or (c: d) and (e: f) {}", "block{supports{(((a:b) or (c:d)) and (e:f))}}"},
      {"@supports (a: b) and ((c: d) or (e: f)) {}",
       "block{supports{((a:b) and ((c:d) or (e:f)))}}"},
      {"@supports NOT (a: b) {}", "block{supports{(not (a:b))}}"},
      {"@supports (a: b) AND (c: d) {}", "block{supports{((a:b) and (c:d))}}"},
      {"@supports (a: b) Or (c: d) {}", "block{supports{((a:b) or (c:d))}}"},
      {"@supports not ((a: b) and (c: d)) {}", "block{supports{(not ((a:b) and (c:d)))}}"},
      {"@supports not (not (a: b)) {}", "block{supports{(not (not (a:b)))}}"},
      {"@supports (a: b) and (not (c: d)) {}", "block{supports{((a:b) and (not (c:d)))}}"},
      // Parentheses leave no node of their own.
      {"@supports ((a: b)) {}", "block{supports{(a:b)}}"},
      {"@supports ( ( a : b ) ) {}", "block{supports{(a:b)}}"},
      {"@supports #{$c} {}", "block{supports{#{schema{#{$c}}}}}"},
      {"@supports (a: b) and #{$c} {}", "block{supports{((a:b) and #{schema{#{$c}}})}}"},
      {"@supports (a: #{$b}) {}", "block{supports{(a:schema{#{$b}})}}"},
      {"@supports (a: b) { $c: d; }", "block{supports{(a:b) assign{$c:d}}}"},
      {"@supports (a: b) { .a { b: c; } }", "block{supports{(a:b) rule{sel{(&) .a} decl{b:c}}}}"},
      {".a { @supports (display: grid) { display: grid; } }",
       "block{rule{sel{(&) .a} supports{(display:grid) decl{display:grid}}}}"},
  };
  check_forms(cases);
}

TEST(ParserQueries, AtRootQueries) {
  const Case cases[] = {
      {"@at-root {}", "block{at-root{}}"},
      {"@at-root;", "block{at-root{}}"},
      // A single name becomes a list of one; a list stays as it was written.
      {"@at-root (without: media) {}", "block{at-root{(without:(media))}}"},
      {"@at-root (without: media supports) {}", "block{at-root{(without:(media supports))}}"},
      {"@at-root (with: rule, media) {}", "block{at-root{(with:(rule,media))}}"},
      {"@at-root ( with : all ) {}", "block{at-root{(with:(all))}}"},
      {"@at-root (without: $kinds) {}", "block{at-root{(without:($kinds))}}"},
      // A single rule set stands without a block of its own.
      {"@at-root .a { color: red; }", "block{at-root{rule{sel{(&) .a} decl{color:red}}}}"},
      {"@at-root a:hover { c: d; }", "block{at-root{rule{sel{(&) a:hover} decl{c:d}}}}"},
      {".a { @at-root .b { c: d; } }",
       "block{rule{sel{(&) .a} at-root{rule{sel{(&) .b} decl{c:d}}}}}"},
      {"@at-root .a#{$b} { c: d; }",
       "block{at-root{rule{sel{selschema{schema{.a#{$b} }}} decl{c:d}}}}", Round_Trip::No},
      // The body is read as a style sheet's, where declarations may stand nonetheless.
      {"@at-root { $a: 1; }", "block{at-root{assign{$a:1}}}", Round_Trip::No},
      {"@at-root { a: b; }", "block{at-root{decl{a:b}}}", Round_Trip::No},
      {".a { @at-root (without: rule) { c: d; } }",
       "block{rule{sel{(&) .a} at-root{(without:(rule)) decl{c:d}}}}", Round_Trip::No},
      {"@at-root (with: media) { $a: 1; }", "block{at-root{(with:(media)) assign{$a:1}}}",
       Round_Trip::No},
  };
  check_forms(cases);
}

// The body of "@at-root", braced or a single rule set, stands for a style sheet; without
// either the block stays null, and what follows is the next statement.
TEST(ParserQueries, AtRootBlocks) {
  const SharedImpl<Block> root =
      read_document("@at-root { } @at-root .a { } @at-root; @at-root $a: 1;");
  ASSERT_EQ(root->length(), 5u);
  for (std::size_t i : {0u, 1u}) {
    const At_Root_Block* at_root = exact_cast<At_Root_Block>(root->at(i));
    ASSERT_NE(at_root, nullptr);
    ASSERT_TRUE(at_root->block());
    EXPECT_TRUE(at_root->block()->is_root);
    EXPECT_FALSE(at_root->query);
  }
  EXPECT_EQ(root->at(1)->span.point.column, 13u);
  // The rule set's block of its own stands where the rule set does.
  const Block& single = *exact_cast<At_Root_Block>(root->at(1))->block();
  ASSERT_EQ(single.length(), 1u);
  EXPECT_EQ(single.span.point.column, single.at(0)->span.point.column);
  for (std::size_t i : {2u, 3u}) {
    const At_Root_Block* bare = exact_cast<At_Root_Block>(root->at(i));
    ASSERT_NE(bare, nullptr);
    EXPECT_FALSE(bare->block());
  }
  EXPECT_EQ(ast_dump(root->at(4)), "assign{$a:1}");
}

// Every selector read inside a media rule's block records that rule; a nested media rule
// puts the outer one back when it ends.
TEST(ParserQueries, SelectorsRecordTheirMediaBlock) {
  const SharedImpl<Block> root =
      read_document("@media a { .x { @media b { .y { } } } .z { } } .w { }");
  const Media_Block* outer = exact_cast<Media_Block>(root->at(0));
  ASSERT_NE(outer, nullptr);
  const Ruleset* x = exact_cast<Ruleset>(outer->block()->at(0));
  const Ruleset* z = exact_cast<Ruleset>(outer->block()->at(1));
  const Ruleset* w = exact_cast<Ruleset>(root->at(1));
  ASSERT_TRUE(x && z && w);
  const Media_Block* inner = exact_cast<Media_Block>(x->block()->at(0));
  ASSERT_NE(inner, nullptr);
  const Ruleset* y = exact_cast<Ruleset>(inner->block()->at(0));
  ASSERT_NE(y, nullptr);
  EXPECT_EQ(x->selector()->enclosing_media, outer);
  EXPECT_EQ(y->selector()->enclosing_media, inner);
  EXPECT_EQ(z->selector()->enclosing_media, outer);
  EXPECT_EQ(w->selector()->enclosing_media, nullptr);
}

TEST(ParserQueries, PositionsOfQueries) {
  const SharedImpl<Block> root =
      read_document("\n@media screen and (color) {}\n@supports (a: b) {}\n  @at-root (with: x) {}");
  ASSERT_EQ(root->length(), 3u);
  // A media rule is placed at its keyword; its list and each query reach from their first
  // byte to the end of the last one.
  const Media_Block* media = exact_cast<Media_Block>(root->at(0));
  ASSERT_NE(media, nullptr);
  EXPECT_EQ(media->span.point.line, 1u);
  EXPECT_EQ(media->span.point.column, 0u);
  const Source_Range& list = media->media_queries()->span;
  const Source_Range& query = media->media_queries()->at(0)->span;
  for (const Source_Range* range : {&list, &query}) {
    EXPECT_EQ(range->point.line, 1u);
    EXPECT_EQ(range->point.column, 7u);
    EXPECT_EQ(range->extent.line, 0u);
    EXPECT_EQ(range->extent.column, 18u);
  }
  // So is a supports rule, not at the last token its condition read.
  EXPECT_EQ(root->at(1)->span.point.line, 2u);
  EXPECT_EQ(root->at(1)->span.point.column, 0u);
  // An at-root rule is placed at its keyword.
  EXPECT_EQ(root->at(2)->span.point.line, 3u);
  EXPECT_EQ(root->at(2)->span.point.column, 2u);
}

// A media or at-root body holds properties, so messages may not stand directly in it; a
// supports body is no body of its own kind.
TEST(ParserQueries, NestingKindsOfTheBodies) {
  const Raised refused{"Illegal nesting: Only properties may be nested beneath properties.", 2, 3};
  EXPECT_EQ(document_error("@media screen {\n  @debug a;\n}"), refused);
  EXPECT_EQ(document_error("@at-root {\n  @debug a;\n}"), refused);
  EXPECT_EQ(document_dump("@supports (a: b) { @debug a; }"), "block{supports{(a:b) debug{a}}}");

  Fragment_Parser fragment("@media a { @media b { } } @at-root { }");
  Parser& parser = fragment.get();
  parser.read_document();
  EXPECT_EQ(Parser_Access::nesting_stack(parser).size(), 1u);
  EXPECT_EQ(Parser_Access::current_media_block(parser), nullptr);
  EXPECT_EQ(Parser_Access::nesting_depth(parser), 0u);
}

TEST(ParserQueries, Messages) {
  const Error_Case cases[] = {
      // Media queries.
      {"\n@media screen and () {}", {"media feature required in media query expression", 2, 19}},
      {"\n@media screen and (color {}", {"unclosed parenthesis in media query expression", 2, 20}},
      {"\n@media screen and color {}", {"media query expression must begin with '('", 2, 15}},
      // A query begins after the spacing in front of it.
      {"\n@media screen, 'print' {}", {"media query expression must begin with '('", 2, 16}},
      {"\n@media not {}", {"media query expression must begin with '('", 2, 11}},
      {"\n@media screen and (color) and {}", {"media query expression must begin with '('", 2, 27}},
      {"\n@media screen (color) {}",
       {"Invalid CSS after \"@media screen\": expected \"{\", was \"(color) {}\"", 2, 8}},
      // Supports conditions.
      {"\n@supports {}",
       {"Invalid CSS after \"@supports \": expected @supports condition (e.g. (display: "
        "flexbox)), was \"{}\"",
        2, 10}},
      {"\n@supports (display) {}", {"@supports condition expected declaration", 2, 12}},
      {"\n@supports (display: flex {}", {"unclosed parenthesis in @supports declaration", 2, 21}},
      // A "not", "and" or "or" without its operand is no condition either.
      {"\n@supports not {}",
       {"Invalid CSS after \"@supports not \": expected @supports condition (e.g. (display: "
        "flexbox)), was \"{}\"",
        2, 11}},
      {"\n@supports (a: b) and {}",
       {"Invalid CSS after \"...rts (a: b) and \": expected @supports condition (e.g. "
        "(display: flexbox)), was \"{}\"",
        2, 21}},
      {"\n@supports (a: b) or",
       {"Invalid CSS after \"...ports (a: b) or\": expected @supports condition (e.g. "
        "(display: flexbox)), was \"\"",
        2, 18}},
      {"\n@supports (a: b) and not (c: d) {}",
       {"Invalid CSS after \"...rts (a: b) and \": expected @supports condition (e.g. "
        "(display: flexbox)), was \"not (c: d) {}\"",
        2, 21}},
      {"\n@supports (not) {}",
       {"Invalid CSS after \"@supports (not\": expected @supports condition (e.g. (display: "
        "flexbox)), was \") {}\"",
        2, 12}},
      // At-root queries.
      {"\n@at-root () {}", {"at-root feature required in at-root expression", 2, 10}},
      {"\n@at-root (With: media) {}",
       {"Invalid CSS after \"@at-root (\": expected \"with\" or \"without\", was \"With: media) "
        "{}\"",
        2, 10}},
      {"\n@at-root (within: media) {}",
       {"Invalid CSS after \"@at-root (\": expected \"with\" or \"without\", was \"within: media) "
        "{}\"",
        2, 10}},
      {"\n@at-root (with media) {}", {"style declaration must contain a value", 2, 16}},
      {"\n@at-root (without: media {}", {"unclosed parenthesis in @at-root expression", 2, 20}},
  };
  for (const Error_Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(document_error(c.input), c.expected);
  }
}

// Each parenthesis of a supports condition holds one level of the nesting depth, and the
// declaration inside the innermost one reads its value nine levels deeper: 503 parentheses
// reach the limit of 512 levels, 504 pass it.
TEST(ParserQueries, NestedSupportsConditionsOnASmallStack) {
  const auto nested = [](int count) {
    return "@supports " + repeated("(", count) + "a: b" + repeated(")", count) + " {}";
  };
  std::string accepted;
  std::optional<Raised> refused;
  std::optional<Raised> far_too_deep;
  Testing::run_with_stack(Testing::thread_pool_stack, [&] {
    accepted = document_dump(nested(503));
    refused = raised_by<Exception::NestingLimitError>([&] { read_document(nested(504)); });
    far_too_deep = raised_by<Exception::NestingLimitError>([&] { read_document(nested(100000)); });
  });
  EXPECT_EQ(accepted, "block{supports{(a:b)}}");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->message, "Code too deeply neested");
  ASSERT_TRUE(far_too_deep);
  EXPECT_EQ(far_too_deep->message, "Code too deeply neested");
}

// Every block holds one level, so 512 media or at-root rules may nest and the next one is
// refused, however many more follow.
TEST(ParserQueries, NestedBlocksOnASmallStack) {
  for (const char* opening : {"@media a {", "@at-root {"}) {
    SCOPED_TRACE(opening);
    const auto nested = [&](int count) { return repeated(opening, count) + repeated("}", count); };
    std::size_t accepted = 0;
    std::optional<Raised> refused;
    std::optional<Raised> far_too_deep;
    Testing::run_with_stack(Testing::thread_pool_stack, [&] {
      accepted = read_document(nested(512))->length();
      refused = raised_by<Exception::NestingLimitError>([&] { read_document(nested(513)); });
      far_too_deep = raised_by<Exception::NestingLimitError>([&] { read_document(nested(20000)); });
    });
    EXPECT_EQ(accepted, 1u);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message, "Code too deeply neested");
    ASSERT_TRUE(far_too_deep);
    EXPECT_EQ(far_too_deep->message, "Code too deeply neested");
  }
  std::optional<Raised> supports;
  Testing::run_with_stack(Testing::thread_pool_stack, [&] {
    supports = raised_by<Exception::NestingLimitError>(
        [&] { read_document(repeated("@supports (a: b) {", 20000) + repeated("}", 20000)); });
  });
  ASSERT_TRUE(supports);
  EXPECT_EQ(supports->message, "Code too deeply neested");
}

// Long chains and lists are read in loops, and freed without deep recursion.
TEST(ParserQueries, LongChainsOnASmallStack) {
  constexpr int count = 20000;
  std::size_t operators = 0;
  std::size_t queries = 0;
  Testing::run_with_stack(Testing::thread_pool_stack, [&] {
    const SharedImpl<Block> supports =
        read_document("@supports " + repeated("(a: b) and ", count) + "(a: b) {}");
    const Supports_Block* block = exact_cast<Supports_Block>(supports->at(0));
    for (const Supports_Condition* condition = block->condition.ptr();
         const Supports_Operator* op = exact_cast<const Supports_Operator>(condition);
         condition = op->left.ptr()) {
      ++operators;
    }
    const SharedImpl<Block> media = read_document("@media " + repeated("a, ", count) + "b {}");
    queries = exact_cast<Media_Block>(media->at(0))->media_queries()->length();
  });
  EXPECT_EQ(operators, static_cast<std::size_t>(count));
  EXPECT_EQ(queries, static_cast<std::size_t>(count) + 1);
}

} // namespace
} // namespace Quor
