/*
 * Gets the per-expression build lock, first without waiting, then after logging who holds it, with
 * a wait bounded by a preference. A null result tells the caller to run the expression
 * interpreted.
 */
#include "core/compile/build_turn.h"

#include <string>

#include "core/host_link/diagnostics.h"
#include "core/host_link/preferences.h"

namespace {

constexpr int32_t kDefaultWaitSeconds = 30;
constexpr int32_t kLongestWaitSeconds = 24 * 60 * 60;

}  // namespace

std::unique_ptr<platform::FileLock> TakeBuildTurn(PluginInfoRec* theInfo, const char* folderPath,
                                                  const char* baseName) {
  // No separator is added, so folder "/tmp/" and base "expr" give "/tmp/.expr.lock".
  const std::string path = std::string(folderPath) + "." + baseName + ".lock";
  // Taken at once when it is free: most runs never wait.
  auto lock = std::make_unique<platform::FileLock>(path, 0);
  if (lock->held()) return lock;

  static const unsigned char kWaitLabel[] = "\x0D" "BuildLockWait";
  int32_t seconds = Prefs_GetLong(theInfo, kWaitLabel, kDefaultWaitSeconds);
  // Clamped to 0..86400 seconds, so seconds * 1000 stays within int32_t (at most 86,400,000 ms).
  if (seconds < 0) seconds = 0;
  if (seconds > kLongestWaitSeconds) seconds = kLongestWaitSeconds;
  std::string holder = platform::FileLock::Holder(path);
  if (holder.empty()) holder = "another run";
  DebugMessageFormat("KV: translateToCpp: waiting up to %d seconds for %.100s, which is building %.200s", int(seconds),
                     holder.c_str(), baseName);
  lock = std::make_unique<platform::FileLock>(path, seconds * 1000);
  if (lock->held()) return lock;
  DebugMessageFormat("KV: translateToCpp: %.100s still builds %.200s; the expression runs interpreted", holder.c_str(),
                     baseName);
  return nullptr;
}
