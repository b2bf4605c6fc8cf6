// Where the evaluator asks whether Escape went down: the platform's latched key state,
// looked at once every few dozen tokens, or a test's own poll at every token.
#pragma once

using EscapePollFn = bool (*)();

// Null restores the platform's key state.
void setEscapePoll(EscapePollFn poll);
// A new run: its first token looks at the key state.
void startEscapePolls();
bool escapePressed();
