// The texts that the named matchers of more than one area spell out.
#pragma once

namespace Quor {
namespace Matchers {

inline constexpr char interpolant_open[] = "#{";
inline constexpr char calc_text[] = "calc";
inline constexpr char ellipsis_text[] = "...";
inline constexpr char at_warn[] = "@warn";
inline constexpr char at_error[] = "@error";
inline constexpr char at_debug[] = "@debug";
inline constexpr char progid_text[] = "progid";
inline constexpr char combinator_chars[] = "+~>";

} // namespace Matchers
} // namespace Quor
