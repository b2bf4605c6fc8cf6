// Where the evaluator asks whether Escape went down: the platform's latched key state,
// replaceable so that a test can press Escape at a chosen token.
#pragma once

using EscapePollFn = bool (*)();

// Null restores the platform's key state.
void setEscapePoll(EscapePollFn poll);
bool escapePressed();
