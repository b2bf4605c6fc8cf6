// Names the host executable exports with C linkage: its EI_ functions and the
// optional hooks of host_hooks.h.
#pragma once

namespace platform {

// The address the executable that loaded us exports under that name; null when it
// exports none.
void* HostSymbol(const char* name);

}  // namespace platform
