/*
 * Loads the plug-in into a fresh host, sends it an "INFO" command record and turns the reply into
 * text for two commands. AskInfo fills a PluginFacts from the record the plug-in wrote into.
 * RunInfo prints those facts as an aligned table or as JSON, and RunVersion prints only the name
 * and version. Both return 1 as soon as AskInfo fails, after it has already told why on `err`.
 */
#include "host/info_command.h"

#include <cinttypes>
#include <string>

#include <nlohmann/json.hpp>

#include "host/command_record.h"
#include "host/fourcc_text.h"

namespace host {

namespace {

// Reads a length-prefixed string: the first byte is the count and that many bytes follow, so
// {3,'a','b','c'} gives "abc" and a count of 0 gives an empty string.
std::string PText(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

struct PluginFacts {
  std::string type;
  int32_t version = 0;
  std::string name;
  std::string copyright;
  std::string author;
  std::string description;
  std::string permission;
};

// What the plug-in answers to "INFO", asked outside any instance: no control data,
// so nothing is validated. False after telling why on `err`.
bool AskInfo(const std::string& plugin, const Folders& folders, PluginFacts& facts, std::FILE* err) {
  Host h(folders);
  std::string error;
  if (!h.LoadPlugin(plugin, &error)) {
    std::fprintf(err, "kvhost: %s\n", error.c_str());
    return false;
  }
  CommandRecord record(fourcc("INFO"));
  auto* info = record.As<PluginInformationRec>();
  // The record carries the host's callback before the plug-in is called.
  info->theInfo.theHostProc = &HostCallback;
  const int32_t result = h.CallMain(fourcc("INFO"), int32_t(record.size()), record.data());
  // Any nonzero answer counts as a refusal, and `facts` is left untouched.
  if (result != 0) {
    std::fprintf(err, "kvhost: the plug-in answered \"INFO\" with %" PRId32 "\n", result);
    return false;
  }
  // Sixteen bytes hold "0x", eight hex digits and the terminator; a permission of 255 prints as
  // "0x000000FF".
  char permission[16];
  std::snprintf(permission, sizeof permission, "0x%08" PRIX32, info->thePluginPermission);
  facts.type = FourccText(info->thePluginType);
  facts.version = info->thePluginVersion;
  facts.name = PText(info->thePluginName);
  facts.copyright = PText(info->thePluginCopyright);
  facts.author = PText(info->thePluginAuthor);
  facts.description = PText(info->thePluginDescription);
  facts.permission = permission;
  return true;
}

}  // namespace

int RunInfo(const std::string& plugin, const Folders& folders, bool json, std::FILE* out, std::FILE* err) {
  PluginFacts info;
  if (!AskInfo(plugin, folders, info, err)) return 1;
  if (json) {
    // The ordered kind keeps the keys in the order they are set here.
    nlohmann::ordered_json j;
    j["type"] = info.type;
    j["version"] = info.version;
    j["name"] = info.name;
    j["copyright"] = info.copyright;
    j["author"] = info.author;
    j["description"] = info.description;
    j["permission"] = info.permission;
    // The replace handler turns a plug-in's bytes that are not valid UTF-8 into U+FFFD instead of
    // throwing.
    std::fprintf(out, "%s\n", j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
  } else {
    std::fprintf(out, "type         %s\n", info.type.c_str());
    std::fprintf(out, "version      %" PRId32 " (plug-in version)\n", info.version);
    std::fprintf(out, "name         %s\n", info.name.c_str());
    std::fprintf(out, "copyright    %s\n", info.copyright.c_str());
    std::fprintf(out, "author       %s\n", info.author.c_str());
    std::fprintf(out, "description  %s\n", info.description.c_str());
    std::fprintf(out, "permission   %s\n", info.permission.c_str());
  }
  return 0;
}

int RunVersion(const std::string& plugin, const Folders& folders, std::FILE* out, std::FILE* err) {
  // This line prints before the plug-in is loaded, so kvhost's version shows even when AskInfo
  // fails.
  std::fprintf(out, "kvhost %s\n", kKvhostVersion);
  PluginFacts info;
  if (!AskInfo(plugin, folders, info, err)) return 1;
  // "INFO" gives the plug-in version, which is not the release that the editor's
  // status line shows.
  std::fprintf(out, "%s plug-in version %" PRId32 " (as \"INFO\" answers; the editor shows the release) %s\n",
               info.name.c_str(), info.version, plugin.c_str());
  return 0;
}

}  // namespace host
