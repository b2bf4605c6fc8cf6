/*
 * Keeps the abort flag in one global boolean, cleared by resetRunAbort.
 */
#include "engine/run_abort.h"

namespace {
bool g_aborted = false;
}

bool runAborted() { return g_aborted; }
void abortRun() { g_aborted = true; }
void resetRunAbort() { g_aborted = false; }
