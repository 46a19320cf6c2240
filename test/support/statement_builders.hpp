// Test helper: short builders for statement nodes. Every node is made at `test_span()` and
// returned in a handle.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "ast_builders.hpp"
#include "ast/ast_statements.hpp"
#include "selector_builder.hpp"

namespace Quor {
namespace Testing {

using Statement_Node = SharedImpl<Statement>;

SharedImpl<Block> block(std::initializer_list<Statement_Node> statements, Root root = Root::No);
// "property: value" with an unquoted property name.
SharedImpl<Declaration> declaration(std::string_view property, Expression_Node value,
                                    Custom_Property custom = Custom_Property::No);
SharedImpl<Comment> comment(std::string_view text, Important important = Important::No);
SharedImpl<Ruleset> rule(SharedImpl<Selector_List> selector, SharedImpl<Block> body);
SharedImpl<Media_Block> media(SharedImpl<Block> body);
SharedImpl<Supports_Block> supports(SharedImpl<Block> body);
SharedImpl<Directive> directive(std::string keyword, SharedImpl<Block> body = {});
SharedImpl<Content> content();
// "(with: names...)" or "(without: names...)"; the names form a space list.
SharedImpl<At_Root_Query> at_root_query(std::string_view mode,
                                        std::initializer_list<std::string_view> names);

// One node of every concrete statement class.
std::vector<Statement_Node> one_of_each_statement();

} // namespace Testing
} // namespace Quor
