/*
 * Asks dladdr which loaded module holds an address, giving its load base as a handle or its
 * link-resolved file path. Unknown addresses give null or an empty string.
 */
#include "platform/module_handle.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

namespace platform {

void* ModuleOf(const void* address) {
  Dl_info info{};
  if (address == nullptr || dladdr(address, &info) == 0) return nullptr;
  return info.dli_fbase;
}

std::string ModuleFilePath(const void* address) {
  Dl_info info{};
  if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
  char resolved[PATH_MAX];
  if (realpath(info.dli_fname, resolved) == nullptr) return {};
  return resolved;
}

}  // namespace platform
