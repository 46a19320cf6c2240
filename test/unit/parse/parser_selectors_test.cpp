// Tests of the selector readers: every selector form into the tree dump and back through the
// text writer, the implied parent reference, line breaks, positions, the media block recorded
// in the nodes, selector text with interpolation, the selector messages with their places, the
// nesting limit and very long lists, chains and compounds.
#include "parse/parser.hpp"

#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "parser_access.hpp"

#include "ast_dump.hpp"
#include "ast/ast_selectors.hpp"
#include "ast/ast_statements.hpp"
#include "fragment_parser.hpp"
#include "small_stack.hpp"

namespace Quor {
namespace {

using Testing::Parser_Access;

using Testing::ast_dump;
using Testing::Error_Case;
using Testing::expect_errors;
using Testing::Fragment_Parser;
using Testing::Raised;
using Testing::raised_by;

// One input with the dump its tree must give. Tests that go through expect_dumps compare this dump
// twice, after reading the input and after reading the written result, so it has to describe what
// the writer preserves as well as what the reader builds.
struct Case {
  const char* input;
  const char* dump;
};

// Reads the text with a parser of its own, so a second reading cannot lean on state left by the
// first. The chroot argument decides whether the dump shows the implied parent as "(&)".
std::string dump_of_list(const std::string& text, Parser::Chroot chroot) {
  Fragment_Parser fragment(text);
  return ast_dump(fragment.get().read_selector_list(chroot));
}

// Each input reads into its dump, and the text the writer makes of the result reads into the
// same dump again.
void expect_dumps(const Case* begin, const Case* end, Parser::Chroot chroot) {
  for (const Case* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->input);
    Fragment_Parser fragment(c->input);
    const SharedImpl<Selector_List> list = fragment.get().read_selector_list(chroot);
    // The dump marks an implied parent as "(&)" and a written one as "&", so a reader that mixes
    // up the two fails here even where the rest of the tree is the same.
    EXPECT_EQ(ast_dump(list), c->dump);
    const std::string written = list->to_text();
    // The second comparison reads the written text, not the input, and the two can differ, as for
    // "a>b" or "a,,b". The extra trace shows which text was read when it fails.
    SCOPED_TRACE("written: " + written);
    // The same chroot value is needed for both readings. With Chroot::No the writer has to leave
    // the implied parent out: if it wrote "&", the second dump would show "&" where the first has
    // "(&)".
    EXPECT_EQ(dump_of_list(written, chroot), c->dump);
  }
}

TEST(ParserSelectors, ListsChainsAndCombinators) {
  const Case cases[] = {
      {"a", "sel{(&) a}"},
      {"a, b", "sel{(&) a, (&) b}"},
      {"a,b,c", "sel{(&) a, (&) b, (&) c}"},
      {"a b c", "sel{(&) a b c}"},
      {"a > b", "sel{(&) a > b}"},
      {"a>b", "sel{(&) a > b}"},
      {"a ~ b + c", "sel{(&) a ~ b + c}"},
      {"a /foo/ b", "sel{(&) a /foo/ b}"},
      {"a /ns|foo/ b", "sel{(&) a /ns|foo/ b}"},
      // A leading combinator takes the implied parent as its own head.
      {"> a", "sel{(&) > a}"},
      {"+ a", "sel{(&) + a}"},
      {"a +", "sel{(&) a +}"},
      // A trailing comma before the block, and commas in a row.
      {"a, {", "sel{(&) a}"},
      {"a,,b", "sel{(&) a, (&) b}"},
      {"a /* c */ b", "sel{(&) a b}"},
      {"a/* c */.b", "sel{(&) a.b}"},
      {"a // c\n b", "sel{(&) a b}"},
  };
  // Chroot::No is what puts "(&)" at the head of each selector in the list; "a,b,c" gets three of
  // them, not one for the whole list.
  expect_dumps(std::begin(cases), std::end(cases), Parser::Chroot::No);
}

// The argument of an nth expression keeps its spacing, so "2n + 1" and "-n+3" both come back as
// written. Attribute selectors drop the blanks around their parts, so "[ a = b ]" dumps as
// "[a=b]", but keep the kind of quotes and the case of the modifier.
TEST(ParserSelectors, SimpleSelectors) {
  const Case cases[] = {
      {"*", "sel{(&) *}"},
      {"svg|rect", "sel{(&) svg|rect}"},
      {"*|a", "sel{(&) *|a}"},
      {"|a", "sel{(&) |a}"},
      {".a.b#c", "sel{(&) .a.b#c}"},
      {"#1a", "sel{(&) #1a}"},
      {"%p.a", "sel{(&) %p.a}"},
      {"a:hover", "sel{(&) a:hover}"},
      {"a::before", "sel{(&) a::before}"},
      {"::-moz-selection", "sel{(&) ::-moz-selection}"},
      {":nth-child(2n + 1)", "sel{(&) :nth-child(2n + 1)}"},
      {":nth-of-type(-n+3)", "sel{(&) :nth-of-type(-n+3)}"},
      // A plain number is neither an nth expression nor a static value: a wrapped list.
      {":nth-child(2)", "sel{(&) :nth-child(2)}"},
      {":not(.x)", "sel{(&) :not(.x)}"},
      {":not(p)", "sel{(&) :not(p)}"},
      {":not(#a, .b > c)", "sel{(&) :not(#a, .b > c)}"},
      {":-moz-any(a, b)", "sel{(&) :-moz-any(a, b)}"},
      {"a:not(:hover):focus", "sel{(&) a:not(:hover):focus}"},
      {"[href]", "sel{(&) [href]}"},
      {"[data-x='a']", "sel{(&) [data-x='a']}"},
      {"[data-x=\"a b\"]", "sel{(&) [data-x=\"a b\"]}"},
      {"[a=b]", "sel{(&) [a=b]}"},
      {"[a~=b]", "sel{(&) [a~=b]}"},
      {"[lang|=en]", "sel{(&) [lang|=en]}"},
      {"[a^=b]", "sel{(&) [a^=b]}"},
      {"[a$=b]", "sel{(&) [a$=b]}"},
      {"[a*=b]", "sel{(&) [a*=b]}"},
      {"[ a = b ]", "sel{(&) [a=b]}"},
      {"[svg|x=y]", "sel{(&) [svg|x=y]}"},
      {"[type=a i]", "sel{(&) [type=a i]}"},
      {"[type=a I]", "sel{(&) [type=a I]}"},
      {"[x i]", "sel{(&) [x i]}"},
      {".5em.a", "sel{(&) .5em.a}"},
      {".a.5em", "sel{(&) .a.5em}"},
      {"a.5", "sel{(&) a.5}"},
  };
  expect_dumps(std::begin(cases), std::end(cases), Parser::Chroot::No);
  // A '.' before a digit begins a number, which is a type selector, not a class.
  Fragment_Parser fragment(".a.5em.b");
  // Chroot::Yes matters for the indices below: with Chroot::No the first step would hold the
  // implied parent, and head() would give that instead of ".a.5em.b".
  const SharedImpl<Selector_List> list = fragment.get().read_selector_list(Parser::Chroot::Yes);
  const Compound_Selector& compound = *list->at(0)->head();
  // The dump of ".a.5em" looks the same whether ".5em" is a class or a type selector, so the node
  // classes are checked one by one. The name of the middle one keeps its dot.
  ASSERT_EQ(compound.length(), 3u);
  EXPECT_NE(exact_cast<Class_Selector>(compound.at(0).ptr()), nullptr);
  EXPECT_NE(exact_cast<Element_Selector>(compound.at(1).ptr()), nullptr);
  EXPECT_EQ(compound.at(1)->name(), ".5em");
  EXPECT_NE(exact_cast<Class_Selector>(compound.at(2).ptr()), nullptr);
}

// A written "&" takes the place of the implied one; what follows it directly is an element of
// its compound.
TEST(ParserSelectors, ParentReferences) {
  // The implied parent is decided for each selector of the list by itself: in "a & b, c" the first
  // has a written "&" and gets none, the second gets one. The "&" need not come first, as "a &"
  // shows, and one inside a pseudo selector counts too, so ":not(&)" gets no outer parent.
  const Case cases[] = {
      {"&", "sel{&}"},         {"& > a", "sel{& > a}"},           {"&-foo", "sel{&-foo}"},
      {"&.foo", "sel{&.foo}"}, {"&:hover", "sel{&:hover}"},       {"&__elem", "sel{&__elem}"},
      {"a &", "sel{a &}"},     {"a & b, c", "sel{a & b, (&) c}"}, {":not(&)", "sel{:not(&)}"},
  };
  expect_dumps(std::begin(cases), std::end(cases), Parser::Chroot::No);
}

// "@extend" targets and the selectors inside pseudo selectors imply no parent.
TEST(ParserSelectors, ChrootedListsImplyNoParent) {
  // In "> a" nothing stands before the combinator in the dump, as there is no implied parent to
  // become the head of the first step. Code that walks such a chain has to allow for a step
  // without a head.
  const Case cases[] = {
      {"a, b", "sel{a, b}"},
      {"a > b", "sel{a > b}"},
      {"> a", "sel{> a}"},
      {"%p", "sel{%p}"},
  };
  expect_dumps(std::begin(cases), std::end(cases), Parser::Chroot::Yes);
}

// The flag belongs to "@extend", which writes it after the list.
TEST(ParserSelectors, OptionalFlag) {
  // Repeating the flag sets it once, and blanks or comments may stand before it or between "!" and
  // the word. The flag is dumped after the whole list: "a, b !optional" does not tie it to b.
  const Case cases[] = {
      {"a !optional", "sel{a !optional}"},
      {"a, b !optional !optional", "sel{a, b !optional}"},
      {"a ! optional", "sel{a !optional}"},
      {"a /* c */ !optional", "sel{a !optional}"},
  };
  // Reading alone is checked here; unlike expect_dumps, this loop does not read back what the
  // writer makes of the flag.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(dump_of_list(c.input, Parser::Chroot::Yes), c.dump);
  }
}

