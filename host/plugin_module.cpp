#include "host/plugin_module.h"

#include <dlfcn.h>

#include <cstring>

#include "records/host_records.h"

namespace host {

namespace {

// An empty report record of this build, as the query takes it.
void Blank(InstanceReportRec* report) {
  std::memset(report, 0, sizeof *report);
  report->recordSize = sizeof *report;
  report->version = kInstanceReportVersion;
}

// Why the plug-in at `path` cannot report to this kvhost; empty when it can. Asked
// of no instance, the query only tells whether it takes this build's record.
std::string ReportRefusal(const std::string& path, void* handle, InstanceReportProc* query) {
  *query = reinterpret_cast<InstanceReportProc>(dlsym(handle, kInstanceReportEntry));
  if (*query == nullptr)
    return "plug-in " + path + " exports no " + kInstanceReportEntry +
           ": it was not built for this kvhost, which learns what a run left through it";
  InstanceReportRec probe;
  Blank(&probe);
  const int32_t answer = (*query)(nullptr, 0, &probe);
  if (answer == kResultOK) return {};
  return "plug-in " + path + " was built against another form of kvhost's report record (" +
         std::to_string(sizeof probe) + " bytes, version " + std::to_string(kInstanceReportVersion) +
         "): its " + kInstanceReportEntry + " answers " + std::to_string(answer);
}

}  // namespace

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
  InstanceReportProc query = nullptr;
  if (const std::string refusal = ReportRefusal(path, handle, &query); !refusal.empty()) {
    if (error) *error = refusal;
    dlclose(handle);
    return false;
  }
  handle_ = handle;
  main_ = reinterpret_cast<PluginMain>(entry);
  report_ = query;
  path_ = path;
  return true;
}

void PluginModule::Unload() {
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
  main_ = nullptr;
  report_ = nullptr;
  path_.clear();
}

bool PluginModule::Report(const void* pluginData, int32_t pluginDataSize, InstanceReportRec* report) const {
  // The plug-in clears the rest of a record it takes.
  report->recordSize = sizeof *report;
  report->version = kInstanceReportVersion;
  if (report_ == nullptr || report_(pluginData, pluginDataSize, report) != kResultOK || !report->hasPluginData) {
    Blank(report);
    return false;
  }
  return true;
}

bool PluginModule::CompiledLoaded(const void* pluginData, int32_t pluginDataSize) const {
  InstanceReportRec head;  // only the head is written and read
  head.recordSize = kInstanceReportHeadSize;
  head.version = kInstanceReportVersion;
  return report_ != nullptr && report_(pluginData, pluginDataSize, &head) == kResultOK && head.hasPluginData != 0 &&
         head.compiledLoaded != 0;
}

}  // namespace host
