// POSIX implementation of the platform layer.
#include "platform.hpp"

#include <cerrno>
#include <unistd.h>

namespace Quor {
namespace Platform {

std::optional<std::string> working_directory() {
  // PATH_MAX is no real bound (a directory can lie deeper than it), so the buffer grows
  // for as long as the system answers that it is too small.
  std::string buffer(4096, '\0');
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) {
      return std::nullopt;
    }
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(buffer.find('\0'));
  return buffer;
}

} // namespace Platform
} // namespace Quor
