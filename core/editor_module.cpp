/*
 * Finds the editor for the plug-in. It is either an application already registered through
 * SetEditorApplication, or a separate module loaded from the plug-in's own folder. Loading checks
 * that the file exists and that its folder is private to the user, then opens it for the life of
 * the process. It looks up the entry symbol and hands the entry kPluginTable, the core functions
 * the editor may call. The editor answers with its own table. Only once that table's size and run
 * function pass the checks are its window hooks and application installed, so later calls reach
 * it.
 */
#include "core/editor_module.h"

#include <string>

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
#include "core/reset_notices.h"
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

// Lines pass as a %s argument, so a percent sign inside one is printed rather than read as a
// format. Null prints as an empty line.
void DebugLineForEditor(const char* line) { DebugMessageFormat("%s", line != nullptr ? line : ""); }

// This is a positional initializer, so its order must match KvPluginTable's field order. The first
// field holds sizeof(KvPluginTable), just as the editor's table carries its own size for the check
// in OpenModule.
const KvPluginTable kPluginTable = {
    sizeof(KvPluginTable),
    DebugLineForEditor,
    SysBeep,
    platform::AltDown,
    platform::EscapeDown,
    CallHost,
    EImalloc,
    EIrealloc,
    EIfree,
    EI_GetHomeDirectory,
    EI_GetTemporaryDirectory,
    EI_AppendDirectoryName,
    EI_GetDirectoryPathName,
    EI_DestroyDirectoryRef,
    EI_MakeFileRef,
    EI_DestroyFileRef,
    EI_GetFileNameSize,
    EI_GetFilePathName,
    EI_AskUserForNewFile,
    EI_AskUserForExistingFile,
    EI_OpenFileStream,
    EI_CloseStream,
    EI_GetStreamSize,
    EI_ReadStream,
    EI_WriteStream,
    FixFileRef,
    platform::LaunchUserProgram,
    platform::OpenDocument,
    HostIsRenderer,
    CachedObjectEntries,
    TakeDroppedSources,
    Prefs_GetLong,
    Prefs_GetString,
    Prefs_SetLong,
    Prefs_SetString,
    Options_SetCompile,
    Options_GetExpressionStatus,
    Options_SetExpressionStatus,
    Options_SetRenderInCamera,
    Options_GetStrictSyntax,
    Options_SetStrictSyntax,
    Options_GetSetKeyframes,
    Options_SetSetKeyframes,
    Options_GetUpdateAllFrames,
    Options_SetUpdateAllFrames,
    Options_GetLazyObjectCache,
    Options_SetLazyObjectCache,
    GetChannelPtr,
    GetExpressionPtr,
    GetTempChannelPtr,
    NewExpressionSize,
    NewTempChannelCount,
    NewChannelCount,
    addTempChannel,
    GetUniqueTempID,
    SocketListRows,
    wxAddChannel,
    IsAnimatable,
    autolink,
    SendModelReset,
    SyncProjectCurrent,
    RefreshEditorTiming,
    ValidateExpression,
    DoGenerate_,
    translateToCpp,
    UnloadExpressionLibrary,
    PCLineBreaks,
    TakeControlReset,
};

// The folder this plug-in was loaded from, without its trailing slash; "" when unknown.
std::string PluginFolder() {
  // Giving this function's own address asks for the file of the module that contains it, so the
  // result is the plug-in's path.
  const std::string file = platform::ModuleFilePath(reinterpret_cast<const void*>(&PluginFolder));
  const size_t slash = file.rfind('/');
  if (slash == std::string::npos) return {};
  // A file directly at the root gives "/" rather than an empty string: "/p.so" gives "/", and
  // "/a/p.so" gives "/a".
  return slash == 0 ? std::string("/") : file.substr(0, slash);
}

const EditorApplication* OpenModule() {
  const std::string folder = PluginFolder();
  if (folder.empty()) {
    DebugMessageFormat("KV: DoInterface: %s: the plug-in's folder is unknown", kEditorModuleFile);
    return nullptr;
  }
  // The root already ends in a slash, so none is added. "/" gives "/" plus the file name, and "/a"
  // gives "/a/" plus the file name.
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
  // entry is null when the symbol is missing; the editor is then never called, and the module
  // counts as unfit.
  const auto entry = reinterpret_cast<KvEditorEntry>(platform::LibrarySymbol(module, kEditorEntryName));
  const KvEditorTable* editor = entry != nullptr ? entry(&kPluginTable) : nullptr;
  // A smaller size means the table lacks fields this plug-in reads. run is the one application
  // function required here.
  if (editor == nullptr || editor->size < sizeof(KvEditorTable) || editor->application.run == nullptr) {
    DebugMessageFormat("KV: DoInterface: %s does not fit this plug-in", kEditorModuleFile);
    return nullptr;
  }
  // Nothing is installed until every check passes; a rejected module stays loaded but nothing is
  // installed from it.
  SetEditorWindowHooks(&editor->window);
  SetEditorApplication(&editor->application);
  return &editor->application;
}

}  // namespace

const KvPluginTable& PluginTableForEditor() { return kPluginTable; }

const EditorApplication* LoadEditorModule() {
  // A registered application takes priority, so the file is opened only when none is set. After a
  // successful OpenModule, SetEditorApplication makes later calls return here.
  if (const EditorApplication* linked = GetEditorApplication(); linked != nullptr) return linked;
  return OpenModule();
}
