#include <algorithm>
#include <chrono>

#include "platform/host_hooks.h"
#include "platform/host_symbols.h"
#include "platform/platform.h"
#include "platform/x_display.h"

namespace platform {
namespace {

// The interpreter asks at every token; the display is asked at most this often, and
// less often when its answers are slow (a remote display), so that asking never takes
// more than a small share of the time.
constexpr int64_t kDisplayPollMs = 5;
constexpr int64_t kSlowAnswerFactor = 20;

struct LatchedKeys {
  bool available = true;  // cleared for good once no display is found
  bool polled = false;
  int64_t lastPollMs = 0;
  int64_t intervalMs = kDisplayPollMs;
  bool escape = false;
  bool alt = false;
};

bool KeyDown(int32_t key) {
  static const auto hook = reinterpret_cast<kv_hooks::KeyDownFn>(HostSymbol(kv_hooks::kKeyDown));
  if (hook != nullptr) return hook(key) != 0;

  static LatchedKeys keys;
  if (!keys.available) return false;
  using namespace std::chrono;
  const auto NowMs = [] { return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count(); };
  const int64_t now = NowMs();
  if (!keys.polled || now - keys.lastPollMs >= keys.intervalMs) {
    if (!xdisplay::ReadKeys(&keys.escape, &keys.alt)) {
      keys.available = false;
      return false;
    }
    keys.polled = true;
    keys.lastPollMs = NowMs();
    keys.intervalMs = std::max(kDisplayPollMs, kSlowAnswerFactor * (keys.lastPollMs - now));
  }
  return key == kv_hooks::kKeyEscape ? keys.escape : keys.alt;
}

}  // namespace

bool EscapeDown() { return KeyDown(kv_hooks::kKeyEscape); }
bool AltDown() { return KeyDown(kv_hooks::kKeyAlt); }

}  // namespace platform
