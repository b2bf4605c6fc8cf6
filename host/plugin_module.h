// The plug-in as a loaded shared object: dlopen with RTLD_NOW | RTLD_LOCAL, its entry
// point Main, and the query through which it reports an instance to its host
// (records/instance_report.h).
#pragma once

#include <cstdint>
#include <string>

#include "records/instance_report.h"

namespace host {

using PluginMain = int32_t (*)(uint32_t selector, int32_t recordSize, void* record);

class PluginModule {
 public:
  PluginModule() = default;
  PluginModule(const PluginModule&) = delete;
  PluginModule& operator=(const PluginModule&) = delete;
  ~PluginModule();

  // False, with the reason in *error, when the file cannot be loaded, exports no Main
  // or no report query, or its query refuses this build's report record.
  bool Load(const std::string& path, std::string* error);
  void Unload();
  bool loaded() const { return main_ != nullptr; }
  PluginMain main() const { return main_; }
  const std::string& path() const { return path_; }
  // What the plug-in reports of the instance whose plugin data block is `pluginData`;
  // false, with *report empty, when it has nothing to say.
  bool Report(const void* pluginData, int32_t pluginDataSize, InstanceReportRec* report) const;
  // Whether a built library is loaded for the instance: the report's head alone.
  bool CompiledLoaded(const void* pluginData, int32_t pluginDataSize) const;

 private:
  void* handle_ = nullptr;
  PluginMain main_ = nullptr;
  InstanceReportProc report_ = nullptr;
  std::string path_;
};

}  // namespace host
