// Name scopes: lookups along the chain and the rules by which an assignment chooses its scope.
#include "eval/scope.hpp"

#include <string>

#include <gtest/gtest.h>

#include "ast_builders.hpp"

namespace Quor {
namespace {

using Testing::number;

// The root scope, the global scope below it and a rule's scope below that, as the expander
// nests them.
struct Chain {
  // Declared from the outermost scope inward, because each scope below takes the address of the
  // one above it. Destruction runs in reverse, so a scope ends before its parent does.
  Name_Scope root;
  Name_Scope global{&root};
  Name_Scope rule{&global};
};

// Reads the scope's own entry and ignores its parents, so a test can tell which scope a store
// landed in. A missing name gives -1. The cast is unchecked: the entry must be a number, so a
// stored null must not be read this way.
double value_in(const Name_Scope& scope, const std::string& key) {
  const SharedImpl<AST_Node>* value = scope.own(key);
  return value == nullptr ? -1 : static_cast<const Number*>(value->ptr())->value();
}

// Counts its runs through the pointer, which shows whether an assignment evaluated its value at
// all. The counter must outlive the returned function.
std::function<SharedImpl<AST_Node>()> yields(double value, int* calls = nullptr) {
  return [value, calls] {
    if (calls != nullptr) {
      ++*calls;
    }
    return SharedImpl<AST_Node>(number(value));
  };
}

TEST(NameScope, LookupsWalkTheChainAndAMissChangesNothing) {
  Chain chain;
  chain.root.store_here("f[f]", number(1));
  chain.global.store_here("$a", number(2));
  EXPECT_TRUE(chain.rule.contains("f[f]"));
  EXPECT_EQ(chain.rule.holder_of("$a"), &chain.global);
  // The global scope does not count as below itself, so its own variable is missed from either
  // starting point.
  EXPECT_FALSE(chain.rule.contains_below_global("$a"));
  EXPECT_FALSE(chain.global.contains_below_global("$a"));

  // The checks after this lookup would find an entry if a miss had inserted one.
  EXPECT_EQ(chain.rule.lookup("$missing"), nullptr);
  EXPECT_FALSE(chain.rule.holds("$missing"));
  EXPECT_FALSE(chain.rule.contains("$missing"));
  EXPECT_TRUE(chain.rule.entries().empty());
}

TEST(NameScope, GlobalScopeIsTheChildOfTheRoot) {
  Chain chain;
  Name_Scope deeper(&chain.rule);
  EXPECT_EQ(&deeper.global_scope(), &chain.global);
  EXPECT_EQ(&chain.global.global_scope(), &chain.global);
  // With no parent to stop below, the root answers with itself.
  EXPECT_EQ(&chain.root.global_scope(), &chain.root);
  deeper.store_global("$g", number(1));
  EXPECT_TRUE(chain.global.holds("$g"));
}

TEST(NameScope, FindSlotReplacesTheNearestHolderOrStoresHere) {
  Chain chain;
  chain.root.store_here("f[f]", number(1));
  // The search passes the global scope and replaces the entry in the root; a name found nowhere is
  // stored where the search began.
  chain.rule.find_slot("f[f]", number(2));
  EXPECT_EQ(value_in(chain.root, "f[f]"), 2);
  EXPECT_FALSE(chain.rule.holds("f[f]"));
  chain.rule.find_slot("g[f]", number(3));
  EXPECT_EQ(value_in(chain.rule, "g[f]"), 3);
}

TEST(NameScope, StoreNearestStopsAtTheGlobalScopeUnlessAShadowScopeLeadsThere) {
  Chain chain;
  chain.global.store_here("$a", number(1));
  // An ordinary scope directly below the global one does not overwrite the global variable, so 1
  // stays there and 2 becomes local.
  chain.rule.store_nearest("$a", number(2));
  EXPECT_EQ(value_in(chain.global, "$a"), 1);
  EXPECT_EQ(value_in(chain.rule, "$a"), 2);

  // A control directive at the top level reaches the global variable.
  Name_Scope loop(&chain.global, Shadow::Yes);
  loop.store_nearest("$a", number(3));
  EXPECT_EQ(value_in(chain.global, "$a"), 3);
  EXPECT_FALSE(loop.holds("$a"));

  // Inside a rule, a directive's scope reaches the rule's own variable.
  Name_Scope inner(&chain.rule, Shadow::Yes);
  inner.store_nearest("$a", number(4));
  EXPECT_EQ(value_in(chain.rule, "$a"), 4);
}

TEST(AssignVariable, FlagsChooseTheScope) {
  struct Case {
    const char* name;
    bool is_default;
    bool is_global;
    // The global $a before the assignment: -1 for none, 0 for null.
    double global_before;
    // A 0 here would skip the check, as a null cannot be read as a number.
    double global_after;
    // The value held by the rule's scope itself; -1 means the assignment left nothing there.
    double rule_after;
    bool evaluates;
  };
  // Each case assigns 5 from the rule's scope. For example, a default over a global 1 leaves 1,
  // creates nothing locally and never runs the value function; over a global null, the 5 goes into
  // the global scope instead.
  const Case cases[] = {
      {"plain creates a local variable", false, false, 1, 1, 5, true},
      {"global changes the global variable", false, true, 1, 5, -1, true},
      {"global creates the global variable", false, true, -1, 5, -1, true},
      {"default keeps a set global variable", true, false, 1, 1, -1, false},
      {"default sets a null global variable", true, false, 0, 5, -1, true},
      {"default of an unknown name is local", true, false, -1, -1, 5, true},
      {"global default keeps a set variable", true, true, 1, 1, -1, false},
      {"global default sets an unset variable", true, true, -1, 5, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Chain chain;
    if (c.global_before == 0) {
      chain.global.store_here("$a", Quor::Testing::null());
    } else if (c.global_before > 0) {
      chain.global.store_here("$a", number(c.global_before));
    }
    int calls = 0;
    assign_variable(chain.rule, "$a", c.is_default, c.is_global, yields(5, &calls));
    EXPECT_EQ(calls, c.evaluates ? 1 : 0);
    if (c.global_after != 0) {
      EXPECT_EQ(value_in(chain.global, "$a"), c.global_after);
    }
    EXPECT_EQ(value_in(chain.rule, "$a"), c.rule_after);
  }
}

TEST(AssignVariable, DefaultReachesTheLocalScopeThatHoldsTheName) {
  Chain chain;
  Name_Scope block(&chain.rule);
  chain.rule.store_here("$a", Quor::Testing::null());
  // The null in the parent scope counts as unset, so the default fills it there and creates no
  // entry in the block. The second default then finds 7 and leaves it.
  assign_variable(block, "$a", true, false, yields(7));
  EXPECT_EQ(value_in(chain.rule, "$a"), 7);
  EXPECT_FALSE(block.holds("$a"));
  assign_variable(block, "$a", true, false, yields(8));
  EXPECT_EQ(value_in(chain.rule, "$a"), 7);
}

} // namespace
} // namespace Quor
