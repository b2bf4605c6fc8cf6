/*
 * Stands in for the host's hooks. The four exported functions record debug lines and beeps into
 * one function-local static Captured, and they answer the clock and key queries from that same
 * record. The test_capture functions read and set the record, and State() creates it on first use.
 * So whatever a test sets through test_capture is what the platform layer sees when it calls the
 * hooks.
 */
#include "tests/core/platform_capture.h"

#include <chrono>

#include "platform/host_hooks.h"

namespace {

struct Captured {
  std::vector<std::string> lines;
  int beeps = 0;
  std::optional<uint32_t> tick;
  bool keys[2] = {false, false};
};

Captured& State() {
  static Captured state;
  return state;
}

}  // namespace

// The hooks, under the names host_hooks.h gives them.
extern "C" __attribute__((visibility("default"))) void KVHostDebugLine(const char* line) {
  State().lines.emplace_back(line);
}
extern "C" __attribute__((visibility("default"))) void KVHostBeep() { State().beeps++; }
extern "C" __attribute__((visibility("default"))) uint32_t KVHostTickCount() {
  // A fixed tick, when one is set, is returned as it stands. Otherwise the steady clock's
  // milliseconds are cut to 32 bits, so the count wraps.
  if (State().tick) return *State().tick;
  using namespace std::chrono;
  return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
extern "C" __attribute__((visibility("default"))) int32_t KVHostKeyDown(int32_t key) {
  // Any key other than Escape or Alt always reports up.
  return (key == kv_hooks::kKeyEscape || key == kv_hooks::kKeyAlt) && State().keys[key] ? 1 : 0;
}

namespace test_capture {

const std::vector<std::string>& DebugLines() { return State().lines; }
int BeepCount() { return State().beeps; }
void SetTickCount(std::optional<uint32_t> ms) { State().tick = ms; }
void SetKeyDown(int32_t key, bool down) {
  if (key == kv_hooks::kKeyEscape || key == kv_hooks::kKeyAlt) State().keys[key] = down;
}
// Assigning a fresh Captured empties the lines, zeroes the beeps, gives back the real clock and
// releases both keys at once.
void Reset() { State() = Captured{}; }

}  // namespace test_capture
