// An exclusive lock that processes sharing a folder take before they work on the same
// files there.
#pragma once

#include <string>

namespace platform {

// Waits for the exclusive lock on the file at path, made (0600) when missing and never
// opened through a link. The lock goes with the object (or the process).
class FileLock {
 public:
  explicit FileLock(const std::string& path);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace platform
