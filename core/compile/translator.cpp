#include "core/compile/translator.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/compile/build_refusal.h"
#include "core/compile/build_turn.h"
#include "core/compile/compiler_package.h"
#include "core/compile/cpp_text.h"
#include "core/compile/expression_library.h"
#include "core/compile/expression_translation.h"
#include "core/compile/md5.h"
#include "core/compile/private_names.h"
#include "records/channel_types.h"
#include "records/control_data.h"
#include "core/control_data/control_data_options.h"
#include "core/host_link/diagnostics.h"
#include "core/host_link/host_exports.h"
#include "core/host_link/host_memory.h"
#include "core/host_link/preferences.h"
#include "core/base/module_state.h"
#include "core/scene/own_object.h"
#include "core/control_data/plugin_data.h"
#include "core/scene/scene_lookup.h"
#include "core/host_link/file_refs.h"
#include "engine/text_gate.h"
#include "platform/file_status.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace {

constexpr int32_t kBaseNameSize = 2000;
constexpr int32_t kFolderPathSize = 1000;
constexpr int32_t kDefaultCompilerTimeOut = 30;

ControlDataRec* Control(PluginInfoRec* theInfo) { return static_cast<ControlDataRec*>(theInfo->theControlData); }
PluginDataRec* Data(PluginInfoRec* theInfo) { return static_cast<PluginDataRec*>(theInfo->thePluginData); }

// The variable name of a source record as stored, without the cut.
std::string StoredVariableName(const ChannelRec& source) {
  return std::string(reinterpret_cast<const char*>(source.variablename + 1),
                     std::min<size_t>(source.variablename[0], sizeof source.variablename - 1));
}

// Whether two source records name the same channel of the same object.
bool OneChannel(const ChannelRec& a, const ChannelRec& b) {
  return a.chanID.channelnum == b.chanID.channelnum && a.objectname[0] == b.objectname[0] &&
         std::memcmp(a.objectname + 1, b.objectname + 1, std::min<size_t>(a.objectname[0], sizeof a.objectname - 1)) ==
             0;
}

// Not built, with the reason as a diagnostic line and for the instance's report.
void RefuseBuild(PluginInfoRec* theInfo, const std::string& reason) {
  DebugMessageFormat("KV: translateToCpp: not built: %.300s", reason.c_str());
  NoteBuildRefusal(Data(theInfo), reason.c_str());
}

// The source records as the generated code declares them; false (after a line naming
// it) when a part of a variable name could not be spelled as one C++ name, or when two
// records of two channels would be one C++ name: equal once a one-letter last part is
// cut, or one a channel where the other needs a group of that name. Each declared name
// holds one channel of one type, so no source is loaded from, or saved into, another's.
bool CheckedCppNames(PluginInfoRec* theInfo, std::vector<std::string>* names) {
  ControlDataRec* control = Control(theInfo);
  const ChannelRec* sources = GetChannelPtr(control);
  std::map<std::string, uint16_t, std::less<>> channels, groups;  // a name, and the first record that makes it
  for (uint16_t i = 0; i < control->__countsources; ++i) {
    std::string name = CutVariableName(sources[i]);
    if (!IsSpellableSourceName(name)) {
      DebugMessageFormat("KV: translateToCpp: variable %.160s is no C++ name; nothing is built", name.c_str());
      return false;
    }
    const auto other = [&](uint16_t j) {
      RefuseBuild(theInfo, "the sources " + StoredVariableName(sources[j]) + " and " + StoredVariableName(sources[i]) +
                               ", which would be one C++ name");
      return false;
    };
    // Members of one channel (ball.position.x and ball.position.y) share its declared
    // name, each with its own load and save; a name over two channels would mix them.
    if (const auto same = channels.find(name); same != channels.end()) {
      if (!OneChannel(sources[same->second], sources[i])) return other(same->second);
      names->push_back(std::move(name));
      continue;
    }
    if (const auto group = groups.find(name); group != groups.end()) return other(group->second);
    for (size_t dot = name.find('.'); dot != std::string::npos; dot = name.find('.', dot + 1)) {
      const std::string_view group = std::string_view(name).substr(0, dot);
      if (const auto channel = channels.find(group); channel != channels.end()) return other(channel->second);
      groups.emplace(group, i);
    }
    channels.emplace(name, i);
    names->push_back(std::move(name));
  }
  return true;
}

