/*
 * Connects the plug-in to its editor module. It builds the table of plug-in functions that the
 * module may call, and Guard wraps each one so that an exception ends in a diagnostic line and a
 * failure value. It finds the module file in the plug-in's own folder, refuses it unless that
 * place is private to the user, loads it and calls its entry point with the table. The window
 * hooks and the application that come back are registered, so LoadEditorModule returns the
 * registered application and opens the module only when none is registered yet.
 */
#include "core/commands/editor_module.h"

#include <string>
#include <vector>

#include "core/compile/translator.h"
#include "core/compile/compiled_code_seam.h"
#include "records/control_data.h"
#include "core/control_data/control_data_options.h"
#include "core/control_data/control_data_resize.h"
#include "core/host_link/diagnostics.h"
#include "core/editor_link/dropped_sources.h"
#include "core/editor_link/editor_application.h"
#include "core/editor_link/editor_hooks.h"
#include "core/base/entry_guard.h"
#include "core/control_data/expression_text.h"
#include "core/generation/generate_pass.h"
#include "core/host_link/host_call.h"
#include "core/host_link/host_exports.h"
#include "core/host_link/host_memory.h"
#include "core/scene/host_sync.h"
#include "core/generation/linking.h"
#include "core/base/module_state.h"
#include "core/scene/object_cache.h"
#include "core/scene/own_object.h"
#include "core/host_link/preferences.h"
#include "core/control_data/reset_notices.h"
#include "core/scene/scene_lookup.h"
#include "core/scene/socket_list.h"
#include "core/editor_link/source_buffer.h"
#include "core/editor_link/window_state.h"
#include "core/host_link/file_refs.h"
#include "core/strings/lines.h"
#include "core/scene/temp_channels.h"
#include "platform/dynamic_library.h"
#include "platform/file_status.h"
#include "platform/module_handle.h"
#include "platform/platform.h"
#include "platform/private_path.h"
#include "platform/spawn.h"

