// The hooks the plug-in's platform layer binds by name from the host executable, so
// its diagnostic lines, beeps, clock and key state come to the host.
#include <cstdio>
#include <string_view>
#include <string>
#include <type_traits>
#include <vector>

#include "host/host.h"
#include "platform/host_hooks.h"

using host::Host;

extern "C" {

// With no current host, the line goes to stderr; a null line is printed as an empty one.
__attribute__((visibility("default"))) void KVHostDebugLine(const char* line) {
  if (Host* h = Host::Current()) {
    h->DebugLine(line);
  } else {
    std::fprintf(stderr, "%s\n", line ? line : "");
  }
}

// Without a host the beep is dropped.
__attribute__((visibility("default"))) void KVHostBeep() {
  if (Host* h = Host::Current()) h->Beep();
}

// Without a host the clock reads 0.
__attribute__((visibility("default"))) uint32_t KVHostTickCount() {
  Host* h = Host::Current();
  return h ? h->TickCount() : 0;
}

__attribute__((visibility("default"))) int32_t KVHostKeyDown(int32_t key) {
  Host* h = Host::Current();
  // The answer becomes 1 or 0 for the C caller.
  return h && h->KeyDown(key) ? 1 : 0;
}

// Returns 1 only when a host exists, records launches and argv is not null.
__attribute__((visibility("default"))) int32_t KVHostLaunch(const char* const* argv) {
  Host* h = Host::Current();
  if (!h || !h->CapturesLaunches() || !argv) return 0;
  std::vector<std::string> args;
  // argv ends at a null pointer. The strings are copied so that the host keeps none of the
  // caller's pointers.
  for (; *argv != nullptr; ++argv) args.emplace_back(*argv);
  h->RecordLaunch(std::move(args));
  return 1;
}

}  // extern "C"

// These pin each exported function to the pointer type the platform layer binds it as.
static_assert(std::is_same_v<decltype(&KVHostDebugLine), kv_hooks::DebugLineFn>);
static_assert(std::is_same_v<decltype(&KVHostBeep), kv_hooks::BeepFn>);
static_assert(std::is_same_v<decltype(&KVHostTickCount), kv_hooks::TickCountFn>);
static_assert(std::is_same_v<decltype(&KVHostKeyDown), kv_hooks::KeyDownFn>);
static_assert(std::is_same_v<decltype(&KVHostLaunch), kv_hooks::LaunchFn>);

// The platform layer binds by these names, so a renamed export fails to compile here.
static_assert(std::string_view(kv_hooks::kDebugLine) == "KVHostDebugLine");
static_assert(std::string_view(kv_hooks::kBeep) == "KVHostBeep");
static_assert(std::string_view(kv_hooks::kTickCount) == "KVHostTickCount");
static_assert(std::string_view(kv_hooks::kKeyDown) == "KVHostKeyDown");
static_assert(std::string_view(kv_hooks::kLaunch) == "KVHostLaunch");
