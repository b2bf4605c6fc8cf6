#include "host/info_command.h"

#include <cinttypes>
#include <string>

#include <nlohmann/json.hpp>

#include "host/command_record.h"
#include "host/fourcc_text.h"

namespace host {

namespace {

std::string PText(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

}  // namespace

int RunInfo(const std::string& plugin, const Folders& folders, bool json, std::FILE* out, std::FILE* err) {
  Host h(folders);
  std::string error;
  if (!h.LoadPlugin(plugin, &error)) {
    std::fprintf(err, "kvhost: %s\n", error.c_str());
    return 1;
  }
  // Asked outside any instance: no control data, so nothing is validated.
  CommandRecord record(fourcc("INFO"));
  auto* info = record.As<PluginInformationRec>();
  info->theInfo.theHostProc = &HostCallback;
  const int32_t result = h.CallMain(fourcc("INFO"), int32_t(record.size()), record.data());
  if (result != 0) {
    std::fprintf(err, "kvhost: the plug-in answered \"INFO\" with %" PRId32 "\n", result);
    return 1;
  }
  char permission[16];
  std::snprintf(permission, sizeof permission, "0x%08" PRIX32, info->thePluginPermission);
  if (json) {
    nlohmann::ordered_json j;
    j["type"] = FourccText(info->thePluginType);
    j["version"] = info->thePluginVersion;
    j["name"] = PText(info->thePluginName);
    j["copyright"] = PText(info->thePluginCopyright);
    j["author"] = PText(info->thePluginAuthor);
    j["description"] = PText(info->thePluginDescription);
    j["permission"] = permission;
    std::fprintf(out, "%s\n", j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
  } else {
    std::fprintf(out, "type         %s\n", FourccText(info->thePluginType).c_str());
    std::fprintf(out, "version      %" PRId32 "\n", info->thePluginVersion);
    std::fprintf(out, "name         %s\n", PText(info->thePluginName).c_str());
    std::fprintf(out, "copyright    %s\n", PText(info->thePluginCopyright).c_str());
    std::fprintf(out, "author       %s\n", PText(info->thePluginAuthor).c_str());
    std::fprintf(out, "description  %s\n", PText(info->thePluginDescription).c_str());
    std::fprintf(out, "permission   %s\n", permission);
  }
  return 0;
}

}  // namespace host
