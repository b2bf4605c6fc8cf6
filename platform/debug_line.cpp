/*
 * Sends a diagnostic line, cut to 255 characters, to the host's hook when the host exports one,
 * and otherwise to standard error only when KV_DEBUG is set and non-empty.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host_hooks.h"
#include "platform/host_symbols.h"
#include "platform/platform.h"

namespace platform {

void DebugLine(const char* line) {
  // The hook is looked up once, on the first call.
  static const auto hook = reinterpret_cast<kv_hooks::DebugLineFn>(HostSymbol(kv_hooks::kDebugLine));
  if (line == nullptr) line = "";
  // A diagnostic line never exceeds 255 characters, wherever it goes.
  char kept[256];
  const size_t n = strnlen(line, sizeof kept - 1);
  std::memcpy(kept, line, n);
  kept[n] = '\0';
  if (hook != nullptr) {
    hook(kept);
    return;
  }
  const char* wanted = std::getenv("KV_DEBUG");
  if (wanted != nullptr && *wanted != '\0') std::fprintf(stderr, "%s\n", kept);
}

}  // namespace platform
