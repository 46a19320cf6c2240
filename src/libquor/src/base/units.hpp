// Units of numbers: the known unit texts, their families and conversion factors, and the
// reduction, canonical form, conversion and text form of a number's unit lists.
//
// Unit texts are free, case-sensitive text. Only the seventeen known texts below convert into
// one another within their family; every other text (em, rem, %, hz, PX) stands only for
// itself: it cancels against and matches the same text and nothing else.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/node_text.hpp"

namespace Quor {

// The high byte of a unit code.
enum class Unit_Family : uint32_t {
  LENGTH = 0x000,
  ANGLE = 0x100,
  TIME = 0x200,
  FREQUENCY = 0x300,
  RESOLUTION = 0x400,
  INCOMMENSURABLE = 0x500,
};

// A unit text's code: its family in the high byte, its index in the family's conversion table
// in the low byte.
enum class Unit_Code : uint32_t {
  IN = 0x000,
  CM = 0x001,
  PC = 0x002,
  MM = 0x003,
  PT = 0x004,
  PX = 0x005,
  DEG = 0x100,
  GRAD = 0x101,
  RAD = 0x102,
  TURN = 0x103,
  SEC = 0x200,
  MSEC = 0x201,
  HERTZ = 0x300,
  KHERTZ = 0x301,
  DPI = 0x400,
  DPCM = 0x401,
  DPPX = 0x402,
  INCOMMENSURABLE = 0x500,
};

// The code of a unit text by exact byte comparison; INCOMMENSURABLE for any other text,
// the empty one included.
Unit_Code parse_unit_name(std::string_view text);

// The text of a known code; the empty text for any other code.
std::string_view unit_name(Unit_Code code);

// The family of a code; INCOMMENSURABLE for a high byte that names no family.
Unit_Family unit_family(Unit_Code code);

// The unit every unit of the family is rewritten into by `Units::canonicalize`
// (px, deg, s, Hz, dpi); INCOMMENSURABLE for INCOMMENSURABLE.
Unit_Code canonical_unit(Unit_Family family);

// How many `to` units make one `from` unit: a value v in `from` is v * factor in `to`.
// 1.0 for byte-equal texts; 0.0 when the units do not convert into each other.
double unit_factor(std::string_view from, std::string_view to);

// Merges a numerator unit `a` of net power `ea` with a denominator unit `b` of net power `eb`
// into one of them, updating both powers; answers the factor the caller divides its running
// factor by, or 0.0 when nothing was merged. The step of `Units::simplify`.
double units_ratio(std::string_view a, std::string_view b, int& ea, int& eb);

// The unit part of a number: numerator and denominator unit texts, in order; a text that
// occurs n times stands for its n-th power. Both lists empty means unitless.
class Units {
public:
  Node_Text_List numerators;
  Node_Text_List denominators;

  // Cancels equal texts and merges convertible units between the two lists; both lists then
  // end up in ascending byte order. Fewer than two units are left untouched. Answers the
  // factor the number's value must be multiplied by.
  double simplify();

  // Rewrites every known unit into its family's canonical unit and sorts both lists. Answers
  // the factor the number's value must be multiplied by.
  double canonicalize();

  // The factor that expresses a value in these units in the target's units; each unit pairs
  // with the first convertible unit left on the other side, and a unitless side matches
  // anything. Throws `Exception::IncompatibleUnits` when units are left without a partner.
  double factor_to(const Units& target) const;

  // The numerators joined by "*", then "/" and the denominators joined by "*" when there are
  // any: px*em/s*ms, /s, or the empty text when unitless.
  std::string unit_text() const;
};

} // namespace Quor
