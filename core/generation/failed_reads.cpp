/*
 * One module-wide flag and name buffer hold the state. Clearing drops only the flag: the old name
 * stops being returned, and the next refusal overwrites it.
 */
#include "core/generation/failed_reads.h"

#include "core/strings/cstrings.h"

namespace {

bool failed = false;
char failedVariable[256];

}  // namespace

void NoteFailedChannelRead(const char* variable) {
  if (failed) return;
  failed = true;
  CStrCpy(failedVariable, sizeof failedVariable, variable != nullptr ? variable : "");
}

const char* FailedChannelRead() { return failed ? failedVariable : nullptr; }

void ClearFailedChannelRead() { failed = false; }
