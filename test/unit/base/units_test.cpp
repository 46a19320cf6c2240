// Tests of unit codes, conversion factors and the operations on unit lists.
#include "base/units.hpp"

#include <cmath>
#include <exception>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "base/operation_error.hpp"

namespace {

using Quor::Unit_Code;
using Quor::Unit_Family;
using Quor::Units;

// Read while this file's static objects are built, which may be before any other source
// file's: the pi-based factors must already hold their values then.
const double turn_in_radians_at_load = Quor::unit_factor("turn", "rad");

// Splits a unit text the way a number's unit text is split: every "*" and "/" ends a piece,
// empty pieces are skipped, and pieces after the first "/" are denominators.
Units units_of(std::string_view text) {
  // Both lists start empty, so an empty text gives units without numerators or denominators.
  Units units;
  // Set once and never cleared: in "px/in*in" both "in" pieces become denominators.
  bool in_denominator = false;
  std::size_t start = 0;
  // The index runs one past the last byte so that the end of the text closes the last piece like a
  // separator would. The size test comes first in each condition below because there is no byte to
  // read at that index.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '*' && text[i] != '/') {
      continue;
    }
    // Nothing is stored when two separators meet or the text starts with one, so "/px" has no
    // numerator at all.
    if (i > start) {
      auto& list = in_denominator ? units.denominators : units.numerators;
      list.emplace_back(text.substr(start, i - start));
    }
    // This comes after the piece is stored, because the piece that ends at the first "/" is still
    // a numerator.
    if (i < text.size() && text[i] == '/') {
      in_denominator = true;
    }
    start = i + 1;
  }
  return units;
}

// Text to code and code back to text must be inverse to each other, while the family is worked out
// from the code alone. The text and the name of a code can differ, as with "s" and SEC.
TEST(Units, KnownTextsParseToTheirCodesAndFamilies) {
  struct Case {
    const char* text;
    Unit_Code code;
    Unit_Family family;
  };
  const Case cases[] = {
      {"in", Unit_Code::IN, Unit_Family::LENGTH},
      {"cm", Unit_Code::CM, Unit_Family::LENGTH},
      {"pc", Unit_Code::PC, Unit_Family::LENGTH},
      {"mm", Unit_Code::MM, Unit_Family::LENGTH},
      {"pt", Unit_Code::PT, Unit_Family::LENGTH},
      {"px", Unit_Code::PX, Unit_Family::LENGTH},
      {"deg", Unit_Code::DEG, Unit_Family::ANGLE},
      {"grad", Unit_Code::GRAD, Unit_Family::ANGLE},
      {"rad", Unit_Code::RAD, Unit_Family::ANGLE},
      {"turn", Unit_Code::TURN, Unit_Family::ANGLE},
      {"s", Unit_Code::SEC, Unit_Family::TIME},
      {"ms", Unit_Code::MSEC, Unit_Family::TIME},
      {"Hz", Unit_Code::HERTZ, Unit_Family::FREQUENCY},
      {"kHz", Unit_Code::KHERTZ, Unit_Family::FREQUENCY},
      {"dpi", Unit_Code::DPI, Unit_Family::RESOLUTION},
      {"dpcm", Unit_Code::DPCM, Unit_Family::RESOLUTION},
      {"dppx", Unit_Code::DPPX, Unit_Family::RESOLUTION},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Quor::parse_unit_name(c.text), c.code);
    EXPECT_EQ(Quor::unit_name(c.code), c.text);
    EXPECT_EQ(Quor::unit_family(c.code), c.family);
  }
}

