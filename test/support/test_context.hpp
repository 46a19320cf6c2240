// Test helper: a compile context for tests that make parsers over texts but compile nothing.
#pragma once

#include "driver/context.hpp"
#include "quor.h"

namespace Quor {
namespace Testing {

// The backtrace list of parsers that stand for no import: empty, and alive as long as any
// parser that borrows it.
inline const Backtraces no_backtraces;

class Test_Context {
public:
  Test_Context() : context(settings, nullptr, nullptr) {}
  Test_Context(const Test_Context&) = delete;
  Test_Context& operator=(const Test_Context&) = delete;

  Context& get() { return context; }

private:
  // Declared first: the context refers to the settings.
  Quor_Settings settings{};
  Data_Context context;
};

} // namespace Testing
} // namespace Quor
