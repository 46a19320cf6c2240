// Import requests: the normalised paths and the importing source's directory.
#include "ast/import_request.hpp"

#include "base/paths.hpp"

namespace Quor {

Import_Request::Import_Request(std::string_view import_path, std::string_view context_path)
    : import_path(normalize_path(import_path)), context_path(normalize_path(context_path)) {
  const std::size_t separator = last_separator_index(context_path);
  if (separator != std::string_view::npos) {
    base_path = context_path.substr(0, separator + 1);
  }
}

} // namespace Quor