// A complex selector is a linked chain of steps. Each step has a head compound, the combinator
// that leads to the next step, and a tail that is null at the end. For "a > b" the step of a holds
// CHILD, not the step of b.
TEST(ParserSelectors, StepsAndTheirFields) {
  Fragment_Parser fragment("a > b");
  const SharedImpl<Selector_List> list = fragment.get().read_selector_list(Parser::Chroot::Yes);
  const Complex_Selector& first = *list->at(0);
  EXPECT_EQ(first.combinator(), CHILD);
  EXPECT_EQ(first.head()->length(), 1U);
  ASSERT_TRUE(first.tail());
  // The last step reports DESCENDANT although nothing follows it, so the combinator cannot tell
  // whether there is a next step; tail() has to be asked.
  EXPECT_EQ(first.tail()->combinator(), DESCENDANT);
  EXPECT_FALSE(first.tail()->tail());

  Fragment_Parser implied("a");
  const SharedImpl<Selector_List> implied_list =
      implied.get().read_selector_list(Parser::Chroot::No);
  const Complex_Selector& nested = *implied_list->at(0);
  // The implied parent is a real node in the head of the first step, told from a written "&" by
  // is_written alone.
  const Parent_Selector* parent = exact_cast<Parent_Selector>(nested.head()->at(0).ptr());
  ASSERT_NE(parent, nullptr);
  EXPECT_FALSE(parent->is_written);
  // For the same selector the two queries differ: contains_parent_ref() counts the implied parent,
  // while contains_real_parent_ref() asks for a written one. Swapping them in a caller changes the
  // answer for every plain nested selector such as "a".
  EXPECT_TRUE(nested.contains_parent_ref());
  EXPECT_FALSE(nested.contains_real_parent_ref());

  Fragment_Parser pseudo(":nth-child(2n + 1)");
  const SharedImpl<Selector_List> pseudo_list =
      pseudo.get().read_selector_list(Parser::Chroot::Yes);
  const Pseudo_Selector* nth = exact_cast<Pseudo_Selector>(pseudo_list->at(0)->head()->at(0).ptr());
  ASSERT_NE(nth, nullptr);
  // The argument "2n + 1" is held as plain text, blanks included, with a flag on the node saying
  // that its white space may be compressed.
  const String_Constant* argument = exact_cast<String_Constant>(nth->argument().ptr());
  ASSERT_NE(argument, nullptr);
  EXPECT_TRUE(argument->can_compress_whitespace);

  Fragment_Parser attribute("[type='a' i]");
  const SharedImpl<Selector_List> attribute_list =
      attribute.get().read_selector_list(Parser::Chroot::Yes);
  const Attribute_Selector* type =
      exact_cast<Attribute_Selector>(attribute_list->at(0)->head()->at(0).ptr());
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->name(), "type");
  EXPECT_EQ(type->matcher(), "=");
  // The modifier is a single character without the blank before it, and the value node ends at its
  // closing quote. The quote mark is kept beside the value, which is how "[data-x='a']" can be
  // written back with single quotes.
  EXPECT_EQ(type->modifier, 'i');
  ASSERT_NE(exact_cast<String_Quoted>(type->value().ptr()), nullptr);
  EXPECT_EQ(exact_cast<String_Quoted>(type->value().ptr())->quote_mark, '\'');
}

