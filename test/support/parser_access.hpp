// Test helper: the parser's own state, which only tests read and set, by the names the parser
// gives it.
#pragma once

#include "parse/parser.hpp"

namespace Quor {
namespace Testing {

class Parser_Access {
public:
  // The parser's fields, as references (const for a const parser).
  template <class P> static auto& origin(P& p) { return p.origin; }
  template <class P> static auto& open_blocks(P& p) { return p.open_blocks; }
  template <class P> static auto& nesting_stack(P& p) { return p.nesting_stack; }
  template <class P> static auto& current_media_block(P& p) { return p.current_media_block; }
  template <class P> static auto& source(P& p) { return p.source; }
  template <class P> static auto& position(P& p) { return p.position; }
  template <class P> static auto& end(P& p) { return p.end; }
  template <class P> static auto& point_before(P& p) { return p.point_before; }
  template <class P> static auto& point_after(P& p) { return p.point_after; }
  template <class P> static auto& span(P& p) { return p.span; }
  template <class P> static auto& backtraces(P& p) { return p.backtraces; }
  template <class P> static auto& indentation(P& p) { return p.indentation; }
  template <class P> static auto& nesting_depth(P& p) { return p.nesting_depth; }
  template <class P> static auto& last_lexeme(P& p) { return p.last_lexeme; }
};

} // namespace Testing
} // namespace Quor
