// Tests of the "@extend" engine and its visitor over statement trees made as the expander and
// the restructuring pass leave them: simple, compound and chained extension, placeholders,
// wrapped selectors, redundant results, the replace flag, failed requests and the media rule.
#include "extend/extend.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ast_builders.hpp"
#include "ast/exceptions.hpp"
#include "eval/parent_resolution.hpp"
#include "fragment_parser.hpp"
#include "node_builders.hpp"
#include "selector_builder.hpp"
#include "small_stack.hpp"
#include "statement_builders.hpp"

namespace Quor {
namespace {

using Testing::complex_selector;
using Testing::compound_selector;
using Testing::node_text;
using Testing::selector_list;

// A rule that prints a declaration.
SharedImpl<Ruleset> styled(const char* selector) {
  return Quor::Testing::rule(
      selector_list(selector),
      Quor::Testing::block({Quor::Testing::declaration("x", Quor::Testing::unquoted("y"))}));
}

// What the expander puts into the index for "@extend TARGET" inside a rule whose selectors are
// `extenders`: each extender behind a parent reference, under the target compound.
void request(Extension_Index& index, const SharedImpl<Selector_List>& extenders,
             const SharedImpl<Compound_Selector>& target) {
  for (const SharedImpl<Complex_Selector>& extender : extenders->elements()) {
    SharedImpl<Compound_Selector> parent = Quor::Testing::lone_parent(Parent_Written::Yes);
    index.put(target, Extension_Entry{SharedImpl<Complex_Selector>(new Complex_Selector(
                                          Quor::Testing::test_span(), DESCENDANT, parent, extender,
                                          SharedImpl<String>())),
                                      target});
  }
}

// A style sheet of rules, each a selector text and whether it prints, and of requests, each an
// extending selector list and a target compound.
struct Request {
  const char* extenders;
  const char* target;
};

struct Sheet {
  SharedImpl<Block> root;
  Extension_Index index;
  std::vector<SharedImpl<Ruleset>> rules;

  Sheet(std::initializer_list<const char*> selectors, std::initializer_list<Request> requests)
      : root(Quor::Testing::block({}, Root::Yes)) {
    for (const char* selector : selectors) {
      rules.push_back(styled(selector));
      root->append(rules.back());
    }
    for (const Request& r : requests) {
      request(index, selector_list(r.extenders), compound_selector(r.target));
    }
  }

  void extend() {
    Extend engine(index);
    try {
      root->accept(&engine);
    } catch (const std::string& text) {
      ADD_FAILURE() << "thrown: " << text;
    }
  }

