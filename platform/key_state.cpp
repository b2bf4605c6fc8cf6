#include <atomic>

#include "platform/host_hooks.h"
#include "platform/host_symbols.h"
#include "platform/platform.h"
#include "platform/x_display.h"

namespace platform {
namespace {

// The display's keyboard is read on a thread of its own this often, so that a press
// is latched even while a long frame keeps the plug-in from asking.
constexpr int kDisplayPollMs = 5;

struct LatchedKeys {
  std::atomic<bool> escapePressed{false};  // seen down since the last EscapeDown
  std::atomic<bool> escape{false};         // down at the last read
  std::atomic<bool> alt{false};
};

LatchedKeys& Latched() {
  static LatchedKeys keys;
  return keys;
}

void Seen(bool escape, bool alt) {
  LatchedKeys& keys = Latched();
  if (escape) keys.escapePressed.store(true, std::memory_order_relaxed);
  keys.escape.store(escape, std::memory_order_relaxed);
  keys.alt.store(alt, std::memory_order_relaxed);
}

// False without a display: nothing can be pressed then.
bool Watching() {
  static const bool watching = xdisplay::WatchKeys(&Seen, kDisplayPollMs);
  return watching;
}

kv_hooks::KeyDownFn Hook() {
  static const auto hook = reinterpret_cast<kv_hooks::KeyDownFn>(HostSymbol(kv_hooks::kKeyDown));
  return hook;
}

}  // namespace

bool EscapeDown() {
  if (auto hook = Hook()) return hook(kv_hooks::kKeyEscape) != 0;
  if (!Watching()) return false;
  LatchedKeys& keys = Latched();
  return keys.escapePressed.exchange(false, std::memory_order_relaxed) || keys.escape.load(std::memory_order_relaxed);
}

bool AltDown() {
  if (auto hook = Hook()) return hook(kv_hooks::kKeyAlt) != 0;
  return Watching() && Latched().alt.load(std::memory_order_relaxed);
}

}  // namespace platform