// The family is in the byte above the low one and the index within the family is in the low byte.
// TURN is 0x103: family 1, index 3 after deg, grad and rad. Inserting or reordering units changes
// these values and the places in the tables they stand for.
TEST(Units, CodeValuesAreFamilyAndTableIndex) {
  EXPECT_EQ(static_cast<uint32_t>(Unit_Code::PX), 0x005u);
  EXPECT_EQ(static_cast<uint32_t>(Unit_Code::TURN), 0x103u);
  EXPECT_EQ(static_cast<uint32_t>(Unit_Code::MSEC), 0x201u);
  EXPECT_EQ(static_cast<uint32_t>(Unit_Code::KHERTZ), 0x301u);
  EXPECT_EQ(static_cast<uint32_t>(Unit_Code::DPPX), 0x402u);
  EXPECT_EQ(static_cast<uint32_t>(Unit_Code::INCOMMENSURABLE), 0x500u);
}

// INCOMMENSURABLE is an ordinary result here and not an error: units such as "em" are valid but
// have no fixed ratio to others. Since all these texts share one code, the code alone cannot tell
// "em" from "rem".
TEST(Units, OtherTextsAreIncommensurable) {
  // Unit texts compare byte for byte: no case folding, no trimming.
  const char* const texts[] = {"", "em", "rem", "%", "hz", "khz", "HZ", "PX", "Px", "px ", "pxx"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Quor::parse_unit_name(text), Unit_Code::INCOMMENSURABLE);
  }
}

