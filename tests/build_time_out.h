// Tests that build expression libraries run on machines busy with other work, where a
// build may take many times as long as alone. The waits a user sets (a build's time-out,
// the wait for another run's build) are given far more than any loaded machine needs, so
// only a build that never ends meets them; tests of those waits set their own.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace build_time_out {

constexpr int32_t kSeconds = 3600;
// How long a test waits for a program of its own that builds or runs a whole job.
constexpr int32_t kWaitMs = kSeconds * 1000;

// Asks `done` every 25 ms until it holds or kSeconds pass; whether it held. For what a
// test's own processes do, which a loaded machine may delay by minutes.
template <class Done>
bool PollUntil(Done done) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(kSeconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return true;
}

// The preferences a test's runs read, written before the plug-in first reads them.
inline void WritePreferences(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "Kelvane.preferences")
      << "CompilerTimeOut " << kSeconds << "\nBuildLockWait " << kSeconds << "\n";
}

}  // namespace build_time_out
