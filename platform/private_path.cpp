#include "platform/private_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>

namespace platform {
namespace {

bool PrivateEntry(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return false;
  if (S_ISLNK(st.st_mode)) return false;
  return st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Why what fd names may not be trusted; "" when it may.
std::string Untrusted(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return std::strerror(errno);
  if (st.st_uid != geteuid()) return "it belongs to another user";
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return "others may change it";
  return "";
}

std::string UntrustedFolder(const struct stat& st, bool above) {
  if (!S_ISDIR(st.st_mode)) return "it is no folder";
  const bool system = above && st.st_uid == 0;
  if (st.st_uid != geteuid() && !system) return "it belongs to another user";
  const bool sticky = above && (st.st_mode & S_ISVTX) != 0;
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && !sticky) return "others may change it";
  return "";
}

}  // namespace

bool PrivateFolderChain(const std::string& path, std::string* why) {
  namespace fs = std::filesystem;
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return *why = path + ": " + std::strerror(errno), false;
  if (S_ISLNK(st.st_mode)) return *why = path + ": it is a symbolic link", false;
  if (std::string bad = UntrustedFolder(st, false); !bad.empty()) return *why = path + ": " + bad, false;
  std::error_code ec;
  const fs::path real = fs::canonical(path, ec);
  if (ec) return *why = path + ": " + ec.message(), false;
  fs::path home;
  if (const char* h = std::getenv("HOME"); h != nullptr && h[0] == '/') home = fs::canonical(h, ec);
  if (ec) home.clear();
  const auto inside = [](const fs::path& p, const fs::path& top) {
    const auto [t, q] = std::mismatch(top.begin(), top.end(), p.begin(), p.end());
    return t == top.end();
  };
  const bool underHome = !home.empty() && inside(real, home) && real != home;
  for (fs::path folder = real.parent_path();; folder = folder.parent_path()) {
    if (stat(folder.c_str(), &st) != 0) return *why = folder.string() + ": " + std::strerror(errno), false;
    if (std::string bad = UntrustedFolder(st, true); !bad.empty()) return *why = folder.string() + ": " + bad, false;
    if ((underHome && folder == home) || folder == folder.root_path()) break;
  }
  return true;
}

int OpenPrivateFile(const std::string& folder, const std::string& file, std::string* why) {
  std::string root = folder;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  if (root.empty() || file.size() <= root.size() || file.compare(0, root.size(), root) != 0 ||
      (file[root.size()] != '/' && root != "/"))
    return *why = file + " lies outside " + folder, -1;
  int at = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (at < 0) return *why = root + ": " + std::strerror(errno), -1;
  if (std::string bad = Untrusted(at); !bad.empty()) {
    close(at);
    return *why = root + ": " + bad, -1;
  }
  for (size_t start = root == "/" ? 1 : root.size() + 1; start <= file.size();) {
    size_t slash = file.find('/', start);
    const bool last = slash == std::string::npos;
    if (last) slash = file.size();
    const std::string part = file.substr(start, slash - start);
    const std::string shown = file.substr(0, slash);
    if (part.empty() || part == "." || part == "..") {
      close(at);
      return *why = file + " is no plain path", -1;
    }
    const int next = openat(at, part.c_str(), (last ? O_RDONLY : O_RDONLY | O_DIRECTORY) | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    const int openError = errno;
    close(at);
    if (next < 0) return *why = shown + ": " + std::strerror(openError), -1;
    std::string bad = Untrusted(next);
    struct stat st {};
    if (bad.empty() && last && (fstat(next, &st) != 0 || !S_ISREG(st.st_mode))) bad = "it is no regular file";
    if (!bad.empty()) {
      close(next);
      return *why = shown + ": " + bad, -1;
    }
    at = next;
    start = slash + 1;
    if (last) break;
  }
  return at;
}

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
