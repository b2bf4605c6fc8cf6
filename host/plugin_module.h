// The plug-in as a loaded shared object: dlopen with RTLD_NOW | RTLD_LOCAL and its one
// entry point, Main.
#pragma once

#include <cstdint>
#include <string>

namespace host {

using PluginMain = int32_t (*)(uint32_t selector, int32_t recordSize, void* record);

class PluginModule {
 public:
  PluginModule() = default;
  PluginModule(const PluginModule&) = delete;
  PluginModule& operator=(const PluginModule&) = delete;
  ~PluginModule();

  // False, with the loader's reason in *error, when the file cannot be loaded or
  // exports no Main.
  bool Load(const std::string& path, std::string* error);
  void Unload();
  bool loaded() const { return main_ != nullptr; }
  PluginMain main() const { return main_; }
  const std::string& path() const { return path_; }

 private:
  void* handle_ = nullptr;
  PluginMain main_ = nullptr;
  std::string path_;
};

}  // namespace host