// The two lookups fail separately. The family depends only on the upper part, so 0x1FF is still an
// angle, but its index lies past the end of the angle table and the name has to be empty. A family
// number of 5 or above gives INCOMMENSURABLE.
TEST(Units, UnknownCodesHaveNoTextAndNoFamily) {
  struct Case {
    uint32_t code;
    Unit_Family family;
  };
  const Case cases[] = {
      {0x500, Unit_Family::INCOMMENSURABLE},
      {0x600, Unit_Family::INCOMMENSURABLE},
      {0xFF00, Unit_Family::INCOMMENSURABLE},
      {0x006, Unit_Family::LENGTH}, // past the length table, but in its family
      {0x1FF, Unit_Family::ANGLE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(Quor::unit_name(static_cast<Unit_Code>(c.code)), "");
    EXPECT_EQ(Quor::unit_family(static_cast<Unit_Code>(c.code)), c.family);
  }
}

// These are the units that canonicalize converts to. The canonical unit is not simply the first of
// its family: PX has index 5 in its table, while DEG and DPI have index 0.
TEST(Units, CanonicalUnitOfEachFamily) {
  EXPECT_EQ(Quor::canonical_unit(Unit_Family::LENGTH), Unit_Code::PX);
  EXPECT_EQ(Quor::canonical_unit(Unit_Family::ANGLE), Unit_Code::DEG);
  EXPECT_EQ(Quor::canonical_unit(Unit_Family::TIME), Unit_Code::SEC);
  EXPECT_EQ(Quor::canonical_unit(Unit_Family::FREQUENCY), Unit_Code::HERTZ);
  EXPECT_EQ(Quor::canonical_unit(Unit_Family::RESOLUTION), Unit_Code::DPI);
  EXPECT_EQ(Quor::canonical_unit(Unit_Family::INCOMMENSURABLE), Unit_Code::INCOMMENSURABLE);
}

// The first two tests that use this type take from and to as single unit texts, and FactorTo
// splits them into whole lists. A value in from, multiplied by the factor, is the value in to; 0
// stands for no conversion.
struct Factor_Case {
  const char* from;
  const char* to;
  double factor;
};

// Every entry of every conversion table, compared as exact doubles.
TEST(Units, FactorsBetweenKnownUnits) {
  // Resolutions count dots per length, so their factors run opposite to those of the lengths: an
  // inch is 2.54 cm, but 1 dpi is 1/2.54 dpcm, the 0.3937 in the table.
  const Factor_Case cases[] = {
      {"in", "in", 1.0},
      {"in", "cm", 2.54},
      {"in", "pc", 6.0},
      {"in", "mm", 25.4},
      {"in", "pt", 72.0},
      {"in", "px", 96.0},
      {"cm", "in", 0.39370078740157477},
      {"cm", "cm", 1.0},
      {"cm", "pc", 2.3622047244094486},
      {"cm", "mm", 10.0},
      {"cm", "pt", 28.346456692913385},
      {"cm", "px", 37.79527559055118},
      {"pc", "in", 0.16666666666666666},
      {"pc", "cm", 0.42333333333333334},
      {"pc", "pc", 1.0},
      {"pc", "mm", 4.233333333333333},
      {"pc", "pt", 12.0},
      {"pc", "px", 16.0},
      {"mm", "in", 0.03937007874015748},
      {"mm", "cm", 0.1},
      {"mm", "pc", 0.2362204724409449},
      {"mm", "mm", 1.0},
      {"mm", "pt", 2.834645669291339},
      {"mm", "px", 3.7795275590551185},
      {"pt", "in", 0.013888888888888888},
      {"pt", "cm", 0.035277777777777776},
      {"pt", "pc", 0.08333333333333333},
      {"pt", "mm", 0.35277777777777775},
      {"pt", "pt", 1.0},
      {"pt", "px", 1.3333333333333333},
      {"px", "in", 0.010416666666666666},
      {"px", "cm", 0.026458333333333334},
      {"px", "pc", 0.0625},
      {"px", "mm", 0.26458333333333334},
      {"px", "pt", 0.75},
      {"px", "px", 1.0},
      {"deg", "deg", 1.0},
      {"deg", "grad", 1.1111111111111112},
      {"deg", "rad", 0.017453292519943295},
      {"deg", "turn", 0.002777777777777778},
      {"grad", "deg", 0.9},
      {"grad", "grad", 1.0},
      {"grad", "rad", 0.015707963267948967},
      {"grad", "turn", 0.0025},
      {"rad", "deg", 57.29577951308232},
      {"rad", "grad", 63.66197723675813},
      {"rad", "rad", 1.0},
      {"rad", "turn", 0.15915494309189535},
      {"turn", "deg", 360.0},
      {"turn", "grad", 400.0},
      {"turn", "rad", 6.283185307179586},
      {"turn", "turn", 1.0},
      {"s", "ms", 1000.0},
      {"ms", "s", 0.001},
      {"Hz", "kHz", 0.001},
      {"kHz", "Hz", 1000.0},
      {"dpi", "dpi", 1.0},
      {"dpi", "dpcm", 0.39370078740157477},
      {"dpi", "dppx", 0.010416666666666666},
      {"dpcm", "dpi", 2.54},
      {"dpcm", "dpcm", 1.0},
      {"dpcm", "dppx", 0.026458333333333334},
      {"dppx", "dpi", 96.0},
      {"dppx", "dpcm", 37.79527559055118},
      {"dppx", "dppx", 1.0},
  };
  for (const Factor_Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " to " + c.to);
    // Compared without tolerance, so a factor worked out by other operations fails even if only
    // its last bit differs.
    EXPECT_EQ(Quor::unit_factor(c.from, c.to), c.factor);
  }
}

// The result 0 tells a caller that there is no conversion. Equal texts have to be recognised by
// the text itself: "em" and "rem" both parse to INCOMMENSURABLE, so comparing codes would wrongly
// give them a factor of 1.
TEST(Units, FactorsBetweenUnitsThatDoNotConvert) {
  const Factor_Case cases[] = {
      {"em", "em", 1.0},   // any text converts into itself
      {"", "", 1.0},       //
      {"em", "rem", 0.0},  // two incommensurable texts never convert
      {"px", "s", 0.0},    // different families
      {"deg", "dpi", 0.0}, //
      {"px", "em", 0.0},   //
      {"em", "px", 0.0},   //
      {"hz", "Hz", 0.0},   // case matters
      {"PX", "px", 0.0},   //
  };
  for (const Factor_Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " to " + c.to);
    EXPECT_EQ(Quor::unit_factor(c.from, c.to), c.factor);
  }
}

