// The engine's own mutable state of a run, in one place: whether the run must end at
// once, how deep its statements nest, the working states of the statement levels, the
// core's functions and the Escape poll. The per-frame entry resets what a run resets;
// the small interfaces (run_abort.h, core_link.h, escape_poll.h) read and write it here.
// The evaluator asks two of them at every token, so those are answered inline.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core_link.h"

class calcDataRec;

using EscapePollFn = bool (*)();

struct RunContext {
  bool aborted = false;  // the run must end at once (run_abort.h)
  int depth = 0;         // statement levels entered and not yet left
  // One working state per statement level, made once and reused: a loop inside a
  // loop enters its level every iteration, and a state is large.
  // Keyed by the statement depth; shared by every instance, so calc puts each
  // state's slots back to new ones before every frame.
  std::vector<std::unique_ptr<calcDataRec>> statePool;
  const EngineCoreLink* link = nullptr;  // null: no core (core_link.h)
  EscapePollFn escapePoll = nullptr;     // a test's own poll, asked at every token
  uint32_t tokensUntilEscapeLook = 0;    // the platform's key state is looked at when 0
  // Every text is read token by token, with nothing kept from earlier runs: the
  // reference that the faster paths are held against.
  bool scanningOnly = false;
  // Recorded forms (recorded_form.h) run again: how a test tells that the faster way
  // was taken.
  uint64_t formReplays = 0;
  // Passes of a loop run at once (runLoopPasses), counted the same way.
  uint64_t passesAtOnce = 0;

  // Constant: the context exists before any static initialiser could ask for it.
  constexpr RunContext() = default;
  ~RunContext();
  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;
};

namespace run_context_detail {
extern constinit RunContext context;
}

inline RunContext& runContext() { return run_context_detail::context; }
