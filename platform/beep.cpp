#include <unistd.h>

#include "platform/host_hooks.h"
#include "platform/host_symbols.h"
#include "platform/platform.h"
#include "platform/x_display.h"

namespace platform {

void Beep() {
  static const auto hook = reinterpret_cast<kv_hooks::BeepFn>(HostSymbol(kv_hooks::kBeep));
  if (hook != nullptr) {
    hook();
    return;
  }
  if (xdisplay::Bell()) return;
  // No display: the terminal's bell, and only on a terminal, so no log fills with BELs.
  if (isatty(STDERR_FILENO) == 1) {
    const char bel = '\a';
    [[maybe_unused]] ssize_t written = write(STDERR_FILENO, &bel, 1);
  }
}

}  // namespace platform
