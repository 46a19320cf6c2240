// Backtraces: the chain of calls and imports that led to a position.
//
// The compile context owns the backtrace list of a running compile; every call that is entered
// appends a frame and removes it when it returns. Positioned errors keep a copy of the list.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "position.hpp"

namespace Quor {

// One entry of a backtrace list.
struct Trace_Frame {
  // Where the call was made (or the plain position recorded).
  Source_Range span;
  // Names the function or mixin being called; empty for a plain position.
  std::string caller;

  explicit Trace_Frame(const Source_Range& span, std::string caller = std::string())
      : span(span), caller(std::move(caller)) {}
};

// A backtrace list, oldest entry first.
using Backtraces = std::vector<Trace_Frame>;

} // namespace Quor
