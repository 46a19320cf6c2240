// The compiler's only door to the operating system: thin wrappers over the POSIX calls that
// the rest of the library needs, answering in plain C++ types.
//
// The wrappers report failure by their result and raise no compiler error of their own; the
// callers know which message a failure deserves.
#pragma once

#include <optional>
#include <string>

namespace Quor {
namespace Platform {

// The process's current working directory as the system spells it (no trailing '/' except
// for the root), or nothing when the system cannot tell it (the directory was removed, a
// component cannot be searched, ...).
std::optional<std::string> working_directory();

} // namespace Platform
} // namespace Quor
