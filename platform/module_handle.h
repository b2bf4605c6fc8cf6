// Which loaded module (the executable or a shared object) holds a given address.
#pragma once

#include <string>

namespace platform {

// The load address of the module holding that address, which serves as the module's
// handle; null when no loaded module holds it.
void* ModuleOf(const void* address);
// The file of the module holding that address, with links resolved; "" when unknown.
std::string ModuleFilePath(const void* address);

}  // namespace platform