// Each expected value is a single operation on the double nearest to pi, and the match must be
// exact. Writing a factor another way, such as with a rounded intermediate value, can change its
// last bit.
TEST(Units, AngleFactorsAreThePiOperations) {
  const double pi = std::acos(-1.0);
  EXPECT_EQ(Quor::unit_factor("deg", "rad"), pi / 180.0);
  EXPECT_EQ(Quor::unit_factor("grad", "rad"), pi / 200.0);
  EXPECT_EQ(Quor::unit_factor("rad", "deg"), 180.0 / pi);
  EXPECT_EQ(Quor::unit_factor("rad", "grad"), 200.0 / pi);
  EXPECT_EQ(Quor::unit_factor("rad", "turn"), 0.5 / pi);
  EXPECT_EQ(Quor::unit_factor("turn", "rad"), pi * 2.0);
}

TEST(Units, AngleFactorsHoldDuringStaticInitialisation) {
  // Only the value stored at load time can show a table that was filled too late; a call made here
  // would find the table ready in either case.
  EXPECT_EQ(turn_in_radians_at_load, 6.283185307179586);
}

// A positive power stands for the numerator and a negative one for the denominator. A merge moves
// one unit's power onto the other, so the sum stays the same: px 1 and in -2 become 0 and -1. The
// ratio is the inverse of the factor that simplify gives: in/px simplifies by 96 and has the ratio
// 1/96 here. When nothing merges, the ratio is 0 and the powers stay.
TEST(Units, RatioMergesTheLowerPowerIntoTheOther) {
  struct Case {
    const char* a;
    const char* b;
    int ea;
    int eb;
    double ratio;
    int ea_after;
    int eb_after;
  };
  const Case cases[] = {
      // The denominator's power is strictly higher: in absorbs px.
      {"px", "in", 1, -2, 96.0, 0, -1},
      // Equal powers, or the numerator's higher: the numerator unit stays.
      {"in", "px", 1, -1, 1.0 / 96.0, 0, 0},
      {"in", "px", 2, -1, 1.0 / 96.0, 1, 0},
      // Both powers on the same side (a text occurring more often in the other list).
      {"in", "px", 1, 1, 96.0, 2, 0},
      {"px", "in", -1, -1, 96.0, -2, 0},
      // Nothing merges.
      {"px", "px", 1, -1, 0.0, 1, -1},
      {"px", "in", 0, -1, 0.0, 0, -1},
      {"px", "in", 1, 0, 0.0, 1, 0},
      {"em", "rem", 1, -1, 0.0, 1, -1},
      {"px", "s", 1, -1, 0.0, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " over " + c.b + " powers " + std::to_string(c.ea) + ", " +
                 std::to_string(c.eb));
    // The powers are passed by reference and changed by the call, so it works on copies and the
    // table keeps the starting values.
    int ea = c.ea;
    int eb = c.eb;
    EXPECT_DOUBLE_EQ(Quor::units_ratio(c.a, c.b, ea, eb), c.ratio);
    EXPECT_EQ(ea, c.ea_after);
    EXPECT_EQ(eb, c.eb_after);
  }
}

// The factor is what the number in front of the units has to be multiplied by when the units text
// is replaced by the result text.
struct Rewrite_Case {
  const char* units;
  const char* result;
  double factor;
};

