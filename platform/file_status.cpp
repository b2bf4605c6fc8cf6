/*
 * Answers questions about paths through stat or lstat; ClearForPlainFile alone also removes an
 * entry.
 */
#include "platform/file_status.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

int64_t FileModificationTime(const std::string& path) {
  struct stat st {};
  if (path.empty() || stat(path.c_str(), &st) != 0) return 0;
  return static_cast<int64_t>(st.st_mtime);
}

bool IsPrivateFolder(const std::string& path) {
  struct stat st {};
  // lstat means a link to a private folder is refused.
  if (path.empty() || lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

bool ClearForPlainFile(const std::string& path) {
  struct stat st {};
  if (path.empty()) return false;
  // Nothing there counts as clear; any other failure does not.
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (S_ISREG(st.st_mode)) return true;
  if (S_ISDIR(st.st_mode)) return false;
  // Any other kind, a link included, is unlinked itself, never its target.
  return unlink(path.c_str()) == 0;
}

bool PathExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

bool IsNoRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

}  // namespace platform
