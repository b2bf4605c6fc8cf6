#include "package/compiler_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <vector>

namespace kv_package {
namespace {

constexpr const char* kFileName = ".compiler_versions";
constexpr const char* kFirstLine = "kelvane compiler versions 1";
// Compilers switched between (KV_COMPILER) each keep their line; the oldest go.
constexpr size_t kMostRemembered = 16;
constexpr off_t kLargestFile = 64 * 1024;
constexpr size_t kDigestDigits = 32;

// The remembered lines, "<digest> <stamp>", newest first; none when the file is
// missing, not this user's, open to others' writes or no regular file.
std::vector<std::string> RememberedLines(const std::string& folder) {
  const std::string path = folder + kFileName;
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat st {};
  std::string text;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 &&
      st.st_size <= kLargestFile) {
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 || text.size() + size_t(n) > size_t(kLargestFile)) {
        text.clear();
        break;
      }
      text.append(buffer, size_t(n));
    }
  }
  close(fd);
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kFirstLine) return {};
  std::vector<std::string> lines;
  while (std::getline(in, line))
    if (line.size() > kDigestDigits + 1 && line[kDigestDigits] == ' ') lines.push_back(line);
  return lines;
}

// Replaces the file at path with text: a fresh file of a unique name beside it,
// renamed over it.
void ReplaceWhole(const std::string& path, const std::string& text) {
  std::string fresh = path + ".XXXXXX";
  const int fd = mkostemp(fresh.data(), O_CLOEXEC);
  if (fd < 0) return;
  bool ok = fchmod(fd, 0600) == 0;
  for (size_t at = 0; ok && at < text.size();) {
    const ssize_t n = write(fd, text.data() + at, text.size() - at);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) at += size_t(n);
  }
  ok = close(fd) == 0 && ok;
  if (!ok || std::rename(fresh.c_str(), path.c_str()) != 0) unlink(fresh.c_str());
}

}  // namespace

std::string CompilerStamp(const std::string& compiler) {
  std::error_code ec;
  const std::filesystem::path real = std::filesystem::canonical(compiler, ec);
  struct stat st {};
  if (ec || stat(real.c_str(), &st) != 0) return {};
  std::ostringstream text;
  text << st.st_dev << ' ' << st.st_ino << ' ' << st.st_size << ' ' << st.st_ctim.tv_sec << '.' << st.st_ctim.tv_nsec
       << ' ' << st.st_mtim.tv_sec << '.' << st.st_mtim.tv_nsec << ' ' << real.string();
  const std::string stamp = text.str();
  // A name with a line break in it cannot be kept on one line: such a compiler is
  // asked every time.
  return stamp.find_first_of("\r\n") == std::string::npos ? stamp : std::string();
}

std::string RememberedVersion(const std::string& folder, const std::string& stamp) {
  if (stamp.empty()) return {};
  for (const std::string& line : RememberedLines(folder))
    if (line.compare(kDigestDigits + 1, std::string::npos, stamp) == 0) return line.substr(0, kDigestDigits);
  return {};
}

void RememberVersion(const std::string& folder, const std::string& stamp, const std::string& digest) {
  if (stamp.empty() || digest.size() != kDigestDigits) return;
  std::string text = std::string(kFirstLine) + "\n" + digest + " " + stamp + "\n";
  size_t kept = 1;
  for (const std::string& line : RememberedLines(folder)) {
    if (kept == kMostRemembered) break;
    if (line.compare(kDigestDigits + 1, std::string::npos, stamp) == 0) continue;
    text += line + "\n";
    ++kept;
  }
  ReplaceWhole(folder + kFileName, text);
}

}  // namespace kv_package
