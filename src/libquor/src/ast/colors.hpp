// The CSS colour keywords: the channels of each name, and the name by which a colour value
// prints.
//
// The tables are plain channel data, constant-initialised and never written, so every compile
// on every thread reads them without a lock and nothing can change them. They hold no nodes:
// whoever needs a colour value makes a new Color node from an entry.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/position.hpp"

namespace Quor {

// Red, green and blue from 0 to 255 and alpha from 0 to 1.
struct Color_Channels {
  double r;
  double g;
  double b;
  double a;
};

struct Color_Name_Entry {
  std::string_view name;
  Color_Channels channels;
};

struct Color_Value_Entry {
  // red × 65536 + green × 256 + blue
  std::uint32_t key;
  std::string_view name;
};

// The 149 keywords in lower case, in byte order of their names: the 148 named colours of
// https://www.w3.org/TR/css-color-4/#named-colors, all opaque, and "transparent" (black with
// alpha 0).
extern const std::array<Color_Name_Entry, 149> color_name_table;

// One name for each of the 139 values of the opaque keywords, in order of their keys. Of two
// names for one value it holds "cyan", "magenta" and the "gray" spellings; "transparent" has
// no entry.
extern const std::array<Color_Value_Entry, 139> color_value_table;

// The path of the position of a colour constant of the tables. The whole position is line 0,
// column 0, no file index and no source text (see `color_table_span`).
inline constexpr const char* color_table_path = "[COLOR TABLE]";

// The position that a colour made from a table entry carries until it is given its own.
Source_Range color_table_span();

// The channels of the keyword `name` in any letter case (only A-Z fold to a-z), or null when
// no keyword is spelled so. The entry is shared and read-only: callers copy it.
const Color_Channels* lookup_color_by_name(std::string_view name);

// A key that no colour value has.
inline constexpr std::uint32_t no_color_key = 0xFFFFFFFF;

// The value table's key of channels already clamped to 0..255 and rounded as printed: the sum
// red × 65536 + green × 256 + blue, truncated; `no_color_key` when the sum is not in
// 0..0xFFFFFF.
std::uint32_t color_value_key(double red, double green, double blue);

// The name the value table gives `key`, or an empty text when it gives none.
std::string_view lookup_color_name(std::uint32_t key);

} // namespace Quor
