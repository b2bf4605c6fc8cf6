#include "engine/run_context.h"

#include "engine/eval_state.h"
#include "engine/run_abort.h"
#include "platform/platform.h"

RunContext::RunContext() = default;
RunContext::~RunContext() = default;

RunContext& runContext() {
  static RunContext context;
  return context;
}

// --- run_abort.h

bool runAborted() { return runContext().aborted; }
void abortRun() { runContext().aborted = true; }
void resetRunAbort() { runContext().aborted = false; }

// --- core_link.h

void setEngineCoreLink(const EngineCoreLink* link) { runContext().link = link; }
const EngineCoreLink* engineCoreLink() { return runContext().link; }

// --- escape_poll.h

namespace {
// The evaluator asks at every token; the key state is looked at on the first token of
// a run and then once every this many tokens, a few microseconds apart at most.
constexpr uint32_t kTokensPerLook = 64;
}  // namespace

void setEscapePoll(EscapePollFn poll) { runContext().escapePoll = poll; }

void startEscapePolls() { runContext().tokensUntilEscapeLook = 0; }

bool escapePressed() {
  RunContext& run = runContext();
  if (run.escapePoll) return run.escapePoll();
  if (run.tokensUntilEscapeLook-- != 0) return false;
  run.tokensUntilEscapeLook = kTokensPerLook - 1;
  return platform::EscapeDown();
}
