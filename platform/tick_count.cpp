/*
 * Gives a millisecond tick count: the host's hook when it exports one, otherwise the steady
 * clock's milliseconds cut to 32 bits.
 */
#include <chrono>

#include "platform/host_hooks.h"
#include "platform/host_symbols.h"
#include "platform/platform.h"

namespace platform {

uint32_t TickCount() {
  // The symbol is looked up once, on the first call; later calls reuse the stored pointer.
  static const auto hook = reinterpret_cast<kv_hooks::TickCountFn>(HostSymbol(kv_hooks::kTickCount));
  if (hook != nullptr) return hook();
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  return static_cast<uint32_t>(static_cast<uint64_t>(ms));  // wraps every 49.7 days
}

}  // namespace platform
