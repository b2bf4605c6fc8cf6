// A run that must end at once, whatever the statement level it is in: linking a
// channel name moved the expression text away under the scanner, or statements
// nested beyond their limit. Nothing may read the text after that; every level
// returns false, leaving the error already reported in the instance's record.
#pragma once

#include "engine/run_context.h"

inline bool runAborted() { return runContext().aborted; }
inline void abortRun() { runContext().aborted = true; }
// Cleared at the start of every run.
inline void resetRunAbort() { runContext().aborted = false; }
