// A bool flag that lives exactly as long as a scope: the writers and the evaluator set their
// mode flags around the constructs they handle and find them as they were on every way out.
#pragma once

namespace Quor {

// Restores a bool flag to the value it had when the guard was made, when the scope ends by return
// or by an exception.
class Flag_Guard {
public:
  explicit Flag_Guard(bool& flag) : flag(flag), saved(flag) {}
  ~Flag_Guard() { flag = saved; }
  Flag_Guard(const Flag_Guard&) = delete;
  Flag_Guard& operator=(const Flag_Guard&) = delete;

private:
  bool& flag;
  const bool saved;
};

} // namespace Quor
