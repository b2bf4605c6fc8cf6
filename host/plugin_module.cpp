#include "host/plugin_module.h"

#include <dlfcn.h>

namespace host {

PluginModule::~PluginModule() { Unload(); }

bool PluginModule::Load(const std::string& path, std::string* error) {
  Unload();
  dlerror();
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    if (error) *error = "cannot load plug-in " + path + ": " + (why ? why : "unknown reason");
    return false;
  }
  dlerror();
  void* entry = dlsym(handle, "Main");
  if (!entry) {
    if (error) *error = "plug-in " + path + " exports no Main";
    dlclose(handle);
    return false;
  }
  handle_ = handle;
  main_ = reinterpret_cast<PluginMain>(entry);
  path_ = path;
  return true;
}

void PluginModule::Unload() {
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
  main_ = nullptr;
  path_.clear();
}

}  // namespace host