// The dump writes pseudo selectors with a text argument and wrapped selectors alike.
TEST(ParserSelectors, PseudoOrWrapped) {
  struct Class_Case {
    const char* input;
    bool wrapped;
  };
  // What the argument reads as decides the class, not the name of the pseudo selector:
  // ":nth-child(2n+1)" holds an nth expression and stays a pseudo selector, while ":nth-child(2)"
  // and ":lang(en)" are read as wrapped lists. Without an argument, "::before" is a pseudo
  // selector.
  const Class_Case cases[] = {
      {":not(.x)", true},        {":not(p)", true},           {":nth-child(2)", true},
      {":-moz-any(a, b)", true}, {":nth-child(2n+1)", false}, {"::before", false},
      {":lang(en)", true},
  };
  for (const Class_Case& c : cases) {
    SCOPED_TRACE(c.input);
    Fragment_Parser fragment(c.input);
    const SharedImpl<Selector_List> list = fragment.get().read_selector_list(Parser::Chroot::Yes);
    const Simple_Selector* simple = list->at(0)->head()->at(0).ptr();
    // Both casts are checked, so a node of some third class fails too. For ":not(.x)" the first
    // must succeed and the second give null; for "::before" it is the other way round.
    EXPECT_EQ(exact_cast<const Wrapped_Selector>(simple) != nullptr, c.wrapped);
    EXPECT_EQ(exact_cast<const Pseudo_Selector>(simple) != nullptr, !c.wrapped);
  }
}

// A selector on a new line of its list starts a line of the output too; the line break before
// the block does not count.
TEST(ParserSelectors, LineBreaks) {
  // Here b follows a line break and c follows a blank, so b alone has break_before. The line break
  // after c comes before the "{" and must not show up as break_after on c.
  Fragment_Parser fragment("a,\nb, c\n{");
  const SharedImpl<Selector_List> list = fragment.get().read_selector_list(Parser::Chroot::Yes);
  ASSERT_EQ(list->length(), 3U);
  EXPECT_FALSE(list->at(0)->break_before);
  EXPECT_TRUE(list->at(1)->break_before);
  EXPECT_FALSE(list->at(2)->break_before);
  EXPECT_FALSE(list->at(2)->break_after);

  // Inside a chain the break belongs to the step it follows: the line break after ">" sets
  // break_after on the step of a. The blank between b and c sets nothing, and neither does the end
  // of the text after c.
  Fragment_Parser chain("a >\n b c");
  const SharedImpl<Selector_List> chained = chain.get().read_selector_list(Parser::Chroot::Yes);
  Complex_Selector& first = *chained->at(0);
  EXPECT_TRUE(first.break_after);
  EXPECT_FALSE(first.tail()->break_after);
  EXPECT_FALSE(first.last()->break_after);
}

TEST(ParserSelectors, PositionsOfTheNodes) {
  Fragment_Parser fragment("a,\n  .b[c]:not(.d)");
  const SharedImpl<Selector_List> list = fragment.get().read_selector_list(Parser::Chroot::Yes);
  const Compound_Selector& compound = *list->at(1)->head();
  ASSERT_EQ(compound.length(), 3U);
  // On the second line two blanks fill columns 0 and 1, ".b" takes 2 and 3, "[c]" takes 4 to 6,
  // and ":not(.d)" starts at 7.
  const uint32_t expected_columns[] = {2, 4, 7};
  for (std::size_t i = 0; i < compound.length(); ++i) {
    SCOPED_TRACE(compound.at(i)->to_text());
    // Spans count lines and columns from 0, so the second line is 1 here, while the expected
    // places in the error cases count from 1.
    EXPECT_EQ(compound.at(i)->span.point.line, 1U);
    EXPECT_EQ(compound.at(i)->span.point.column, expected_columns[i]);
  }
  // The selector starts where its first compound does, so the comma, the line break and the indent
  // before it are not part of its span.
  EXPECT_EQ(list->at(1)->span.point.line, 1U);
  EXPECT_EQ(list->at(1)->span.point.column, 2U);
}

