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

Node_Import_Candidate::Node_Import_Candidate(const Import_Candidate& candidate)
    : import_path(candidate.request.import_path), context_path(candidate.request.context_path),
      base_path(candidate.request.base_path), absolute_path(candidate.absolute_path) {}

Import_Candidate Node_Import_Candidate::candidate() const {
  // The texts are taken as they stand: the request's constructor would normalise them again.
  Import_Candidate copy{Import_Request("", ""), std::string(absolute_path)};
  copy.request.import_path = import_path;
  copy.request.context_path = context_path;
  copy.request.base_path = base_path;
  return copy;
}

} // namespace Quor
