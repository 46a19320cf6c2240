// One "@import" on its way through resolution: the request as the importing source made it,
// and the candidate that satisfies it.
#pragma once

#include <string>
#include <string_view>

#include "base/node_text.hpp"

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

// A candidate as the import nodes keep it: its texts in the compile's region.
struct Node_Import_Candidate {
  explicit Node_Import_Candidate(const Import_Candidate& candidate);
  // A copy as the compile's state takes it.
  Import_Candidate candidate() const;

  Node_Text import_path;
  Node_Text context_path;
  Node_Text base_path;
  Node_Text absolute_path;
};

} // namespace Quor
