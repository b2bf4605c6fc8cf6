// An exclusive lock that processes sharing a folder take before they work on the same
// files there.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The exclusive lock on the file at path, made (0600) when missing and never opened
// through a link. The lock goes with the object (or the process).
class FileLock {
 public:
  // Waits as long as it takes.
  explicit FileLock(const std::string& path);
  // Waits at most waitMs milliseconds (a holder stopped with Ctrl-Z would otherwise
  // hold every other process forever). Once held, the file says who holds it: this
  // process's id and name.
  FileLock(const std::string& path, int32_t waitMs);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool held() const { return held_; }
  // Who holds the lock, as its file says ("process 1234 (kvhost)"); "" when it
  // does not say.
  static std::string Holder(const std::string& path);

 private:
  int fd_ = -1;
  bool held_ = false;
};

// The exclusive lock on a file that exists, through links, and on nothing made for it:
// processes that check a file and then replace it take it around both steps, so that
// of two that read the same state only one replaces it. The lock stays with the file
// that was there when it was taken; one taken after a replace is on the new file.
// Waits as long as it takes (a replace is short).
class ExistingFileLock {
 public:
  explicit ExistingFileLock(const std::string& path);
  ~ExistingFileLock();
  ExistingFileLock(const ExistingFileLock&) = delete;
  ExistingFileLock& operator=(const ExistingFileLock&) = delete;
  // False when there is no file to lock or the system refused.
  bool held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

}  // namespace platform