// Between tokens of a long translation: the user's Escape, or the build's time limit
// (the preference CompilerTimeOut, in seconds) counted from the translation's start.
TranslationWatch WatchFor(PluginInfoRec* theInfo) {
  static const unsigned char kTimeOutLabel[] =
      "\x0F"
      "CompilerTimeOut";
  const int64_t limit = int64_t(Prefs_GetLong(theInfo, kTimeOutLabel, kDefaultCompilerTimeOut)) * 1000;
  const uint32_t start = platform::TickCount();
  return [limit, start]() -> const char* {
    if (!global_IsCamera && platform::EscapeDown()) return "the translation, interrupted by Escape";
    if (limit > 0 && int64_t(uint32_t(platform::TickCount() - start)) > limit)
      return "the translation, which took longer than the build's time limit";
    return nullptr;
  };
}

// Asks the scene for each source's channel data type.
std::vector<CppSource> TypedSources(PluginInfoRec* theInfo, const std::vector<std::string>& names) {
  std::vector<CppSource> typed;
  for (size_t i = 0; i < names.size(); ++i) {
    const ChannelRec& source = GetChannelPtr(Control(theInfo))[i];
    unsigned char objectName[sizeof source.objectname];
    std::memcpy(objectName, source.objectname, sizeof objectName);
    const int32_t channel = source.chanID.channelnum;
    const ObjectHandle object = FindObject(theInfo, objectName);
    typed.push_back({names[i], GetChannelType(theInfo, object, channel)});
  }
  return typed;
}

void DigestControlData(ControlDataRec* control, uint8_t digest[16]) {
  md5_context ctx;
  md5_starts(&ctx);
  md5_update(&ctx, reinterpret_cast<const uint8_t*>(control), uint32_t(ControlDataSize(control)));
  md5_finish(&ctx, digest);
}

// Step 3 and 4: the remembered source file reference, made or chosen now; false when
// the user cancelled the chooser.
bool RememberedFile(PluginInfoRec* theInfo, bool saveAs) {
  PluginDataRec* data = Data(theInfo);
  if (saveAs) {
    if (data->lastCompiledFileRef != nullptr) EI_DestroyFileRef(data->lastCompiledFileRef);
    data->lastCompiledFileRef = EI_AskUserForNewFile("Save C++ Code As");
    if (data->lastCompiledFileRef == nullptr || EI_GetFileNameSize(data->lastCompiledFileRef) == 0) {
      if (data->lastCompiledFileRef != nullptr) EI_DestroyFileRef(data->lastCompiledFileRef);
      data->lastCompiledFileRef = nullptr;
      return false;
    }
  }
  if (data->lastCompiledFileRef == nullptr) {
    const uint32_t handle = uint32_t(reinterpret_cast<uintptr_t>(GetMyHandle(theInfo)));
    char name[32];
    std::snprintf(name, sizeof name, "Kelvation_#%08" PRIX32, handle);
    EI_DirectoryRef temp = EI_GetTemporaryDirectory();
    EI_FileRef ref = EI_MakeFileRef(temp, name, fourcc("TEXT"), "cpp");
    if (temp != nullptr) EI_DestroyDirectoryRef(temp);
    Data(theInfo)->lastCompiledFileRef = ref;
  }
  return Data(theInfo)->lastCompiledFileRef != nullptr;
}

// Writes text as the whole content of the file name.extension in the folder at
// folderPath (ending with its separator): a fresh file renamed into place, so that a
// link planted there is replaced rather than written through, and a process building
// the same name at the same time reads either file whole. False, after a diagnostic
// line, when it cannot be written.
bool WriteGeneratedFile(const std::string& folderPath, const std::string& name, const char* extension,
                        const std::string& text) {
  std::string error;
  if (!platform::ReplaceFile(folderPath + name + "." + extension, text, {}, &error)) {
    DebugMessageFormat("KV: translateToCpp: cannot write %.180s.%s", name.c_str(), extension);
    return false;
  }
  return true;
}

// The channel kinds compiled code holds: numbers, vectors and colours.
bool HeldByCompiledCode(uint32_t type) { return ConvertsToDoubles(FindChannelType(type)); }

std::vector<GateSource> GateSources(const std::vector<CppSource>& sources) {
  std::vector<GateSource> gate;
  for (const CppSource& s : sources) gate.push_back({s.name, HeldByCompiledCode(s.type), s.type == fourcc("PSTR")});
  return gate;
}

// What a build of these two files is for: the digest of the control data, and beside
// it everything else the files say (the channel types among it), then the package's
// key of what builds them (its headers, the compiler, its arguments). The build tool
// puts the same digest of the same bytes into the library.
void BuildKey(const std::string& header, const std::string& source, const uint8_t environment[16], uint8_t key[16]) {
  md5_context ctx;
  md5_starts(&ctx);
  md5_update(&ctx, reinterpret_cast<const uint8_t*>(header.data()), uint32_t(header.size()));
  md5_update(&ctx, reinterpret_cast<const uint8_t*>(source.data()), uint32_t(source.size()));
  md5_update(&ctx, environment, 16);
  md5_finish(&ctx, key);
}

}  // namespace

