#include "core/editor_module.h"

#include <string>
#include <vector>

#include "compiler/translator.h"
#include "core/compiled_code_seam.h"
#include "core/control_data.h"
#include "core/control_data_options.h"
#include "core/control_data_resize.h"
#include "core/diagnostics.h"
#include "core/dropped_sources.h"
#include "core/editor_application.h"
#include "core/editor_hooks.h"
#include "core/expression_text.h"
#include "core/generate_pass.h"
#include "core/host_call.h"
#include "core/host_exports.h"
#include "core/host_memory.h"
#include "core/host_sync.h"
#include "core/linking.h"
#include "core/module_state.h"
#include "core/object_cache.h"
#include "core/own_object.h"
#include "core/preferences.h"
#include "core/scene_lookup.h"
#include "core/socket_list.h"
#include "core/source_buffer.h"
#include "core/strings/file_refs.h"
#include "core/strings/lines.h"
#include "core/temp_channels.h"
#include "platform/dynamic_library.h"
#include "platform/file_status.h"
#include "platform/module_handle.h"
#include "platform/platform.h"
#include "platform/private_path.h"
#include "platform/spawn.h"

namespace {

void DebugLineForEditor(const char* line) { DebugMessageFormat("%s", line != nullptr ? line : ""); }

bool LaunchForEditor(const char* const* args, int32_t count) {
  if (args == nullptr || count <= 0) return false;
  std::vector<std::string> vector;
  for (int32_t i = 0; i < count; ++i) vector.emplace_back(args[i] != nullptr ? args[i] : "");
  return platform::LaunchUserProgram(vector);
}

bool OpenDocumentForEditor(const char* pathOrLink) {
  return pathOrLink != nullptr && platform::OpenDocument(pathOrLink);
}

// The texts handed across stay here until the next call of the same function.
const char* TakeDroppedSourcesForEditor() {
  static std::string taken;
  taken = TakeDroppedSources();
  return taken.c_str();
}

const char* SocketListRowsForEditor(PluginInfoRec* info, int32_t* count) {
  static std::string rows;
  rows.clear();
  const std::vector<std::string> list = SocketListRows(info);
  for (const std::string& row : list) rows.append(row).push_back('\0');
  if (count != nullptr) *count = int32_t(list.size());
  return rows.data();
}

const KvPluginTable kPluginTable = {
    .size = sizeof(KvPluginTable),

    .debugLine = DebugLineForEditor,
    .beep = SysBeep,
    .altDown = platform::AltDown,
    .escapeDown = platform::EscapeDown,

    .callHost = CallHost,
    .hostMalloc = EImalloc,
    .hostRealloc = EIrealloc,
    .hostFree = EIfree,

    .getHomeDirectory = EI_GetHomeDirectory,
    .getTemporaryDirectory = EI_GetTemporaryDirectory,
    .appendDirectoryName = EI_AppendDirectoryName,
    .getDirectoryPathName = EI_GetDirectoryPathName,
    .destroyDirectoryRef = EI_DestroyDirectoryRef,
    .makeFileRef = EI_MakeFileRef,
    .destroyFileRef = EI_DestroyFileRef,
    .getFileNameSize = EI_GetFileNameSize,
    .getFilePathName = EI_GetFilePathName,
    .askUserForNewFile = EI_AskUserForNewFile,
    .askUserForExistingFile = EI_AskUserForExistingFile,
    .openFileStream = EI_OpenFileStream,
    .closeStream = EI_CloseStream,
    .getStreamSize = EI_GetStreamSize,
    .readStream = EI_ReadStream,
    .writeStream = EI_WriteStream,
    .fixFileRef = FixFileRef,

    .launchUserProgram = LaunchForEditor,
    .openDocument = OpenDocumentForEditor,

    .hostIsRenderer = HostIsRenderer,
    .cachedObjects = CachedObjectEntries,
    .takeDroppedSources = TakeDroppedSourcesForEditor,

    .prefsGetLong = Prefs_GetLong,
    .prefsGetString = Prefs_GetString,
    .prefsSetLong = Prefs_SetLong,
    .prefsSetString = Prefs_SetString,

    .getLazyObjectCache = Options_GetLazyObjectCache,
    .setLazyObjectCache = Options_SetLazyObjectCache,

    .newExpressionSize = NewExpressionSize,
    .newTempChannelCount = NewTempChannelCount,
    .newChannelCount = NewChannelCount,

    .addTempChannel = addTempChannel,
    .uniqueTempID = GetUniqueTempID,
    .socketListRows = SocketListRowsForEditor,
    .addSource = wxAddChannel,
    .autolink = autolink,
    .sendModelReset = SendModelReset,
    .syncProjectCurrent = SyncProjectCurrent,
    .refreshTiming = RefreshEditorTiming,

    .validateExpression = ValidateExpression,
    .generate = DoGenerate_,
    .translateToCpp = translateToCpp,
    .unloadExpressionLibrary = UnloadExpressionLibrary,
};

// The folder this plug-in was loaded from, without its trailing slash; "" when unknown.
std::string PluginFolder() {
  const std::string file = platform::ModuleFilePath(reinterpret_cast<const void*>(&PluginFolder));
  const size_t slash = file.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : file.substr(0, slash);
}

const EditorApplication* OpenModule() {
  const std::string folder = PluginFolder();
  if (folder.empty()) {
    DebugMessageFormat("KV: DoInterface: %s: the plug-in's folder is unknown", kEditorModuleFile);
    return nullptr;
  }
  const std::string path = (folder == "/" ? folder : folder + "/") + kEditorModuleFile;
  if (!platform::PathExists(path)) {
    DebugMessageFormat("KV: DoInterface: %s is missing from %s", kEditorModuleFile, folder.c_str());
    return nullptr;
  }
  // Code is loaded only from where no other user could have put it.
  if (!platform::PrivateToUser(folder, path)) {
    DebugMessageFormat("KV: DoInterface: %s is not loaded: others can write where it lies (%s)", kEditorModuleFile,
                       folder.c_str());
    return nullptr;
  }
  // Kept for the life of the process: the toolkit cannot be unloaded safely.
  void* module = platform::OpenResidentLibrary(path.c_str());
  if (module == nullptr) {
    DebugMessageFormat("KV: DoInterface: %s cannot be loaded: %s", kEditorModuleFile, platform::LibraryError());
    return nullptr;
  }
  const auto entry = reinterpret_cast<KvEditorEntry>(platform::LibrarySymbol(module, kEditorEntryName));
  const KvEditorTable* editor = entry != nullptr ? entry(&kPluginTable) : nullptr;
  if (editor == nullptr || editor->size < sizeof(KvEditorTable) || editor->application.run == nullptr) {
    DebugMessageFormat("KV: DoInterface: %s does not fit this plug-in", kEditorModuleFile);
    return nullptr;
  }
  SetEditorWindowHooks(&editor->window);
  SetEditorApplication(&editor->application);
  return &editor->application;
}

}  // namespace

const KvPluginTable& PluginTableForEditor() { return kPluginTable; }

const EditorApplication* LoadEditorModule() {
  if (const EditorApplication* linked = GetEditorApplication(); linked != nullptr) return linked;
  return OpenModule();
}
