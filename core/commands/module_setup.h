// Setting the module state up before the first command, and tearing it down after
// the last instance finished.
#pragma once

#include "records/host_records.h"

// Sets the module state up when the markers are not set: no instances, an empty and
// stale object cache, the system symbol table built and the user table empty, the
// lazy object cache option on, an empty instance registry. True when it did so. With
// initFlag, the markers are (re)written in any case.
bool InitGlobals(bool initFlag);

// The last instance's "FINI", after it unloaded the compiler package from its plugin
// data: frees the object cache (through theInfo's host memory), deletes both symbol
// tables and clears the markers, so the next command of any kind sets up again.
void TeardownModule(PluginInfoRec* theInfo);
