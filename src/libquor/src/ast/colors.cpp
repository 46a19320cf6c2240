// The colour keyword tables and their lookups.
#include "ast/colors.hpp"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "base/characters.hpp"

namespace Quor {

namespace {

struct Color_Definition {
  std::string_view name;
  std::uint32_t rgb;
  double alpha = 1;
};

// Every keyword once, with its value as 0xRRGGBB; the tables below are sorted from this list
// when the library is compiled.
constexpr Color_Definition color_definitions[] = {
    {"aliceblue", 0xF0F8FF},
    {"antiquewhite", 0xFAEBD7},
    {"cyan", 0x00FFFF},
    {"aqua", 0x00FFFF},
    {"aquamarine", 0x7FFFD4},
    {"azure", 0xF0FFFF},
    {"beige", 0xF5F5DC},
    {"bisque", 0xFFE4C4},
    {"black", 0x000000},
    {"blanchedalmond", 0xFFEBCD},
    {"blue", 0x0000FF},
    {"blueviolet", 0x8A2BE2},
    {"brown", 0xA52A2A},
    {"burlywood", 0xDEB887},
    {"cadetblue", 0x5F9EA0},
    {"chartreuse", 0x7FFF00},
    {"chocolate", 0xD2691E},
    {"coral", 0xFF7F50},
    {"cornflowerblue", 0x6495ED},
    {"cornsilk", 0xFFF8DC},
    {"crimson", 0xDC143C},
    {"darkblue", 0x00008B},
    {"darkcyan", 0x008B8B},
    {"darkgoldenrod", 0xB8860B},
    {"darkgray", 0xA9A9A9},
    {"darkgrey", 0xA9A9A9},
    {"darkgreen", 0x006400},
    {"darkkhaki", 0xBDB76B},
    {"darkmagenta", 0x8B008B},
    {"darkolivegreen", 0x556B2F},
    {"darkorange", 0xFF8C00},
    {"darkorchid", 0x9932CC},
    {"darkred", 0x8B0000},
    {"darksalmon", 0xE9967A},
    {"darkseagreen", 0x8FBC8F},
    {"darkslateblue", 0x483D8B},
    {"darkslategray", 0x2F4F4F},
    {"darkslategrey", 0x2F4F4F},
    {"darkturquoise", 0x00CED1},
    {"darkviolet", 0x9400D3},
    {"deeppink", 0xFF1493},
    {"deepskyblue", 0x00BFFF},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0x1E90FF},
    {"firebrick", 0xB22222},
    {"floralwhite", 0xFFFAF0},
    {"forestgreen", 0x228B22},
    {"magenta", 0xFF00FF},
    {"fuchsia", 0xFF00FF},
    {"gainsboro", 0xDCDCDC},
    {"ghostwhite", 0xF8F8FF},
    {"gold", 0xFFD700},
    {"goldenrod", 0xDAA520},
    {"gray", 0x808080},
    {"grey", 0x808080},
    {"green", 0x008000},
    {"greenyellow", 0xADFF2F},
    {"honeydew", 0xF0FFF0},
    {"hotpink", 0xFF69B4},
    {"indianred", 0xCD5C5C},
    {"indigo", 0x4B0082},
    {"ivory", 0xFFFFF0},
    {"khaki", 0xF0E68C},
    {"lavender", 0xE6E6FA},
    {"lavenderblush", 0xFFF0F5},
    {"lawngreen", 0x7CFC00},
    {"lemonchiffon", 0xFFFACD},
    {"lightblue", 0xADD8E6},
    {"lightcoral", 0xF08080},
    {"lightcyan", 0xE0FFFF},
    {"lightgoldenrodyellow", 0xFAFAD2},
    {"lightgray", 0xD3D3D3},
    {"lightgrey", 0xD3D3D3},
    {"lightgreen", 0x90EE90},
    {"lightpink", 0xFFB6C1},
    {"lightsalmon", 0xFFA07A},
    {"lightseagreen", 0x20B2AA},
    {"lightskyblue", 0x87CEFA},
    {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xB0C4DE},
    {"lightyellow", 0xFFFFE0},
    {"lime", 0x00FF00},
    {"limegreen", 0x32CD32},
    {"linen", 0xFAF0E6},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66CDAA},
    {"mediumblue", 0x0000CD},
    {"mediumorchid", 0xBA55D3},
    {"mediumpurple", 0x9370DB},
    {"mediumseagreen", 0x3CB371},
    {"mediumslateblue", 0x7B68EE},
    {"mediumspringgreen", 0x00FA9A},
    {"mediumturquoise", 0x48D1CC},
    {"mediumvioletred", 0xC71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xF5FFFA},
    {"mistyrose", 0xFFE4E1},
    {"moccasin", 0xFFE4B5},
    {"navajowhite", 0xFFDEAD},
    {"navy", 0x000080},
    {"oldlace", 0xFDF5E6},
    {"olive", 0x808000},
    {"olivedrab", 0x6B8E23},
    {"orange", 0xFFA500},
    {"orangered", 0xFF4500},
    {"orchid", 0xDA70D6},
    {"palegoldenrod", 0xEEE8AA},
    {"palegreen", 0x98FB98},
    {"paleturquoise", 0xAFEEEE},
    {"palevioletred", 0xDB7093},
    {"papayawhip", 0xFFEFD5},
    {"peachpuff", 0xFFDAB9},
    {"peru", 0xCD853F},
    {"pink", 0xFFC0CB},
    {"plum", 0xDDA0DD},
    {"powderblue", 0xB0E0E6},
    {"purple", 0x800080},
    {"red", 0xFF0000},
    {"rosybrown", 0xBC8F8F},
    {"royalblue", 0x4169E1},
    {"saddlebrown", 0x8B4513},
    {"salmon", 0xFA8072},
    {"sandybrown", 0xF4A460},
    {"seagreen", 0x2E8B57},
    {"seashell", 0xFFF5EE},
    {"sienna", 0xA0522D},
    {"silver", 0xC0C0C0},
    {"skyblue", 0x87CEEB},
    {"slateblue", 0x6A5ACD},
    {"slategray", 0x708090},
    {"slategrey", 0x708090},
    {"snow", 0xFFFAFA},
    {"springgreen", 0x00FF7F},
    {"steelblue", 0x4682B4},
    {"tan", 0xD2B48C},
    {"teal", 0x008080},
    {"thistle", 0xD8BFD8},
    {"tomato", 0xFF6347},
    {"turquoise", 0x40E0D0},
    {"violet", 0xEE82EE},
    {"wheat", 0xF5DEB3},
    {"white", 0xFFFFFF},
    {"whitesmoke", 0xF5F5F5},
    {"yellow", 0xFFFF00},
    {"yellowgreen", 0x9ACD32},
    {"rebeccapurple", 0x663399},
    {"transparent", 0x000000, 0},
};