TEST(ParserSelectors, NodesRecordTheMediaBlock) {
  Fragment_Parser fragment("%p a, > b:not(.c)");
  Parser& parser = fragment.get();
  // The media block stays owned by this variable for the whole test, as the checks below compare
  // addresses, not contents.
  const SharedImpl<Media_Block> media(new Media_Block(Parser_Access::span(parser), {}, {}));
  // The block has to be current before the list is read, since nothing hands it to the nodes
  // afterwards.
  Parser_Access::current_media_block(parser) = media.ptr();
  const SharedImpl<Selector_List> list = parser.read_selector_list(Parser::Chroot::No);
  EXPECT_EQ(list->enclosing_media, media.ptr());
  // The walk visits every step of both chains and its compound. It does not go into the list
  // inside ":not(.c)".
  for (const SharedImpl<Complex_Selector>& selector : list->elements()) {
    for (const Complex_Selector* step = selector.ptr(); step != nullptr;
         step = step->tail().ptr()) {
      SCOPED_TRACE(step->to_text());
      EXPECT_EQ(step->enclosing_media, media.ptr());
      // Chroot::No is what makes this hold for "> b": the implied parent becomes the head of the
      // step with the leading combinator, so no step is without one. A null head would be
      // dereferenced on the next line.
      ASSERT_TRUE(step->head());
      EXPECT_EQ(step->head()->enclosing_media, media.ptr());
    }
  }
  // The added parent reference and the placeholder of «(&) %p a».
  EXPECT_EQ(list->at(0)->head()->at(0)->enclosing_media, media.ptr());
  EXPECT_EQ(list->at(0)->tail()->head()->at(0)->enclosing_media, media.ptr());
}

// The schema reader takes the end of the selector from its caller and does not look for a block
// itself. Passing the end of the text makes the whole text one schema.
std::string dump_of_schema(const std::string& text, Parser::Chroot chroot) {
  Fragment_Parser fragment(text);
  Parser& parser = fragment.get();
  return ast_dump(parser.read_selector_schema(Parser_Access::end(parser), chroot));
}

TEST(ParserSelectors, SchemasKeepTextAndInterpolation) {
  // Text outside the interpolation is kept as it stands: the comma in "a #{1 + 2} b, c" does not
  // split a list, while the part in braces is parsed as an expression and dumped as (1 + 2). A
  // backslash before "#" keeps "#{b}" from being an interpolation.
  const Case cases[] = {
      {".a#{$b} c", "selschema{schema{.a#{$b} c}}"},
      {"#{$x}", "selschema{schema{#{$x}}}"},
      {"a #{1 + 2} b, c", "selschema{schema{a #{(1 + 2)} b, c}}"},
      {"#{$a}#{$b}", "selschema{schema{#{$a}#{$b}}}"},
      // An interpolation in a comment stays comment text.
      {"/* #{x} */ a", "selschema{schema{/* #{x} */ a}}"},
      {"a\\#{b}", "selschema{schema{a\\#{b}}}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Fragment_Parser fragment(c.input);
    Parser& parser = fragment.get();
    const SharedImpl<Selector_Schema> schema =
        parser.read_selector_schema(Parser_Access::end(parser), Parser::Chroot::No);
    EXPECT_EQ(ast_dump(schema), c.dump);
    // The reader has to use up everything to the end it was given; text left over would be lost to
    // the selector.
    EXPECT_EQ(Parser_Access::position(parser), Parser_Access::end(parser));
    // No "(&)" can appear in these dumps, as the text is not yet a selector. The node carries the
    // wish for an implied parent as a flag instead, set by Chroot::No and clear for Chroot::Yes.
    EXPECT_TRUE(schema->connects_parent);
    EXPECT_EQ(dump_of_schema(schema->to_text(), Parser::Chroot::No), c.dump);
  }
}

TEST(ParserSelectors, SchemaPiecesHaveTheirPlaces) {
  Fragment_Parser fragment("\n.a#{$b} c");
  Parser& parser = fragment.get();
  const SharedImpl<Selector_Schema> schema =
      parser.read_selector_schema(Parser_Access::end(parser), Parser::Chroot::Yes);
  EXPECT_FALSE(schema->connects_parent);
  const String_Schema* text = exact_cast<String_Schema>(schema->contents.ptr());
  ASSERT_NE(text, nullptr);
  ASSERT_EQ(text->length(), 3U);
  // In ".a#{$b} c" the text ".a" starts at column 0, "$b" at 4 and " c" at 7. The marks "#{" and
  // "}" belong to no piece, so the three widths add up to 6 although the schema is 9 wide. The
  // leading line break makes no piece either.
  const uint32_t columns[] = {0, 4, 7};
  const uint32_t widths[] = {2, 2, 2};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(text->at(i)->span.point.line, 1U);
    EXPECT_EQ(text->at(i)->span.point.column, columns[i]);
    EXPECT_EQ(text->at(i)->span.extent.column, widths[i]);
  }
  EXPECT_EQ(schema->span.point.line, 1U);
  EXPECT_EQ(schema->span.point.column, 0U);
  EXPECT_EQ(schema->span.extent.column, 9U);
  // The parser ends on the same line just after the last character, at column 0 + 9.
  EXPECT_EQ(Parser_Access::point_after(parser).column, 9U);
}

