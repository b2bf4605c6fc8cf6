#include "host/display_keys.h"

#include <atomic>

#include "platform/host_hooks.h"
#include "platform/x_display.h"

namespace host {
namespace {

// Often enough to catch the shortest key press a person makes.
constexpr int kPollMs = 5;

std::atomic<bool> g_escapePressed{false};  // seen down since Escape was last asked for
std::atomic<bool> g_escape{false};
std::atomic<bool> g_alt{false};

void Seen(bool escape, bool alt) {
  if (escape) g_escapePressed.store(true, std::memory_order_relaxed);
  g_escape.store(escape, std::memory_order_relaxed);
  g_alt.store(alt, std::memory_order_relaxed);
}

bool Watching() {
  static const bool watching = platform::xdisplay::WatchKeys(&Seen, kPollMs);
  return watching;
}

}  // namespace

std::function<bool(int32_t)> DisplayKeySource() {
  Watching();
  return [](int32_t key) {
    if (!Watching()) return false;
    if (key == kv_hooks::kKeyAlt) return g_alt.load(std::memory_order_relaxed);
    if (key != kv_hooks::kKeyEscape) return false;
    return g_escapePressed.exchange(false, std::memory_order_relaxed) || g_escape.load(std::memory_order_relaxed);
  };
}

}  // namespace host
