// Converter of indented-syntax sources into the brace syntax, run on a text before it is parsed.
//
// The conversion goes line by line over text only and keeps every line break ("\r\n" and a lone
// "\r" become "\n"), so the brace-syntax parser reports its errors at the source's own lines. It
// reports no errors itself: whatever is malformed in the result, the parser finds.
#pragma once

#include <string>
#include <string_view>

#include "base/column_map.hpp"

namespace Quor {

// The brace-syntax form of `text`, a whole indented-syntax source; NUL bytes the source held stay
// in it.
std::string convert_indented_text(std::string_view text);
// The same, and where the columns of each converted line stand in the written line: what the
// converter put in place of written text ("@include " for "+") stands at that text, what it adds
// after a line's code (";", " {", " }") at the start of the line's text.
std::string convert_indented_text(std::string_view text, Column_Map& columns);

// Whether a file read at `path` is in the indented syntax, and so converted as it is read: the
// path is longer than five bytes and ends in ".quor" in any letter case.
bool is_indented_syntax_path(std::string_view path);

} // namespace Quor
