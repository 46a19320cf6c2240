// State that each Node.js environment keeps of the add-on: the main thread's and every worker's.
//
// A unit's state (its classes, its running requests) lives in one object per environment, made
// at its first use there and destroyed by the environment's cleanup, while the host can still
// release handles: never by a static destructor, which would run after the host is gone. Node.js
// runs each environment on a thread of its own, and only that thread touches the state, so the
// state of a thread is that of its environment.
#pragma once

#include <node.h>

// The environment's `State`, default-constructed at the first call. Its destructor runs in the
// environment's cleanup; cleanups run in the reverse order of the first calls.
template <class State> State& environment_state() {
  static thread_local State* state = nullptr;
  if (state == nullptr) {
    state = new State;
    node::AddEnvironmentCleanupHook(
        v8::Isolate::GetCurrent(),
        [](void*) {
          delete state;
          state = nullptr;
        },
        nullptr);
  }
  return *state;
}
