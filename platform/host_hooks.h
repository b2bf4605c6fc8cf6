// Optional functions a host executable may export (C linkage, these names) to
// capture what the platform layer would otherwise send to the system: diagnostic
// lines, beeps, the millisecond clock, the key state and whole-file writes. The
// plug-in binds them by name from the executable that loaded it; a host without
// them gets the system's behaviour.
#pragma once

#include <cstdint>

namespace kv_hooks {
constexpr const char* kDebugLine = "KVHostDebugLine";  // void (const char* line)
constexpr const char* kBeep = "KVHostBeep";            // void ()
constexpr const char* kTickCount = "KVHostTickCount";  // uint32_t ()
constexpr const char* kKeyDown = "KVHostKeyDown";      // int32_t (int32_t key): non-zero while down
// int32_t (const char* path, const void* data, uint32_t size): 0 when the file now
// holds exactly data; a host that keeps its files elsewhere takes whole-file writes.
constexpr const char* kReplaceFile = "KVHostReplaceFile";
// int32_t (const char* const* argv): a program the plug-in would start on its own
// (a browser, an editor), as its null-ended argument vector. Non-zero: the host took
// it and nothing is started; 0: the plug-in starts it itself.
constexpr const char* kLaunch = "KVHostLaunch";

using DebugLineFn = void (*)(const char* line);
using BeepFn = void (*)();
using TickCountFn = uint32_t (*)();
using KeyDownFn = int32_t (*)(int32_t key);
using ReplaceFileFn = int32_t (*)(const char* path, const void* data, uint32_t size);
using LaunchFn = int32_t (*)(const char* const* argv);

constexpr int32_t kKeyEscape = 0;
constexpr int32_t kKeyAlt = 1;
}  // namespace kv_hooks
