// Tests of the statement classes: kinds, their answers to the output and restructuring passes,
// the at-root exclusion tests, copies and freeing of large trees.
#include "ast/ast_statements.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "ast_builders.hpp"
#include "base/constants.hpp"
#include "small_stack.hpp"
#include "statement_builders.hpp"

namespace Quor {
namespace {

using namespace Testing;

// A typed null handle. Passed as a declaration's value it means that no value node exists, unlike
// null(), which builds a node for the null value; the tests below try both.
SharedImpl<Expression> no_value() {
  return SharedImpl<Expression>();
}

// Stands for a missing block, which is not the same as block({}), a block that exists and has no
// statements. Code that reads a statement's block has to cope with both.
SharedImpl<Block> no_block() {
  return SharedImpl<Block>();
}

// Four rows share Statement_Kind::NONE: Block, Definition, Mixin_Call and Trace. The kind alone
// therefore cannot identify a class, which is why the copy test further down compares typeid as
// well.
TEST(Statements, EachClassTakesItsKind) {
  struct Case {
    const char* name;
    // The handle takes a reference to the new node, so the nodes created in the table live as long
    // as the array and are released with it.
    Statement_Node statement;
    Statement_Kind kind;
  };
  const Case cases[] = {
      {"Block", block({}), Statement_Kind::NONE},
      {"Ruleset", rule({}, block({})), Statement_Kind::RULESET},
      {"Media_Block", media(block({})), Statement_Kind::MEDIA},
      {"Directive", directive("@font-face"), Statement_Kind::DIRECTIVE},
      {"Supports_Block", supports(block({})), Statement_Kind::SUPPORTS},
      {"At_Root_Block", new At_Root_Block(test_span(), no_block(), nullptr),
       Statement_Kind::AT_ROOT},
      {"Bubble", new Bubble(test_span(), content()), Statement_Kind::BUBBLE},
      {"Content", content(), Statement_Kind::CONTENT},
      {"Keyframe_Rule", new Keyframe_Rule(test_span(), no_block()), Statement_Kind::KEYFRAME_RULE},
      {"Declaration", declaration("a", unquoted("b")), Statement_Kind::DECLARATION},
      {"Assignment", new Assignment(test_span(), "$a", number(1), Default::No, Global::No),
       Statement_Kind::ASSIGNMENT},
      {"Import_Stub", new Import_Stub(test_span(), {Import_Request("a", "b"), ""}),
       Statement_Kind::IMPORT_STUB},
      {"Import", new Import(test_span()), Statement_Kind::IMPORT},
      {"Comment", comment("/* a */"), Statement_Kind::COMMENT},
      {"Warning", new Warning(test_span(), unquoted("a")), Statement_Kind::WARNING},
      {"Return", new Return(test_span(), number(1)), Statement_Kind::RETURN},
      {"Extension", new Extension(test_span(), selector_list("a")), Statement_Kind::EXTENSION},
      {"Error", new Error(test_span(), unquoted("a")), Statement_Kind::ERROR},
      {"Debug", new Debug(test_span(), unquoted("a")), Statement_Kind::DEBUG},
      {"While", new While(test_span(), boolean(false), block({})), Statement_Kind::WHILE},
      {"Each", new Each(test_span(), {"$a"}, list(SEPARATOR_SPACE, {}), block({})),
       Statement_Kind::EACH},
      {"For", new For(test_span(), "$i", number(1), number(2), block({}), Inclusive::Yes),
       Statement_Kind::FOR},
      {"If", new If(test_span(), boolean(true), block({}), no_block()), Statement_Kind::IF},
      {"Definition",
       new Definition(test_span(), "m", new Parameters(test_span()), block({}),
                      Definition_Kind::MIXIN),
       Statement_Kind::NONE},
      {"Mixin_Call", new Mixin_Call(test_span(), "m", new Arguments(test_span()), no_block()),
       Statement_Kind::NONE},
      {"Trace", new Trace(test_span(), "m", block({})), Statement_Kind::NONE},
  };
  for (const Case& c : cases) {
    // Adds the row's name to a failure message. The checks are EXPECT, not ASSERT, so one run
    // reports the failures of all rows.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.statement->kind, c.kind);
    EXPECT_EQ(c.statement->tabs, 0u);
    EXPECT_FALSE(c.statement->group_end);
    // Statements of these classes answer 0 instead of a hash of their content, so an equal hash
    // says nothing about two statements being equal.
    EXPECT_EQ(c.statement->hash(), 0u);
  }
}

TEST(Statements, ConstructorsSetTheirDefaults) {
  // The third argument decides own_group_end: null gives true here, while the block passed for the
  // second bubble gives false. The fourth argument becomes tabs, so 3 must come back unchanged.
  const SharedImpl<Bubble> alone(new Bubble(test_span(), content(), nullptr, 3));
  EXPECT_TRUE(alone->own_group_end);
  EXPECT_EQ(alone->tabs, 3u);
  // The bubble below receives this block as a plain pointer, so the named handle keeps the block
  // alive while the constructor uses it.
  const SharedImpl<Block> group = block({});
  const SharedImpl<Bubble> grouped(new Bubble(test_span(), content(), group.ptr()));
  EXPECT_FALSE(grouped->own_group_end);

  // This constructor takes the signature ahead of the name and is given neither a block nor a
  // kind. The kind has to come out as FUNCTION, and block, environment and c_function have to be
  // null and not left unset.
  const SharedImpl<Definition> builtin(new Definition(test_span(), "rgb($red, $green, $blue)",
                                                      "rgb", new Parameters(test_span()), nullptr,
                                                      Overload_Stub::Yes));
  EXPECT_EQ(builtin->definition_kind, Definition_Kind::FUNCTION);
  EXPECT_FALSE(builtin->block());
  EXPECT_TRUE(builtin->is_overload_stub);
  // The signature is a C string, so its characters are compared; EXPECT_EQ would compare the two
  // addresses.
  EXPECT_STREQ(builtin->signature, "rgb($red, $green, $blue)");
  EXPECT_EQ(builtin->environment, nullptr);
  EXPECT_EQ(builtin->c_function, nullptr);

  EXPECT_FALSE(rule({}, block({}))->is_root);
  EXPECT_FALSE(declaration("a", unquoted("b"))->is_indented);
  EXPECT_TRUE(block({}, Root::Yes)->is_root);
}

TEST(Statements, AnswerWhetherTheyPrintMoveOrHoldContent) {
  struct Case {
    const char* name;
    Statement_Node statement;
    // A ruleset is judged by its selector alone: "%a, b" over an empty block still answers false.
    // A media block is judged by its content, through nested media blocks too, while a supports
    // block answers false even when empty. A declaration answers true for a null or missing value
    // unless it is a custom property; an empty string counts as a value.
    bool prints_nothing;
    // Depends on the class and, for directives, on the keyword, not on the content: a media block
    // answers true whether it is empty or holds a declaration. The "media" and "keyframes"
    // keywords count with a vendor prefix too, but only in lower case.
    bool moves_outward;
    // The search goes down through the blocks of nested statements, and for @if through the @else
    // part as well. A bubble answers false even around @content, because it keeps that statement
    // as its node and not in a block.
    bool holds_content_call;
  };
  // The three answers are independent of each other. In the deep @content row the path is rule,
  // media block, "@x", @content: the rule holds a content call and yet prints nothing, since it
  // has no selector.
  const Case cases[] = {
      {"a rule without selector", rule({}, block({})), true, false, false},
      {"a rule of placeholders only", rule(selector_list("%a, %b"), block({})), true, false, false},
      {"a rule with one real selector", rule(selector_list("%a, b"), block({})), false, false,
       false},
      {"a media block with an empty block", media(block({})), true, true, false},
      {"a media block without block", media(no_block()), true, true, false},
      {"a media block of null declarations", media(block({declaration("a", null())})), true, true,
       false},
      {"a media block with a declaration", media(block({declaration("a", number(1))})), false, true,
       false},
      {"nested media blocks that print nothing", media(block({media(block({}))})), true, true,
       false},
      {"a declaration with the null value", declaration("a", null()), true, false, false},
      {"a declaration without value", declaration("a", no_value()), true, false, false},
      {"a custom property with the null value", declaration("--a", null(), Custom_Property::Yes),
       false, false, false},
      {"a declaration with an empty string", declaration("a", unquoted("")), false, false, false},
      {"a supports block", supports(block({})), false, true, false},
      {"an at-root block", new At_Root_Block(test_span(), block({}), nullptr), false, true, false},
      {"a bubble", new Bubble(test_span(), content()), false, true, false},
      {"@-moz-keyframes", directive("@-moz-keyframes"), false, true, false},
      {"@keyframes", directive("@keyframes"), false, true, false},
      {"@media as a directive", directive("@media"), false, true, false},
      {"@-webkit-media", directive("@-webkit-media"), false, true, false},
      {"@MEDIA (case-sensitive)", directive("@MEDIA"), false, false, false},
      {"@font-face", directive("@font-face"), false, false, false},
      {"@content", content(), false, false, true},
      {"a block holding @content", block({comment("/**/"), content()}), false, false, true},
      {"a rule holding @content deep inside",
       rule({}, block({media(block({directive("@x", block({content()}))}))})), true, false, true},
      {"a mixin call whose content block holds @content",
       new Mixin_Call(test_span(), "m", new Arguments(test_span()), block({content()})), false,
       false, true},
      {"@if holding @content in its @else only",
       new If(test_span(), boolean(true), block({}), block({content()})), false, false, true},
      {"@if holding @content in neither part",
       new If(test_span(), boolean(true), block({}), block({})), false, false, false},
      {"a bubble of @content (no block of its own)", new Bubble(test_span(), content()), false,
       true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.statement->prints_nothing(), c.prints_nothing);
    EXPECT_EQ(c.statement->moves_outward(), c.moves_outward);
    EXPECT_EQ(c.statement->holds_content_call(), c.holds_content_call);
  }
}

// The whole keyword has to match, with its "@" and in lower case. Neither a longer word such as
// "@keyframes-x" nor any vendor prefix will do: "-webkit-", "-moz-" and "-o-" are accepted, "-ms-"
// is not.
TEST(Statements, KeyframesAreNamedExactly) {
  struct Case {
    const char* keyword;
    bool keyframes;
  };
  const Case cases[] = {
      {"@keyframes", true},    {"@-webkit-keyframes", true}, {"@-moz-keyframes", true},
      {"@-o-keyframes", true}, {"@Keyframes", false},        {"@-ms-keyframes", false},
      {"@keyframes-x", false}, {"keyframes", false},         {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    EXPECT_EQ(directive(c.keyword)->names_keyframes(), c.keyframes);
  }
}

TEST(Statements, AtRootBlocksExcludeTheStatementsTheirQueryLeaves) {
  // These five statements are shared by all rows, so a row differs from the next only in its
  // query.
  const Statement_Node a_rule = rule({}, block({}));
  const Statement_Node a_media = media(block({}));
  const Statement_Node a_supports = supports(block({}));
  const Statement_Node font_face = directive("@font-face");
  const Statement_Node a_declaration = declaration("a", number(1));
  struct Case {
    const char* name;
    // Null stands for an @at-root without a query, which leaves rules and nothing else among the
    // statements asked about.
    SharedImpl<At_Root_Query> query;
    bool rule;
    bool media;
    bool supports;
    bool font_face;
  };
  // In "with" mode the list names what is kept, so a statement is excluded when its name is
  // absent; otherwise the list names what is left. For "(with: media)" that excludes the rule, the
  // supports block and "@font-face" but not the media block. "all" matches every name. An empty
  // list is a case of its own: "with" then keeps only rules, and "without" excludes only rules.
  // Quotes around the mode or a list entry are ignored.
  const Case cases[] = {
      {"no query", nullptr, true, false, false, false},
      {"(with: media)", at_root_query("with", {"media"}), true, false, true, true},
      {"(with: all)", at_root_query("with", {"all"}), false, false, false, false},
      {"(with: rule media)", at_root_query("with", {"rule", "media"}), false, false, true, true},
      {"(without: all)", at_root_query("without", {"all"}), true, true, true, true},
      {"(without: media)", at_root_query("without", {"media"}), false, true, false, false},
      {"(without: font-face)", at_root_query("without", {"font-face"}), false, false, false, true},
      {"(without: \"media\")", at_root_query("without", {"\"media\""}), false, true, false, false},
      {"an empty with list", at_root_query("with", {}), false, true, true, true},
      {"an empty without list", at_root_query("without", {}), true, false, false, false},
      {"a mode other than with reads as without", at_root_query("within", {"media"}), false, true,
       false, false},
      {"the mode is unquoted", at_root_query("\"with\"", {"media"}), true, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SharedImpl<At_Root_Block> at_root(new At_Root_Block(test_span(), block({}), c.query));
    EXPECT_EQ(at_root->excludes(*a_rule), c.rule);
    EXPECT_EQ(at_root->excludes(*a_media), c.media);
    EXPECT_EQ(at_root->excludes(*a_supports), c.supports);
    // A directive is looked up by its keyword without the "@", so "@font-face" matches the list
    // entry "font-face".
    EXPECT_EQ(at_root->excludes(*font_face), c.font_face);
    // A declaration is not something an at-root block can leave, so the answer stays false even
    // for "(without: all)".
    EXPECT_FALSE(at_root->excludes(*a_declaration));
  }
}

TEST(Statements, AtRootQueriesWithoutFeatureOrListReadAsPlainAtRoot) {
  // With no feature the mode cannot be "with", and the missing list counts as empty. The result
  // equals that of an empty "without" list: rules are excluded, media is not. Both null pointers
  // have to be checked before they are read.
  const SharedImpl<At_Root_Query> bare(new At_Root_Query(test_span(), nullptr, nullptr));
  EXPECT_TRUE(bare->excludes("rule"));
  EXPECT_FALSE(bare->excludes("media"));
  // A directive with an empty keyword is asked about the empty name.
  const SharedImpl<At_Root_Block> all(
      new At_Root_Block(test_span(), block({}), at_root_query("without", {""})));
  // This keyword has no first character to drop as the "@", so the name must come out empty
  // without reading past the end. The list holds one empty entry, which equals that name, hence
  // true.
  EXPECT_TRUE(all->excludes(*directive("")));
}

// What a copy must share with its source: the nodes it refers to.
struct Copy_Case {
  const char* name;
  Statement_Node statement;
  // Returns plain pointers on purpose: handles would take references of their own and upset the
  // reference counts that the test compares.
  std::function<std::vector<const SharedObj*>(const Statement&)> children;
};

// Turns a reader for one class into one that takes any Statement, so that rows for different
// classes fit in one table. T has to be written out by the caller, because it cannot be deduced
// from a lambda.
template <class T>
std::function<std::vector<const SharedObj*>(const Statement&)>
children_of(std::function<std::vector<const SharedObj*>(const T&)> read) {
  // The reader is captured by value, since the returned function outlives this call. The cast is
  // to a reference, so a row whose reader names the wrong class throws std::bad_cast instead of
  // reading a wrong object.
  return [read](const Statement& statement) { return read(dynamic_cast<const T&>(statement)); };
}

TEST(Copy, StatementCopiesShareTheirChildren) {
  // The loop below needs every child listed here to be non-null and listed once: a node held twice
  // by the same statement would gain two references from a copy, not one. That is why the rows
  // fill in optional parts such as the @else block or the directive's value.
  const Copy_Case cases[] = {
      {"Block", block({comment("/**/"), content()}), children_of<Block>([](const Block& b) {
         return std::vector<const SharedObj*>{b.elements()[0].ptr(), b.elements()[1].ptr()};
       })},
      {"Ruleset", rule(selector_list("a"), block({})), children_of<Ruleset>([](const Ruleset& r) {
         return std::vector<const SharedObj*>{r.selector().ptr(), r.block().ptr()};
       })},
      {"Media_Block", media(block({})), children_of<Media_Block>([](const Media_Block& m) {
         return std::vector<const SharedObj*>{m.media_queries().ptr(), m.block().ptr()};
       })},
      {"At_Root_Block", new At_Root_Block(test_span(), block({}), at_root_query("with", {"media"})),
       children_of<At_Root_Block>([](const At_Root_Block& a) {
         return std::vector<const SharedObj*>{a.query.ptr(), a.block().ptr()};
       })},
      {"Directive",
       new Directive(test_span(), "@page", selector_list("a"), block({}), unquoted("x")),
       children_of<Directive>([](const Directive& d) {
         return std::vector<const SharedObj*>{d.selector().ptr(), d.block().ptr(), d.value().ptr()};
       })},
      {"Declaration",
       new Declaration(test_span(), unquoted("a"), number(1), Important::Yes, Custom_Property::No,
                       block({})),
       children_of<Declaration>([](const Declaration& d) {
         return std::vector<const SharedObj*>{d.property.ptr(), d.value.ptr(), d.block().ptr()};
       })},
      {"Bubble", new Bubble(test_span(), content()), children_of<Bubble>([](const Bubble& b) {
         // A bubble has no block, so its one child is read from node.
         return std::vector<const SharedObj*>{b.node.ptr()};
       })},
      {"Comment", comment("/* a */"), children_of<Comment>([](const Comment& c) {
         return std::vector<const SharedObj*>{c.text.ptr()};
       })},
      {"Mixin_Call",
       new Mixin_Call(test_span(), "m", new Arguments(test_span()), block({content()})),
       children_of<Mixin_Call>([](const Mixin_Call& m) {
         return std::vector<const SharedObj*>{m.arguments.ptr(), m.block().ptr()};
       })},
      {"If", new If(test_span(), boolean(true), block({}), block({})),
       children_of<If>([](const If& i) {
         return std::vector<const SharedObj*>{i.predicate.ptr(), i.block().ptr(),
                                              i.alternative.ptr()};
       })},
      {"For", new For(test_span(), "$i", number(1), number(3), block({}), Inclusive::No),
       children_of<For>([](const For& f) {
         return std::vector<const SharedObj*>{f.lower.ptr(), f.upper.ptr(), f.block().ptr()};
       })},
      {"Each", new Each(test_span(), {"$k", "$v"}, map({}), block({})),
       children_of<Each>([](const Each& e) {
         return std::vector<const SharedObj*>{e.list.ptr(), e.block().ptr()};
       })},
      {"Definition",
       new Definition(test_span(), "f", new Parameters(test_span()), block({}),
                      Definition_Kind::FUNCTION),
       children_of<Definition>([](const Definition& d) {
         return std::vector<const SharedObj*>{d.parameters.ptr(), d.block().ptr()};
       })},
      {"Extension", new Extension(test_span(), selector_list("%a")),
       children_of<Extension>(
           [](const Extension& e) { return std::vector<const SharedObj*>{e.selector.ptr()}; })},
  };
  for (const Copy_Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both fields get values other than their defaults, 0 and false, so that a copy which merely
    // starts afresh is caught.
    c.statement->tabs = 4;
    c.statement->group_end = true;
    const std::vector<const SharedObj*> children = c.children(*c.statement);
    // The counts are recorded before the copy exists; only then can the rise caused by the copy be
    // measured.
    std::vector<int32_t> counts;
    for (const SharedObj* child : children) {
      // ASSERT ends the test here, because the next line reads through the pointer.
      ASSERT_NE(child, nullptr);
      counts.push_back(child->refcount);
    }
    const Statement_Node copy(c.statement->copy());
    EXPECT_NE(copy.ptr(), c.statement.ptr());
    // Typeid of the dereferenced handles gives the dynamic class, so a copy() inherited from a
    // base class, which would build only the base part, is noticed.
    EXPECT_EQ(typeid(*copy), typeid(*c.statement));
    EXPECT_EQ(copy->kind, c.statement->kind);
    EXPECT_EQ(copy->tabs, 4u);
    EXPECT_TRUE(copy->group_end);
    // The count belongs to the object and must not be copied with the other fields. A copy that
    // started with the source's count would never fall to zero and never be freed.
    EXPECT_EQ(copy->refcount, 1);
    // Compares addresses, so equal but separately built children would fail.
    EXPECT_EQ(c.children(*copy), children);
    for (std::size_t i = 0; i < children.size(); ++i) {
      // The copy must hold a reference of its own to each child; otherwise destroying it would
      // release children that the source still uses. This check has to come before the clone
      // below, which raises the counts again.
      EXPECT_EQ(children[i]->refcount, counts[i] + 1);
    }
    // A statement has no selector parts of its own to duplicate: its clone is a copy.
    const Statement_Node cloned = clone(*c.statement);
    EXPECT_EQ(typeid(*cloned), typeid(*c.statement));
    EXPECT_EQ(c.children(*cloned), children);
  }
}

// Nodes are shared between a copy and its source, but flags, strings and the containers that hold
// the handles belong to each object.
TEST(Copy, ChangingACopyLeavesTheSourceAlone) {
  const SharedImpl<Ruleset> source = rule(selector_list("a"), block({}));
  const SharedImpl<Ruleset> copy(source->copy());
  copy->is_root = true;
  EXPECT_FALSE(source->is_root);

  const SharedImpl<Block> statements = block({content()});
  const SharedImpl<Block> more(statements->copy());
  // The append changes only the copy's list of elements: the source stays at 1 statement while the
  // copy goes to 2, even though both share the first one.
  more->append(comment("/**/"));
  EXPECT_EQ(statements->length(), 1u);
  EXPECT_EQ(more->length(), 2u);

  const SharedImpl<Import> import(new Import(test_span()));
  import->candidates.emplace_back(Import_Candidate{Import_Request("a", "b.prux"), "/b/_a.prux"});
  import->urls.push_back(unquoted("a"));
  // Candidates are plain values and are duplicated, so a new path in the copy does not reach the
  // source. The urls are handles: the vector is duplicated, but its entries point to the same
  // nodes.
  const SharedImpl<Import> import_copy(import->copy());
  import_copy->candidates[0].absolute_path = "/elsewhere";
  EXPECT_EQ(import->candidates[0].absolute_path, "/b/_a.prux");
  EXPECT_EQ(import_copy->urls[0].ptr(), import->urls[0].ptr());

  const SharedImpl<Each> each(new Each(test_span(), {"$a"}, list(SEPARATOR_SPACE, {}), block({})));
  const SharedImpl<Each> each_copy(each->copy());
  each_copy->variables.push_back("$b");
  EXPECT_EQ(each->variables.size(), 1u);
}

TEST(Copy, ValueCopiesKeepCachesAndOwnTheirTables) {
  const SharedImpl<String_Constant> text = unquoted("abc");
  // Asking for the hash before copying gives the source a computed hash, which the copy has to
  // agree with.
  const uint32_t hash = text->hash();
  const SharedImpl<String_Constant> text_copy(text->copy());
  EXPECT_EQ(text_copy->hash(), hash);
  text_copy->set_value("xyz");
  EXPECT_EQ(text->value(), "abc");

  const SharedImpl<Map> source = map({{unquoted("a"), number(1)}});
  const SharedImpl<Map> map_copy(source->copy());
  // Inserting into the copy must not touch the source's table, which keeps its single entry.
  map_copy->insert(unquoted("b"), number(2));
  EXPECT_EQ(source->length(), 1u);
  // The key is a newly built string each time, so the lookup goes by value and not by address. The
  // number found is the same node in both maps.
  EXPECT_EQ(map_copy->at(unquoted("a")).ptr(), source->at(unquoted("a")).ptr());

  const SharedImpl<Number> length = number(2, "px/s");
  const SharedImpl<Number> length_copy(length->copy());
  EXPECT_TRUE(*length_copy == *length);
  EXPECT_EQ(length_copy->denominators, length->denominators);
}

// A number that counts its destructions, so that a test sees a whole tree go.
class Counted_Number : public Number {
public:
  // Keeps a reference to the caller's counter, so the counter has to outlive every number made
  // with it. The test declares it ahead of its trees, which are therefore destroyed first.
  explicit Counted_Number(int& destroyed)
      : Number(test_span(), 1, "", Drop_Zero::No), destroyed(destroyed) {}
  ~Counted_Number() override { ++destroyed; }

private:
  int& destroyed;
};

// The trees are released on a thread-pool thread's stack: a release that recursed once per
// level would overflow it long before the last level.
TEST(Release, LongAndDeepTreesAreFreedWithoutDeepRecursion) {
  constexpr int count = 100000;
  int destroyed = 0;
  // Returned as a handle to Number, so the builders accept it like any other number; the virtual
  // destructor still does the counting.
  const auto counted = [&] { return SharedImpl<Number>(new Counted_Number(destroyed)); };
  // Takes the tree by reference and empties the caller's own handle. That handle must be the last
  // one, or the nodes would survive and the count would come out short. Only the release runs on
  // the small stack; building the tree does not.
  const auto release = [&](auto& tree) {
    // The counter is shared by all the trees, so without this reset the second one would end at
    // 200000 instead of 100000.
    destroyed = 0;
    Testing::run_with_stack(Testing::thread_pool_stack, [&] { tree = {}; });
  };

  SharedImpl<Block> flat = block({});
  // Tests width: one block with 100000 children, each holding one counted number.
  for (int i = 0; i < count; ++i) {
    flat->append(declaration("a", counted()));
  }
  release(flat);
  EXPECT_EQ(destroyed, count);

  // Rules inside rules, and an "@else if" chain: each level is a block in a statement.
  SharedImpl<Block> nested = block({});
  for (int i = 0; i < count; ++i) {
    // The previous tree becomes the block of a new rule, next to one counted declaration. Each
    // round thus adds one level and one number, and the empty block at the centre adds none, so
    // the total is exactly count.
    nested = block({rule({}, nested), declaration("a", counted())});
  }
  release(nested);
  EXPECT_EQ(destroyed, count);

  SharedImpl<Block> chain = block({});
  for (int i = 0; i < count; ++i) {
    // The previous chain goes in as the @else part, so the depth runs through alternative and not
    // through the statement's own block. The counted predicate gives one number per level.
    chain = block({new If(test_span(), counted(), block({}), chain)});
  }
  release(chain);
  EXPECT_EQ(destroyed, count);

  // Bubbles inside bubbles hold no block between the levels; the innermost goes last.
  Statement_Node bubbles = block({declaration("a", counted())});
  for (int i = 0; i < count; ++i) {
    bubbles = new Bubble(test_span(), bubbles);
  }
  release(bubbles);
  // The tree holds a single counted number, at its very centre, so 1 shows that the release went
  // through all 100000 bubbles.
  EXPECT_EQ(destroyed, 1);

  // Values: the deepest they nest, maps of lists, and a long flat list.
  Expression_Node deepest = counted();
  // Each round nests two values, a list and the map around it, so half the limit in rounds reaches
  // the full depth.
  constexpr std::size_t levels = Constants::value_nesting_limit / 2;
  for (std::size_t i = 0; i < levels; ++i) {
    deepest = map({{counted(), list(SEPARATOR_SPACE, {deepest})}});
  }
  release(deepest);
  // Each round adds one counted key, and the value at the centre is counted too: 3 rounds would
  // give 3 + 1 = 4.
  EXPECT_EQ(destroyed, static_cast<int>(levels) + 1);

  SharedImpl<List> flat_list = list(SEPARATOR_COMMA, {});
  for (int i = 0; i < count; ++i) {
    flat_list->append(counted());
  }
  release(flat_list);
  EXPECT_EQ(destroyed, count);
}

} // namespace
} // namespace Quor
