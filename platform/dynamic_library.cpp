#include "platform/dynamic_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <iterator>
#include <map>
#include <string>

namespace platform {
namespace {

// The plug-in is only ever called on the host's thread. A thread_local here would be
// the plug-in's only dynamic TLS block, which the leak checker's exit-time scan of a
// loaded-then-closed module trips over.
std::string lastError;
// The descriptors libraries were loaded through, by handle (a library loaded twice
// has two); each is closed when its library is.
std::multimap<void*, int> loadedThrough;

void Remember(bool failed) {
  const char* why = failed ? dlerror() : nullptr;
  if (failed)
    lastError = why != nullptr ? why : "unknown error";
  else
    lastError.clear();
}

void* Open(const char* path, int flags) {
  if (path == nullptr || *path == '\0') {
    lastError = "no library path";
    return nullptr;
  }
  dlerror();
  void* library = dlopen(path, flags);
  Remember(library == nullptr);
  return library;
}

}  // namespace

void* OpenLibrary(const char* path) { return Open(path, RTLD_NOW | RTLD_LOCAL); }

void* OpenResidentLibrary(const char* path) { return Open(path, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE); }

void* OpenLibraryAt(int fd) {
  if (fd < 0) {
    lastError = "no library file";
    return nullptr;
  }
  // The loader opens the descriptor's own file again through this name.
  const std::string name = "/proc/self/fd/" + std::to_string(fd);
  void* library = Open(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    close(fd);
    return nullptr;
  }
  loadedThrough.emplace(library, fd);
  return library;
}

void* LibrarySymbol(void* library, const char* name) {
  if (library == nullptr || name == nullptr) {
    lastError = "no library or no symbol name";
    return nullptr;
  }
  dlerror();
  void* address = dlsym(library, name);
  Remember(address == nullptr);
  return address;
}

void CloseLibrary(void* library) {
  if (library == nullptr) return;
  dlerror();
  Remember(dlclose(library) != 0);
  // A library loaded twice keeps the descriptor of its first load, whose name the
  // loader knows it by.
  auto [first, end] = loadedThrough.equal_range(library);
  if (first != end) {
    auto last = std::prev(end);
    close(last->second);
    loadedThrough.erase(last);
  }
}

const char* LibraryError() { return lastError.c_str(); }

}  // namespace platform
