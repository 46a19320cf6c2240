// Tests of selector order and equality: namespaces, the rules of each class, the comparisons
// across classes, and that every order is a strict weak ordering agreeing with equality.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ast/ast_selectors.hpp"
#include "selector_builder.hpp"

namespace Quor {
namespace {

using namespace Testing;

// Which class of selector a table row's texts are read as.
enum class Level { Simple, Compound, Complex, List };

// Reads `text` as the class that `level` names and returns it through the common base, so one
// table can mix classes. The same text gives a different class at each level: "a" can be a simple
// selector, a compound, a complex selector or a list, which is why a table row has to name its
// level.
SharedImpl<Selector> read(Level level, const char* text) {
  switch (level) {
  case Level::Simple:
    return simple_selector(text);
  case Level::Compound:
    return compound_selector(text);
  case Level::Complex:
    return complex_selector(text);
  case Level::List:
    return selector_list(text);
  }
  // Each Level returns from its own case, so this line is left for a value that matches none. A
  // new Level needs a case above, or its texts would all come back as this empty handle.
  return SharedImpl<Selector>();
}

// Builds a separate object for each text and keeps the order. A text given twice gives two
// selectors, so comparisons between them have to work by content and not by address.
std::vector<SharedImpl<Selector>> read_all(Level level, const std::vector<const char*>& texts) {
  std::vector<SharedImpl<Selector>> selectors;
  for (const char* text : texts) {
    selectors.push_back(read(level, text));
  }
  return selectors;
}

using Less = std::function<bool(const Selector&, const Selector&)>;

// Irreflexive, asymmetric, transitive, and with incomparability transitive as well: what sorts,
// sets and maps need of an order.
void expect_strict_weak_ordering(const std::vector<SharedImpl<Selector>>& selectors,
                                 const Less& less) {
  // Two selectors tie when neither comes first. An ordered set takes tied keys for the same key,
  // so a tie has to carry over from one selector to the next just as equality does.
  auto tied = [&less](const Selector& a, const Selector& b) { return !less(a, b) && !less(b, a); };
  // The loops visit every ordered triple, including those that repeat a selector. The cost grows
  // with the cube of the table: the 29 simple texts make 24389 triples.
  for (const SharedImpl<Selector>& a : selectors) {
    EXPECT_FALSE(less(*a, *a)) << a->to_text();
    for (const SharedImpl<Selector>& b : selectors) {
      EXPECT_FALSE(less(*a, *b) && less(*b, *a)) << a->to_text() << " | " << b->to_text();
      for (const SharedImpl<Selector>& c : selectors) {
        if (less(*a, *b) && less(*b, *c)) {
          EXPECT_TRUE(less(*a, *c))
              << a->to_text() << " < " << b->to_text() << " < " << c->to_text();
        }
        // Catches an order that ties two selectors but places a third differently against them. If
        // "[a=x]" tied with "[a=x i]", and "[a=x i]" tied with "[b]" while "[a=x]" came before
        // "[b]", the first two ties would hold and this check would fail.
        if (tied(*a, *b) && tied(*b, *c)) {
          EXPECT_TRUE(tied(*a, *c))
              << a->to_text() << " ~ " << b->to_text() << " ~ " << c->to_text();
        }
      }
    }
  }
}

// Equality is symmetric and, where `less` is given, equal selectors order alike. (Equal
// selectors that hold their members in different orders hash differently: ast_selectors_test.)
void expect_equality_agrees(const std::vector<SharedImpl<Selector>>& selectors, const Less& less) {
  for (const SharedImpl<Selector>& a : selectors) {
    for (const SharedImpl<Selector>& b : selectors) {
      if (!a->equals_selector(b.ptr())) {
        continue;
      }
      SCOPED_TRACE(a->to_text() + " == " + b->to_text());
      EXPECT_TRUE(b->equals_selector(a.ptr()));
      // An empty std::function tests as false, so a caller passes `Less()` to check symmetry
      // alone.
      if (less) {
        // One direction is enough here. The loops also visit the pair the other way round, and the
        // symmetry check above makes sure that the swapped pair gets this far too.
        EXPECT_FALSE(less(*a, *b));
      }
    }
  }
}

// The texts are close neighbours on purpose: one name in several classes ("a", ".a", "#a", "%a",
// "[a]"), one name under several namespaces, and different writings that compare equal, such as
// ":not(.a, .b)" and ":not(.b, .a)". Ties and near ties are where an order stops being transitive,
// so a new kind of selector should come with such neighbours.
const std::vector<const char*> simple_texts = {
    "a",
    "b",
    "*",
    "|a",
    "svg|a",
    "*|a",
    ".a",
    "#a",
    "%a",
    "&",
    "[a]",
    "[a=x]",
    "[a=x i]",
    "[a~=x]",
    "[b]",
    "[svg|a]",
    ":hover",
    ":nth-child(1)",
    ":nth-child(2)",
    ":not(.a)",
    ":not(.b)",
    ":not(.a, .b)",
    ":not(.b, .a)",
    "::before",
    ":matches(a)",
    ":not(.a.b)",
    ":not(.b.a)",
    ":not(.z.a)",
    ":not(a.z)",
};

// Holds permuted pairs such as ".a.b" and ".b.a", which are equal, beside pairs that only look
// permuted: "a.b.c" and "c.b.a" differ, because the first name of each is an element and not a
// class.
const std::vector<const char*> compound_texts = {
    "a",
    ".a.b",
    ".b.a",
    "a.c",
    ".zz",
    ".a.z",
    ".z.a",
    "[a]",
    "a[a]",
    "[a]a",
    ":not(.a)",
    ":hover:not(.a)",
    ":not(.a):hover",
    "%p.q",
    "a.b.c",
    "c.b.a",
    "[a=x i]",
    "[a=x]",
    "a[a=x]",
    "*",
    "*|*",
    "|a",
};

// ".z.a x", ".a.z y" and ".m" belong together. Suppose permuted heads counted as equal but other
// heads were compared member by member as written. Then ".z.a x" would precede ".a.z y" because x
// precedes y, ".a.z y" would precede ".m", and ".m" would precede ".z.a x", which is a cycle.
// Dropping one of the three loses that check.
const std::vector<const char*> complex_texts = {
    "a",     "a b",   "a > b", "> a",    "+ a",     ".z.a x",  ".a.z y",         ".m",
    "a b c", "a b d", "a >",   ".b.a b", ".a.b b",  "a + b",   "a ~ b",          "a /r/ b",
    "b",     "a.b",   ".b.a",  "a.c",    "a b > c", "a > b c", ":not(.a, .b) c", ":not(.b, .a) c",
};

// Members are permuted at two depths: whole members, as in "a, b" and "b, a", and inside a member,
// as in ".a.b, c" and "c, .b.a". "a, a" and "a, b, b" add repeated members.
const std::vector<const char*> list_texts = {
    "a", "a, b", "b, a", "a, c",    "a, b, b", "c",           "a b, c",      "c, a b",
    "b", ".a.b", ".b.a", ".a.b, c", "c, .b.a", ":not(.a), b", "b, :not(.a)", "a, a",
};

// An empty prefix counts as no prefix, so "|a" matches "a". The star is no wildcard here: "*|a"
// matches itself but neither "svg|a" nor "a".
TEST(SelectorOrder, NamespacesMatchOnlyWhenTheirTextsAgree) {
  struct Case {
    const char* a;
    const char* b;
    bool match;
  };
  const Case cases[] = {
      {"a", "a", true},         {"a", "|a", true},      {"|a", "|a", true},
      {"svg|a", "svg|a", true}, {"svg|a", "a", false},  {"*|a", "a", false},
      {"*|a", "*|a", true},     {"svg|a", "|a", false}, {"*|a", "svg|a", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    const Element_Selector a(test_span(), c.a);
    const Element_Selector b(test_span(), c.b);
    EXPECT_EQ(Simple_Selector::namespace_matches(a, b), c.match);
    EXPECT_EQ(Simple_Selector::namespace_matches(b, a), c.match);
  }
}

// The rows fix what equality leaves out as well as what it looks at. The modifier in "[a=b i]",
// the quotes in "[a=\"b\"]" and the name between the slashes in "a /x/ b" do not count, while the
// matcher and the combinator do. Lists count repeats: "a, b, b" equals "b, a, b" but not "a, b".
TEST(SelectorEquality, FollowsTheRulesOfEachClass) {
  struct Case {
    Level level;
    const char* a;
    const char* b;
    bool equal;
  };
  const Case cases[] = {
      {Level::Simple, "svg|a", "a", false},
      {Level::Simple, "|a", "a", true},
      {Level::Simple, "*|a", "a", false},
      {Level::Simple, ".a", "#a", false},
      {Level::Simple, ".a", ".a", true},
      {Level::Simple, "a", "[a]", false},
      {Level::Simple, "[a=b i]", "[a=b]", true},
      {Level::Simple, "[a=b]", "[a=\"b\"]", true},
      {Level::Simple, "[a=b]", "[a~=b]", false},
      {Level::Simple, "[a]", "[a=b]", false},
      {Level::Simple, ":nth-child(1)", ":nth-child(1)", true},
      {Level::Simple, ":nth-child(1)", ":nth-child", false},
      {Level::Simple, ":not(.a)", ":not(.b)", false},
      {Level::Simple, ":not(.a, .b)", ":not(.b, .a)", true},
      // A pseudo selector without argument equals a wrapped selector of its name, whatever the
      // wrapped selector holds.
      {Level::Simple, ":not", ":not(.a)", true},
      {Level::Compound, ".a.b", ".b.a", true},
      {Level::Compound, "a.b", ".b.a", false},
      {Level::Compound, "a.b", "a.b.b", false},
      {Level::Compound, "[a=b i].c", ".c[a=b]", true},
      {Level::Compound, "a", "a.b", false},
      {Level::Complex, "a > b", "a b", false},
      {Level::Complex, "> a", "+ a", false},
      {Level::Complex, ".a.b > c", ".b.a > c", true},
      {Level::Complex, "a b", "a b c", false},
      {Level::Complex, "a /x/ b", "a /y/ b", true},
      {Level::List, "a, b", "b, a", true},
      {Level::List, "a, b, b", "a, b", false},
      {Level::List, "a, b, b", "b, a, b", true},
      {Level::List, ".a.b c, d", "d, .b.a c", true},
      {Level::List, "a, b", "a, c", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    SharedImpl<Selector> a = read(c.level, c.a);
    SharedImpl<Selector> b = read(c.level, c.b);
    // Asked both ways because the two sides can be of different classes, as with ":not" and
    // ":not(.a)", and then each direction starts from another class's rules.
    EXPECT_EQ(a->equals_selector(b.ptr()), c.equal);
    EXPECT_EQ(b->equals_selector(a.ptr()), c.equal);
  }
}

TEST(SelectorEquality, OfCompoundsAndListsIgnoresTheOrderOfMembers) {
  // Members in an order no source text has, as the extension engine can leave them.
  auto compound_of = [](std::vector<const char*> members) {
    SharedImpl<Compound_Selector> compound(new Compound_Selector(test_span(), members.size()));
    for (const char* member : members) {
      compound->append(simple_selector(member));
    }
    return compound;
  };
  // Reversing four members leaves none in its old position, so a comparison that went position by
  // position would already fail at the first pair.
  SharedImpl<Compound_Selector> forward = compound_of({"a", ".b", "[c]", ":hover"});
  SharedImpl<Compound_Selector> backward = compound_of({":hover", "[c]", ".b", "a"});
  EXPECT_TRUE(forward->equals(*backward));
  EXPECT_TRUE(backward->equals(*forward));
  // The hash depends on the order of members although equality does not. Code that looks for equal
  // selectors by hash alone would miss a permuted one.
  EXPECT_NE(forward->hash(), backward->hash());
  // Both sides have four members and share three of them, so the count cannot settle the answer;
  // the one differing member has to be found.
  EXPECT_FALSE(forward->equals(*compound_of({"a", ".b", "[c]", ":focus"})));

  // Puts the permuted compounds at the head of two otherwise equal chains. Complex selectors have
  // to see through the order of the head's members both for equality and for order, so neither
  // chain may come first.
  SharedImpl<Complex_Selector> chain(
      new Complex_Selector(test_span(), CHILD, forward, complex_selector("d"), nullptr));
  SharedImpl<Complex_Selector> permuted(
      new Complex_Selector(test_span(), CHILD, backward, complex_selector("d"), nullptr));
  EXPECT_TRUE(chain->equals(*permuted));
  EXPECT_FALSE(chain->less_than(*permuted));
  EXPECT_FALSE(permuted->less_than(*chain));

  const char* members[] = {"a b", "c > d", ":not(.e, .f)", "g"};
  SharedImpl<Selector_List> list(new Selector_List(test_span(), 4));
  SharedImpl<Selector_List> reversed(new Selector_List(test_span(), 4));
  for (std::size_t i = 0; i < 4; ++i) {
    list->append(complex_selector(members[i]));
    // Fills the second list from the back: for i = 0 it takes members[3], "g", and for i = 3 it
    // takes members[0], "a b".
    reversed->append(complex_selector(members[3 - i]));
  }
  EXPECT_TRUE(list->equals(*reversed));
  EXPECT_NE(list->hash(), reversed->hash());
  EXPECT_FALSE(list->less_than(*reversed));
  EXPECT_FALSE(reversed->less_than(*list));
}

// `a_first` and `b_first` are the answers in the two directions. Both false means a tie, as for
// "a, b" and "b, a"; both true would break asymmetry, and no row asks for it. For lists the
// smallest member decides first: "a, d" precedes "b, c" because a precedes b, whatever follows.
TEST(SelectorOrder, FollowsTheRulesOfEachClass) {
  struct Case {
    Level level;
    const char* a;
    const char* b;
    bool a_first;
    bool b_first;
  };
  const Case cases[] = {
      {Level::Simple, "#a", ".a", true, false},
      {Level::Simple, "a", "b", true, false},
      {Level::Simple, "a", "svg|a", true, false},
      {Level::Simple, "|a", "a", false, false},
      {Level::Simple, "[a=b i]", "[a=b]", false, false},
      {Level::Simple, "[a]", "[a=b]", true, false},
      {Level::Simple, "[a=b]", "[a~=b]", true, false},
      {Level::Simple, "[a=b]", "[a=c]", true, false},
      {Level::Simple, ":nth-child", ":nth-child(1)", true, false},
      {Level::Simple, ":nth-child(1)", ":nth-child(2)", true, false},
      {Level::Simple, ":not(.a)", ":not(.b)", true, false},
      {Level::Simple, ":not(.a, .b)", ":not(.b, .a)", false, false},
      // Selectors of different classes named alike order by class.
      {Level::Simple, "a", "[a]", true, false},
      {Level::Simple, ":not", ":not(.a)", true, false},
      {Level::Compound, "a.b", "a.c", true, false},
      {Level::Compound, "a", "a.b", true, false},
      {Level::Compound, ".b.a", "a.b", true, false},
      {Level::Compound, "a.b", "a.b", false, false},
      {Level::Complex, "a b", "a > b", true, false},
      {Level::Complex, "> a", "+ a", true, false},
      {Level::Complex, "a", "a b", true, false},
      {Level::Complex, "a b", "> b", true, false},
      {Level::Complex, ".a.b c", ".b.a c", false, false},
      {Level::Complex, "a.z x", ".zz", true, false},
      {Level::Complex, "a /x/ b", "a /y/ b", false, false},
      {Level::List, "a, b", "b, a", false, false},
      {Level::List, "a, b", "a, c", true, false},
      {Level::List, "a", "a, b", true, false},
      {Level::List, "b, c", "a, d", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    SharedImpl<Selector> a = read(c.level, c.a);
    SharedImpl<Selector> b = read(c.level, c.b);
    EXPECT_EQ(a->less_than_selector(b.ptr()), c.a_first);
    EXPECT_EQ(b->less_than_selector(a.ptr()), c.b_first);
  }
}

TEST(SelectorOrder, OfSimpleSelectorsIsAStrictWeakOrderingAgreeingWithEquality) {
  const std::vector<SharedImpl<Selector>> selectors = read_all(Level::Simple, simple_texts);
  // The static_cast checks nothing at run time. It holds because every selector here was read at
  // Level::Simple; adding one of another class to this vector would make the cast undefined
  // behaviour.
  const Less less = [](const Selector& a, const Selector& b) {
    return static_cast<const Simple_Selector&>(a) < static_cast<const Simple_Selector&>(b);
  };
  expect_strict_weak_ordering(selectors, less);
  expect_equality_agrees(selectors, less);
}

TEST(SelectorOrder, OfCompoundsIsAStrictWeakOrdering) {
  const std::vector<SharedImpl<Selector>> selectors = read_all(Level::Compound, compound_texts);
  expect_strict_weak_ordering(selectors, [](const Selector& a, const Selector& b) {
    return static_cast<const Compound_Selector&>(a).less_than(
        static_cast<const Compound_Selector&>(b));
  });
  // Compounds order member by member, so equal compounds in different orders order apart;
  // they still hash alike.
  expect_equality_agrees(selectors, Less());
}

TEST(SelectorOrder, OfComplexSelectorsIsAStrictWeakOrderingAgreeingWithEquality) {
  std::vector<SharedImpl<Selector>> selectors = read_all(Level::Complex, complex_texts);
  // Built by hand so that the head is a compound that exists but has no members. The order has to
  // place it without relying on a first member.
  selectors.push_back(new Complex_Selector(
      test_span(), CHILD, new Compound_Selector(test_span(), 0), complex_selector("a"), nullptr));
  const Less less = [](const Selector& a, const Selector& b) {
    return static_cast<const Complex_Selector&>(a).less_than(
        static_cast<const Complex_Selector&>(b));
  };
  expect_strict_weak_ordering(selectors, less);
  expect_equality_agrees(selectors, less);
}

TEST(SelectorOrder, OfListsIsAStrictWeakOrderingAgreeingWithEquality) {
  const std::vector<SharedImpl<Selector>> selectors = read_all(Level::List, list_texts);
  const Less less = [](const Selector& a, const Selector& b) {
    return static_cast<const Selector_List&>(a).less_than(static_cast<const Selector_List&>(b));
  };
  expect_strict_weak_ordering(selectors, less);
  expect_equality_agrees(selectors, less);
}

// All four levels go into one vector, so the triples cross class borders. Each class could order
// its own selectors well and the mixture could still hold a cycle, which the tests of single
// classes cannot show.
TEST(SelectorOrder, AcrossClassesIsAStrictWeakOrdering) {
  std::vector<SharedImpl<Selector>> selectors;
  for (const char* text : {"a", ".b", "[a]"}) {
    selectors.push_back(simple_selector(text));
  }
  for (const char* text : {"a", "a.b", ".b.a"}) {
    selectors.push_back(compound_selector(text));
  }
  for (const char* text : {"a", "a b", "> a"}) {
    selectors.push_back(complex_selector(text));
  }
  for (const char* text : {"a", "a, b", "b, a"}) {
    selectors.push_back(selector_list(text));
  }
  expect_strict_weak_ordering(
      selectors, [](const Selector& a, const Selector& b) { return a.less_than_selector(&b); });
}

TEST(SelectorOrder, AcrossClassesGoesByClassAndNeverEqualsAnotherClass) {
  // All four hold the same "a", so only the class can tell them apart. The array stands in the
  // expected class order, simple, compound, complex, list, and the checks on i and j below depend
  // on that order.
  const SharedImpl<Selector> by_level[] = {simple_selector("a"), compound_selector("a"),
                                           complex_selector("a"), selector_list("a")};
  for (std::size_t i = 0; i < 4; ++i) {
    for (std::size_t j = 0; j < 4; ++j) {
      SCOPED_TRACE(std::to_string(i) + " against " + std::to_string(j));
      EXPECT_EQ(by_level[i]->equals_selector(by_level[j].ptr()), i == j);
      EXPECT_EQ(by_level[i]->less_than_selector(by_level[j].ptr()), i < j);
    }
  }
}

TEST(SelectorOrder, RefusesToCompareCompoundsComplexSelectorsAndSchemasWithNothing) {
  auto expect_refusal = [](const std::function<void()>& compare) {
    try {
      compare();
      // Reached only when `compare` returns normally. It records the failure and carries on, so
      // the remaining refusals are still tried.
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "invalid selector base classes to compare");
    }
  };
  SharedImpl<Compound_Selector> compound = compound_selector("a");
  SharedImpl<Complex_Selector> complex = complex_selector("a b");
  SharedImpl<Selector_Schema> schema(new Selector_Schema(test_span(), unquoted("a")));
  // The answer is dropped because only the exception matters. Capturing by reference is fine as
  // the lambda runs before this statement ends.
  expect_refusal([&] { compound->equals_selector(nullptr); });
  expect_refusal([&] { compound->less_than_selector(nullptr); });
  expect_refusal([&] { complex->equals_selector(nullptr); });
  expect_refusal([&] { complex->less_than_selector(nullptr); });
  expect_refusal([&] { schema->equals_selector(nullptr); });
  expect_refusal([&] { schema->less_than_selector(nullptr); });

  // Simple selectors and lists answer false in both directions when given null, unlike the three
  // classes above. A schema refuses null as well, but answers false for a selector of another
  // class.
  EXPECT_FALSE(simple_selector("a")->equals_selector(nullptr));
  EXPECT_FALSE(simple_selector("a")->less_than_selector(nullptr));
  EXPECT_FALSE(selector_list("a")->equals_selector(nullptr));
  EXPECT_FALSE(selector_list("a")->less_than_selector(nullptr));
  EXPECT_FALSE(schema->equals_selector(selector_list("a").ptr()));
  EXPECT_FALSE(schema->less_than_selector(compound.ptr()));
}

TEST(SelectorOrder, KeysSetsWithEqualSelectorsAsOne) {
  Selector_Source_Set set;
  for (const char* text : {".a.b c", "d", ".b.a c", "d", ".a.b > c"}) {
    set.insert(complex_selector(text));
  }
  // Five inserts leave three keys: ".a.b c" and ".b.a c" fall together, "d" comes twice, and ".a.b
  // > c" stays apart because of its combinator.
  EXPECT_EQ(set.size(), 3u);
  // Looks up with a newly built selector, so the match has to come from content and not from the
  // pointer.
  EXPECT_EQ(set.count(complex_selector(".b.a c")), 1u);
}

} // namespace
} // namespace Quor
