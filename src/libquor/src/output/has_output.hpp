// Whether the output of each construct holds anything: the writer leaves out rules, media and
// supports blocks that would come out empty. `style` is the output style; a null node has no
// output.
#pragma once

#include <cstdint>

#include "ast/ast_statements.hpp"

namespace Quor {

bool ruleset_has_output(const Ruleset* rule, int32_t style);
bool media_has_output(const Media_Block* media, int32_t style);
bool supports_has_output(const Supports_Block* supports, int32_t style);
bool block_has_output(const Block* block, int32_t style);

} // namespace Quor
