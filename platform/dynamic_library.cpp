#include "platform/dynamic_library.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>

namespace platform {
namespace {

// The plug-in is only ever called on the host's thread. A thread_local here would be
// the plug-in's only dynamic TLS block, which the leak checker's exit-time scan of a
// loaded-then-closed module trips over.
std::string lastError;
// The libraries loaded through a descriptor, by handle: the descriptor stays open
// while the library is loaded, so the loader's name for it ("/proc/self/fd/N") names
// no other file meanwhile. A file loaded again is the same handle, counted.
struct LoadedThrough {
  int fd;
  dev_t device;
  ino_t inode;
  int count;
};
std::map<void*, LoadedThrough> loadedThrough;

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
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) {
    if (fd >= 0) close(fd);
    lastError = "no library file";
    return nullptr;
  }
  // The loader knows a file it has loaded by its first name, and would take the new
  // name for another of that file's names: a file loaded already is opened by the
  // name it has.
  for (auto& [library, loaded] : loadedThrough) {
    if (loaded.device != st.st_dev || loaded.inode != st.st_ino) continue;
    close(fd);
    const std::string name = "/proc/self/fd/" + std::to_string(loaded.fd);
    void* again = Open(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (again == library) {
      ++loaded.count;
      return library;
    }
    if (again != nullptr) dlclose(again);
    lastError = "the library loaded from this file cannot be opened again";
    return nullptr;
  }
  const std::string name = "/proc/self/fd/" + std::to_string(fd);
  void* library = Open(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    close(fd);
    return nullptr;
  }
  if (loadedThrough.count(library) != 0) {
    // Another file that the loader still knows under this name: never that one.
    dlclose(library);
    close(fd);
    lastError = "another library is known under " + name;
    return nullptr;
  }
  loadedThrough[library] = {fd, st.st_dev, st.st_ino, 1};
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
  if (auto it = loadedThrough.find(library); it != loadedThrough.end() && --it->second.count == 0) {
    close(it->second.fd);
    loadedThrough.erase(it);
  }
}

const char* LibraryError() { return lastError.c_str(); }

}  // namespace platform