bool translateToCpp(PluginInfoRec* theInfo, bool saveAs) {
  NoteBuildRefusal(Data(theInfo), nullptr);
  Options_SetCompile(Control(theInfo), false);
  if (Options_GetExpressionStatus(Control(theInfo)) != 0) return false;
  UnloadDLL(Data(theInfo));
  Data(theInfo)->compiled_DLL_path[0] = '\0';

  std::vector<std::string> names;
  if (!CheckedCppNames(theInfo, &names)) return false;

  // The whole text is read before anything is written or loaded: the stored status
  // may come from anywhere, and what is built runs natively. It is read as the
  // interpreter reads it, so that an error's place in compiled code is the
  // interpreter's; the statements keep their lines, written with CR LF.
  const std::vector<CppSource> sources = TypedSources(theInfo, names);
  const TranslationWatch watch = WatchFor(theInfo);
  const std::string text(GetExpressionPtr(Control(theInfo)), Control(theInfo)->__expressionsize);
  const GateVerdict verdict = GateExpressionText(text.data(), uint32_t(text.size()), GateSources(sources));
  if (!verdict.passed()) {
    RefuseBuild(theInfo, verdict.reason());
    return false;
  }
  const ExpressionTranslation translation = TranslateExpression(text.data(), uint32_t(text.size()), sources, watch);
  if (!translation.built) {
    RefuseBuild(theInfo, translation.reason);
    return false;
  }
  if (!RememberedFile(theInfo, saveAs)) return false;

  // Base name, folder path, and the path the editor finds the build logs from.
  EI_FileRef ref = Data(theInfo)->lastCompiledFileRef;
  char baseName[kBaseNameSize] = {};
  char folderPath[kFolderPathSize] = {};
  EI_GetFileName(ref, baseName, kBaseNameSize);
  baseName[kBaseNameSize - 1] = '\0';
  EI_DirectoryRef folder = EI_GetFileDirectory(ref);
  if (folder != nullptr) EI_GetDirectoryPathName(folder, folderPath, kFolderPathSize);
  folderPath[kFolderPathSize - 1] = '\0';
  // The field holds 1999 characters; a longer path is kept cut, as the editor only
  // reads the logs from it.
  const int full = std::snprintf(Data(theInfo)->compiled_DLL_path, sizeof Data(theInfo)->compiled_DLL_path,
                                 "%s/%s", folderPath, baseName);
  if (full >= int(sizeof Data(theInfo)->compiled_DLL_path))
    DebugMessageFormat("%s", "KV: translateToCpp: the build folder's path is cut");

  DigestControlData(Control(theInfo), Data(theInfo)->expression_md5);
  const std::string header = PrefixHeaderText(Data(theInfo)->expression_md5, sources);
  const std::string source = SourceFileText(translation.block, sources);
  // Without the package's key no library is reused: what built it is unknown.
  uint8_t environment[16] = {};
  const bool environmentKnown = folder != nullptr && CompilerBuildKey(Data(theInfo), folderPath, environment);
  uint8_t key[16];
  BuildKey(header, source, environment, key);

  bool loaded = false;
  if (folder != nullptr) {
    // Processes building the same name here take turns: the later ones find the
    // library the first one built.
    const auto turn = TakeBuildTurn(theInfo, folderPath, baseName);
    // A library that was never built is nothing to reuse, and no failure to report.
    const bool built = platform::PathExists(ExpressionLibraryPath(Data(theInfo), folderPath, baseName));
    if (turn == nullptr) {
      loaded = false;
    } else if (environmentKnown && !Data(theInfo)->DoInterface && built &&
               LoadDLL(Data(theInfo), folderPath, baseName, key)) {
      loaded = true;
    } else {
      if (global_IsCamera) DebugMessageFormat("%s", "KV: translateToCpp: Compiling expression in Camera.");
      if (WriteGeneratedFile(folderPath, std::string(baseName) + "_prefix", "h", header) &&
          WriteGeneratedFile(folderPath, baseName, "cpp", source))
        loaded = CompileDLL(theInfo, folderPath, baseName) && LoadDLL(Data(theInfo), folderPath, baseName, key);
    }
    EI_DestroyDirectoryRef(folder);
  }
  if (loaded) Options_SetCompile(Control(theInfo), true);
  return loaded;
}
