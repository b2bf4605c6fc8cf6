/*
 * Holds the single run context, through which the core link and the Escape polling are read and
 * set.
 */
#include "engine/run_context.h"

#include "engine/escape_poll.h"
#include "engine/eval_state.h"
#include "engine/run_abort.h"
#include "platform/platform.h"

namespace run_context_detail {
constinit RunContext context;
}

RunContext::~RunContext() = default;

// --- core_link.h

void setEngineCoreLink(const EngineCoreLink* link) { runContext().link = link; }
const EngineCoreLink* engineCoreLink() { return runContext().link; }

// --- escape_poll.h

void setEscapePoll(EscapePollFn poll) {
  runContext().escapePoll = poll;
  runContext().tokensUntilEscapeLook = 0;
}

// With a poll function set, it is asked every time and the token countdown is set to zero. Without
// one, the platform's key state is read and the countdown is set to kTokensPerLook - 1.
bool lookAtEscapeKey() {
  RunContext& run = runContext();
  if (run.escapePoll) {
    run.tokensUntilEscapeLook = 0;
    return run.escapePoll();
  }
  run.tokensUntilEscapeLook = kTokensPerLook - 1;
  return platform::EscapeDown();
}
