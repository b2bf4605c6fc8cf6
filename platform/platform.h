// The platform layer: the few operating-system services the plug-in uses, each
// routed to a host hook when the host executable offers one (see host_hooks.h).
// Nothing outside platform/ calls an OS facility directly.
#pragma once

#include <cstdint>

namespace platform {

// One diagnostic line (at most 255 characters are kept): to the host's capture,
// else to standard error when KV_DEBUG is set.
void DebugLine(const char* line);

// The system's message sound: the host's capture, else the display's bell.
void Beep();

// A monotonic millisecond clock, 32 bits, wrapping; the host may replace it.
uint32_t TickCount();

// Key state of Escape and Alt: the host's injection when offered, else the
// display's keyboard, read every few milliseconds on a thread of its own. EscapeDown
// answers true while Escape is down and once after a press seen since it last
// answered, so a short press during a long frame is not missed.
bool EscapeDown();
bool AltDown();

}  // namespace platform
