// Units of numbers: unit codes, conversion tables and the operations on unit lists.
#include "base/units.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <set>

#include "base/operation_error.hpp"

namespace Quor {
namespace {

struct Known_Unit {
  std::string_view text;
  Unit_Code code;
};

// In the order the texts are tried.
constexpr Known_Unit known_units[] = {
    {"px", Unit_Code::PX},     {"pt", Unit_Code::PT},      {"pc", Unit_Code::PC},
    {"mm", Unit_Code::MM},     {"cm", Unit_Code::CM},      {"in", Unit_Code::IN},
    {"deg", Unit_Code::DEG},   {"grad", Unit_Code::GRAD},  {"rad", Unit_Code::RAD},
    {"turn", Unit_Code::TURN}, {"s", Unit_Code::SEC},      {"ms", Unit_Code::MSEC},
    {"Hz", Unit_Code::HERTZ},  {"kHz", Unit_Code::KHERTZ}, {"dpi", Unit_Code::DPI},
    {"dpcm", Unit_Code::DPCM}, {"dppx", Unit_Code::DPPX},
};

// acos(-1.0), written out so that the angle factors derived from it are constants of the
// program image: no static initialiser in any source file can read them before they exist.
constexpr double pi = 3.141592653589793;

// Each table: row = the unit converted from, column = the unit converted to, both indexed by
// the low byte of the unit codes; an entry is the number of column units in one row unit.
constexpr double length_conversion_table[6][6] = {
    // in, cm, pc, mm, pt, px
    {1.0, 2.54, 6.0, 25.4, 72.0, 96.0},
    {0.39370078740157477, 1.0, 2.3622047244094486, 10.0, 28.346456692913385, 37.79527559055118},
    {0.16666666666666666, 0.42333333333333334, 1.0, 4.233333333333333, 12.0, 16.0},
    {0.03937007874015748, 0.1, 0.2362204724409449, 1.0, 2.834645669291339, 3.7795275590551185},
    {0.013888888888888888, 0.035277777777777776, 0.08333333333333333, 0.35277777777777775, 1.0,
     1.3333333333333333},
    {0.010416666666666666, 0.026458333333333334, 0.0625, 0.26458333333333334, 0.75, 1.0},
};

constexpr double angle_conversion_table[4][4] = {
    // deg, grad, rad, turn
    {1.0, 1.1111111111111112, pi / 180.0, 0.002777777777777778},
    {0.9, 1.0, pi / 200.0, 0.0025},
    {180.0 / pi, 200.0 / pi, 1.0, 0.5 / pi},
    {360.0, 400.0, pi * 2.0, 1.0},
};

constexpr double time_conversion_table[2][2] = {
    // s, ms
    {1.0, 1000.0},
    {0.001, 1.0},
};

constexpr double frequency_conversion_table[2][2] = {
    // Hz, kHz
    {1.0, 0.001},
    {1000.0, 1.0},
};

constexpr double resolution_conversion_table[3][3] = {
    // dpi, dpcm, dppx
    {1.0, 0.39370078740157477, 0.010416666666666666},
    {2.54, 1.0, 0.026458333333333334},
    {96.0, 37.79527559055118, 1.0},
};

template <std::size_t N> constexpr bool all_nonzero(const double (&table)[N][N]) {
  for (const auto& row : table) {
    for (const double entry : row) {
      if (entry == 0.0) {
        return false;
      }
    }
  }
  return true;
}

// A zero entry would mean "does not convert" inside a family; canonicalisation relies on
// there being none.
static_assert(all_nonzero(length_conversion_table) && all_nonzero(angle_conversion_table) &&
                  all_nonzero(time_conversion_table) && all_nonzero(frequency_conversion_table) &&
                  all_nonzero(resolution_conversion_table),
              "every unit converts into every unit of its family");

std::size_t table_index(Unit_Code code) {
  return static_cast<uint32_t>(code) & 0xFF;
}

bool convertible(Unit_Code from, Unit_Code to) {
  return unit_family(from) != Unit_Family::INCOMMENSURABLE && unit_family(from) == unit_family(to);
}

// Both codes are known codes of one family.
double table_entry(Unit_Code from, Unit_Code to) {
  const std::size_t row = table_index(from);
  const std::size_t column = table_index(to);
  switch (unit_family(from)) {
  case Unit_Family::LENGTH:
    return length_conversion_table[row][column];
  case Unit_Family::ANGLE:
    return angle_conversion_table[row][column];
  case Unit_Family::TIME:
    return time_conversion_table[row][column];
  case Unit_Family::FREQUENCY:
    return frequency_conversion_table[row][column];
  case Unit_Family::RESOLUTION:
    return resolution_conversion_table[row][column];
  case Unit_Family::INCOMMENSURABLE:
    break;
  }
  return 0.0;
}

// Rewrites a known unit into its family's canonical unit; answers how many of the unit make
// one canonical unit (1.0 when the text stays).
double rewrite_canonical(Node_Text& unit) {
  const Unit_Code code = parse_unit_name(unit);
  const Unit_Code canonical = canonical_unit(unit_family(code));
  if (code == Unit_Code::INCOMMENSURABLE || code == canonical) {
    return 1.0;
  }
  unit = unit_name(canonical);
  return table_entry(canonical, code);
}

std::vector<std::string_view> first_occurrences(const Node_Text_List& units) {
  std::vector<std::string_view> distinct;
  std::set<std::string_view> seen;
  for (const Node_Text& unit : units) {
    if (seen.insert(unit).second) {
      distinct.push_back(unit);
    }
  }
  return distinct;
}

// Removes the first of `candidates` that `unit` converts into and answers the factor of that
// conversion; 0.0, removing nothing, when there is none.
double take_partner(std::string_view unit, std::vector<std::string_view>& candidates) {
  for (auto candidate = candidates.begin(); candidate != candidates.end(); ++candidate) {
    const double factor = unit_factor(unit, *candidate);
    if (factor != 0.0) {
      candidates.erase(candidate);
      return factor;
    }
  }
  return 0.0;
}

bool is_unitless(const Units& units) {
  return units.numerators.empty() && units.denominators.empty();
}

void append_joined(std::string& text, const Node_Text_List& units) {
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (i > 0) {
      text += '*';
    }
    text += units[i];
  }
}

} // namespace