// Keywords that a value never prints as: the second name of a shared value, and transparent,
// whose key would be black's.
constexpr std::string_view names_without_value_entry[] = {
    "aqua", "darkgrey",  "darkslategrey",  "dimgrey",   "fuchsia",
    "grey", "lightgrey", "lightslategrey", "slategrey", "transparent",
};

constexpr std::size_t definition_count = std::size(color_definitions);

constexpr Color_Channels channels_of(const Color_Definition& definition) {
  return Color_Channels{static_cast<double>((definition.rgb >> 16) & 0xFF),
                        static_cast<double>((definition.rgb >> 8) & 0xFF),
                        static_cast<double>(definition.rgb & 0xFF), definition.alpha};
}

constexpr bool has_value_entry(std::string_view name) {
  for (std::string_view left_out : names_without_value_entry) {
    if (left_out == name) {
      return false;
    }
  }
  return true;
}

constexpr std::size_t count_value_entries() {
  std::size_t count = 0;
  for (const Color_Definition& definition : color_definitions) {
    count += has_value_entry(definition.name) ? 1 : 0;
  }
  return count;
}

// Insertion sort, because std::sort may not run at compile time before C++20.
template <typename Entry, std::size_t size, typename Less>
constexpr std::array<Entry, size> sorted(std::array<Entry, size> entries, Less less) {
  for (std::size_t i = 1; i < size; ++i) {
    for (std::size_t j = i; j > 0 && less(entries[j], entries[j - 1]); --j) {
      const Entry moved = entries[j];
      entries[j] = entries[j - 1];
      entries[j - 1] = moved;
    }
  }
  return entries;
}

constexpr bool name_less(const Color_Name_Entry& left, const Color_Name_Entry& right) {
  return left.name < right.name;
}

constexpr bool key_less(const Color_Value_Entry& left, const Color_Value_Entry& right) {
  return left.key < right.key;
}

