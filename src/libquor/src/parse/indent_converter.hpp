// Converter of indented-syntax sources into the brace syntax, run on a text before it is parsed.
//
// The conversion goes line by line over text only and keeps every line break ("\r\n" and a lone
// "\r" become "\n"), so the brace-syntax parser reports its errors at the source's own lines. It
// reports no errors itself: whatever is malformed in the result, the parser finds.
#pragma once

#include <cstddef>
#include <string_view>

namespace Quor {

// The brace-syntax form of `text`, a whole indented-syntax source, as a new NUL-terminated text
// allocated with malloc; the caller releases it with free. Its length, which counts the NUL bytes
// the source held, is stored at `length` when one is given. Throws std::bad_alloc when memory
// runs out.
char* convert_indented_text(std::string_view text, std::size_t* length = nullptr);

// Whether a file read at `path` is in the indented syntax, and so converted as it is read: the
// path is longer than five bytes and ends in ".quor" in any letter case.
bool is_indented_syntax_path(std::string_view path);

} // namespace Quor