Unit_Code parse_unit_name(std::string_view text) {
  for (const Known_Unit& unit : known_units) {
    if (unit.text == text) {
      return unit.code;
    }
  }
  return Unit_Code::INCOMMENSURABLE;
}

std::string_view unit_name(Unit_Code code) {
  for (const Known_Unit& unit : known_units) {
    if (unit.code == code) {
      return unit.text;
    }
  }
  return {};
}

Unit_Family unit_family(Unit_Code code) {
  const auto family = static_cast<Unit_Family>(static_cast<uint32_t>(code) & 0xFF00);
  switch (family) {
  case Unit_Family::LENGTH:
  case Unit_Family::ANGLE:
  case Unit_Family::TIME:
  case Unit_Family::FREQUENCY:
  case Unit_Family::RESOLUTION:
    return family;
  case Unit_Family::INCOMMENSURABLE:
    break;
  }
  return Unit_Family::INCOMMENSURABLE;
}

Unit_Code canonical_unit(Unit_Family family) {
  switch (family) {
  case Unit_Family::LENGTH:
    return Unit_Code::PX;
  case Unit_Family::ANGLE:
    return Unit_Code::DEG;
  case Unit_Family::TIME:
    return Unit_Code::SEC;
  case Unit_Family::FREQUENCY:
    return Unit_Code::HERTZ;
  case Unit_Family::RESOLUTION:
    return Unit_Code::DPI;
  case Unit_Family::INCOMMENSURABLE:
    break;
  }
  return Unit_Code::INCOMMENSURABLE;
}

double unit_factor(std::string_view from, std::string_view to) {
  if (from == to) {
    return 1.0;
  }
  const Unit_Code from_code = parse_unit_name(from);
  const Unit_Code to_code = parse_unit_name(to);
  return convertible(from_code, to_code) ? table_entry(from_code, to_code) : 0.0;
}