// Chroot::No reads the list as for a rule set. The implied parent it adds must not leak into the
// messages: "after" quotes source text such as "a", without an "&".
SharedImpl<AST_Node> read_list_of(Parser& parser) {
  return parser.read_selector_list(Parser::Chroot::No);
}

SharedImpl<AST_Node> read_schema_of(Parser& parser) {
  return parser.read_selector_schema(Parser_Access::end(parser), Parser::Chroot::No);
}

// The messages stand at the last token read, or just after it where a reader moved on; on the
// first line of a text that is the place where the last token began.
TEST(ParserSelectors, Messages) {
  // Two places traced from column 1: in "[x=a" the "[" is 1, x 2, "=" 3 and a 4, so the message
  // stands at the last token. In ":not(.a" the text ends with column 7 and the message stands at
  // 8, just past it. In "[x=a b]" the b is refused where the i of "[type=a i]" is taken, and the
  // place is again that of the value.
  const Error_Case cases[] = {
      {"\na ^ b", {"Invalid CSS after \"a\": expected selector, was \"^ b\"", 2, 3}},
      {"\na.b&",
       {"Invalid CSS after \".b\": expected \"{\", was \"&\"\n\n\"&\" may only be used at the "
        "beginning of a compound selector.",
        2, 4}},
      {"\na&b",
       {"Invalid CSS after \"a\": expected \"{\", was \"&b\"\n\n\"&b\" may only be used at the "
        "beginning of a compound selector.",
        2, 2}},
      {"\n&&",
       {"Invalid CSS after \"&\": expected \"{\", was \"&\"\n\n\"&\" may only be used at "
        "the beginning of a compound selector.",
        2, 2}},
      {"\n:not(.a", {"negated selector is missing ')'", 2, 8}},
      {"\n:not(.a b", {"negated selector is missing ')'", 2, 10}},
      {"\na:nth-child(a", {"Invalid CSS after \"a:nth-child(a\": expected \")\", was \"\"", 2, 14}},
      {"\na: b",
       {"Invalid CSS after \"a:\": expected pseudoclass or pseudoelement, was \"b\"", 2, 2}},
      {"\n[", {"invalid attribute name in attribute selector", 2, 1}},
      {"\n[x!a]", {"invalid operator in attribute selector for x", 2, 2}},
      {"\n[x=]", {"expected a string constant or identifier in attribute selector for x", 2, 3}},
      {"\n[x=a", {"unterminated attribute selector for x", 2, 4}},
      {"\n[x=a b]", {"unterminated attribute selector for x", 2, 4}},
  };
  expect_errors(cases, read_list_of);
}

TEST(ParserSelectors, MessagesOnTheFirstLine) {
  // A list must begin with a selector: a comma at its very start is an error, although "a, {" and
  // "a,,b" are read. An empty list before "{" is refused with the same message.
  const Error_Case cases[] = {
      {",a", {"Invalid CSS after \"\": expected selector, was \",a\"", 1, 1}},
      {"{", {"Invalid CSS after \"\": expected selector, was \"{\"", 1, 1}},
      {"a&",
       {"Invalid CSS after \"a\": expected \"{\", was \"&\"\n\n\"&\" may only be used at the "
        "beginning of a compound selector.",
        1, 2}},
      {"[x=a", {"unterminated attribute selector for x", 1, 4}},
  };
  expect_errors(cases, read_list_of);
}

TEST(ParserSelectors, MessagesOfInterpolation) {
  // An interpolation that is empty, blank or never closed is reported at its "#", column 2, as a
  // missing expression; for "a#{b" this holds even though b is there. Where the braces do close
  // but the expression ends early, the place is the last token of the expression: in "a#{1 + 2)
  // x}" the 2 stands in column 8.
  const Error_Case cases[] = {
      {"\na#{}",
       {"Invalid CSS after \"a#{\": expected expression (e.g. 1px, bold), was \"}\"", 2, 2}},
      {"\na#{ } b",
       {"Invalid CSS after \"a#{\": expected expression (e.g. 1px, bold), was \"} b\"", 2, 2}},
      {"\na#{b",
       {"Invalid CSS after \"a#{\": expected expression (e.g. 1px, bold), was \"b\"", 2, 2}},
      // Nothing after the expression is dropped.
      {"\na#{1 + 2) x}", {"Invalid CSS after \"a#{1 + 2\": expected \"}\", was \") x}\"", 2, 8}},
      {"\na#{b; c}", {"Invalid CSS after \"a#{b\": expected \"}\", was \"; c}\"", 2, 4}},
  };
  expect_errors(cases, read_schema_of);
}

// Builds one selector nested to the given depth: a depth of 2 gives ":not(.a:not(.a))", with the
// closing parentheses all at the end.
std::string nested_negations(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) {
    text += ":not(.a";
  }
  return text + std::string(static_cast<std::size_t>(depth), ')');
}

// Each negation passes two guarded readers, the list and the complex selector, after the two
// of the outer list.
TEST(ParserSelectors, NestingLimitOnASmallStack) {
  std::size_t accepted = 0;
  // Both depths start at 1, so that the 0 expected below has to come from the parsers.
  std::uint32_t depth_after_success = 1;
  std::uint32_t depth_after_failure = 1;
  std::optional<Raised> refused;
  Testing::run_with_stack(1024 * 1024, [&] {
    // With two levels for the outer list and two for each negation, 255 negations need 2 + 2 * 255
    // = 512 levels and pass, while 256 would need 514 and are refused. Changing the number of
    // guarded readers on this path moves both figures.
    Fragment_Parser fragment(nested_negations(255));
    accepted = fragment.get().read_selector_list(Parser::Chroot::Yes)->length();
    depth_after_success = Parser_Access::nesting_depth(fragment.get());
    Fragment_Parser too_deep(nested_negations(256));
    refused = raised_by<Exception::NestingLimitError>(
        [&] { too_deep.get().read_selector_list(Parser::Chroot::Yes); });
    // The depth has to return to 0 after the exception as well, so each guard must give its level
    // back while the stack unwinds.
    depth_after_failure = Parser_Access::nesting_depth(too_deep.get());
  });
  EXPECT_EQ(accepted, 1U);
  EXPECT_EQ(depth_after_success, 0U);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->message, "Code too deeply neested");
  EXPECT_EQ(depth_after_failure, 0U);
}

