// Where the evaluator asks whether Escape went down: the platform's latched key state,
// looked at once every few dozen tokens, or a test's own poll at every token.
#pragma once

#include "engine/run_context.h"

// The evaluator asks at every token; the key state is looked at on the first token of
// a run and then once every this many tokens, a few microseconds apart at most.
inline constexpr uint32_t kTokensPerLook = 64;

// Null restores the platform's key state.
void setEscapePoll(EscapePollFn poll);
// A new run: its first token looks at the key state.
inline void startEscapePolls() { runContext().tokensUntilEscapeLook = 0; }
// Looks at the key state now and counts down to the next look.
bool lookAtEscapeKey();

// A test's own poll keeps the count at 0, so that it is asked at every token.
inline bool escapePressed() {
  RunContext& run = runContext();
  if (run.tokensUntilEscapeLook-- != 0) return false;
  return lookAtEscapeKey();
}
