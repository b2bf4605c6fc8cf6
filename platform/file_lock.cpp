/*
 * Takes exclusive flock locks shared between processes. FileLock creates the lock file when it is
 * missing, and either blocks or polls every 20 ms until a deadline. Only the timed form, once it
 * holds the lock, writes its process id and name into the file for Holder to read.
 * ExistingFileLock locks only a file already there. Closing the descriptor in each destructor
 * releases the lock.
 */
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

namespace platform {
namespace {

// O_NOFOLLOW makes open fail on a symbolic link at path rather than lock its target.
int OpenLockFile(const std::string& path) { return open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600); }

std::string OwnName() {
  char name[64] = {};
  FILE* comm = std::fopen("/proc/self/comm", "re");
  if (comm == nullptr) return "";
  const bool got = std::fgets(name, sizeof name, comm) != nullptr;
  std::fclose(comm);
  std::string text = got ? name : "";
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// Names the holder in the lock file, for those that wait.
void SayHolder(int fd) {
  std::string text = "process " + std::to_string(getpid());
  if (const std::string name = OwnName(); !name.empty()) text += " (" + name + ")";
  // Truncating first keeps no tail of a longer earlier holder's text after this shorter one.
  if (ftruncate(fd, 0) != 0) return;
  [[maybe_unused]] const ssize_t written = pwrite(fd, text.data(), text.size(), 0);
}

// The exclusive lock on fd, however long another holder keeps it.
bool LockWaiting(int fd) {
  int r;
  do {
    r = flock(fd, LOCK_EX);
  } while (r != 0 && errno == EINTR);
  return r == 0;
}

}  // namespace

FileLock::FileLock(const std::string& path) {
  fd_ = OpenLockFile(path);
  held_ = fd_ >= 0 && LockWaiting(fd_);
}

FileLock::FileLock(const std::string& path, int32_t waitMs) {
  fd_ = OpenLockFile(path);
  if (fd_ < 0) return;
  // A negative wait is treated as zero: one try, then a return without the lock.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs < 0 ? 0 : waitMs);
  for (;;) {
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      held_ = true;
      SayHolder(fd_);
      return;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) return;
    if (std::chrono::steady_clock::now() >= deadline) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

FileLock::~FileLock() {
  if (fd_ >= 0) close(fd_);
}

std::string FileLock::Holder(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return "";
  char text[128];
  // At most 127 bytes are read; a longer text comes back cut.
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  return n > 0 ? std::string(text, size_t(n)) : std::string();
}

ExistingFileLock::ExistingFileLock(const std::string& path) {
  // Without O_NONBLOCK a pipe at path would wait for a writer.
  fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  held_ = fd_ >= 0 && LockWaiting(fd_);
}

ExistingFileLock::~ExistingFileLock() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace platform
