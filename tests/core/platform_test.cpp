// The platform layer: hooks taken from the executable, programs started without a
// shell, libraries loaded at run time.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "platform/dynamic_library.h"
#include "platform/host_hooks.h"
#include "platform/host_symbols.h"
#include "platform/module_handle.h"
#include "platform/platform.h"
#include "platform/spawn.h"
#include "tests/core/platform_capture.h"

namespace {

// The clock value passes through unchanged even when it goes backwards, as a wrapped 32-bit count
// does.
TEST(PlatformHooks, ClockAndKeysComeFromTheHost) {
  test_capture::CaptureScope capture;
  test_capture::SetTickCount(0xFFFFFFF0u);
  EXPECT_EQ(platform::TickCount(), 0xFFFFFFF0u);
  test_capture::SetTickCount(5);  // wrapped
  EXPECT_EQ(platform::TickCount(), 5u);

  EXPECT_FALSE(platform::EscapeDown());
  EXPECT_FALSE(platform::AltDown());
  test_capture::SetKeyDown(kv_hooks::kKeyEscape, true);
  EXPECT_TRUE(platform::EscapeDown());
  EXPECT_FALSE(platform::AltDown());
  test_capture::SetKeyDown(kv_hooks::kKeyEscape, false);
  test_capture::SetKeyDown(kv_hooks::kKeyAlt, true);
  // The host's answer counts at once: no latch delays a key the host reports.
  EXPECT_FALSE(platform::EscapeDown());
  EXPECT_TRUE(platform::AltDown());
}

// A 300-character line arrives cut to 255 characters, and a null line arrives as an empty one.
TEST(PlatformHooks, DebugLineKeepsAtMost255Characters) {
  test_capture::CaptureScope capture;
  platform::DebugLine(std::string(300, 'y').c_str());
  platform::DebugLine(nullptr);
  ASSERT_EQ(test_capture::DebugLines().size(), 2u);
  EXPECT_EQ(test_capture::DebugLines()[0], std::string(255, 'y'));
  EXPECT_EQ(test_capture::DebugLines()[1], "");
}

// The beep hook is found because platform_capture.cpp exports it with default visibility. A null
// name gives null rather than a lookup.
TEST(PlatformHooks, HostSymbolFindsOnlyExports) {
  EXPECT_NE(platform::HostSymbol(kv_hooks::kBeep), nullptr);
  EXPECT_EQ(platform::HostSymbol("KVNoSuchSymbolAnywhere"), nullptr);
  EXPECT_EQ(platform::HostSymbol(nullptr), nullptr);
}

// Each argument must reach the program as a single argv entry. The third case is the proof: if a
// shell read "a b; exit 0", the command would end with code 0, not 1.
TEST(Spawn, ExitCodesComeBack) {
  struct Case {
    std::vector<std::string> args;
    int32_t exitCode;
  };
  const Case cases[] = {
      {{"true"}, 0},
      {{"false"}, 1},
      {{"test", "a", "=", "a"}, 0},
      {{"test", "a b; exit 0", "=", "x"}, 1},  // an argument is one argument, never a command
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const int32_t pid = platform::SpawnProgram(c.args);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(platform::WaitProgram(pid, -1), c.exitCode);
  }
}

// An empty argument list, an empty program name and a missing program all give -1. Waiting on -1
// gives kProgramFailed.
TEST(Spawn, ProgramsThatCannotStart) {
  EXPECT_EQ(platform::SpawnProgram({}), -1);
  EXPECT_EQ(platform::SpawnProgram({""}), -1);
  EXPECT_EQ(platform::SpawnProgram({"/nonexistent/kelvane-program"}), -1);
  EXPECT_FALSE(platform::LaunchProgram({"/nonexistent/kelvane-program"}));
  EXPECT_EQ(platform::WaitProgram(-1, 10), platform::kProgramFailed);
}

// A 30-second sleep must come back timed out well within 10 seconds, so the wait kills the program
// instead of waiting for it.
TEST(Spawn, TimeOutKillsTheProgram) {
  const int32_t pid = platform::SpawnProgram({"sleep", "30"});
  ASSERT_GT(pid, 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(platform::WaitProgram(pid, 50), platform::kProgramTimedOut);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(platform::WaitProgram(pid, 0), platform::kProgramFailed);  // already reaped
}

TEST(Spawn, LaunchedProgramRunsOnItsOwn) { EXPECT_TRUE(platform::LaunchProgram({"true"})); }

// libm is opened by its soname and cos is called through the returned pointer. A failed lookup
// must leave a non-empty error, and closing a null handle must be accepted.
TEST(DynamicLibrary, LoadsFindsAndCloses) {
  void* lib = platform::OpenLibrary("libm.so.6");
  ASSERT_NE(lib, nullptr) << platform::LibraryError();
  auto cosine = reinterpret_cast<double (*)(double)>(platform::LibrarySymbol(lib, "cos"));
  ASSERT_NE(cosine, nullptr);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(platform::LibrarySymbol(lib, "kelvane_no_such_symbol"), nullptr);
  EXPECT_STRNE(platform::LibraryError(), "");
  platform::CloseLibrary(lib);
  platform::CloseLibrary(nullptr);
}

// The error text has to name the path that failed to load. A null name or a null handle gives
// null.
TEST(DynamicLibrary, FailuresSayWhy) {
  EXPECT_EQ(platform::OpenLibrary("/nonexistent/libkv.so"), nullptr);
  EXPECT_NE(std::string(platform::LibraryError()).find("libkv.so"), std::string::npos);
  EXPECT_EQ(platform::OpenLibrary(nullptr), nullptr);
  EXPECT_EQ(platform::LibrarySymbol(nullptr, "cos"), nullptr);
}

// Two platform functions share one module handle, while cos from libm has a different one. A null
// address gives a null handle.
TEST(ModuleHandle, SameModuleSameHandle) {
  void* here = platform::ModuleOf(reinterpret_cast<const void*>(&platform::TickCount));
  EXPECT_NE(here, nullptr);
  EXPECT_EQ(here, platform::ModuleOf(reinterpret_cast<const void*>(&platform::Beep)));
  EXPECT_NE(here, platform::ModuleOf(reinterpret_cast<const void*>(static_cast<double (*)(double)>(&::cos))));
  EXPECT_EQ(platform::ModuleOf(nullptr), nullptr);
}

}  // namespace
