// A definition that outlives the scope it was made in (a function value taken out of a block)
// keeps a valid environment: the scope's names move into a copy that the root scope keeps, and
// so do the scopes above it as they end. Run under the sanitizer build, any use of a freed
// scope fails.
#include "eval/scope.hpp"

#include <string>

#include <gtest/gtest.h>

#include "ast/ast_statements.hpp"
#include "ast_builders.hpp"

namespace Quor {
namespace {

using Testing::number;

SharedImpl<Definition> defined_in(Name_Scope& scope, const std::string& name) {
  const Source_Range span("[test]", nullptr, Source_Point::none);
  SharedImpl<Definition> definition(
      new Definition(span, name, new Parameters(span), new Block(span), Definition_Kind::FUNCTION));
  definition->environment = &scope;
  scope.store_here(function_key(name), SharedImpl<AST_Node>(definition.ptr()));
  return definition;
}

TEST(ScopeLifetime, AnEscapedDefinitionKeepsItsScopeAndTheScopesAbove) {
  Name_Scope root;
  SharedImpl<Definition> escaped;
  {
    Name_Scope global(&root);
    global.store_here("$outer", number(1));
    {
      Name_Scope rule(&global);
      rule.store_here("$inner", number(2));
      escaped = defined_in(rule, "f");
    }
    ASSERT_NE(escaped->environment, nullptr);
    EXPECT_EQ(escaped->environment->parent(), &global);
  }
  Name_Scope& environment = *escaped->environment;
  ASSERT_NE(environment.parent(), nullptr);
  EXPECT_NE(environment.parent(), &root);
  EXPECT_EQ(environment.parent()->parent(), &root);
  EXPECT_NE(environment.lookup("$inner"), nullptr);
  EXPECT_NE(environment.lookup("$outer"), nullptr);
  EXPECT_NE(environment.lookup("f[f]"), nullptr);
}

} // namespace
} // namespace Quor
