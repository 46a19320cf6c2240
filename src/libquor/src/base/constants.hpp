// Texts and lists fixed when the library is loaded and only read afterwards.
// They are constant-initialised, so no compile on any thread can see them half
// built, whatever the order of static initialisation across units.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace Quor {
namespace Constants {

// Import candidates are tried with these extensions, in this order.
inline constexpr std::array<std::string_view, 3> default_extensions{".prux", ".quor", ".css"};

inline constexpr std::string_view default_error_message = "Invalid quor detected";
inline constexpr std::string_view default_operation_message = "Undefined operation";
inline constexpr std::string_view default_null_operation_message = "Invalid null operation";
inline constexpr std::string_view nesting_limit_message = "Code too deeply neested";
// Both the parser and the nesting check refuse these, each where it first can tell.
inline constexpr char property_nesting_message[] =
    "Illegal nesting: Only properties may be nested beneath properties.";
inline constexpr char content_exists_outside_mixin_message[] =
    "Cannot call content-exists() except within a mixin.";

// Every import is parsed inside the parse of the source that imports it, so a chain of imports
// nests as deep as it is long: beyond this many levels it is refused with this message.
inline constexpr std::size_t import_depth_limit = 100;
inline constexpr std::string_view import_depth_message = "Imports are nested too deeply";

// Writing, comparing, hashing and converting a list or a map recurse into its elements, so a
// value that a loop nests ever deeper ("$l: [$l]") would take the stack with it: a value that
// would nest deeper than this many levels is refused when it is built, with this message.
// At the limit every such walk stays far inside the stack of the smallest thread a compile
// runs on.
inline constexpr std::size_t value_nesting_limit = 1024;
inline constexpr std::string_view value_nesting_message = "Values are nested too deeply";

// The UTF-8 byte-order mark: skipped at the start of a source, and put by the minified output
// in front of text beyond ASCII in place of a charset rule.
inline constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

} // namespace Constants
} // namespace Quor
