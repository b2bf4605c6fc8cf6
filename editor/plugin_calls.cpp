// The editor module's side of its boundary with the plug-in (core/editor_link/editor_boundary.h).
// The editor's code calls the plug-in's functions by their own names; in the module
// each of them is defined here as one call through the table the plug-in handed over,
// so the module holds none of the plug-in's state and links nothing of it (the helpers
// that hold no state are compiled into the module instead, see CMakeLists.txt). The
// module's one export, kv_editor_entry, takes that table and answers the editor's.
// Linked into a program together with the core (tests), this file is left out.
#include <cstdarg>
#include <cstdio>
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
#include "core/editor_link/editor_boundary.h"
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
#include "core/host_link/file_refs.h"
#include "core/strings/lines.h"
#include "core/scene/temp_channels.h"
#include "platform/platform.h"
#include "platform/spawn.h"

namespace {

const KvPluginTable* g_plugin = nullptr;              // the plug-in's, from kv_editor_entry
const EditorApplication* g_application = nullptr;     // registered by the editor at load
const EditorWindowHooks* g_window = nullptr;          // the open window's, or null
KvEditorTable g_editor{};

const KvPluginTable& P() { return *g_plugin; }

// The window hooks the plug-in holds: each reaches the open window, or does nothing.
void FillEditSourceList(PluginInfoRec* info) {
  if (g_window != nullptr && g_window->fillEditSourceList != nullptr) g_window->fillEditSourceList(info);
}
void FillSocketList(PluginInfoRec* info) {
  if (g_window != nullptr && g_window->fillSocketList != nullptr) g_window->fillSocketList(info);
}
void DisplayLastError(PluginInfoRec* info, const char* title) {
  if (g_window != nullptr && g_window->displayLastError != nullptr) g_window->displayLastError(info, title);
}
void ShowSourceRow(PluginInfoRec* info, int32_t row) {
  if (g_window != nullptr && g_window->showSourceRow != nullptr) g_window->showSourceRow(info, row);
}

// What the editor's code let through on its way back to the plug-in: told as a
// diagnostic line, while the table is there to carry it.
void ReportStopped(const char* what) {
  if (g_plugin == nullptr) return;
  char line[256];
  std::snprintf(line, sizeof line, "KV: the editor stopped: %.200s", what);
  g_plugin->debugLine(line);
}

// The plug-in calls each function of the editor's table from its own code: none lets
// an exception through to it. A failed run answers that no window was shown.
template <auto F>
constexpr auto Guard = &entry_guard::Guarded<F, ReportStopped>::Call;

bool RunApplication(PluginInfoRec* info) { return g_application->run(info); }

}  // namespace

extern "C" __attribute__((visibility("default"))) const KvEditorTable* kv_editor_entry(const KvPluginTable* plugin) {
  return entry_guard::Firewall(static_cast<const KvEditorTable*>(nullptr), ReportStopped, [&]() -> const KvEditorTable* {
    if (plugin == nullptr || plugin->size < sizeof(KvPluginTable) || g_application == nullptr) return nullptr;
    g_plugin = plugin;
    g_editor = {
        .size = sizeof(KvEditorTable),
        .application = {.gadgetRecordSize = g_application->gadgetRecordSize, .run = Guard<RunApplication>},
        .window =
            {
                .fillEditSourceList = Guard<FillEditSourceList>,
                .fillSocketList = Guard<FillSocketList>,
                .displayLastError = Guard<DisplayLastError>,
                .showSourceRow = Guard<ShowSourceRow>,
            },
    };
    return &g_editor;
  });
}

// --- what the editor registers, kept on its side of the boundary

void SetEditorApplication(const EditorApplication* application) { g_application = application; }
void SetEditorWindowHooks(const EditorWindowHooks* hooks) { g_window = hooks; }
void EditorDisplayLastError(PluginInfoRec* info, const char* title) { DisplayLastError(info, title); }

// --- the plug-in's functions, one line each through its table

void DebugMessageFormat(const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  P().debugLine(line);
}
void SysBeep(int32_t duration) { P().beep(duration); }
bool platform::AltDown() { return P().altDown(); }
bool platform::EscapeDown() { return P().escapeDown(); }

int32_t CallHost(const PluginInfoRec* i, uint32_t selector, int32_t size, void* rec) { return P().callHost(i, selector, size, rec); }
void* EImalloc(PluginInfoRec* i, uint32_t size) { return P().hostMalloc(i, size); }
void* EIrealloc(PluginInfoRec* i, void* p, uint32_t size) { return P().hostRealloc(i, p, size); }
void EIfree(PluginInfoRec* i, void* p) { P().hostFree(i, p); }

