// Test helper: what a selector algorithm could change in place of the selectors it is given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ast/ast_selectors.hpp"

namespace Quor {
namespace Testing {

// The text form and hash of a selector, and the line-break flags along a chain: whatever an
// algorithm changes in place shows in one of them.
struct Fingerprint {
  std::string text;
  uint32_t hash;
  std::vector<bool> breaks;

  bool operator==(const Fingerprint& other) const {
    return text == other.text && hash == other.hash && breaks == other.breaks;
  }
};

Fingerprint fingerprint(const Selector_List& list);
Fingerprint fingerprint(const Compound_Selector& compound);

} // namespace Testing
} // namespace Quor
