/*
 * Finds and deletes stale temporary save files beside a scene. It resolves a scene path that is a
 * link, builds the expected name prefix from the save marker, and scans the folder with calls
 * relative to the open directory. Files are filtered by exact name shape, regular type, owner, and
 * a modification time earlier than the process start captured at static initialization.
 */
#include "host/leftover_saves.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/files.h"

namespace host {

namespace {

// When this process began, as the clock stamps files.
const timespec g_started = [] {
  // Taken during static initialization, before main runs, so a fresh file written by a save in
  // this process is always newer and kept.
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now;
}();

// Seconds first, then nanoseconds; equal stamps are not "before", so a file stamped at the very
// instant of start stays.
bool Before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// The six characters the system puts in place of "XXXXXX".
bool IsUniquePart(std::string_view s) {
  // For example "Ab12Cd" passes, while "Ab-2Cd" and "Ab12C" fail.
  if (s.size() != 6) return false;
  for (char c : s)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

}  // namespace

std::vector<std::string> RemoveLeftoverSaves(const std::string& scene) {
  namespace fs = std::filesystem;
  std::vector<std::string> warnings;
  std::error_code ec;
  fs::path target = scene;
  // Only a link is resolved; if resolving fails, the function returns with no warnings and nothing
  // removed.
  if (fs::is_symlink(target, ec)) {
    target = fs::weakly_canonical(target, ec);
    if (ec) return warnings;
  }
  const std::string prefix = target.filename().string() + platform::kSavingMarker;
  // A bare "scene.json" has no parent part, so the current folder is scanned.
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return warnings;
  const uid_t me = getuid();
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    // The exact length rules out longer names sharing the prefix, such as one with ".bak"
    // appended.
    if (name.size() != prefix.size() + platform::kSavingUniqueLength || name.substr(0, prefix.size()) != prefix ||
        !IsUniquePart(name.substr(prefix.size())))
      continue;
    struct stat st {};
    // Without following links, a link bearing a matching name is seen as a link and skipped by the
    // regular-file test.
    if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != me || !Before(st.st_mtim, g_started)) continue;
    if (unlinkat(dirfd(dir), entry->d_name, 0) != 0) {
      // errno is saved before the message is built, since building it may change errno.
      const int code = errno;
      warnings.push_back((folder / entry->d_name).string() + ": left by an interrupted save and cannot be removed: " +
                         std::strerror(code));
    }
  }
  closedir(dir);
  return warnings;
}

}  // namespace host
