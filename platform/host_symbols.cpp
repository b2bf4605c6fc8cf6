#include "platform/host_symbols.h"

#include <dlfcn.h>

namespace platform {

void* HostSymbol(const char* name) {
  if (name == nullptr) return nullptr;
  // The main program's handle searches the executable and what it loaded globally;
  // the program never goes away, so the handle is kept for good.
  static void* const program = dlopen(nullptr, RTLD_NOW);
  if (program == nullptr) return nullptr;
  return dlsym(program, name);
}

}  // namespace platform
