// What the parser asks of the compile for the imports it reads: the loading of every "@import"
// path, and the header imports ahead of the entry's own statements; and what it tells the
// compile of the selectors it reads.
//
// The compile context answers all of it; the parser knows nothing more of it. Every source loaded
// is read, registered and parsed before the importing parse goes on.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/position.hpp"

namespace Quor {

class Block;
class Import;

class Import_Loader {
public:
  virtual ~Import_Loader() = default;

  // One quoted path (quotes kept) of an "@import" at `position` in `importing_file`, read by a
  // parser at `nesting_depth`: plain CSS imports go to the node's URL list, loaded sources to
  // its candidate list. What it loads is parsed as nested that deep, since its statements stand
  // in place of the import. Failures are Exception::InvalidSyntax, raised with a backtrace
  // entry for the importing position.
  virtual void import(Import& import, std::string_view quoted_path, std::string_view importing_file,
                      const Source_Range& position, std::uint32_t nesting_depth) = 0;
  // Puts what the header importers answer for the entry at the top of `root`: one Import node
  // for plain CSS imports, then one Import_Stub per loaded source.
  virtual void run_headers(Block& root, std::string_view context_path,
                           const Source_Range& position) = 0;
  // Called for every placeholder selector read, and for every wrapped selector whose list holds
  // a written "&". The placeholder pass drops both (a top-level "&" in a wrapped selector is
  // resolved by no rule); outside the extension stage they are made only by parsing (sheets,
  // interpolated selectors, the selector built-ins' texts), so a compile told of none skips the
  // pass, a walk over the whole tree.
  virtual void need_placeholder_pass() = 0;
};

} // namespace Quor
