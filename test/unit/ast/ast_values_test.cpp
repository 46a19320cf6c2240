// Tests of the value classes: equality, order, hashes, truth, type names, unit texts, and the
// list and map containers they are built on.
#include "ast/ast_values.hpp"

#include <cmath>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ast_builders.hpp"
#include "ast/ast_expressions.hpp"
#include "ast/exceptions.hpp"
#include "base/constants.hpp"
#include "base/hashing.hpp"

namespace Quor {
namespace {

using namespace Testing;

TEST(Values, EqualityFollowsTheRulesOfEachClass) {
  struct Case {
    const char* name;
    Expression_Node a;
    Expression_Node b;
    bool equal;
  };
  // Numbers allow a small tolerance: 0.1 + 0.2 misses 0.3 by about 6e-17 and passes, a gap of
  // 1e-13 does not. Colours allow none: 3 + 1e-15 is stored as a different double from 3. A
  // unitless 1 equals 1px, and by the same rule 1em, yet 1px and 1em differ, so equality does not
  // carry over from pair to pair.
  const Case cases[] = {
      {"1px == 1px", number(1, "px"), number(1, "px"), true},
      {"a unitless side compares values only", number(1, "px"), number(1), true},
      {"1in == 96px", number(1, "in"), number(96, "px"), true},
      {"1px != 1em", number(1, "px"), number(1, "em"), false},
      {"0.1 + 0.2 == 0.3", number(0.1 + 0.2), number(0.3), true},
      {"a difference of 1e-13 is too much", number(1), number(1 + 1e-13), false},
      {"px*em/em reduces to px", number(2, "px*em/em"), number(2, "px"), true},
      {"a number is no string", number(1), unquoted("1"), false},
      {"colours compare channels exactly", color(1, 2, 3, 0.5), color(1, 2, 3, 0.5), true},
      {"colours have no tolerance", color(1, 2, 3), color(1, 2, 3 + 1e-15), false},
      {"the written form does not count", color(255, 0, 0, 1, "red"), color(255, 0, 0), true},
      {"unquoted equals quoted with the same text", unquoted("a"), quoted("a"), true},
      {"quoted equals unquoted with the same text", quoted("a"), unquoted("a"), true},
      {"strings with different texts", unquoted("a"), unquoted("b"), false},
      {"a schema is never a constant", new String_Schema(test_span(), 0, Css_Text::Yes),
       unquoted(""), false},
      {"true == true", boolean(true), boolean(true), true},
      {"true != false", boolean(true), boolean(false), false},
      {"null == null", null(), null(), true},
      {"null != false", null(), boolean(false), false},
      {"false != null", boolean(false), null(), false},
      {"(1 2) == (1 2)", list(SEPARATOR_SPACE, {number(1), number(2)}),
       list(SEPARATOR_SPACE, {number(1), number(2)}), true},
      {"(1 2) != (1, 2)", list(SEPARATOR_SPACE, {number(1), number(2)}),
       list(SEPARATOR_COMMA, {number(1), number(2)}), false},
      {"[1 2] != (1 2)", list(SEPARATOR_SPACE, {number(1), number(2)}, Bracketed::Yes),
       list(SEPARATOR_SPACE, {number(1), number(2)}), false},
      {"(1 2) != (1 3)", list(SEPARATOR_SPACE, {number(1), number(2)}),
       list(SEPARATOR_SPACE, {number(1), number(3)}), false},
      {"(1 2) != (1)", list(SEPARATOR_SPACE, {number(1), number(2)}),
       list(SEPARATOR_SPACE, {number(1)}), false},
      {"key order does not matter", map({{unquoted("a"), number(1)}, {unquoted("b"), number(2)}}),
       map({{unquoted("b"), number(2)}, {unquoted("a"), number(1)}}), true},
      {"maps with different values", map({{unquoted("a"), number(1)}}),
       map({{unquoted("a"), number(2)}}), false},
      {"two empty maps", map({}), map({}), true},
      {"an empty map is no empty list", map({}), list(SEPARATOR_COMMA, {}), false},
      {"function values need a definition",
       new Function(test_span(), SharedImpl<Definition>(), Css_Function::No),
       new Function(test_span(), SharedImpl<Definition>(), Css_Function::No), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(*c.a == *c.b, c.equal);
    EXPECT_EQ(c.a->equals(*c.b), c.equal);
  }
}

TEST(Values, ArgumentListsEqualPlainListsWithTheSameElements) {
  // The 1 is only a size hint: the list starts empty and holds what append adds. Equality does not
  // look at the argument-list flag.
  SharedImpl<List> arglist(new List(test_span(), 1, SEPARATOR_COMMA, Arglist::Yes, Bracketed::No));
  arglist->append(number(1));
  EXPECT_TRUE(*arglist == *list(SEPARATOR_COMMA, {number(1)}));
}

TEST(Values, NumbersOrderAfterUnitConversion) {
  struct Case {
    const char* name;
    SharedImpl<Number> a;
    SharedImpl<Number> b;
    bool less;
  };
  // One inch is 96px, so 95px is less and 97px is not. With one unitless side the bare values are
  // compared, so 1px < 2 comes down to 1 < 2.
  const Case cases[] = {
      {"1px < 2px", number(1, "px"), number(2, "px"), true},
      {"2px < 1px", number(2, "px"), number(1, "px"), false},
      {"1px < 2", number(1, "px"), number(2), true},
      {"2 < 1px", number(2), number(1, "px"), false},
      {"95px < 1in", number(95, "px"), number(1, "in"), true},
      {"97px < 1in", number(97, "px"), number(1, "in"), false},
      {"1ms < 1s", number(1, "ms"), number(1, "s"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(*c.a < *c.b, c.less);
  }
}

TEST(Values, OrderOfIncompatibleUnitsNamesTheLeftUnitsFirst) {
  // px and em have no fixed ratio, so the comparison throws instead of answering. The whole
  // message is compared, which fixes the order: left unit, then right.
  try {
    (void)(*number(1, "px") < *number(1, "em"));
    FAIL() << "no error";
  } catch (const Exception::IncompatibleUnits& error) {
    EXPECT_STREQ(error.what(), "Incompatible units: 'px' and 'em'.");
  }
}

TEST(Values, UnitTextsSplitIntoNumeratorsAndDenominators) {
  struct Case {
    const char* text;
    std::vector<std::string> numerators;
    std::vector<std::string> denominators;
  };
  // The first slash starts the denominators, and from there on both * and / add to them: in
  // "px*em/s*ms" the ms is a denominator although a * stands before it. Empty pieces are dropped,
  // so "px*" gives one unit and "a**b//c" gives a and b over c.
  const Case cases[] = {
      {"", {}, {}},
      {"px", {"px"}, {}},
      {"px/s", {"px"}, {"s"}},
      {"px*", {"px"}, {}},
      {"/s", {}, {"s"}},
      {"px*em/s*ms", {"px", "em"}, {"s", "ms"}},
      {"px/s/ms", {"px"}, {"s", "ms"}},
      {"a**b//c", {"a", "b"}, {"c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const SharedImpl<Number> n = number(1, c.text);
    EXPECT_EQ(texts_of(n->numerators), c.numerators);
    EXPECT_EQ(texts_of(n->denominators), c.denominators);
  }
}

TEST(Values, ReducingUnitsScalesTheValue) {
  // px cancels px and the value stays 2. Pairing in with px instead would leave px and a value of
  // 2 * 96 = 192.
  SharedImpl<Number> n = number(2, "in*px/px");
  n->reduce_units();
  EXPECT_EQ(texts_of(n->numerators), std::vector<std::string>{"in"});
  EXPECT_TRUE(n->denominators.empty());
  EXPECT_DOUBLE_EQ(n->value(), 2);

  // No unit matches by name, so in is converted against cm: 1in is 2.54cm, which leaves px and the
  // value 1 * 2.54. The hash is read first so that it is cached; the reduction changes value and
  // units and has to drop it.
  SharedImpl<Number> converted = number(1, "in*px/cm");
  const uint32_t before = converted->hash();
  converted->reduce_units();
  EXPECT_EQ(texts_of(converted->numerators), std::vector<std::string>{"px"});
  EXPECT_NEAR(converted->value(), 2.54, 1e-12);
  EXPECT_NE(converted->hash(), before);
}

TEST(Values, HashesFollowTheHashingRules) {
  // A list hashes its separator text, then its bracket flag, then its elements in order.
  const uint32_t list_seed = hash_combine(hash_bytes(" "), hash_bool(false));
  struct Case {
    const char* name;
    Expression_Node node;
    uint32_t hash;
  };
  // The expected hashes are built by hand, so the nesting of the calls shows the order of the
  // parts: for 1px/s the value, then px, then s. SEPARATOR_HASH goes in with the same text as the
  // comma, and an empty map or schema hashes to 0.
  const Case cases[] = {
      {"1px", number(1, "px"), hash_combine(hash_double(1), hash_bytes("px"))},
      {"1px/s", number(1, "px/s"),
       hash_combine(hash_combine(hash_double(1), hash_bytes("px")), hash_bytes("s"))},
      {"colour: alpha first", color(1, 2, 3, 0.5),
       hash_combine(hash_combine(hash_combine(hash_double(0.5), hash_double(1)), hash_double(2)),
                    hash_double(3))},
      {"string", unquoted("abc"), hash_bytes("abc")},
      {"quoted string", quoted("abc"), hash_bytes("abc")},
      {"true", boolean(true), hash_bool(true)},
      {"null", null(), 0xFFFFFFFFu},
      {"space list", list(SEPARATOR_SPACE, {number(1)}),
       hash_combine(list_seed, number(1)->hash())},
      {"comma list", list(SEPARATOR_COMMA, {}), hash_combine(hash_bytes(", "), hash_bool(false))},
      {"bracketed hash list", list(SEPARATOR_HASH, {}, Bracketed::Yes),
       hash_combine(hash_bytes(", "), hash_bool(true))},
      {"empty map", map({}), 0},
      {"map", map({{unquoted("a"), number(1)}}),
       hash_combine(hash_combine(0, hash_bytes("a")), number(1)->hash())},
      {"empty schema", new String_Schema(test_span(), 0, Css_Text::Yes), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.node->hash(), c.hash);
  }
}

TEST(Values, EqualValuesHashAlikeAndKeyOrderIsHashed) {
  // 0.0 and -0.0 compare equal but have different bits, so hashing the bytes unchanged would give
  // equal numbers different hashes.
  EXPECT_EQ(number(0.0)->hash(), number(-0.0)->hash());
  EXPECT_EQ(number(1, "px")->hash(), number(1.0, "px")->hash());
  EXPECT_EQ(unquoted("a")->hash(), quoted("a")->hash());
  // Pairs are combined one after another, so the same pairs put in the other way round give
  // another hash.
  EXPECT_NE(map({{unquoted("a"), number(1)}, {unquoted("b"), number(2)}})->hash(),
            map({{unquoted("b"), number(2)}, {unquoted("a"), number(1)}})->hash());
}

// Each part calls hash() before the change to fill the cache. Without that call a setter that
// forgot to clear it would still pass.
TEST(Values, ChangingAHashedMemberClearsTheCache) {
  SharedImpl<String_Constant> s = unquoted("a");
  (void)s->hash();
  s->set_value("b");
  EXPECT_EQ(s->hash(), hash_bytes("b"));

  SharedImpl<List> l = list(SEPARATOR_SPACE, {number(1)});
  const uint32_t one = l->hash();
  l->append(number(2));
  EXPECT_NE(l->hash(), one);
  // Comparing with a freshly built list shows that the new hash is the right one, not merely a
  // different one.
  EXPECT_EQ(l->hash(), list(SEPARATOR_SPACE, {number(1), number(2)})->hash());
  l->set_separator(SEPARATOR_COMMA);
  EXPECT_EQ(l->hash(), list(SEPARATOR_COMMA, {number(1), number(2)})->hash());

  SharedImpl<Color> c = color(1, 2, 3);
  (void)c->hash();
  c->set_b(4);
  EXPECT_EQ(c->hash(), color(1, 2, 4)->hash());
}

TEST(Values, TruthTypeNamesAndEmptiness) {
  struct Case {
    const char* name;
    Expression_Node node;
    bool as_bool;
    bool is_falsy;
    bool prints_nothing;
    const char* kind_text;
    Value_Kind kind;
  };
  // Truth and printing are separate. Only false and null are falsy, so 0 and empty strings or
  // lists count as true. false still prints, while an empty unquoted string, plain list or map
  // prints nothing. Quotes and brackets are output in themselves, so the empty quoted string and
  // the empty bracketed list do not count as printing nothing.
  const Case cases[] = {
      {"number", number(0), true, false, false, "number", Value_Kind::NUMBER},
      {"colour", color(0, 0, 0, 0), true, false, false, "color", Value_Kind::COLOR},
      {"empty unquoted string", unquoted(""), true, false, true, "string", Value_Kind::STRING},
      {"empty quoted string", quoted(""), true, false, false, "string", Value_Kind::STRING},
      {"schema", new String_Schema(test_span(), 0, Css_Text::Yes), true, false, false, "string",
       Value_Kind::STRING},
      {"true", boolean(true), true, false, false, "bool", Value_Kind::BOOLEAN},
      {"false", boolean(false), false, true, false, "bool", Value_Kind::BOOLEAN},
      {"null", null(), false, true, true, "null", Value_Kind::NULL_VALUE},
      {"empty list", list(SEPARATOR_SPACE, {}), true, false, true, "list", Value_Kind::LIST},
      {"empty bracketed list", list(SEPARATOR_SPACE, {}, Bracketed::Yes), true, false, false,
       "list", Value_Kind::LIST},
      {"argument list", new List(test_span(), 0, SEPARATOR_COMMA, Arglist::Yes, Bracketed::No),
       true, false, true, "arglist", Value_Kind::LIST},
      {"empty map", map({}), true, false, true, "map", Value_Kind::MAP},
      {"map", map({{unquoted("a"), number(1)}}), true, false, false, "map", Value_Kind::MAP},
      {"function", new Function(test_span(), SharedImpl<Definition>(), Css_Function::Yes), true,
       false, true, "function", Value_Kind::FUNCTION},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.node->as_bool(), c.as_bool);
    EXPECT_EQ(c.node->is_falsy(), c.is_falsy);
    EXPECT_EQ(c.node->prints_nothing(), c.prints_nothing);
    EXPECT_EQ(c.node->kind_text(), c.kind_text);
    EXPECT_EQ(c.node->value_kind, c.kind);
  }
  // The labels belong to the class, so List has just "list"; the "arglist" above is the answer of
  // a node made with Arglist::Yes.
  EXPECT_EQ(Number::kind_label, "number");
  EXPECT_EQ(Color::kind_label, "color");
  EXPECT_EQ(String_Constant::kind_label, "string");
  EXPECT_EQ(Boolean::kind_label, "bool");
  EXPECT_EQ(List::kind_label, "list");
  EXPECT_EQ(Map::kind_label, "map");
  EXPECT_EQ(Expression::kind_label, "");
}

TEST(Values, QuotedStringsUnquoteAndRecordTheirQuote) {
  struct Case {
    const char* text;
    char quote;
    Skip_Unquoting skip;
    const char* value;
    char quote_mark;
  };
  // The mark is the quote found in the text, unless the caller passes one, which then replaces it:
  // 'a' with a double quote passed records the double quote. A passed quote has no effect when the
  // text has none, and skipping leaves the quotes in the value with mark 0. A backslash before a
  // newline joins the lines, so the last text becomes ab.
  const Case cases[] = {
      {"\"a b\"", 0, Skip_Unquoting::No, "a b", '"'},
      {"'a'", 0, Skip_Unquoting::No, "a", '\''},
      {"a", 0, Skip_Unquoting::No, "a", 0},
      {"'a'", '"', Skip_Unquoting::No, "a", '"'},
      {"a", '"', Skip_Unquoting::No, "a", 0},
      {"\"a\"", 0, Skip_Unquoting::Yes, "\"a\"", 0},
      {"\"a\\\nb\"", 0, Skip_Unquoting::No, "ab", '"'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const String_Quoted s(test_span(), c.text, c.quote, Keep_Escapes::No, c.skip,
                          Strict_Unquote::Yes, Css_Text::Yes);
    EXPECT_EQ(s.value(), c.value);
    EXPECT_EQ(s.quote_mark, c.quote_mark);
  }
}

TEST(Values, StringConstantsReadTheirTextAsCss) {
  // Read as CSS, a backslash and the line break after it vanish; otherwise both stay.
  EXPECT_EQ(String_Constant(test_span(), "a\\\nb", Css_Text::Yes).value(), "ab");
  EXPECT_EQ(String_Constant(test_span(), "a\\\nb", Css_Text::No).value(), "a\\\nb");
  // CR LF counts as one line break, and leaving out the last argument acts like Css_Text::Yes.
  EXPECT_EQ(String_Constant(test_span(), "a\\\r\nb").value(), "ab");
  const char text[] = "  word rest";
  Lexeme lexeme;
  // prefix points at the blanks before the word, while begin and end bound the word itself:
  // offsets 2 to 6, with 6 excluded. The string takes only that part.
  lexeme.prefix = text;
  lexeme.begin = text + 2;
  lexeme.end = text + 6;
  EXPECT_EQ(String_Constant(test_span(), lexeme).value(), "word");
}

TEST(Values, RtrimRemovesTrailingWhiteSpace) {
  SharedImpl<String_Constant> s = unquoted("a \t");
  s->rtrim();
  EXPECT_EQ(s->value(), "a");
  // Nothing but white space, so the trim has to stop at the start of the string.
  SharedImpl<String_Constant> blank = unquoted(" \f\n\r\t\v");
  blank->rtrim();
  EXPECT_EQ(blank->value(), "");

  SharedImpl<String_Schema> schema(new String_Schema(test_span(), 2, Css_Text::Yes));
  schema->append(variable("$a"));
  // The schema holds this same object, so the trim of its last part can be read through tail.
  SharedImpl<String_Constant> tail = unquoted("b  ");
  schema->append(tail);
  schema->rtrim();
  EXPECT_EQ(tail->value(), "b");
}

TEST(Values, SchemaInterpolantsAreReadAtTheEnds) {
  SharedImpl<String_Schema> schema(new String_Schema(test_span(), 2, Css_Text::Yes));
  EXPECT_FALSE(schema->has_left_interpolant());
  EXPECT_FALSE(schema->has_right_interpolant());
  EXPECT_FALSE(schema->contains_interpolants());
  SharedImpl<Variable> inside = variable("$a");
  inside->is_interpolant = true;
  schema->append(inside);
  schema->append(unquoted("b"));
  // Only the first element is an interpolant, so the left end says yes and the right end, a
  // constant, says no. One such element is enough for contains_interpolants.
  EXPECT_TRUE(schema->has_left_interpolant());
  EXPECT_FALSE(schema->has_right_interpolant());
  EXPECT_TRUE(schema->contains_interpolants());
}

TEST(Values, ArgumentListsCountPositionalArguments) {
  SharedImpl<List> arglist(new List(test_span(), 2, SEPARATOR_COMMA, Arglist::Yes, Bracketed::No));
  arglist->append(argument(number(1)));
  arglist->append(argument(number(2), "$b"));
  // size leaves out the named $b while length counts both elements. Indexes go by length, as
  // item_at(1) below shows.
  EXPECT_EQ(arglist->size(), 1u);
  EXPECT_EQ(arglist->length(), 2u);
  // An argument yields its value.
  EXPECT_EQ(exact_cast<Number>(arglist->item_at(1))->value(), 2);

  // Without the flag a list treats an argument like other elements: the named one counts in size,
  // and item_at returns the Argument itself, not its value.
  SharedImpl<List> plain = list(SEPARATOR_COMMA, {argument(number(1), "$a")});
  EXPECT_EQ(plain->size(), 1u);
  EXPECT_NE(exact_cast<Argument>(plain->item_at(0)), nullptr);
}

TEST(Values, MapsTurnIntoListsOfPairs) {
  SharedImpl<Map> m = map({{unquoted("a"), number(1)}, {unquoted("b"), number(2)}});
  SharedImpl<List> pairs = m->as_pair_list(test_span());
  EXPECT_EQ(pairs->separator(), SEPARATOR_COMMA);
  EXPECT_FALSE(pairs->is_arglist);
  EXPECT_FALSE(pairs->is_bracketed());
  ASSERT_EQ(pairs->length(), 2u);
  // Looking at the second pair rather than the first also checks that the pairs keep the order of
  // the keys.
  const List* second = exact_cast<List>(pairs->at(1));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->separator(), SEPARATOR_SPACE);
  ASSERT_EQ(second->length(), 2u);
  EXPECT_EQ(second->at(0), m->keys()[1]);
  EXPECT_EQ(second->at(1), m->at(m->keys()[1]));
}

TEST(Values, ColoursAreMadeFromTheKeywordTables) {
  const Color_Channels* red = lookup_color_by_name("red");
  ASSERT_NE(red, nullptr);
  // The table gives the channels and the written form keeps the caller's spelling, capital
  // included. The comparison at the end shows that the spelling has no part in equality.
  const SharedImpl<Color> c(new Color(test_span(), *red, "Red"));
  EXPECT_EQ(c->r(), 255);
  EXPECT_EQ(c->g(), 0);
  EXPECT_EQ(c->a(), 1);
  EXPECT_EQ(c->written_form, "Red");
  EXPECT_TRUE(*c == *color(255, 0, 0));
}

TEST(Values, ListsAndMapsNestUpToTheLimitAndNoDeeper) {
  // Built from the constant, so a changed limit needs no change here.
  const std::string refusal = "Values are nested too deeply: more than " +
                              std::to_string(Constants::value_nesting_limit) + " levels";
  struct Case {
    const char* name;
    std::function<Expression_Node(Expression_Node)> wrap;
  };
  // Each wrapper must add exactly one level. An argument list and the Argument in it therefore
  // count as one together, and a merge must carry over the depth of what it takes in.
  const Case cases[] = {
      {"a list element", [](Expression_Node inner) { return list(SEPARATOR_SPACE, {inner}); }},
      {"a map key",
       [](Expression_Node inner) {
         return map({{inner, number(1)}});
       }},
      {"a map value",
       [](Expression_Node inner) {
         return map({{number(1), inner}});
       }},
      {"a named argument in an argument list",
       [](Expression_Node inner) {
         SharedImpl<List> arglist(
             new List(inner->span, 1, SEPARATOR_COMMA, Arglist::Yes, Bracketed::No));
         arglist->append(argument(inner, "$a"));
         return arglist;
       }},
      {"a map merged into an empty one",
       [](Expression_Node inner) {
         SharedImpl<Map> merged = map({});
         merged->merge(*map({{number(1), inner}}));
         return merged;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Expression_Node nested = number(0);
    EXPECT_EQ(nested->nesting(), 0);
    // Ends with nested exactly at the limit. The assertion inside also keeps the loop from running
    // for ever if a wrapper fails to add a level.
    while (nested->nesting() < Constants::value_nesting_limit) {
      const std::uint16_t inner = nested->nesting();
      nested = c.wrap(nested);
      ASSERT_EQ(nested->nesting(), inner + 1);
    }
    try {
      // nested stands at the limit, so one more level has to throw. ADD_FAILURE, unlike FAIL, does
      // not leave the function, so the remaining wrappers are still tried.
      c.wrap(nested);
      ADD_FAILURE() << "one level more was taken";
    } catch (const Exception::InvalidSyntax& error) {
      EXPECT_EQ(error.what(), refusal);
    }
  }
}

} // namespace
} // namespace Quor