namespace {

// A null line prints as an empty one. Passing the line through "%s" keeps any percent signs in it
// from acting as format directives.
void DebugLineForEditor(const char* line) { DebugMessageFormat("%s", line != nullptr ? line : ""); }

// "%.200s" prints at most 200 characters of the text that Guard reports.
void ReportEditorCall(const char* what) {
  DebugMessageFormat("KV: a call of the editor module stopped: %.200s", what);
}

// The editor module calls each function of the table below from its own code: none
// lets an exception through to it. A failed call answers false, null, nothing, or
// the out-of-memory code (a size: `number`).
template <auto F, long number = kResultNoMemory>
constexpr auto Guard = &entry_guard::Guarded<F, ReportEditorCall, number>::Call;

// A null array or a count of zero or less answers false without launching. A null entry becomes an
// empty string, so every later argument keeps its position.
bool LaunchForEditor(const char* const* args, int32_t count) {
  if (args == nullptr || count <= 0) return false;
  std::vector<std::string> vector;
  for (int32_t i = 0; i < count; ++i) vector.emplace_back(args[i] != nullptr ? args[i] : "");
  return platform::LaunchUserProgram(vector);
}

// A null path or link answers false without calling the platform.
bool OpenDocumentForEditor(const char* pathOrLink) {
  return pathOrLink != nullptr && platform::OpenDocument(pathOrLink);
}

// The texts handed across stay here until the next call of the same function.
const char* TakeDroppedSourcesForEditor() {
  // The static string owns the returned characters, so the pointer stays valid only until the next
  // call replaces them.
  static std::string taken;
  taken = TakeDroppedSources();
  return taken.c_str();
}

// The rows are packed back to back, each ended by a NUL. For example, rows "a" and "bc" give
// "a\0bc\0" with *count 2. An empty list gives an empty string with *count 0. The buffer is
// reused, so the result lasts until the next call.
const char* SocketListRowsForEditor(PluginInfoRec* info, int32_t* count) {
  static std::string rows;
  rows.clear();
  const std::vector<std::string> list = SocketListRows(info);
  for (const std::string& row : list) rows.append(row).push_back('\0');
  if (count != nullptr) *count = int32_t(list.size());
  return rows.data();
}

// Designated initializers must follow the order in which the members are declared, and any member
// left out is zero. Every entry goes through Guard. getFileNameSize uses 0 as its failure value,
// so a failed call reports a size of zero rather than the out-of-memory code.
const KvPluginTable kPluginTable = {
    .size = sizeof(KvPluginTable),

    .debugLine = Guard<DebugLineForEditor>,
    .beep = Guard<SysBeep>,
    .altDown = Guard<platform::AltDown>,
    .escapeDown = Guard<platform::EscapeDown>,

    .callHost = Guard<CallHost>,
    .hostMalloc = Guard<EImalloc>,
    .hostRealloc = Guard<EIrealloc>,
    .hostFree = Guard<EIfree>,

    .getHomeDirectory = Guard<EI_GetHomeDirectory>,
    .getTemporaryDirectory = Guard<EI_GetTemporaryDirectory>,
    .appendDirectoryName = Guard<EI_AppendDirectoryName>,
    .getDirectoryPathName = Guard<EI_GetDirectoryPathName>,
    .destroyDirectoryRef = Guard<EI_DestroyDirectoryRef>,
    .makeFileRef = Guard<EI_MakeFileRef>,
    .destroyFileRef = Guard<EI_DestroyFileRef>,
    .getFileNameSize = Guard<EI_GetFileNameSize, 0>,
    .getFilePathName = Guard<EI_GetFilePathName>,
    .askUserForNewFile = Guard<EI_AskUserForNewFile>,
    .askUserForExistingFile = Guard<EI_AskUserForExistingFile>,
    .openFileStream = Guard<EI_OpenFileStream>,
    .closeStream = Guard<EI_CloseStream>,
    .getStreamSize = Guard<EI_GetStreamSize>,
    .readStream = Guard<EI_ReadStream>,
    .writeStream = Guard<EI_WriteStream>,
    .fixFileRef = Guard<FixFileRef>,

    .launchUserProgram = Guard<LaunchForEditor>,
    .openDocument = Guard<OpenDocumentForEditor>,

    .hostIsRenderer = Guard<HostIsRenderer>,
    .cachedObjects = Guard<CachedObjectEntries>,
    .takeDroppedSources = Guard<TakeDroppedSourcesForEditor>,

    .prefsGetLong = Guard<Prefs_GetLong>,
    .prefsGetString = Guard<Prefs_GetString>,
    .prefsSetLong = Guard<Prefs_SetLong>,
    .prefsSetString = Guard<Prefs_SetString>,

    .getLazyObjectCache = Guard<Options_GetLazyObjectCache>,
    .setLazyObjectCache = Guard<Options_SetLazyObjectCache>,

    .newExpressionSize = Guard<NewExpressionSize>,
    .newTempChannelCount = Guard<NewTempChannelCount>,
    .newChannelCount = Guard<NewChannelCount>,

    .addTempChannel = Guard<addTempChannel>,
    .uniqueTempID = Guard<GetUniqueTempID>,
    .socketListRows = Guard<SocketListRowsForEditor>,
    .addSource = Guard<wxAddChannel>,
    .autolink = Guard<autolink>,
    .sendModelReset = Guard<SendModelReset>,
    .syncProjectCurrent = Guard<SyncProjectCurrent>,
    .refreshTiming = Guard<RefreshEditorTiming>,

    .validateExpression = Guard<ValidateExpression>,
    .generate = Guard<DoGenerate_>,
    .translateToCpp = Guard<translateToCpp>,
    .unloadExpressionLibrary = Guard<UnloadExpressionLibrary>,
    .takeControlReset = Guard<TakeControlReset>,

    .setWindowPlacement = Guard<window_state::SetWindowPlacement>,
    .setEditorOpen = Guard<window_state::SetEditorOpen>,
    .setWriteProtect = Guard<window_state::SetWriteProtect>,
    .setExecutePressed = Guard<window_state::SetExecutePressed>,
    .setAddChannelsWhileExecute = Guard<window_state::SetAddChannelsWhileExecute>,
    .setSourceNameFilter = Guard<window_state::SetSourceNameFilter>,
    .setSourceTypeFilter = Guard<window_state::SetSourceTypeFilter>,
    .setObjectNameFilter = Guard<window_state::SetObjectNameFilter>,
    .setObjectTypeFilter = Guard<window_state::SetObjectTypeFilter>,
    .setChannelTypeFilter = Guard<window_state::SetChannelTypeFilter>,
    .setAnimatableOnly = Guard<window_state::SetAnimatableOnly>,
    .setLastError = Guard<window_state::SetLastError>,
    .setSavedExpressionFile = Guard<window_state::SetSavedExpressionFile>,
    .setSavedExpressionTime = Guard<window_state::SetSavedExpressionTime>,
    .setTextSelection = Guard<window_state::SetTextSelection>,
    .setCompiledFileRef = Guard<window_state::SetCompiledFileRef>,
    .setSourceCount = Guard<window_state::SetSourceCount>,
    .setSourceRowIndex = Guard<window_state::SetSourceRowIndex>,
    .setDisplayedObjects = Guard<window_state::SetDisplayedObjects>,
    .setChannelCache = Guard<window_state::SetChannelCache>,
    .setCachedChannelCount = Guard<window_state::SetCachedChannelCount>,
    .removeSource = Guard<RemoveBufferedSource>,
};

// The folder this plug-in was loaded from, without its trailing slash; "" when unknown.
std::string PluginFolder() {
  // The address of this function names the module that contains it, so the path is that of the
  // plug-in itself.
  const std::string file = platform::ModuleFilePath(reinterpret_cast<const void*>(&PluginFolder));
  // For example, "/opt/kv/plug.so" gives "/opt/kv" and "/plug.so" gives "/". A path without a
  // slash gives "", which OpenModule treats as an unknown folder.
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
  // At the root no second slash is added: "/" joined with the file name gives "/" followed by the
  // name.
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
  // The entry symbol is looked up by kEditorEntryName. When it is found, it is called with the
  // plug-in's table and answers with the module's own table.
  const auto entry = reinterpret_cast<KvEditorEntry>(platform::LibrarySymbol(module, kEditorEntryName));
  const KvEditorTable* editor = entry != nullptr ? entry(&kPluginTable) : nullptr;
  // A table shorter than this build's KvEditorTable, or one without a run function, is refused, so
  // no later call reads past its end or calls through a null pointer.
  if (editor == nullptr || editor->size < sizeof(KvEditorTable) || editor->application.run == nullptr) {
    DebugMessageFormat("KV: DoInterface: %s does not fit this plug-in", kEditorModuleFile);
    return nullptr;
  }
  // Both the window hooks and the application are registered here, so a later LoadEditorModule
  // gets this application from GetEditorApplication without opening the module again.
  SetEditorWindowHooks(&editor->window);
  SetEditorApplication(&editor->application);
  return &editor->application;
}

}  // namespace

// Hands out the file's one constant table, so every caller sees the same function pointers that
// the module was given.
const KvPluginTable& PluginTableForEditor() { return kPluginTable; }

const EditorApplication* LoadEditorModule() {
  if (const EditorApplication* linked = GetEditorApplication(); linked != nullptr) return linked;
  return OpenModule();
}
