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
#include "core/entry_guard.h"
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

void ReportEditorCall(const char* what) {
  DebugMessageFormat("KV: a call of the editor module stopped: %.200s", what);
}

// The editor module calls each function of the table below from its own code: none
// lets an exception through to it. A failed call answers false, null, nothing, or
// the out-of-memory code (a size: `number`).
template <auto F, long number = kResultNoMemory>
constexpr auto Guard = &entry_guard::Guarded<F, ReportEditorCall, number>::Call;

const KvPluginTable kPluginTable = {
    sizeof(KvPluginTable),
    Guard<DebugLineForEditor>,
    Guard<SysBeep>,
    Guard<platform::AltDown>,
    Guard<platform::EscapeDown>,
    Guard<CallHost>,
    Guard<EImalloc>,
    Guard<EIrealloc>,
    Guard<EIfree>,
    Guard<EI_GetHomeDirectory>,
    Guard<EI_GetTemporaryDirectory>,
    Guard<EI_AppendDirectoryName>,
    Guard<EI_GetDirectoryPathName>,
    Guard<EI_DestroyDirectoryRef>,
    Guard<EI_MakeFileRef>,
    Guard<EI_DestroyFileRef>,
    Guard<EI_GetFileNameSize, 0>,
    Guard<EI_GetFilePathName>,
    Guard<EI_AskUserForNewFile>,
    Guard<EI_AskUserForExistingFile>,
    Guard<EI_OpenFileStream>,
    Guard<EI_CloseStream>,
    Guard<EI_GetStreamSize>,
    Guard<EI_ReadStream>,
    Guard<EI_WriteStream>,
    Guard<FixFileRef>,
    Guard<platform::LaunchUserProgram>,
    Guard<platform::OpenDocument>,
    Guard<HostIsRenderer>,
    Guard<CachedObjectEntries>,
    Guard<TakeDroppedSources>,
    Guard<Prefs_GetLong>,
    Guard<Prefs_GetString>,
    Guard<Prefs_SetLong>,
    Guard<Prefs_SetString>,
    Guard<Options_SetCompile>,
    Guard<Options_GetExpressionStatus>,
    Guard<Options_SetExpressionStatus>,
    Guard<Options_SetRenderInCamera>,
    Guard<Options_GetStrictSyntax>,
    Guard<Options_SetStrictSyntax>,
    Guard<Options_GetSetKeyframes>,
    Guard<Options_SetSetKeyframes>,
    Guard<Options_GetUpdateAllFrames>,
    Guard<Options_SetUpdateAllFrames>,
    Guard<Options_GetLazyObjectCache>,
    Guard<Options_SetLazyObjectCache>,
    Guard<GetChannelPtr>,
    Guard<GetExpressionPtr>,
    Guard<GetTempChannelPtr>,
    Guard<NewExpressionSize>,
    Guard<NewTempChannelCount>,
    Guard<NewChannelCount>,
    Guard<addTempChannel>,
    Guard<GetUniqueTempID>,
    Guard<SocketListRows>,
    Guard<wxAddChannel>,
    Guard<IsAnimatable>,
    Guard<autolink>,
    Guard<SendModelReset>,
    Guard<SyncProjectCurrent>,
    Guard<RefreshEditorTiming>,
    Guard<ValidateExpression>,
    Guard<DoGenerate_>,
    Guard<translateToCpp>,
    Guard<UnloadExpressionLibrary>,
    Guard<PCLineBreaks>,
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