constexpr std::array<Color_Name_Entry, definition_count> build_name_table() {
  std::array<Color_Name_Entry, definition_count> entries{};
  for (std::size_t i = 0; i < definition_count; ++i) {
    entries[i] = Color_Name_Entry{color_definitions[i].name, channels_of(color_definitions[i])};
  }
  return sorted(entries, name_less);
}

constexpr std::array<Color_Value_Entry, count_value_entries()> build_value_table() {
  std::array<Color_Value_Entry, count_value_entries()> entries{};
  std::size_t count = 0;
  for (const Color_Definition& definition : color_definitions) {
    if (has_value_entry(definition.name)) {
      entries[count++] = Color_Value_Entry{definition.rgb, definition.name};
    }
  }
  return sorted(entries, key_less);
}

// Both tables are searched by halving, which needs each key exactly once.
template <typename Entry, std::size_t size, typename Less>
constexpr bool strictly_ordered(const std::array<Entry, size>& entries, Less less) {
  for (std::size_t i = 1; i < size; ++i) {
    if (!less(entries[i - 1], entries[i])) {
      return false;
    }
  }
  return true;
}

constexpr std::size_t longest_name_length() {
  std::size_t longest = 0;
  for (const Color_Definition& definition : color_definitions) {
    longest = std::max(longest, definition.name.size());
  }
  return longest;
}

} // namespace

constexpr std::array<Color_Name_Entry, 149> color_name_table = build_name_table();
constexpr std::array<Color_Value_Entry, 139> color_value_table = build_value_table();

static_assert(strictly_ordered(color_name_table, name_less), "a colour name is listed twice");
static_assert(strictly_ordered(color_value_table, key_less), "a colour value has two names");

namespace {

constexpr std::size_t letter_count = 26;

// Where the names of each first letter begin in the name table, and past the last one where
// they all end: most words of a style sheet are looked up as colour names, and the names of
// one letter are a handful to search instead of the whole table.
constexpr std::array<std::size_t, letter_count + 1> build_letter_starts() {
  std::array<std::size_t, letter_count + 1> starts{};
  std::size_t entry = 0;
  for (std::size_t letter = 0; letter < letter_count; ++letter) {
    starts[letter] = entry;
    while (entry < color_name_table.size() &&
           color_name_table[entry].name[0] == static_cast<char>('a' + letter)) {
      ++entry;
    }
  }
  starts[letter_count] = entry;
  return starts;
}

constexpr std::array<std::size_t, letter_count + 1> letter_starts = build_letter_starts();
static_assert(letter_starts[letter_count] == color_name_table.size(),
              "every colour name begins with a letter from a to z");

} // namespace

Source_Range color_table_span() {
  return Source_Range(color_table_path, nullptr, Source_Point::none);
}

const Color_Channels* lookup_color_by_name(std::string_view name) {
  constexpr std::size_t longest = longest_name_length();
  if (name.size() > longest) {
    return nullptr;
  }
  char buffer[longest];
  std::transform(name.begin(), name.end(), buffer, to_lower_ascii);
  const std::string_view lower_case(buffer, name.size());
  if (lower_case.empty() || lower_case[0] < 'a' || lower_case[0] > 'z') {
    return nullptr;
  }
  const std::size_t letter = static_cast<std::size_t>(lower_case[0] - 'a');
  const auto first = color_name_table.begin() + letter_starts[letter];
  const auto last = color_name_table.begin() + letter_starts[letter + 1];
  const auto found = std::lower_bound(
      first, last, lower_case,
      [](const Color_Name_Entry& entry, std::string_view text) { return entry.name < text; });
  if (found == last || found->name != lower_case) {
    return nullptr;
  }
  return &found->channels;
}

std::uint32_t color_value_key(double red, double green, double blue) {
  const double sum = red * 65536 + green * 256 + blue;
  // Converting a value outside the integer range (or not a number) would be undefined; no
  // entry can be found for it anyway.
  if (!(sum >= 0 && sum < 0x1000000)) {
    return no_color_key;
  }
  return static_cast<std::uint32_t>(sum);
}

std::string_view lookup_color_name(std::uint32_t key) {
  const auto found = std::lower_bound(
      color_value_table.begin(), color_value_table.end(), key,
      [](const Color_Value_Entry& entry, std::uint32_t wanted) { return entry.key < wanted; });
  if (found == color_value_table.end() || found->key != key) {
    return std::string_view();
  }
  return found->name;
}

} // namespace Quor
