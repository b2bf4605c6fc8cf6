// A benchmark's host keeps its preferences and temporary files in a private scratch
// folder of its own, removed with it, so that runs never see each other's files.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "host/host.h"

class ScratchFolder {
 public:
  ScratchFolder() {
    char pattern[] = "/tmp/kv-bench-XXXXXX";
    if (mkdtemp(pattern) != nullptr) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  bool ok() const { return !path_.empty(); }
  const std::string& path() const { return path_; }

  // The host's folders: the given home, preferences and temporary files in here.
  host::Folders Folders(const std::string& home) const {
    host::Folders folders;
    folders.home = home;
    folders.preferences = path_ + "/prefs";
    folders.temporary = path_ + "/tmp";
    return folders;
  }

 private:
  std::string path_;
};
