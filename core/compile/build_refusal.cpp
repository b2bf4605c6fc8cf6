#include "core/compile/build_refusal.h"

#include <string>
#include <unordered_map>

#include "core/control_data/plugin_data.h"

namespace {

// By the instance's permanent record copy: the plugin data may move with every
// resize, the copy stays put from the instance's first command to its "FINI".
std::unordered_map<const PluginInfoRec*, std::string>& Refusals() {
  static auto* const refusals = new std::unordered_map<const PluginInfoRec*, std::string>;
  return *refusals;
}

}  // namespace

void NoteBuildRefusal(const PluginDataRec* data, const char* reason) {
  if (data == nullptr || data->permanentInfo == nullptr) return;
  if (reason == nullptr || *reason == '\0') {
    Refusals().erase(data->permanentInfo);
    return;
  }
  Refusals()[data->permanentInfo] = reason;
}

const char* BuildRefusal(const PluginDataRec* data) {
  if (data == nullptr || data->permanentInfo == nullptr) return "";
  const auto it = Refusals().find(data->permanentInfo);
  return it != Refusals().end() ? it->second.c_str() : "";
}

void ForgetBuildRefusal(const PluginDataRec* data) { NoteBuildRefusal(data, nullptr); }
