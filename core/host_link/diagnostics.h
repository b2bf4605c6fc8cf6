// The plug-in's two small system services that all of its code uses to report trouble: the
// message beep and one line on the debugger output. Nothing goes to the host.
#pragma once

#include <cstdint>

// Plays the system's message sound; the duration is ignored.
void SysBeep(int32_t duration);
// Writes a length-prefixed string as one diagnostic line (at most 255 characters).
void DebugMessage_always(const unsigned char* p);
// Formats into a 256-byte buffer and writes the result with DebugMessage_always.
void DebugMessageFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