// Long flat inputs are read, written and freed in loops.
TEST(ParserSelectors, LongListsChainsAndCompounds) {
  // Large enough that one call per element, in reading, writing or freeing, would risk running out
  // of stack.
  constexpr int count = 100000;
  std::string list_text;
  std::string chain_text;
  std::string compound_text;
  for (int i = 0; i < count; ++i) {
    list_text += (i > 0 ? ", a" : "a") + std::to_string(i);
    // Gives "b b > b b > b" and so on: odd places follow a blank, even ones a ">", so both kinds
    // of combinator are written back.
    chain_text += i > 0 ? (i % 2 == 0 ? " > b" : " b") : "b";
    compound_text += ".c";
  }
  {
    Fragment_Parser fragment(list_text);
    const SharedImpl<Selector_List> list = fragment.get().read_selector_list(Parser::Chroot::No);
    EXPECT_EQ(list->length(), static_cast<std::size_t>(count));
    // The written text equals the input exactly, so none of the implied parents, one for each
    // selector, is written.
    EXPECT_EQ(list->to_text(), list_text);
  }
  {
    // Each block frees its tree before the next one starts. Here that means a chain of linked
    // steps, where a destructor that called itself for the tail would go as deep as the chain is
    // long.
    Fragment_Parser fragment(chain_text);
    const SharedImpl<Selector_List> list = fragment.get().read_selector_list(Parser::Chroot::No);
    ASSERT_EQ(list->length(), 1U);
    // The implied parent adds one step.
    EXPECT_EQ(list->at(0)->length(), static_cast<std::size_t>(count) + 1);
    EXPECT_EQ(list->to_text(), chain_text);
  }
  {
    Fragment_Parser fragment(compound_text);
    // Chroot::Yes makes the first head the compound itself; an implied parent would take that
    // place with a length of 1.
    const SharedImpl<Selector_List> list = fragment.get().read_selector_list(Parser::Chroot::Yes);
    EXPECT_EQ(list->at(0)->head()->length(), static_cast<std::size_t>(count));
  }
}

