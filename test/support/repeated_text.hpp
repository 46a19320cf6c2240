// Test helper: long inputs made of one piece written many times, for the depth and length limits.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Quor {
namespace Testing {

// `text` written `count` times in a row.
std::string repeated(std::string_view text, std::size_t count);

} // namespace Testing
} // namespace Quor
