/*
 * Decides whether folders and files lie where only the current user, or root above the user's own
 * folders, can change them. PrivateToUser checks names with lstat, while OpenPrivateFile opens
 * each folder from the one before with O_NOFOLLOW and checks the open descriptors.
 * PrivateFolderChain and ResolveFolderLinks share UntrustedFolder and UntrustedAbove, which walk
 * parent folders up to the home folder or "/". The functions taking why name the path at fault
 * there.
 */
#include "platform/private_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {
namespace {

// As many links as the system itself follows in one path.
constexpr int kMostLinks = 40;

// lstat makes a link at the name fail rather than be judged by its target; a missing entry fails
// too.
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

// With above, a folder owned by root passes the owner test, and a group- or other-writable one
// passes when its sticky bit is set; the folder itself (above false) gets neither allowance.
std::string UntrustedFolder(const struct stat& st, bool above) {
  if (!S_ISDIR(st.st_mode)) return "it is no folder";
  const bool system = above && st.st_uid == 0;
  if (st.st_uid != geteuid() && !system) return "it belongs to another user";
  const bool sticky = above && (st.st_mode & S_ISVTX) != 0;
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && !sticky) return "others may change it";
  return "";
}

// Why a folder above a private one, or the folder a link lies in, may not be trusted:
// "<folder>: why" for the first such folder from folder up to the user's home folder
// (up to "/" when folder lies outside it); "" when none. The system's folders (root's)
// and sticky folders (such as /tmp, whose entries only their owners may change) pass.
std::string UntrustedAbove(const std::filesystem::path& start) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path home;
  // A HOME that is unset, relative or cannot be made canonical leaves home empty, so the walk goes
  // on up to "/".
  if (const char* h = std::getenv("HOME"); h != nullptr && h[0] == '/') home = fs::canonical(h, ec);
  if (ec) home.clear();
  const auto inside = [](const fs::path& p, const fs::path& top) {
    const auto [t, q] = std::mismatch(top.begin(), top.end(), p.begin(), p.end());
    return t == top.end();
  };
  const bool underHome = !home.empty() && inside(start, home);
  for (fs::path folder = start;; folder = folder.parent_path()) {
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0) return folder.string() + ": " + std::strerror(errno);
    if (std::string bad = UntrustedFolder(st, true); !bad.empty()) return folder.string() + ": " + bad;
    // The walk stops at home when start lies under it, else at "/". For example, with home /home/u
    // and start /home/u/.cache it checks /home/u/.cache, then /home/u, and never /home.
    if ((underHome && folder == home) || folder == folder.root_path()) break;
  }
  return "";
}

}  // namespace

bool PrivateFolderChain(const std::string& path, std::string* why) {
  namespace fs = std::filesystem;
  struct stat st {};
  // A link at path itself is refused, and the folder must belong to this user and be closed to
  // group and other writes, with no root or sticky allowance.
  if (lstat(path.c_str(), &st) != 0) return *why = path + ": " + std::strerror(errno), false;
  if (S_ISLNK(st.st_mode)) return *why = path + ": it is a symbolic link", false;
  if (std::string bad = UntrustedFolder(st, false); !bad.empty()) return *why = path + ": " + bad, false;
  std::error_code ec;
  const fs::path real = fs::canonical(path, ec);
  if (ec) return *why = path + ": " + ec.message(), false;
  const std::string above = UntrustedAbove(real.parent_path());
  return above.empty() ? true : (*why = above, false);
}

bool ResolveFolderLinks(const std::string& path, bool make, std::string* resolved, std::string* why) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  if (ec || path.empty()) return *why = path + ": no folder", false;
  // The names still to walk, the next one last.
  std::vector<std::string> pending;
  // Reversed, pop_back yields the components in order; a link's target is pushed the same way, so
  // it is walked before the names that followed the link.
  for (const fs::path& part : absolute.relative_path()) pending.push_back(part.string());
  std::reverse(pending.begin(), pending.end());
  std::string done = "/";
  int links = 0;
  while (!pending.empty()) {
    const std::string part = pending.back();
    pending.pop_back();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      done = fs::path(done).parent_path().string();
      continue;
    }
    const std::string next = done + (done == "/" ? "" : "/") + part;
    struct stat st {};
    if (lstat(next.c_str(), &st) != 0) {
      // Only a missing name is created, and only with make; EEXIST covers a folder made meanwhile,
      // and the lstat after it judges whatever now stands there.
      if (errno != ENOENT || !make) return *why = next + ": " + std::strerror(errno), false;
      if (mkdir(next.c_str(), 0700) != 0 && errno != EEXIST) return *why = next + ": " + std::strerror(errno), false;
      if (lstat(next.c_str(), &st) != 0) return *why = next + ": " + std::strerror(errno), false;
    }
    if (S_ISLNK(st.st_mode)) {
      // Whoever may change a link, or the folder it lies in, chooses where the path
      // leads from then on.
      if (++links > kMostLinks) return *why = next + ": too many symbolic links", false;
      if (st.st_uid != geteuid() && st.st_uid != 0)
        return *why = next + ": it is a symbolic link of another user", false;
      if (const std::string bad = UntrustedAbove(done); !bad.empty())
        return *why = next + ": it is a symbolic link in a folder others may change (" + bad + ")", false;
      // st_size is the link's length; the spare byte lets a target that grew since lstat show as n
      // filling the buffer, which fails.
      std::string target(size_t(st.st_size) + 1, '\0');
      const ssize_t n = readlink(next.c_str(), target.data(), target.size());
      if (n <= 0 || size_t(n) >= target.size()) return *why = next + ": the link cannot be read", false;
      target.resize(size_t(n));
      const fs::path to(target);
      // An absolute target restarts from "/", a relative one continues from done, the folder
      // holding the link. For example, /a/b pointing to ../c with done /a queues "..", "c" and
      // resolves to /c.
      if (to.is_absolute()) done = "/";
      std::vector<std::string> parts;
      for (const fs::path& p : to.relative_path()) parts.push_back(p.string());
      pending.insert(pending.end(), parts.rbegin(), parts.rend());
      continue;
    }
    if (!S_ISDIR(st.st_mode)) return *why = next + ": it is no folder", false;
    done = next;
  }
  *resolved = done;
  return true;
}

int OpenPrivateFile(const std::string& folder, const std::string& file, std::string* why) {
  std::string root = folder;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  // file must be longer than root and continue it with a slash (any file under "/"). For example,
  // folder "/a/" becomes root "/a", accepting "/a/x" but not "/ab/x".
  if (root.empty() || file.size() <= root.size() || file.compare(0, root.size(), root) != 0 ||
      (file[root.size()] != '/' && root != "/"))
    return *why = file + " lies outside " + folder, -1;
  // O_NOFOLLOW refuses a link only as root's last name; links in its earlier names are followed.
  int at = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (at < 0) return *why = root + ": " + std::strerror(errno), -1;
  if (std::string bad = Untrusted(at); !bad.empty()) {
    close(at);
    return *why = root + ": " + bad, -1;
  }
  // Each pass opens the next name relative to the last descriptor and then closes that one, so
  // only one descriptor is held at a time.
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
    // O_NONBLOCK keeps a pipe or device at the last name from blocking the open before its type is
    // checked.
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
