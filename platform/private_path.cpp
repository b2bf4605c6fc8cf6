#include "platform/private_path.h"

#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

bool PrivateEntry(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return false;
  if (S_ISLNK(st.st_mode)) return false;
  return st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

bool PrivateToUser(const std::string& folder, const std::string& file) {
  std::string root = folder;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  if (root.empty() || file.size() <= root.size() || file.compare(0, root.size(), root) != 0 ||
      file[root.size()] != '/')
    return false;
  if (!PrivateEntry(root)) return false;
  // Each step below the folder: a "..", or a link, would lead out of it.
  for (size_t at = root.size() + 1; at <= file.size();) {
    size_t slash = file.find('/', at);
    if (slash == std::string::npos) slash = file.size();
    const std::string part = file.substr(at, slash - at);
    if (part == ".." || part == "." || part.empty()) return false;
    if (!PrivateEntry(file.substr(0, slash))) return false;
    at = slash + 1;
  }
  return true;
}

}  // namespace platform
