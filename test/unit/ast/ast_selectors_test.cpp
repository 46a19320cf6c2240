// Tests of the selector classes: names and namespaces, specificity, hashes, the parent-reference
// and placeholder tests, searches, the chain helpers, and copy versus clone.
#include "ast/ast_selectors.hpp"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ast_builders.hpp"
#include "ast/ast_statements.hpp"
#include "base/hashing.hpp"
#include "selector_builder.hpp"

namespace Quor {
namespace {

using namespace Testing;

// Every node that `find` reaches from the selector.
std::set<AST_Node*> nodes_of(Selector& selector) {
  // Nodes are kept by address, so one that is reached twice counts once. The predicate returns
  // false each time, because true would end the search before the rest of the selector was
  // visited.
  std::set<AST_Node*> nodes;
  selector.find([&nodes](AST_Node* node) {
    nodes.insert(node);
    return false;
  });
  return nodes;
}

TEST(SelectorNames, SplitAtTheFirstBar) {
  struct Case {
    const char* text;
    const char* namespace_name;
    const char* name;
    bool has_namespace;
    const char* qualified_name;
  };
  // The bar itself decides has_namespace: "|a" has a namespace with nothing before the bar, while
  // "a" has none, and both are named a. Later bars belong to the name, so "a|b|c" splits into a
  // and b|c.
  const Case cases[] = {
      {"a", "", "a", false, "a"},
      {"*", "", "*", false, "*"},
      {"svg|rect", "svg", "rect", true, "svg|rect"},
      {"*|a", "*", "a", true, "*|a"},
      {"|a", "", "a", true, "|a"},
      {"a|b|c", "a", "b|c", true, "a|b|c"},
      {"*|*", "*", "*", true, "*|*"},
      {"", "", "", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Element_Selector element(test_span(), c.text);
    EXPECT_EQ(element.namespace_name(), c.namespace_name);
    EXPECT_EQ(element.name(), c.name);
    EXPECT_EQ(element.has_namespace(), c.has_namespace);
    EXPECT_EQ(element.qualified_name(), c.qualified_name);
  }
}

TEST(SelectorNames, AreKeptByCopies) {
  for (const char* text : {"a", "|a", "svg|rect"}) {
    SCOPED_TRACE(text);
    const Element_Selector element(test_span(), text);
    // One copy is made before text() is first called and one after it. If the selector stores its
    // text on that call, both states still have to copy into a selector that gives the same
    // answers.
    const Element_Selector unwritten_copy(element);
    EXPECT_EQ(element.text(), text);
    const Element_Selector written_copy(element);
    for (const Element_Selector* copy : {&unwritten_copy, &written_copy}) {
      EXPECT_EQ(copy->namespace_name(), element.namespace_name());
      EXPECT_EQ(copy->has_namespace(), element.has_namespace());
      EXPECT_EQ(copy->name(), element.name());
      EXPECT_EQ(copy->text(), text);
      EXPECT_EQ(copy->hash(), element.hash());
    }
  }
}

TEST(SelectorNames, SetNameKeepsTheNamespace) {
  Element_Selector element(test_span(), "svg|a");
  // The new name replaces only the part after the bar, so callers pass it without a namespace.
  element.set_name("b");
  EXPECT_EQ(element.qualified_name(), "svg|b");
}

TEST(SimpleSelectors, KeepTheirTextUntilRenamed) {
  SharedImpl<Simple_Selector> class_selector = simple_selector(".a");
  // Asking for the text before the rename matters: a text stored by this call must not outlive
  // set_name.
  EXPECT_EQ(class_selector->text(), ".a");
  class_selector->set_name(".b");
  EXPECT_EQ(class_selector->text(), ".b");
  // A wrapped selector's list may change in place: its text is written afresh.
  SharedImpl<Simple_Selector> negation = simple_selector(":not(.a)");
  EXPECT_EQ(negation->text(), ":not(.a)");
  // The cast is unchecked and holds because ":not(.a)" is built as a Wrapped_Selector. The append
  // goes straight to the inner list, so the wrapper is not told of the change.
  static_cast<Wrapped_Selector*>(negation.ptr())->selector()->append(complex_selector(".c"));
  EXPECT_EQ(negation->text(), ":not(.a, .c)");
}

TEST(Specificity, CountsEachPositionWithoutCarrying) {
  struct Case {
    const char* text;
    uint32_t specificity;
  };
  // An id weighs 1000000, a class, attribute or placeholder 1000, an element or pseudo-element 1.
  // "a.b c" is 1 + 1000 + 1 = 1002, and one element with ten classes is 10001, so ten classes stay
  // far below an id. Lists and :not take their heaviest member and not the sum: "a, #b" is
  // 1000000, not 1000001.
  const Case cases[] = {
      {"*", 0},
      {"a", 1},
      {"*.a", 1000},
      {"::before", 1},
      {":first-line", 1},
      {":before", 1},
      {":hover", 1000},
      {":not(.a, #b)", 1000000},
      {":not(#a)", 1000000},
      {"&", 0},
      {"[href]", 1000},
      {"%p", 1000},
      {"#a", 1000000},
      {"a.b c", 1002},
      {"a, #b", 1000000},
      {"> a", 1},
      {"a.b.c.d.e.f.g.h.i.j.k", 10001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(selector_list(c.text)->specificity(), c.specificity);
  }
  // Without members there is no heaviest one, so the result is 0. A wrapper whose list is null has
  // to be accepted as well.
  EXPECT_EQ(Selector_List(test_span(), 0).specificity(), 0u);
  EXPECT_EQ(Wrapped_Selector(test_span(), ":not", SharedImpl<Selector_List>()).specificity(), 0u);
}

TEST(SimpleSelectors, NamePseudoElementsByTheirColonsOrFourOldNames) {
  struct Case {
    const char* name;
    bool pseudo_element;
  };
  // Two colons always name a pseudo-element in this table; one colon does so just for the four old
  // names. The comparison respects case, so ":Before" is not among them.
  const Case cases[] = {
      {"::before", true}, {"::selection", true}, {":before", true},
      {":after", true},   {":first-line", true}, {":first-letter", true},
      {":hover", false},  {":Before", false},    {":first-child", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Pseudo_Selector pseudo(test_span(), c.name, SharedImpl<String>());
    EXPECT_EQ(pseudo.names_pseudo_element(), c.pseudo_element);
  }
  EXPECT_FALSE(simple_selector(".before")->names_pseudo_element());
}

TEST(Selectors, AnswerTheirTypeNamesAndTruth) {
  EXPECT_EQ(selector_list("a")->kind_text(), "list");
  EXPECT_EQ(simple_selector("&")->kind_text(), "selector");
  EXPECT_EQ(simple_selector("a")->kind_text(), "");
  EXPECT_EQ(compound_selector("a.b")->kind_text(), "");
  EXPECT_TRUE(complex_selector("a b")->as_bool());
  EXPECT_EQ(simple_selector(".a")->value_kind, Value_Kind::SELECTOR);
  EXPECT_TRUE(simple_selector("%a")->is_placeholder());
  EXPECT_FALSE(simple_selector(".a")->is_placeholder());
}

TEST(SelectorHashes, StartFromTheSelectorKind) {
  // The hash of the empty list is the seed folded with the hash of no members.
  EXPECT_EQ(Selector_List(test_span(), 0).hash(), hash_combine(0xE23A93B3, 0));
  // An empty compound is the bare seed, with no further fold for its missing members, unlike the
  // empty list above.
  EXPECT_EQ(Compound_Selector(test_span(), 0).hash(), 0xE23A93B3);
  const Class_Selector a(test_span(), ".a");
  // A simple selector folds two strings into the seed, and the name comes second with its leading
  // dot. Swapping the folds would change the hash of each simple selector.
  EXPECT_EQ(a.hash(), hash_combine(hash_combine(0xE23A93B3, hash_bytes("")), hash_bytes(".a")));
}

TEST(SelectorHashes, LeaveOutWhatEqualityLeavesOut) {
  // Three details are left out of the hash: the modifier of an attribute selector, a leading bar
  // with nothing before it, and the name inside a /x/ combinator. Where equality ignores such a
  // detail, hashing it would put equal selectors in different places of a hash table.
  EXPECT_EQ(simple_selector("[a=b i]")->hash(), simple_selector("[a=b]")->hash());
  EXPECT_NE(simple_selector("[a=b]")->hash(), simple_selector("[a=c]")->hash());
  // The attribute's operator and value do count, as do the argument of a pseudo selector, a
  // repeated list member and the kind of combinator.
  EXPECT_NE(simple_selector("[a=b]")->hash(), simple_selector("[a~=b]")->hash());
  EXPECT_NE(simple_selector(":nth-child(1)")->hash(), simple_selector(":nth-child(2)")->hash());
  EXPECT_EQ(simple_selector("|a")->hash(), simple_selector("a")->hash());
  EXPECT_NE(selector_list("a, b")->hash(), selector_list("a, b, b")->hash());
  EXPECT_NE(complex_selector("a b")->hash(), complex_selector("a > b")->hash());
  EXPECT_EQ(complex_selector("a /x/ b")->hash(), complex_selector("a /y/ b")->hash());
}

// Compounds and lists are equal whatever the order of their members, but hash them in order:
// the extension engine's memos key on it, and tables that decide by order-free equality hash
// selectors by names (extension index) or not at all (map keys).
TEST(SelectorHashes, FoldMembersInOrder) {
  const char* const pairs[][2] = {
      {".a.b", ".b.a"},
      {"a, b", "b, a"},
      {"a b", "b a"},
      {".a.b > c", ".b.a > c"},
      {":not(.a, .b)", ":not(.b, .a)"},
  };
  for (const auto& pair : pairs) {
    SCOPED_TRACE(std::string(pair[0]) + " / " + pair[1]);
    const SharedImpl<Selector_List> a = selector_list(pair[0]);
    const SharedImpl<Selector_List> b = selector_list(pair[1]);
    EXPECT_NE(a->hash(), b->hash());
    // Building the same text again gives the same hash, so the difference above comes from the
    // order of the members and not from node addresses.
    EXPECT_EQ(a->hash(), selector_list(pair[0])->hash());
  }
  EXPECT_NE(compound_selector(".a.b")->hash(), compound_selector(".b.a")->hash());
}

TEST(SelectorHashes, FollowEveryChange) {
  SharedImpl<Simple_Selector> element = simple_selector("a");
  // The result is dropped, but the call is needed here and in the parts below: it lets the
  // selector store a hash, which would show as stale after the change.
  element->hash();
  element->set_name("b");
  EXPECT_EQ(element->hash(), simple_selector("b")->hash());

  SharedImpl<Compound_Selector> compound = compound_selector("a");
  compound->hash();
  compound->append(simple_selector(".b"));
  EXPECT_EQ(compound->hash(), compound_selector("a.b")->hash());

  // A chain that shares its head with another selector follows a change made through that
  // other selector too.
  SharedImpl<Complex_Selector> chain = complex_selector("a b");
  const uint32_t before = chain->hash();
  chain->head()->append(simple_selector(".c"));
  EXPECT_NE(chain->hash(), before);
  EXPECT_EQ(chain->hash(), complex_selector("a.c b")->hash());
  // The comparison just before has computed the chain's hash again, so this change and the next
  // one each start from a hash that may be stored.
  chain->set_combinator(CHILD);
  EXPECT_EQ(chain->hash(), complex_selector("a.c > b")->hash());
  chain->set_tail(complex_selector("d"));
  EXPECT_EQ(chain->hash(), complex_selector("a.c > d")->hash());

  SharedImpl<Selector_List> list = selector_list(":not(.a)");
  list->hash();
  // The path leads through the first complex selector and its head compound to the first simple
  // selector. The cast is unchecked and relies on the text being a lone ":not(...)".
  Wrapped_Selector& wrapped = static_cast<Wrapped_Selector&>(*list->at(0)->head()->at(0));
  // The inner list is first replaced as a whole and then extended in place. The outer list is told
  // of neither, so its hash has to take in the current state of the wrapped list.
  wrapped.selector(selector_list(".b"));
  EXPECT_EQ(list->hash(), selector_list(":not(.b)")->hash());
  wrapped.selector()->append(complex_selector(".c"));
  EXPECT_EQ(list->hash(), selector_list(":not(.b, .c)")->hash());
}

// A step whose head is a compound without members and a step without a head compare equal, so
// their hashes have to agree too.
TEST(SelectorHashes, TreatAnEmptyHeadAsNone) {
  SharedImpl<Complex_Selector> empty_head(new Complex_Selector(
      test_span(), CHILD, new Compound_Selector(test_span(), 0), complex_selector("a"), nullptr));
  SharedImpl<Complex_Selector> no_head = complex_selector("> a");
  EXPECT_TRUE(empty_head->equals(*no_head));
  EXPECT_EQ(empty_head->hash(), no_head->hash());
}

TEST(ParentReferences, AreFoundInEveryPartAndWrittenOnesToldApart) {
  struct Case {
    const char* text;
    bool parent;
    bool written_parent;
  };
  // A parent reference read from text counts as written, so both answers agree on each row here.
  // They part only for the selector built by hand below.
  const Case cases[] = {
      {"a", false, false},    {"&", true, true},          {"&.a", true, true},
      {"a &", true, true},    {"a > b &", true, true},    {":not(&)", true, true},
      {"a, b &", true, true}, {":not(.a)", false, false}, {"a, b", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SharedImpl<Selector_List> list = selector_list(c.text);
    EXPECT_EQ(list->contains_parent_ref(), c.parent);
    EXPECT_EQ(list->contains_real_parent_ref(), c.written_parent);
  }
  // This puts a lone parent in front of "a" as a descendant step and marks it as not written. The
  // general question finds it, while the question about real references passes it over.
  SharedImpl<Complex_Selector> implicit(new Complex_Selector(
      test_span(), DESCENDANT, lone_parent(Parent_Written::No), complex_selector("a"), nullptr));
  EXPECT_TRUE(implicit->contains_parent_ref());
  EXPECT_FALSE(implicit->contains_real_parent_ref());
  // The wrapper has a null list, which the search must accept as holding nothing.
  EXPECT_FALSE(Wrapped_Selector(test_span(), ":not", nullptr).contains_parent_ref());
}

TEST(ParentReferences, InASchemaCountOnlyAtTheStartOfItsText) {
  // Builds a schema whose text is the given parts in order, so that a case can place a parent
  // selector first or further back.
  auto schema_of = [](std::vector<SharedImpl<Expression>> parts) {
    SharedImpl<String_Schema> text(new String_Schema(test_span(), parts.size(), Css_Text::Yes));
    for (const SharedImpl<Expression>& part : parts) {
      text->append(part);
    }
    return SharedImpl<Selector_Schema>(new Selector_Schema(test_span(), text));
  };
  SharedImpl<Selector_Schema> written =
      schema_of({new Parent_Selector(test_span(), Parent_Written::Yes), unquoted(" a")});
  EXPECT_TRUE(written->contains_parent_ref());
  EXPECT_TRUE(written->contains_real_parent_ref());
  SharedImpl<Selector_Schema> added =
      schema_of({new Parent_Selector(test_span(), Parent_Written::No), unquoted(" a")});
  EXPECT_TRUE(added->contains_parent_ref());
  EXPECT_FALSE(added->contains_real_parent_ref());
  // The parent is a written one but stands second, after "a ", so it does not count, although the
  // same node in first place would.
  SharedImpl<Selector_Schema> later =
      schema_of({unquoted("a "), new Parent_Selector(test_span(), Parent_Written::Yes)});
  EXPECT_FALSE(later->contains_parent_ref());
  EXPECT_FALSE(schema_of({})->contains_parent_ref());
  // Here the text is a plain string and not a String_Schema. An ampersand among its characters is
  // not a parent selector node, so it is not found.
  EXPECT_FALSE(Selector_Schema(test_span(), unquoted("&")).contains_parent_ref());
}

TEST(Placeholders, CountInACompoundOnlyAsItsFirstMember) {
  EXPECT_TRUE(compound_selector("%p")->contains_placeholder());
  EXPECT_TRUE(compound_selector("%p.a")->contains_placeholder());
  // The placeholder is the same as in "%p.a" but comes second, so it is not seen. Code that relies
  // on this test must keep placeholders at the front of their compound.
  EXPECT_FALSE(compound_selector("a%p")->contains_placeholder());
  EXPECT_FALSE(compound_selector(":not(%p)")->contains_placeholder());
  // Chains and lists need only one compound that qualifies, and it may come in a later step or
  // member, as in both positive cases here.
  EXPECT_TRUE(complex_selector("a > %p")->contains_placeholder());
  EXPECT_FALSE(complex_selector("a > b")->contains_placeholder());
  EXPECT_TRUE(selector_list("a, b %p")->contains_placeholder());
  EXPECT_FALSE(selector_list("a, b")->contains_placeholder());
}

TEST(Find, AsksThePartsBeforeTheWhole) {
  SharedImpl<Selector_List> list = selector_list("a b");
  // b is the head compound of the second step, which makes it a part in the middle of the search
  // order, with nodes both before and after it.
  Compound_Selector* b = list->at(0)->tail()->head().ptr();
  std::vector<AST_Node*> asked;
  const bool found = list->find([&](AST_Node* node) {
    asked.push_back(node);
    return node == b;
  });
  EXPECT_TRUE(found);
  // The search stops at the match, so the list, which is asked only after its parts, is never
  // reached and b is the last node asked.
  EXPECT_EQ(std::count(asked.begin(), asked.end(), list.ptr()), 0);
  EXPECT_EQ(asked.back(), b);

  // Without a match every node is asked: the simple selectors before their compounds, every
  // head before the steps, the last step before the first, the list last.
  asked.clear();
  EXPECT_FALSE(list->find([&](AST_Node* node) {
    asked.push_back(node);
    return false;
  }));
  Complex_Selector* first = list->at(0).ptr();
  Complex_Selector* second = first->tail().ptr();
  const std::vector<AST_Node*> expected = {first->head()->at(0).ptr(),
                                           first->head().ptr(),
                                           second->head()->at(0).ptr(),
                                           second->head().ptr(),
                                           second,
                                           first,
                                           list.ptr()};
  EXPECT_EQ(asked, expected);
}

TEST(Find, LooksInsideWrappedSelectors) {
  SharedImpl<Selector_List> list = selector_list("a:not(.b)");
  EXPECT_TRUE(list->find([](AST_Node* node) {
    // find passes nodes of different classes to the predicate, so the cast must be a checked one;
    // it gives null for all but class selectors.
    const Class_Selector* class_selector = dynamic_cast<Class_Selector*>(node);
    return class_selector != nullptr && class_selector->name() == ".b";
  }));
}

TEST(Chains, CountAndWalkTheirSteps) {
  SharedImpl<Complex_Selector> chain = complex_selector("a > b c");
  EXPECT_EQ(chain->length(), 3u);
  EXPECT_EQ(chain->last(), chain->tail()->tail().ptr());
  EXPECT_EQ(chain->last()->head()->to_text(), "c");
  EXPECT_EQ(complex_selector("a")->length(), 1u);

  // Steps made of & alone are passed over, so "& & a" gives its third step. A step without a head
  // is not passed over, and neither is "&.a", whose compound holds more than the parent. When
  // nothing else is left, as in "& &", the result is null and callers have to check for it.
  EXPECT_EQ(chain->first_non_parent_step(), chain.ptr());
  SharedImpl<Complex_Selector> nested = complex_selector("& & a");
  EXPECT_EQ(nested->first_non_parent_step(), nested->tail()->tail().ptr());
  SharedImpl<Complex_Selector> headless = complex_selector("> a");
  EXPECT_EQ(headless->first_non_parent_step(), headless.ptr());
  EXPECT_EQ(complex_selector("& &")->first_non_parent_step(), nullptr);
  EXPECT_NE(complex_selector("&.a")->first_non_parent_step(), nullptr);
}

TEST(Chains, DetachTheirLastStep) {
  SharedImpl<Complex_Selector> chain = complex_selector("a > b");
  // The return value is the combinator that stood before the removed step. The step that is now
  // last is reset to DESCENDANT, so no combinator is left dangling in the text.
  EXPECT_EQ(chain->detach_last(), CHILD);
  EXPECT_EQ(chain->to_text(), "a");
  EXPECT_EQ(chain->combinator(), DESCENDANT);
  EXPECT_FALSE(chain->tail());

  SharedImpl<Complex_Selector> three = complex_selector("a + b ~ c");
  // Only the last link goes: ~ is returned and + stays. The hash must match that of a freshly
  // parsed "a + b", so nothing of the removed step may linger in it.
  EXPECT_EQ(three->detach_last(), GENERAL_SIBLING);
  EXPECT_EQ(three->to_text(), "a + b");
  EXPECT_EQ(three->hash(), complex_selector("a + b")->hash());

  // Nothing follows the combinator here. Detaching takes off the > alone and keeps the step a with
  // its head, so the chain does not become empty.
  SharedImpl<Complex_Selector> trailing = complex_selector("a >");
  EXPECT_EQ(trailing->detach_last(), CHILD);
  EXPECT_EQ(trailing->to_text(), "a");
  EXPECT_TRUE(trailing->head());
}

TEST(Chains, AppendAtTheirEnd) {
  SharedImpl<Complex_Selector> chain = complex_selector("a b");
  // The given combinator joins the old last step to the first appended one, and the appended chain
  // keeps its own: two steps plus two make four.
  chain->append_at_end(complex_selector("c d"), ADJACENT_SIBLING);
  EXPECT_EQ(chain->to_text(), "a b + c d");
  EXPECT_EQ(chain->length(), 4u);
}

TEST(Chains, PassTheMediaBlockToEveryPart) {
  SharedImpl<Selector_List> list = selector_list("a > b, c");
  SharedImpl<Media_Block> block(new Media_Block(test_span(), nullptr, nullptr));
  // `block` owns the media block for the whole test; this is only a plain pointer to it for the
  // comparisons.
  Media_Block* media = block.ptr();
  list->set_enclosing_media(media);
  EXPECT_EQ(list->enclosing_media, media);
  for (const SharedImpl<Complex_Selector>& member : list->elements()) {
    // Setting the block on the list has to reach the steps of each member and their heads, so the
    // walk follows the tails and does not stop at the first step.
    for (Complex_Selector* step = member.ptr(); step != nullptr; step = step->tail().ptr()) {
      EXPECT_EQ(step->enclosing_media, media);
      EXPECT_EQ(step->head()->enclosing_media, media);
    }
  }
}

TEST(Sources, AreMergedAsClonesIntoEveryHeadAndCollectedAsOneSet) {
  SharedImpl<Complex_Selector> chain = complex_selector("a > b");
  SharedImpl<Complex_Selector> source = complex_selector(".x .y");
  Selector_Source_Set sources{source, complex_selector(".z")};
  chain->merge_sources(sources);
  for (Complex_Selector* step = chain.ptr(); step != nullptr; step = step->tail().ptr()) {
    const Selector_Source_Set& merged = step->head()->sources;
    ASSERT_EQ(merged.size(), 2u);
    // The set looks selectors up by value: an equal source is found in each head, while the
    // pointer check shows that it is another node than the one passed in.
    EXPECT_EQ(merged.count(source), 1u);
    EXPECT_NE(merged.find(source)->ptr(), source.ptr());
  }
  // Both heads hold a clone of each source; the union counts equal selectors once.
  EXPECT_EQ(chain->collect_sources().size(), 2u);
  // A source held by a single head is enough to join the union, so adding .w to the first head
  // raises the size from 2 to 3.
  chain->head()->sources.insert(complex_selector(".w"));
  EXPECT_EQ(chain->collect_sources().size(), 3u);
}

TEST(Compounds, TakeTheDifferenceByText) {
  SharedImpl<Compound_Selector> compound = compound_selector("a.b.c[x]");
  // Members are removed wherever they stand, so ".c.b" takes out .b and .c, and the members that
  // remain keep their order.
  EXPECT_EQ(compound->difference(*compound_selector(".c.b"))->to_text(), "a[x]");
  // The text "[x i]" is not "[x]", so nothing is removed, although the selector hash ignores that
  // modifier.
  EXPECT_EQ(compound->difference(*compound_selector("[x i]"))->to_text(), "a.b.c[x]");
  // Taking away everything leaves a compound without members and not a null handle.
  EXPECT_TRUE(compound->difference(*compound)->empty());
}

TEST(Compounds, WidenTheirRangeOverAppendedMembers) {
  Source_Range wide = test_span();
  // Each member spans three columns, as .ab and #cd do. The extents are added up with each append:
  // 3 + 3 = 6.
  wide.extent = Line_Column(0, 3);
  SharedImpl<Compound_Selector> compound(new Compound_Selector(test_span(), 2));
  compound->append(new Class_Selector(wide, ".ab"));
  compound->append(new Id_Selector(wide, "#cd"));
  EXPECT_EQ(compound->span.extent.column, 6u);
}

TEST(CopyAndClone, CopiesShareTheParts) {
  SharedImpl<Selector_List> list = selector_list("a > b, c");
  SharedImpl<Selector_List> copy(list->copy());
  ASSERT_EQ(copy->length(), 2u);
  EXPECT_EQ(copy->at(0).ptr(), list->at(0).ptr());
  // The count of two stands for the two lists, each holding a handle to the same complex selector.
  // A change made to that member through one list shows in the other.
  EXPECT_EQ(copy->at(0)->refcount, 2);

  // Copying a step is just as shallow: the new step has the same head and tail nodes as the old
  // one.
  SharedImpl<Complex_Selector> step(list->at(0)->copy());
  EXPECT_EQ(step->head().ptr(), list->at(0)->head().ptr());
  EXPECT_EQ(step->tail().ptr(), list->at(0)->tail().ptr());

  SharedImpl<Compound_Selector> compound = compound_selector("a.b");
  compound->extended = true;
  compound->sources.insert(complex_selector(".s"));
  SharedImpl<Compound_Selector> compound_copy(compound->copy());
  EXPECT_EQ(compound_copy->at(1).ptr(), compound->at(1).ptr());
  // The extended flag travels with a copy, while the sources do not; code that needs them on the
  // copy has to carry them over itself.
  EXPECT_TRUE(compound_copy->extended);
  EXPECT_TRUE(compound_copy->sources.empty());

  // A copy is a selector of its own: changing it leaves the original alone.
  compound_copy->append(simple_selector("#c"));
  EXPECT_EQ(compound->length(), 2u);
}

TEST(CopyAndClone, ClonesDuplicateTheSelectorStructureOnly) {
  // The selector has a chain, a wrapped list and a pseudo selector with an argument, so that
  // cloning has to go through each of these kinds of part.
  SharedImpl<Selector_List> list = selector_list("a > b.c:not(.d, e), f:nth-child(2n+1)");
  list->at(0)->break_before = true;
  SharedImpl<Selector_List> cloned = clone(*list);
  EXPECT_EQ(cloned->to_text(), list->to_text());
  EXPECT_TRUE(cloned->equals(*list));
  EXPECT_TRUE(cloned->at(0)->break_before);

  const std::set<AST_Node*> original_nodes = nodes_of(*list);
  const std::set<AST_Node*> cloned_nodes = nodes_of(*cloned);
  // Equal counts show that no node was lost or shared within the clone; the empty intersection
  // then shows that the two selectors have no node in common. set_intersection needs both ranges
  // sorted alike, which the ordered pointer sets provide.
  EXPECT_EQ(original_nodes.size(), cloned_nodes.size());
  std::vector<AST_Node*> shared;
  std::set_intersection(original_nodes.begin(), original_nodes.end(), cloned_nodes.begin(),
                        cloned_nodes.end(), std::back_inserter(shared));
  EXPECT_TRUE(shared.empty());

  // Pseudo arguments are values, not selectors, and stay shared.
  const Pseudo_Selector& pseudo = static_cast<const Pseudo_Selector&>(*list->at(1)->head()->at(1));
  const Pseudo_Selector& cloned_pseudo =
      static_cast<const Pseudo_Selector&>(*cloned->at(1)->head()->at(1));
  EXPECT_EQ(pseudo.argument().ptr(), cloned_pseudo.argument().ptr());
}

TEST(CopyAndClone, ClonesOfCompoundsStartWithoutSources) {
  SharedImpl<Compound_Selector> compound = compound_selector("a");
  compound->sources.insert(complex_selector(".s"));
  // Cloning treats sources as copy() does: they stay with the original compound.
  EXPECT_TRUE(clone(*compound)->sources.empty());
}

TEST(CopyAndClone, KeepAWrappedSelectorWithoutListAsItIs) {
  // The list is null, so cloning must not follow it; the new wrapper has a null list as well.
  SharedImpl<Wrapped_Selector> wrapped(new Wrapped_Selector(test_span(), ":not", nullptr));
  EXPECT_FALSE(clone(*wrapped)->selector());
}

TEST(CopyAndClone, SchemasShareTheirText) {
  SharedImpl<Selector_Schema> schema(new Selector_Schema(test_span(), unquoted("a")));
  schema->connects_parent = true;
  SharedImpl<Selector_Schema> copy(schema->copy());
  // Copying a schema duplicates only the outer node. Both schemas point to the same contents, so a
  // change made inside that text would be seen through either.
  EXPECT_EQ(copy->contents.ptr(), schema->contents.ptr());
  EXPECT_TRUE(copy->connects_parent);
  EXPECT_EQ(copy->hash(), schema->hash());
}

TEST(Chains, OfTenThousandStepsNeedNoDeepStack) {
  std::string text = "a";
  // The text becomes one a plus 10000 more, which makes 10001 steps. Each element adds 1 to the
  // specificity, so that number is 10001 too.
  for (int i = 0; i < 10000; ++i) {
    text += " > a";
  }
  SharedImpl<Complex_Selector> chain = complex_selector(text);
  // This and the calls below walk the whole chain, and one stack frame for each step could run out
  // of stack. Destroying the chains at the end of the test has to cope with the same depth.
  SharedImpl<Complex_Selector> cloned = clone(*chain);
  EXPECT_EQ(cloned->length(), 10001u);
  EXPECT_TRUE(cloned->equals(*chain));
  // Equal chains offer no early difference to stop at, so the ordering has to go on to the last
  // step before it answers false.
  EXPECT_FALSE(cloned->less_than(*chain));
  EXPECT_EQ(cloned->hash(), chain->hash());
  EXPECT_EQ(cloned->specificity(), 10001u);
  EXPECT_FALSE(cloned->contains_parent_ref());
  EXPECT_EQ(cloned->to_text(), text);
  EXPECT_FALSE(cloned->find([](AST_Node*) { return false; }));
}

TEST(SelectorLists, EqualOnlySelectorsAsExpressions) {
  SharedImpl<Selector_List> selectors = selector_list("a, b");
  EXPECT_TRUE(*selectors == *selector_list("b, a"));
  // A comma list of the strings a and b looks the same when written but is no selector, so it is
  // not equal, and neither is a single string with the whole text.
  EXPECT_FALSE(*selectors == *list(SEPARATOR_COMMA, {unquoted("a"), unquoted("b")}));
  EXPECT_FALSE(*selectors == *unquoted("a, b"));
  EXPECT_TRUE(selectors->equals(*selector_list("a,b")));
  // The other selector classes equal nothing as expressions, not even themselves.
  SharedImpl<Compound_Selector> compound = compound_selector("a");
  EXPECT_FALSE(*compound == *compound);
}

} // namespace
} // namespace Quor