EI_DirectoryRef EI_GetHomeDirectory() { return P().getHomeDirectory(); }
EI_DirectoryRef EI_GetTemporaryDirectory() { return P().getTemporaryDirectory(); }
int32_t EI_AppendDirectoryName(EI_DirectoryRef d, const char* name) { return P().appendDirectoryName(d, name); }
int32_t EI_GetDirectoryPathName(EI_DirectoryRef d, char* b, int32_t n) { return P().getDirectoryPathName(d, b, n); }
void EI_DestroyDirectoryRef(EI_DirectoryRef d) { P().destroyDirectoryRef(d); }
EI_FileRef EI_MakeFileRef(EI_DirectoryRef d, const char* name, uint32_t type, const char* ext) { return P().makeFileRef(d, name, type, ext); }
void EI_DestroyFileRef(EI_FileRef f) { P().destroyFileRef(f); }
int32_t EI_GetFileNameSize(EI_FileRef f) { return P().getFileNameSize(f); }
int32_t EI_GetFilePathName(EI_FileRef f, char* b, int32_t n) { return P().getFilePathName(f, b, n); }
EI_FileRef EI_AskUserForNewFile(const char* prompt) { return P().askUserForNewFile(prompt); }
EI_FileRef EI_AskUserForExistingFile(const char* prompt) { return P().askUserForExistingFile(prompt); }
EI_Stream EI_OpenFileStream(EI_FileRef f, EI_StreamAccess access) { return P().openFileStream(f, access); }
void EI_CloseStream(EI_Stream s) { P().closeStream(s); }
int32_t EI_GetStreamSize(EI_Stream s, int32_t* size) { return P().getStreamSize(s, size); }
int32_t EI_ReadStream(EI_Stream s, void* b, int32_t* count) { return P().readStream(s, b, count); }
int32_t EI_WriteStream(EI_Stream s, const void* b, int32_t* count) { return P().writeStream(s, b, count); }
void FixFileRef(EI_FileRef* ref) { P().fixFileRef(ref); }

bool platform::LaunchUserProgram(const std::vector<std::string>& args) {
  std::vector<const char*> texts;
  for (const std::string& arg : args) texts.push_back(arg.c_str());
  return P().launchUserProgram(texts.data(), int32_t(texts.size()));
}
bool platform::OpenDocument(const std::string& pathOrLink) { return P().openDocument(pathOrLink.c_str()); }

bool HostIsRenderer() { return P().hostIsRenderer(); }
const cachedObjectRec* CachedObjectEntries(int32_t* count) { return P().cachedObjects(count); }
std::string TakeDroppedSources() {
  const char* taken = P().takeDroppedSources();
  return taken != nullptr ? taken : "";
}
bool TakeControlReset(const PluginDataRec* d) { return P().takeControlReset(d); }

int32_t Prefs_GetLong(PluginInfoRec* i, const unsigned char* label, int32_t d) { return P().prefsGetLong(i, label, d); }
unsigned char* Prefs_GetString(PluginInfoRec* i, const unsigned char* label, const unsigned char* d) { return P().prefsGetString(i, label, d); }
bool Prefs_SetLong(PluginInfoRec* i, const unsigned char* label, int32_t v) { return P().prefsSetLong(i, label, v); }
bool Prefs_SetString(PluginInfoRec* i, const unsigned char* label, const unsigned char* v) { return P().prefsSetString(i, label, v); }

bool Options_GetLazyObjectCache(ControlDataRec* c) { return P().getLazyObjectCache(c); }
void Options_SetLazyObjectCache(ControlDataRec* c, bool yes) { P().setLazyObjectCache(c, yes); }

bool NewExpressionSize(PluginInfoRec* i, ControlDataRec** c, PluginDataRec** d, uint32_t size) { return P().newExpressionSize(i, c, d, size); }
bool NewTempChannelCount(PluginInfoRec* i, ControlDataRec** c, PluginDataRec** d, uint16_t n) { return P().newTempChannelCount(i, c, d, n); }
bool NewChannelCount(PluginInfoRec* i, ControlDataRec** c, PluginDataRec** d, uint16_t n) { return P().newChannelCount(i, c, d, n); }

bool addTempChannel(PluginInfoRec* i, ControlDataRec** c, PluginDataRec** d, int32_t type, int32_t id, unsigned char* name,
                    int32_t* channel) { return P().addTempChannel(i, c, d, type, id, name, channel); }
int32_t GetUniqueTempID(PluginInfoRec* i) { return P().uniqueTempID(i); }
std::vector<std::string> SocketListRows(PluginInfoRec* i) {
  int32_t count = 0;
  const char* row = P().socketListRows(i, &count);
  std::vector<std::string> rows;
  for (int32_t n = 0; row != nullptr && n < count; ++n, row += rows.back().size() + 1) rows.emplace_back(row);
  return rows;
}
bool wxAddChannel(PluginInfoRec* i, ChannelRec rec) { return P().addSource(i, rec); }
bool autolink(PluginInfoRec* i, ControlDataRec** c, PluginDataRec** d) { return P().autolink(i, c, d); }
void SendModelReset(PluginInfoRec* i) { P().sendModelReset(i); }
int32_t SyncProjectCurrent(PluginInfoRec* i) { return P().syncProjectCurrent(i); }
int32_t RefreshEditorTiming(PluginInfoRec* i) { return P().refreshTiming(i); }

bool ValidateExpression(PluginInfoRec* i) { return P().validateExpression(i); }
int32_t DoGenerate_(PluginInfoRec* i, int32_t start, int32_t end, bool syntaxCheck) { return P().generate(i, start, end, syntaxCheck); }
bool translateToCpp(PluginInfoRec* i, bool saveAs) { return P().translateToCpp(i, saveAs); }
void UnloadExpressionLibrary(PluginDataRec* d) { P().unloadExpressionLibrary(d); }