TEST(ParserSelectors, RuleSets) {
  const Case cases[] = {
      {"a { b: c; }", "block{rule{sel{(&) a} decl{b:c}}}"},
      {"a, b { c: d }", "block{rule{sel{(&) a, (&) b} decl{c:d}}}"},
      {"a:hover, .b > c ~ d { }", "block{rule{sel{(&) a:hover, (&) .b > c ~ d}}}"},
      {"a\n{ b: c }", "block{rule{sel{(&) a} decl{b:c}}}"},
      {"a /* c */ { }", "block{rule{sel{(&) a}}}"},
      {"a { b { c: d } }", "block{rule{sel{(&) a} rule{sel{(&) b} decl{c:d}}}}"},
      {"a { > b { c: d } }", "block{rule{sel{(&) a} rule{sel{(&) > b} decl{c:d}}}}"},
      {"a { &-foo { b: c } }", "block{rule{sel{(&) a} rule{sel{&-foo} decl{b:c}}}}"},
      {"a { b: c; d e { f: g } }",
       "block{rule{sel{(&) a} decl{b:c} rule{sel{(&) d e} decl{f:g}}}}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Fragment_Parser fragment(c.input);
    // Reading a whole document also tests the choice between declaration and rule set: in "a { b:
    // c; d e { f: g } }" the first statement of the block is a declaration and the second a rule
    // set.
    const SharedImpl<Block> root = fragment.get().read_document();
    EXPECT_EQ(ast_dump(root), c.dump);
    const std::string written = root->to_text();
    SCOPED_TRACE("written: " + written);
    Fragment_Parser again(written);
    EXPECT_EQ(ast_dump(again.get().read_document()), c.dump);
  }
}

// A selector with interpolation is kept as text up to the block, read once it is evaluated.
TEST(ParserSelectors, RuleSetsWithSchemas) {
  // The schema reaches up to the "{", so the blank before it is part of the text, as in ".a#{$b} c
  // ". With interpolation in the inner selector, the outer "a" is still read as an ordinary list.
  const Case cases[] = {
      {".a#{$b} c { d: e }", "block{rule{sel{selschema{schema{.a#{$b} c }}} decl{d:e}}}"},
      {"a { #{$b} { c: d } }",
       "block{rule{sel{(&) a} rule{sel{selschema{schema{#{$b} }}} decl{c:d}}}}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Fragment_Parser fragment(c.input);
    EXPECT_EQ(ast_dump(fragment.get().read_document()), c.dump);
  }
  const std::optional<Raised> raised =
      raised_by([&] { Fragment_Parser("a {\n  b#{} { } }").get().read_document(); });
  // On the second line b is in column 3 and "#" in column 4, which is the place reported. The
  // quoted text before it keeps the indent of the line.
  EXPECT_EQ(raised, (Raised{"Invalid CSS after \"  b#{\": expected expression (e.g. 1px, bold), "
                            "was \"} { } }\"",
                            2, 4}));
}

TEST(ParserSelectors, RuleSetFields) {
  Fragment_Parser fragment("a {\n  b {\n  }\n}");
  const SharedImpl<Block> root = fragment.get().read_document();
  const Ruleset& outer = *exact_cast<Ruleset>(root->at(0).ptr());
  const Ruleset& inner = *exact_cast<Ruleset>(outer.block()->at(0).ptr());
  // The rule set at the top of the document is marked as root, but its block is not, so the two
  // flags cannot stand in for each other.
  EXPECT_TRUE(outer.is_root);
  EXPECT_FALSE(inner.is_root);
  EXPECT_FALSE(outer.block()->is_root);
  // A rule set reaches from its selector to its closing brace.
  EXPECT_EQ(Parser_Access::span(outer).point.line, 0U);
  EXPECT_EQ(Parser_Access::span(outer).point.column, 0U);
  // When a span crosses lines, the column of its extent is counted from the start of its last
  // line. The inner rule set starts at column 2 and its brace ends at column 3, giving an extent
  // of 1 line and 3 columns, not 1 column.
  EXPECT_EQ(Parser_Access::span(outer).extent.line, 3U);
  EXPECT_EQ(Parser_Access::span(outer).extent.column, 1U);
  EXPECT_EQ(Parser_Access::span(inner).point.line, 1U);
  EXPECT_EQ(Parser_Access::span(inner).point.column, 2U);
  EXPECT_EQ(Parser_Access::span(inner).extent.line, 1U);
  EXPECT_EQ(Parser_Access::span(inner).extent.column, 3U);
  // Both rule sets have left the nesting stack again; one entry remains once the document is read.
  EXPECT_EQ(Parser_Access::nesting_stack(fragment.get()).size(), 1U);
}

// Writes a span as line:column+lines:columns, counted from 0; the inner rule set of "a {\n  b {\n
// }\n}" would give "1:2+1:3".
std::string place_of(const Node_Span& span) {
  return std::to_string(span.point.line) + ":" + std::to_string(span.point.column) + "+" +
         std::to_string(span.extent.line) + ":" + std::to_string(span.extent.column);
}

// A rule set's dump, the places of the rule, its selector and every step, compound and simple
// selector of it, and where the parser stands after it.
std::string read_rule_set_trace(Fragment_Parser& fragment, const SharedImpl<Ruleset>& ruleset) {
  std::string trace = ast_dump(ruleset) + " rule " + place_of(ruleset->span);
  // The texts passed here hold no interpolation, so the selector has been read into a list that
  // can be walked.
  const Selector_List& list = *ruleset->selector();
  trace += " list " + place_of(list.span);
  for (const SharedImpl<Complex_Selector>& complex : list.elements()) {
    for (const Complex_Selector* step = complex.ptr(); step != nullptr; step = step->tail().ptr()) {
      trace += " step " + place_of(step->span) + (step->break_after ? " break" : "");
      // A step may have no head, so it is tested before its span and elements are used.
      if (step->head()) {
        trace += " head " + place_of(step->head()->span);
        for (const SharedImpl<Simple_Selector>& simple : step->head()->elements()) {
          trace += " " + simple->to_text() + " " + place_of(simple->span);
        }
      }
    }
  }
  const Parser& parser = fragment.get();
  // The position is taken relative to the start of its own fragment, because the two parsers
  // compared read separate fragments and their pointers would differ.
  return trace + " at " + std::to_string(parser.read_position() - fragment.begin()) + " token " +
         place_of(parser.token_span());
}

// A rule set read without a scan is the one read after the scan, node for node and place for
// place, whether its selector is one the scan is known to take whole or one that is scanned to
// be sure.
TEST(ParserSelectors, OnePassRuleSetsAreTheRuleSetsReadAfterAScan) {
  // Several texts tempt a reader to stop early or split wrongly: the "{" inside the quoted
  // attribute value is not the start of a block, and the escaped "/" and ":" in the class names
  // are part of the names.
  const char* const texts[] = {
      ".a { }",
      ".block-1 > .item:hover, #main .list-1 a[href^=\"http\"] {\n  color: #336699;\n}",
      "[x] { }",
      "[ x = \"{\" i] { }",
      ":hover { }",
      "::before,\n::after { b: c }",
      "%p { }",
      "> a { }",
      "+ .a { }",
      "~ .a {}",
      "#a.b[c='d e']:first-child { }",
      ".a,\n  .b ,\n.c, { }",
      ".a { .b { c: d } }",
      ".w-1\\/2, .sm\\:flex:hover { }",
      ".u+b { }",
      "#1a { }",
      ".a:not(.b) { }",
      ".a:nth-child(2n + 1) { }",
      ".a !optional { }",
      ".a /r/ .b { }",
      ".a & .b { }",
      ".a *|b { }",
      "#-- { }",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    Fragment_Parser one_pass(text);
    const SharedImpl<Ruleset> read_at_once = one_pass.get().read_ruleset_in_one_pass();
    // The second reading needs a parser of its own, as the first one has already moved past the
    // rule set.
    Fragment_Parser scanned(text);
    const Scan_Result scan = scanned.get().scan_selector_ahead();
    // Where the scan finds no rule set, the one-pass reader must return null as well. Where it
    // finds one, the reader must take it: a null result would fail the assertion below, so for
    // these texts the two have to agree both ways.
    if (!scan.sees_rule_set()) {
      EXPECT_FALSE(read_at_once);
      continue;
    }
    ASSERT_TRUE(read_at_once);
    const SharedImpl<Ruleset> read_after_scan = scanned.get().read_ruleset(scan);
    EXPECT_EQ(read_rule_set_trace(one_pass, read_at_once),
              read_rule_set_trace(scanned, read_after_scan));
  }
}

// Where the text may be a declaration or an at-rule, holds interpolation or a comment, or its
// selector cannot be read, nothing is read without the scan, and the statement reader decides
// as it did, errors included.
TEST(ParserSelectors, OnePassLeavesUndecidedTextsUnread) {
  const char* const texts[] = {
      "a { }",          "&.a { }",       "*zoom: 1;",     ".a: b { }", ".a:( { }", ".a #{$b} { }",
      ".a /* c */ { }", ".a // c\n { }", ".a \"{\" { }",  ".a } { }",  ".a;",      ".a",
      "#{$a} { }",      ".a\\#{$b} { }", ".a &-- .b { }", "#-- { }",   "%-- { }",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    Fragment_Parser fragment(text);
    Parser& parser = fragment.get();
    // A refusal must leave no trace: position, last token and nesting depth are compared with
    // their state before the call, because the caller goes on to scan the same text from the same
    // place.
    const Source_Range before = parser.token_span();
    EXPECT_FALSE(parser.read_ruleset_in_one_pass());
    EXPECT_EQ(parser.read_position(), fragment.begin());
    EXPECT_EQ(place_of(parser.token_span()), place_of(before));
    EXPECT_EQ(Parser_Access::nesting_depth(parser), 0u);
  }
  // These errors come from the statement reader, not from a selector reader. The first three stand
  // at column 4 of the first line, just after the "{" of "x {", although the text they quote is on
  // the second line.
  const Error_Case cases[] = {
      {"x {\n  .a &-- .b { c: d }\n}",
       {"Invalid CSS after \"x {\": expected \"}\", was \".a &-- .b { c: d }\"", 1, 4}},
      {"x {\n  .a:( { }\n}", {"Invalid CSS after \"x {\": expected \"}\", was \".a:( { }\"", 1, 4}},
      {"x {\n  #-- { }\n}", {"Invalid CSS after \"x {\": expected \"}\", was \"#-- { }\"", 1, 4}},
      {".a: b { }",
       {"Invalid CSS after \"\": expected 1 selector or at-rule, was \".a: b { }\"", 1, 1}},
  };
  expect_errors(cases, [](Parser& parser) { parser.read_document(); });
}

TEST(ParserSelectors, MessagesInDocuments) {
  // Here the scan does see a rule set, so the selector readers raise their own messages at the
  // place in the selector: in "  b.c&" the "&" is in column 6. A comma may end a list, as in "a,
  // {", but ", b { }" cannot begin one.
  const Error_Case cases[] = {
      {"a {\n  b.c& { } }",
       {"Invalid CSS after \".c\": expected \"{\", was \"&\"\n\n\"&\" may only be used at the "
        "beginning of a compound selector.",
        2, 6}},
      {"a {\n  b:not(.c { } }", {"negated selector is missing ')'", 2, 9}},
      {"a {\n  [x=a { } }", {"unterminated attribute selector for x", 2, 6}},
      {"a, {\n}\n, b { }", {"Invalid CSS after \"}\": expected selector, was \", b { }\"", 3, 1}},
  };
  expect_errors(cases, [](Parser& parser) { parser.read_document(); });
}

// Each rule set holds two levels of the nesting limit while its block is read (its reader and
// the block), and its selector two more while it is read, and the negation in it two more: the
// 254th rule set reads its negation at 512 levels, the 255th would need 513.
TEST(ParserSelectors, NestedRuleSetsOnASmallStack) {
  // A depth of 1 gives one "a:not(.b) > c { d: e; }"; greater depths put the declaration in the
  // innermost block and close all the braces at the end.
  const auto nested = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) {
      text += "a:not(.b) > c { ";
    }
    return text + "d: e;" + std::string(static_cast<std::size_t>(depth) * 2, ' ') +
           std::string(static_cast<std::size_t>(depth), '}');
  };
  std::size_t accepted = 0;
  std::optional<Raised> refused;
  Testing::run_with_stack(1024 * 1024, [&] {
    // The temporary parser and tree live until the end of the full expression, so the length is
    // taken before they are freed, and the freeing too happens on the small stack.
    accepted = Fragment_Parser(nested(254)).get().read_document()->length();
    refused = raised_by<Exception::NestingLimitError>(
        [&] { Fragment_Parser(nested(255)).get().read_document(); });
  });
  // The 254 rule sets lie inside each other, so the document itself holds one statement.
  EXPECT_EQ(accepted, 1U);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->message, "Code too deeply neested");
}

