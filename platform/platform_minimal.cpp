// Minimal stand-ins until the platform layer is complete.
#include "platform/platform.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace platform {
void DebugLine(const char* line) {
  if (std::getenv("KV_DEBUG")) std::fprintf(stderr, "%.255s\n", line);
}
void Beep() {}
uint32_t TickCount() {
  using namespace std::chrono;
  return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
bool EscapeDown() { return false; }
bool AltDown() { return false; }
}  // namespace platform