double units_ratio(std::string_view a, std::string_view b, int& ea, int& eb) {
  if (a == b || ea == 0 || eb == 0) {
    return 0.0;
  }
  const Unit_Code a_code = parse_unit_name(a);
  const Unit_Code b_code = parse_unit_name(b);
  if (!convertible(a_code, b_code)) {
    return 0.0;
  }
  // Only a denominator of strictly higher power absorbs the numerator; on equal powers the
  // numerator unit survives (in/px reduces to a plain number, px/in*in to /in).
  if (ea > 0 && eb < 0 && -eb > ea) {
    const double ratio = std::pow(table_entry(b_code, a_code), ea);
    eb += ea;
    ea = 0;
    return ratio;
  }
  const double ratio = std::pow(table_entry(a_code, b_code), eb);
  ea += eb;
  eb = 0;
  return ratio;
}

double Units::simplify() {
  if (numerators.size() + denominators.size() < 2) {
    return 1.0;
  }
  // Net power per text, in byte order: identical texts, known or not, cancel here.
  std::map<std::string_view, int> powers;
  for (const Node_Text& unit : numerators) {
    ++powers[unit];
  }
  for (const Node_Text& unit : denominators) {
    --powers[unit];
  }
  // A pair of texts merges at its first meeting or never (a merge zeroes one of the two powers
  // and a zero power stays zero), so meeting each distinct pair once, in the order of the
  // texts' first occurrences, gives the result of walking every position pair without its
  // quadratic cost on long unit lists such as px*px*...*px/em*em*...*em.
  const std::vector<std::string_view> numerator_texts = first_occurrences(numerators);
  const std::vector<std::string_view> denominator_texts = first_occurrences(denominators);
  double factor = 1.0;
  for (const std::string_view numerator : numerator_texts) {
    for (const std::string_view denominator : denominator_texts) {
      const double ratio =
          units_ratio(numerator, denominator, powers[numerator], powers[denominator]);
      if (ratio != 0.0) {
        factor /= ratio;
      }
    }
  }
  Node_Text_List reduced_numerators;
  Node_Text_List reduced_denominators;
  for (const auto& [unit, power] : powers) {
    if (power > 0) {
      reduced_numerators.insert(reduced_numerators.end(), power, Node_Text(unit));
    } else if (power < 0) {
      reduced_denominators.insert(reduced_denominators.end(), -power, Node_Text(unit));
    }
  }
  // The map's keys view the old lists, so these are replaced only now.
  numerators = std::move(reduced_numerators);
  denominators = std::move(reduced_denominators);
  return factor;
}

double Units::canonicalize() {
  double factor = 1.0;
  for (Node_Text& unit : numerators) {
    factor /= rewrite_canonical(unit);
  }
  // A denominator converts by the reciprocal: 1 per millisecond is 1000 per second.
  for (Node_Text& unit : denominators) {
    factor *= rewrite_canonical(unit);
  }
  std::sort(numerators.begin(), numerators.end());
  std::sort(denominators.begin(), denominators.end());
  return factor;
}

double Units::factor_to(const Units& target) const {
  std::vector<std::string_view> target_numerators(target.numerators.begin(),
                                                  target.numerators.end());
  std::vector<std::string_view> target_denominators(target.denominators.begin(),
                                                    target.denominators.end());
  double factor = 1.0;
  bool unmatched = false;
  for (const Node_Text& unit : numerators) {
    const double unit_conversion = take_partner(unit, target_numerators);
    if (unit_conversion == 0.0) {
      unmatched = true;
    } else {
      factor *= unit_conversion;
    }
  }
  for (const Node_Text& unit : denominators) {
    const double unit_conversion = take_partner(unit, target_denominators);
    if (unit_conversion == 0.0) {
      unmatched = true;
    } else {
      factor /= unit_conversion;
    }
  }
  const bool left_over = !target_numerators.empty() || !target_denominators.empty();
  // A unitless side takes on the other side's units: 2px + 3 and 3 + 2px both add.
  if ((unmatched && !is_unitless(target)) || (left_over && !is_unitless(*this))) {
    throw Exception::IncompatibleUnits(target, *this);
  }
  return factor;
}

std::string Units::unit_text() const {
  std::string text;
  append_joined(text, numerators);
  if (!denominators.empty()) {
    text += '/';
    append_joined(text, denominators);
  }
  return text;
}

} // namespace Quor