// This entry point takes no chroot argument and adds the implied parent, as the "(&)" in the
// results shows.
TEST(ParserSelectors, ReadSelectorReadsAWholeText) {
  Testing::Test_Context context;
  // The source range is built from a pointer into this string, so it is a named variable that
  // outlives the call.
  const std::string text = ".a > b, c";
  const SharedImpl<Selector_List> list = Parser::read_selector(
      text, context.get(), Backtraces(), Source_Range("fragment", text.c_str(), 0));
  EXPECT_EQ(ast_dump(list), "sel{(&) .a > b, (&) c}");

  // A comment and blanks after the list are no trailing text and are passed over.
  const std::string commented = "a /* b */ ";
  EXPECT_EQ(ast_dump(Parser::read_selector(commented, context.get(), Backtraces(),
                                           Source_Range("fragment", commented.c_str(), 0))),
            "sel{(&) a}");

  // Text after the list would otherwise vanish from the result.
  const std::string trailing = "a)";
  // The ")" is in column 2, but the place given is column 1, where the last token read, a, began.
  EXPECT_EQ(raised_by([&] {
              Parser::read_selector(trailing, context.get(), Backtraces(),
                                    Source_Range("fragment", trailing.c_str(), 0));
            }),
            (Raised{"Invalid CSS after \"a\": expected selector, was \")\"", 1, 1}));
}

} // namespace
} // namespace Quor
