// Test helper: the fingerprints of selectors.
#include "selector_fingerprint.hpp"

namespace Quor {
namespace Testing {

// Takes a snapshot by value, so that one from before an algorithm ran can be compared with one
// from after. For a list, each step of each member adds its two break flags in chain order.
Fingerprint fingerprint(const Selector_List& list) {
  Fingerprint print{list.to_text(), list.hash(), {}};
  for (const SharedImpl<Complex_Selector>& member : list.elements()) {
    for (const Complex_Selector* step = member.ptr(); step != nullptr; step = step->tail().ptr()) {
      print.breaks.push_back(step->break_before);
      print.breaks.push_back(step->break_after);
    }
  }
  return print;
}

Fingerprint fingerprint(const Compound_Selector& compound) {
  return Fingerprint{compound.to_text(), compound.hash(), {compound.break_after}};
}

} // namespace Testing
} // namespace Quor
