// The kvhost program's commands, callable in-process: what kvhost prints goes to `out`,
// diagnostic lines, dialogs and errors to `err`. Returns the exit status: 0 on
// success, 1 when the scene or the plug-in cannot be loaded, 2 for a bad command line,
// 3 when an expression failed or the run was interrupted.
#pragma once

#include <cstdio>

#include "host/host.h"

namespace host {

int KvhostMain(int argc, char** argv, std::FILE* out, std::FILE* err);

// The file chooser that "kvhost edit" answers the plug-in's chooser requests with;
// without one the host's queued answers (none: cancel) serve.
void SetKvhostChooser(Host::ChooserHandler chooser);

}  // namespace host
