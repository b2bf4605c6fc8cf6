// The X display's keyboard as a key source of the host, for the editor window: a
// long run started from the window sees Escape and Alt as the user presses them,
// although the window's own event loop does not run meanwhile.
#pragma once

#include <cstdint>
#include <functional>

namespace host {

// Answers for kv_hooks::kKeyEscape and kKeyAlt. Escape counts while it is down and,
// once, after a press too short for the plug-in to have asked during it. Without a
// display nothing is ever down.
std::function<bool(int32_t)> DisplayKeySource();

}  // namespace host