// Three stages show in the cases: equal texts cancel, then a numerator converts into a denominator
// of its family, then the rest is sorted. In "px*px/in" one px turns into in and cancels at 1/96,
// and the other px stays. Units on the same side are not merged, so "/s*ms" is only reordered.
TEST(Units, Simplify) {
  const Rewrite_Case cases[] = {
      {"in/px", "", 96.0},
      {"px/in*in", "/in", 0.010416666666666666},
      {"in*in/px", "in", 96.0},
      {"px*px/in", "px", 0.010416666666666666},
      {"cm/mm", "", 10.0},
      {"deg/rad", "", 0.017453292519943295},
      {"px*em/em", "px", 1.0},
      {"em/px", "em/px", 1.0},
      {"s*ms/s", "ms", 1.0}, // equal texts cancel before anything converts
      {"px*px/px*px", "", 1.0},
      {"foo*bar/foo", "bar", 1.0},
      // The first numerator that converts takes the denominator: in, not cm.
      {"in*cm/px", "cm", 96.0},
      {"cm*in/px", "in", 37.79527559055118},
      // A single unit is left as it is.
      {"px", "px", 1.0},
      {"/px", "/px", 1.0},
      {"", "", 1.0},
      // Two or more units come out in byte order, repeats together.
      {"px*em", "em*px", 1.0},
      {"px*em*px", "em*px*px", 1.0},
      {"/s*ms", "/ms*s", 1.0},
      {"em*EM", "EM*em", 1.0},
      {"\xC3\xA9*z*a", "a*z*\xC3\xA9", 1.0},
      {"Hz*s", "Hz*s", 1.0},
  };
  for (const Rewrite_Case& c : cases) {
    SCOPED_TRACE(c.units);
    Units units = units_of(c.units);
    // This has to run before the text is read, because it rewrites the lists in place and returns
    // only the factor.
    EXPECT_DOUBLE_EQ(units.simplify(), c.factor);
    EXPECT_EQ(units.unit_text(), c.result);
  }
}

TEST(Units, SimplifyCancelsLongUnitListsQuickly) {
  // Forty thousand units on each side, as a long chain of multiplications and divisions
  // builds them: visiting every numerator-denominator pair would take minutes.
  Units units;
  // Of the 40001 units on each side, 40000 px cancel as equal texts. What is left is in over px,
  // hence 96. Comparing all pairs would mean about 1.6 billion comparisons.
  units.numerators.assign(40000, "px");
  units.numerators.push_back("in");
  units.denominators.assign(40000, "px");
  units.denominators.push_back("px");
  EXPECT_DOUBLE_EQ(units.simplify(), 96.0);
  // The lists themselves must be empty, so that the result counts as unitless.
  EXPECT_TRUE(units.numerators.empty());
  EXPECT_TRUE(units.denominators.empty());
}

// Each unit is replaced by the canonical one of its family; numerators multiply the factor and
// denominators divide it. For "em*in/ms*em" that is 96 for in, divided by 0.001 for ms, which
// gives 96000. Nothing cancels here: em stays on both sides, and "grad/turn" becomes "deg/deg"
// with 0.9 / 360 = 0.0025. Units without a family keep their text, and each side is then sorted.
TEST(Units, Canonicalize) {
  const Rewrite_Case cases[] = {
      {"in", "px", 96.0},
      {"ms", "s", 0.001},
      {"turn", "deg", 360.0},
      {"rad", "deg", 57.29577951308232},
      {"kHz", "Hz", 1000.0},
      {"dppx", "dpi", 96.0},
      {"/ms", "/s", 1000.0}, // 1 per millisecond is 1000 per second
      {"in*ms", "px*s", 0.096},
      {"grad/turn", "deg/deg", 0.0025},
      {"px", "px", 1.0},
      {"em", "em", 1.0},
      {"Px", "Px", 1.0},
      {"s*px*deg", "deg*px*s", 1.0},
      {"em*in/ms*em", "em*px/em*s", 96000.0},
  };
  for (const Rewrite_Case& c : cases) {
    SCOPED_TRACE(c.units);
    Units units = units_of(c.units);
    EXPECT_DOUBLE_EQ(units.canonicalize(), c.factor);
    EXPECT_EQ(units.unit_text(), c.result);
  }
}

