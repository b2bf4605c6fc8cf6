#include "host/cache_folder.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace host {
namespace {

// FNV-1a: a stable name for a path, the same in every build.
uint64_t PathHash(const std::string& text) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// The scene file's name, cut and kept to plain characters: only for a reader's eye.
std::string ReadableStem(const std::filesystem::path& scene) {
  std::string stem;
  for (char c : scene.stem().string()) {
    if (stem.size() == 40) break;
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_';
    stem += plain ? c : '_';
  }
  return stem.empty() ? "scene" : stem;
}

}  // namespace

std::string SceneCacheFolder(const std::string& scenePath, std::string* why) {
  std::string root;
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg != nullptr && *xdg == '/') {
    root = std::string(xdg) + "/kvhost";
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
    root = std::string(home) + "/.cache/kvhost";
  } else {
    *why = "neither XDG_CACHE_HOME nor HOME names an absolute folder";
    return {};
  }
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(scenePath, ec).lexically_normal();
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016" PRIx64, PathHash(absolute.string()));
  return root + "/" + ReadableStem(absolute) + "-" + hash;
}

}  // namespace host
