// Runs that build the same expression library in one folder take turns: the later
// ones load what the first built. A turn is waited for a bounded time only, so that a
// run stopped while it holds the turn (Ctrl-Z) keeps no other waiting for ever.
#pragma once

#include <memory>

#include "records/host_records.h"
#include "platform/file_lock.h"

// The turn to build folderPath + baseName; null, after a line naming who holds it,
// when the preference BuildLockWait (seconds, default 30) passes without it.
std::unique_ptr<platform::FileLock> TakeBuildTurn(PluginInfoRec* theInfo, const char* folderPath,
                                                  const char* baseName);
