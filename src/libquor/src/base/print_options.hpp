// The options every text conversion and the output writer read: output style,
// precision and the selector flag, and the output settings that open a
// compile's settings record with them.
#pragma once

#include <cstdint>

#include "quor.h"

namespace Quor {

// The output styles are quor.h's Quor_Output_Style.

struct Quor_Print_Options {
  explicit Quor_Print_Options(int32_t output_style = STYLE_DEPTH_INDENTED)
      : output_style(output_style) {}

  int32_t output_style;
  int32_t precision = 5;
  bool in_selector = false;
};

// What the emitter reads of a compile's settings: the first fields of the C
// interface's settings record, copied by `output_settings` (driver/c_interface.hpp).
struct Output_Settings {
  int32_t output_style = STYLE_DEPTH_INDENTED;
  int32_t precision = 5;
  bool in_selector = false;
  const char* indent = "  ";   // not owned; outlives every writer using it
  const char* linefeed = "\n"; // not owned
  bool source_comments = false;
  // Whether the emitter records source-map mappings. Only a compile that writes a map needs
  // them; text forms and compiles without a map skip the position counting and the list.
  bool record_mappings = true;
};

} // namespace Quor
