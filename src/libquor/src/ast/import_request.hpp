// One "@import" on its way through resolution: the request as the importing source made it,
// and the candidate that satisfies it.
#pragma once

#include <string>
#include <string_view>

namespace Quor {

struct Import_Request {
  // `import_path` and `context_path` are stored normalised; `base_path` is the directory part
  // of the context path as given, up to and including its last '/' or '\\' ("" when it has
  // none).
  Import_Request(std::string_view import_path, std::string_view context_path);

  std::string import_path;
  std::string context_path; // the path of the importing source
  std::string base_path;
};

struct Import_Candidate {
  Import_Request request;
  // The absolute path of the source that satisfies the request; "" when none was found.
  std::string absolute_path;
};

} // namespace Quor