// Numerators pair with numerators and denominators with denominators, and a denominator's factor
// divides. For "px/s" to "in/ms" that is 1/96 for the length, divided by the 1000 ms in a second.
// Units without a family, such as em, pair only with the same text.
TEST(Units, FactorTo) {
  const Factor_Case cases[] = {
      {"px", "in", 0.010416666666666666},
      {"in", "px", 96.0},
      {"px*s", "s*px", 1.0}, // each unit pairs with the first convertible one
      {"px*px", "in*cm", 0.010416666666666666 * 0.026458333333333334},
      {"px/s", "in/ms", 0.010416666666666666 / 1000.0},
      {"/s", "/ms", 0.001},
      {"em", "em", 1.0},
      {"em/s", "em/ms", 0.001},
      // A unitless side matches anything.
      {"px", "", 1.0},
      {"", "px", 1.0},
      {"px*em/s", "", 1.0},
      {"", "", 1.0},
  };
  for (const Factor_Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " to " + c.to);
    EXPECT_DOUBLE_EQ(units_of(c.from).factor_to(units_of(c.to)), c.factor);
  }
}

// Every unit needs a partner on the same side of the fraction, and none may be left over in the
// other list. The exception for unitless values holds only if one side has no units at all:
// "px*em" against "px" fails, although "px*em/s" against nothing gives 1. The message shows the
// full unit texts, not just the unit without a partner.
TEST(Units, FactorToUnitsThatDoNotMatchNamesThisSideFirst) {
  struct Case {
    const char* from;
    const char* to;
    const char* message;
  };
  const Case cases[] = {
      {"px", "s", "Incompatible units: 'px' and 's'."},
      {"em", "px", "Incompatible units: 'em' and 'px'."},
      {"px", "em", "Incompatible units: 'px' and 'em'."},
      {"px*em", "px", "Incompatible units: 'px*em' and 'px'."}, // em is unmatched
      {"px", "px*em", "Incompatible units: 'px' and 'px*em'."}, // em is left over
      {"px/s", "px", "Incompatible units: 'px/s' and 'px'."},
      {"px", "/px", "Incompatible units: 'px' and '/px'."}, // no numerator and denominator pair
      {"Hz", "hz", "Incompatible units: 'Hz' and 'hz'."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " to " + c.to);
    try {
      // The factor is ignored, as only the exception matters here.
      units_of(c.from).factor_to(units_of(c.to));
      // A failure that does not end the test, so the remaining cases still run.
      ADD_FAILURE() << "no exception";
    } catch (const Quor::Exception::IncompatibleUnits& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

// The constructor turns its arguments round: em is passed first, yet the message starts with 'px'.
// Whoever throws this has to pass the units that should be read first as the second argument.
TEST(Units, IncompatibleUnitsNamesTheSecondUnitsFirst) {
  // An ordering of 1px < 1em passes the right operand's units first.
  const Quor::Exception::IncompatibleUnits error(units_of("em"), units_of("px"));
  // Read through both base types, because a handler may catch either one; the message must survive
  // the step down to std::exception.
  const std::exception& as_standard = error;
  EXPECT_STREQ(as_standard.what(), "Incompatible units: 'px' and 'em'.");
  const Quor::Exception::OperationError& as_operation = error;
  EXPECT_EQ(as_operation.error_type(), "Error");
}

// The text keeps the order of the lists and neither sorts nor cancels, so "px*em/s*ms" comes out
// as given. A single "/" stands before all the denominators, even when there is no numerator, and
// units_of reads the text back in the same form.
TEST(Units, UnitText) {
  struct Case {
    // Filled directly and not through units_of, so a mistake in splitting texts cannot hide one in
    // writing them.
    Units units;
    const char* text;
  };
  const Case cases[] = {
      {{{"px", "em"}, {"s", "ms"}}, "px*em/s*ms"},
      {{{}, {"s"}}, "/s"},
      {{{"px"}, {}}, "px"},
      {{{"%"}, {}}, "%"},
      {{{"px", "px"}, {}}, "px*px"},
      {{{}, {}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.units.unit_text(), c.text);
  }
}

} // namespace
