/*
 * Forwards the beep to the platform, and turns a length-prefixed string into a C string for one
 * platform debug line.
 */
#include "core/host_link/diagnostics.h"

#include <cstdarg>
#include <cstdio>

#include "core/strings/pstrings.h"
#include "platform/platform.h"

void SysBeep(int32_t) { platform::Beep(); }

void DebugMessage_always(const unsigned char* p) {
  if (p == nullptr) return;
  char line[256];
  for (uint32_t i = 0; i < p[0]; ++i) line[i] = static_cast<char>(p[i + 1]);
  // p[0] is at most 255, so the terminator always lands inside the 256-byte line.
  line[p[0]] = '\0';
  platform::DebugLine(line);
}

void DebugMessageFormat(const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  DebugMessage_always(PStrC2P(line));
}
