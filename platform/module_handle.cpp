#include "platform/module_handle.h"

#include <dlfcn.h>

namespace platform {

void* ModuleOf(const void* address) {
  Dl_info info{};
  if (address == nullptr || dladdr(address, &info) == 0) return nullptr;
  return info.dli_fbase;
}

}  // namespace platform
