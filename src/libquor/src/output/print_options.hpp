// The options every text conversion and the output writer read: output style,
// precision and the selector flag, and the output settings that open a
// compile's settings record with them.
#pragma once

#include <cstdint>

namespace Quor {

// Output styles 0 to 3 are the style-sheet styles; 4 and 5 only serve the text
// forms of nodes in messages and in source-like form.
enum Output_Style : int32_t {
  STYLE_DEPTH_INDENTED = 0,
  STYLE_BLOCK = 1,
  STYLE_ONE_LINE = 2,
  STYLE_MINIFIED = 3,
  STYLE_DEBUG = 4,
  STYLE_SOURCE = 5,
};

struct Quor_Print_Options {
  explicit Quor_Print_Options(int32_t output_style = STYLE_DEPTH_INDENTED)
      : output_style(output_style) {}

  int32_t output_style;
  int32_t precision = 5;
  bool in_selector = false;
};

// What the emitter reads of a compile's settings. The C interface's settings
// record starts with exactly these fields, so the writer can be handed either.
struct Output_Settings {
  int32_t output_style = STYLE_DEPTH_INDENTED;
  int32_t precision = 5;
  bool in_selector = false;
  const char* indent = "  ";   // not owned; outlives every writer using it
  const char* linefeed = "\n"; // not owned
  bool source_comments = false;
};

} // namespace Quor
