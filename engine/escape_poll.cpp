/*
 * Answers whether Escape went down from a test's installed poll, or else from the platform's key
 * state.
 */
#include "engine/escape_poll.h"

#include "platform/platform.h"

namespace {
EscapePollFn g_poll = nullptr;
}

void setEscapePoll(EscapePollFn poll) { g_poll = poll; }

bool escapePressed() { return g_poll ? g_poll() : platform::EscapeDown(); }