  std::string selectors() const {
    std::string text;
    for (const SharedImpl<Ruleset>& rule : rules) {
      text += (text.empty() ? "" : " | ") + rule->selector()->to_text();
    }
    return text;
  }
};

struct Case {
  std::vector<const char*> rules;
  std::vector<Request> requests;
  // The rules' selectors afterwards, separated by " | ".
  const char* expected;
};

TEST(Extend, ExtendsTheRulesOfATree) {
  const Case cases[] = {
      {{".b", ".a"}, {{".a", ".b"}}, ".b, .a | .a"},
      {{".b.c", ".a"}, {{".a", ".b"}}, ".b.c, .c.a | .a"},
      {{".x .b"}, {{".a", ".b"}}, ".x .b, .x .a"},
      {{".x .b"}, {{".p .a", ".b"}}, ".x .b, .x .p .a, .p .x .a"},
      // Two child links into one element merge their parents.
      {{".x > .b"}, {{".p > .a", ".b"}}, ".x > .b, .p.x > .a"},
      {{".b"}, {{".a, .c", ".b"}}, ".b, .a, .c"},
      {{".b.c"}, {{".a", ".b.c"}}, ".b.c, .a"},
      {{"a.b"}, {{"c", ".b"}}, "a.b"},
      {{".b"}, {{"a", ".b"}}, ".b, a"},
      // Chains of requests.
      {{".c"}, {{".a", ".b"}, {".b", ".c"}}, ".c, .b, .a"},
      // Each compound used as a source is not extended again on its path; the extension that
      // comes back to the rule's own compound covers it.
      {{".a", ".b"}, {{".b", ".a"}, {".a", ".b"}}, ".b, .a | .b, .a"},
      // Placeholders are extended and then left out.
      {{"%p", ".x %p"}, {{".a", "%p"}}, ".a | .x .a"},
      // Wrapped selectors: one negation per member of the extended list.
      {{":not(.b)"}, {{".a", ".b"}}, ":not(.b):not(.a)"},
      // Other wrapped lists take the extended list; its leading "&" steps go with the
      // placeholders.
      {{".x:matches(.b)"}, {{".a", ".b"}}, ".x:matches(& .b, & .a)"},
      // Two ids do not unify; the target still counts as found.
      {{"#y.b"}, {{"#x", ".b"}}, "#y.b"},
      // A result as specific as the selector it came from stays, though the original covers it.
      {{".b"}, {{".b.x", ".b"}}, ".b, .b.x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    Sheet sheet({}, {});
    for (const char* selector : c.rules) {
      sheet.rules.push_back(styled(selector));
      sheet.root->append(sheet.rules.back());
    }
    for (const Request& r : c.requests) {
      request(sheet.index, selector_list(r.extenders), compound_selector(r.target));
    }
    sheet.extend();
    EXPECT_EQ(sheet.selectors(), c.expected);
  }
}

TEST(Extend, LeavesSharedSelectorsAsTheyWere) {
  // The rule's list is also held elsewhere (the parsed tree, another rule).
  Sheet sheet({":not(.b)", ".b .c"}, {{".a", ".b"}});
  const SharedImpl<Selector_List> negation = sheet.rules[0]->selector();
  const SharedImpl<Selector_List> chain = sheet.rules[1]->selector();
  chain->at(0)->break_before = true;
  sheet.extend();
  EXPECT_EQ(negation->to_text(), ":not(.b)");
  EXPECT_EQ(sheet.rules[0]->selector()->to_text(), ":not(.b):not(.a)");
  EXPECT_FALSE(chain->at(0)->tail()->break_before);
}

TEST(Extend, RulesOfNestedRulesKeepTheirSelector) {
  Sheet sheet({".a"}, {{".x", ".b"}});
  SharedImpl<Ruleset> outer =
      Quor::Testing::rule(selector_list(".b"), Quor::Testing::block({styled(".b .c")}));
  sheet.root->append(outer);
  sheet.extend();
  EXPECT_EQ(outer->selector()->to_text(), ".b");
  EXPECT_EQ(outer->block()->at(0)->to_text().find(".b .c, .x .c") != std::string::npos, true);
}

TEST(Extend, EntersMediaSupportsAndDirectives) {
  Sheet sheet({}, {{".a", ".b"}});
  SharedImpl<Ruleset> in_media = styled(".b");
  SharedImpl<Ruleset> in_supports = styled(".b");
  SharedImpl<Ruleset> in_directive = styled(".b");
  sheet.root->append(Quor::Testing::media(Quor::Testing::block({in_media})));
  sheet.root->append(Quor::Testing::supports(Quor::Testing::block({in_supports})));
  sheet.root->append(Quor::Testing::directive("@page", Quor::Testing::block({in_directive})));
  sheet.extend();
  EXPECT_EQ(in_media->selector()->to_text(), ".b, .a");
  EXPECT_EQ(in_supports->selector()->to_text(), ".b, .a");
  EXPECT_EQ(in_directive->selector()->to_text(), ".b, .a");
}

TEST(Extend, AtRootBlocksAndKeyframeRulesAreNotEntered) {
  Sheet sheet({".b"}, {{".a", ".b"}});
  SharedImpl<Ruleset> at_root = styled(".b");
  SharedImpl<Ruleset> keyframes = styled(".b");
  sheet.root->append(
      new At_Root_Block(Quor::Testing::test_span(), Quor::Testing::block({at_root}), {}));
  sheet.root->append(
      new Keyframe_Rule(Quor::Testing::test_span(), Quor::Testing::block({keyframes})));
  sheet.extend();
  EXPECT_EQ(sheet.selectors(), ".b, .a");
  EXPECT_EQ(at_root->selector()->to_text(), ".b");
  EXPECT_EQ(keyframes->selector()->to_text(), ".b");
}

TEST(Extend, ListsWithoutRequestsComeBackNew) {
  Extension_Index index;
  register_extends(*selector_list(".a"), index, *selector_list(".b"));
  Extend engine(index);
  const SharedImpl<Selector_List> list = selector_list(".x, %p, .y");
  bool extended = true;
  const SharedImpl<Selector_List> answer = engine.extend_list(list, Replace::No, extended, {});
  EXPECT_FALSE(extended);
  EXPECT_NE(answer, list);
  EXPECT_EQ(answer->to_text(), ".x, .y");
  EXPECT_EQ(answer->at(0), list->at(0));
  // A list written alike is answered from before, with its own members, and as not extended.
  const SharedImpl<Selector_List> again = selector_list(".x, %p, .y");
  extended = true;
  const SharedImpl<Selector_List> kept = engine.extend_list(again, Replace::No, extended, {});
  EXPECT_FALSE(extended);
  EXPECT_EQ(kept->to_text(), ".x, .y");
  EXPECT_EQ(kept->at(0), again->at(0));
  EXPECT_EQ(kept->at(1), again->at(2));
  // An equal list in another order is extended anew, and keeps its order.
  EXPECT_EQ(engine.extend_list(selector_list(".y, %p, .x"), Replace::No, extended, {})->to_text(),
            ".y, .x");
  EXPECT_FALSE(extended);
}

TEST(Extend, ListsThatNoRequestNamesKeepTheirSelectors) {
  // Also where a list inside a wrapped selector is written like a rule's list, and where the
  // target lies only inside a negation, which counts as found.
  Sheet sheet({".x .y", ".z:not(.x .y)", ".w:not(.x .y, .v)", ".q:matches(.x .y, %p)", ".n:not(.b)",
               ".x .y, %p"},
              {{".a", ".b"}});
  std::vector<SharedImpl<Selector_List>> written;
  for (const SharedImpl<Ruleset>& rule : sheet.rules) {
    written.push_back(rule->selector());
  }
  sheet.extend();
  EXPECT_EQ(sheet.selectors(), ".x .y | .z:not(.x .y) | .w:not(.x .y):not(.v) | "
                               ".q:matches(.x .y) | .n:not(.b):not(.a) | .x .y, %p");
  // Lists without wrapped selectors are not even copied; placeholder removal comes later.
  EXPECT_EQ(sheet.rules[0]->selector(), written[0]);
  EXPECT_EQ(sheet.rules[5]->selector(), written[5]);
  EXPECT_EQ(written[1]->to_text(), ".z:not(.x .y)");
}

TEST(Extend, AnEmptyWrappedListBecomesItsName) {
  Extension_Index index;
  register_extends(*selector_list(".a"), index, *selector_list(".b"));
  Extend engine(index);
  SharedImpl<Compound_Selector> head = compound_selector(".x");
  head->append(new Wrapped_Selector(Quor::Testing::test_span(), ":not",
                                    new Selector_List(Quor::Testing::test_span(), 0)));
  SharedImpl<Selector_List> list(new Selector_List(Quor::Testing::test_span(), 1));
  list->append(new Complex_Selector(Quor::Testing::test_span(), DESCENDANT, head, {}, {}));
  EXPECT_EQ(engine.extend_list_fresh(list, Replace::No)->to_text(), ".x:not");
}

TEST(Extend, NegationsAreEvaluatedInsideTheRule) {
  Sheet sheet({":not(.b)"}, {{".x .a", ".b"}});
  std::vector<std::string> enclosing;
  Extend engine(sheet.index);
  engine.evaluate_compound = [&](const SharedImpl<Compound_Selector>& compound,
                                 const SharedImpl<Selector_List>& rule) {
    enclosing.push_back(rule->to_text());
    // The expander drops a negation of more than one compound inside a rule.
    SharedImpl<Compound_Selector> evaluated(new Compound_Selector(compound->span, 0));
    for (const SharedImpl<Simple_Selector>& member : compound->elements()) {
      const Wrapped_Selector* wrapped = exact_cast<Wrapped_Selector>(member.ptr());
      if (wrapped == nullptr || wrapped->selector()->at(0)->length() == 1) {
        evaluated->append(member);
      }
    }
    return evaluated;
  };
  sheet.root->accept(&engine);
  EXPECT_EQ(enclosing, std::vector<std::string>{":not(.b)"});
  EXPECT_EQ(sheet.selectors(), ":not(.b)");

  // Without an evaluator, as in the selector built-ins, the negation stays.
  Sheet plain({":not(.b)"}, {{".x .a", ".b"}});
  plain.extend();
  EXPECT_EQ(plain.selectors(), ":not(.b):not(.x .a)");
}

TEST(Extend, RequestsFromTheSameMediaApply) {
  SharedImpl<Media_Block> media = Quor::Testing::media(Quor::Testing::block({}));
  Sheet sheet({}, {});
  SharedImpl<Ruleset> inside = styled(".b");
  inside->selector()->set_enclosing_media(media.ptr());
  sheet.rules.push_back(inside);
  media->block()->append(inside);
  sheet.root->append(media);
  SharedImpl<Compound_Selector> target = compound_selector(".b");
  target->set_enclosing_media(media.ptr());
  request(sheet.index, selector_list(".a"), target);
  sheet.extend();
  EXPECT_EQ(sheet.selectors(), ".b, .a");
}

TEST(Extend, ListsWrittenAlikeKeepTheirOwnSelectors) {
  Sheet sheet({".b", ".b", ".c.b", ".b.c"}, {{".a", ".b"}});
  std::vector<SharedImpl<Selector_List>> written;
  for (const SharedImpl<Ruleset>& rule : sheet.rules) {
    written.push_back(rule->selector());
  }
  sheet.extend();
  EXPECT_EQ(sheet.selectors(), ".b, .a | .b, .a | .c.b, .c.a | .b.c, .c.a");
  // The second rule's answer is the first one's handed over: its own list and class selector.
  const SharedImpl<Selector_List>& second = sheet.rules[1]->selector();
  EXPECT_NE(second, sheet.rules[0]->selector());
  EXPECT_EQ(second->at(0)->head()->at(0), written[1]->at(0)->head()->at(0));
}

TEST(Extend, FailedRequest) {
  Sheet sheet({".a"}, {{".a", ".missing"}});
  const std::optional<Testing::Raised> raised =
      Testing::raised_by<Exception::InvalidSyntax>([&] { sheet.extend(); });
  ASSERT_TRUE(raised);
  EXPECT_EQ(raised->message, "\".a\" failed to @extend \".missing\".\n"
                             "The selector \".missing\" was not found.\n"
                             "Use \"@extend .missing !optional\" if the extend should be able "
                             "to fail.");
}

TEST(Extend, OptionalRequestMayFail) {
  Sheet sheet({".a"}, {});
  SharedImpl<Compound_Selector> target = compound_selector(".missing");
  target->optional = true;
  request(sheet.index, selector_list(".x"), target);
  sheet.extend();
  EXPECT_EQ(sheet.selectors(), ".a");
}

TEST(Extend, TheFirstFailedRequestIsReported) {
  Sheet sheet({".b"}, {{".a", ".b"}, {".c", ".one"}, {".d", ".two"}});
  const std::optional<Testing::Raised> raised =
      Testing::raised_by<Exception::InvalidSyntax>([&] { sheet.extend(); });
  ASSERT_TRUE(raised);
  EXPECT_EQ(raised->message.substr(0, 31), "\".c\" failed to @extend \".one\".\n");
}

TEST(Extend, RequestsFromOtherMediaFail) {
  SharedImpl<Media_Block> media = Quor::Testing::media(Quor::Testing::block({}));
  Sheet sheet({".b"}, {});
  SharedImpl<Compound_Selector> target = compound_selector(".b");
  target->set_enclosing_media(media.ptr());
  request(sheet.index, selector_list(".a"), target);
  const std::optional<Testing::Raised> raised =
      Testing::raised_by<Exception::InvalidSyntax>([&] { sheet.extend(); });
  ASSERT_TRUE(raised);
  EXPECT_EQ(raised->message.substr(0, 57),
            "You may not @extend an outer selector from within @media.");
}

TEST(Extend, LongChainsOfRequestsAreRefusedBeforeTheStackRunsOut) {
  Sheet sheet({".a0"}, {});
  for (int k = 0; k < 600; ++k) {
    request(sheet.index, selector_list(".a" + std::to_string(k + 1)),
            compound_selector(".a" + std::to_string(k)));
  }
  std::optional<Testing::Raised> raised;
  Testing::run_with_stack(Testing::thread_pool_stack, [&] {
    raised = Testing::raised_by<Exception::InvalidSyntax>([&] { sheet.extend(); });
  });
  ASSERT_TRUE(raised);
  EXPECT_EQ(raised->message, "@extend requests chained more than 512 deep");
}

TEST(Extend, ExtendListFresh) {
  Extension_Index index;
  register_extends(*selector_list(".c"), index, *selector_list(".b"));
  Extend engine(index);
  SharedImpl<Selector_List> extended =
      engine.extend_list_fresh(selector_list(".a .b"), Replace::No);
  drop_leading_parent_refs(*extended);
  EXPECT_EQ(extended->to_text(), ".a .b, .a .c");

  Extend replacing(index);
  SharedImpl<Selector_List> replaced =
      replacing.extend_list_fresh(selector_list(".a .b"), Replace::Yes);
  drop_leading_parent_refs(*replaced);
  EXPECT_EQ(replaced->to_text(), ".a .c");
  // Without a matching request nothing is replaced.
  EXPECT_EQ(replacing.extend_list_fresh(selector_list(".x"), Replace::Yes)->to_text(), ".x");
}

TEST(Extend, RegisterExtends) {
  Extension_Index index;
  register_extends(*selector_list(".c, .d"), index, *selector_list("& .b, .e"));
  ASSERT_EQ(index.entries_in_order().size(), 4u);
  EXPECT_EQ(index.entries_in_order()[0].target->to_text(), ".b");
  EXPECT_EQ(index.entries_in_order()[1].extender->to_text(), ".d");
  EXPECT_EQ(index.entries_in_order()[2].target->to_text(), ".e");
  const std::optional<Testing::Raised> raised = Testing::raised_by<Exception::InvalidSyntax>(
      [&] { register_extends(*selector_list(".c"), index, *selector_list(".x, .a .b")); });
  ASSERT_TRUE(raised);
  EXPECT_EQ(raised->message, "nested selectors may not be extended");
  // The entries made before the error stay.
  EXPECT_EQ(index.entries_in_order().size(), 5u);
}

TEST(Extend, GroupExtensionsByExtender) {
  const SharedImpl<Compound_Selector> b = compound_selector(".b");
  const SharedImpl<Compound_Selector> c = compound_selector(".c");
  const std::vector<Extension_Entry> entries = {
      {complex_selector(".x"), b}, {complex_selector(".y"), b}, {complex_selector(".x"), c}};
  const auto groups = group_extensions_by_extender(entries);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].first, entries[0].extender);
  EXPECT_EQ(groups[0].second.size(), 2u);
  EXPECT_EQ(groups[1].second.size(), 1u);
}

TEST(Extend, DropRedundant) {
  // Both groups hold ".a .b": the first loses it to the second, which then keeps it.
  const Node groups = Testing::collection(
      {Testing::sequences({".a .b", ".c"}), Testing::sequences({".a .b", ".d"})});
  EXPECT_EQ(node_text(drop_redundant(groups, Replace::No)), "[[[.c]], [[.a, .b], [.d]]]");
}

// A sequence is dropped only for a superselector in another group: a shorter chain, a looser
// combinator or a smaller last compound may cover it, a longer chain or another subject never;
// with replace, only one at least as specific does.
TEST(Extend, DropRedundantCoverage) {
  struct Case {
    std::string_view first;
    std::string_view second;
    Replace replace;
    std::string_view expected;
  };
  const Case cases[] = {
      {".a .b", ".b", Replace::No, "[[], [[.b]]]"},
      {".b", ".a .b", Replace::No, "[[[.b]], []]"},
      {".a .b", ".a .c", Replace::No, "[[[.a, .b]], [[.a, .c]]]"},
      {".a > .b", ".a .b", Replace::No, "[[], [[.a, .b]]]"},
      {".a .b", ".a > .b", Replace::No, "[[[.a, .b]], []]"},
      {".x .a .b", ".a .b", Replace::No, "[[], [[.a, .b]]]"},
      {".b.c", ".b", Replace::No, "[[], [[.b]]]"},
      {".b.c", ".b", Replace::Yes, "[[[.b.c]], [[.b]]]"},
      {".c .b", ".b", Replace::Yes, "[[[.c, .b]], [[.b]]]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " / " + std::string(c.second));
    const Node groups =
        Testing::collection({Testing::sequences({c.first}), Testing::sequences({c.second})});
    EXPECT_EQ(node_text(drop_redundant(groups, c.replace)), c.expected);
  }
}

} // namespace
} // namespace Quor
