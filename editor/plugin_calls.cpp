// The editor's side of its boundary with the plug-in (core/editor_link/editor_boundary.h).
// The module's one export, kv_editor_entry, takes the plug-in's table and answers the
// editor's; the editor's code reaches the plug-in only through that table (Plugin()),
// so the module holds none of the plug-in's state and links nothing of it (the helpers
// that hold no state are compiled into the module instead, see CMakeLists.txt).
#include "editor/plugin_table.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "core/base/entry_guard.h"
#include "core/editor_link/editor_boundary.h"

namespace {

const KvPluginTable* g_plugin = nullptr;              // the plug-in's, from kv_editor_entry
const EditorApplication* g_application = nullptr;     // registered by the editor at load
const EditorWindowHooks* g_window = nullptr;          // the open window's, or null
KvEditorTable g_editor{};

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

const KvPluginTable& Plugin() { return *g_plugin; }
void UsePluginTable(const KvPluginTable* table) { g_plugin = table; }
void RegisterEditorApplication(const EditorApplication* application) { g_application = application; }
void InstallWindowHooks(const EditorWindowHooks* hooks) { g_window = hooks; }
void ShowLastError(PluginInfoRec* info, const char* title) { DisplayLastError(info, title); }

// --- the table's C types, adapted to the editor's

void PluginDebugLine(const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  Plugin().debugLine(line);
}

bool LaunchProgram(const std::vector<std::string>& args) {
  std::vector<const char*> texts;
  for (const std::string& arg : args) texts.push_back(arg.c_str());
  return Plugin().launchUserProgram(texts.data(), int32_t(texts.size()));
}
bool OpenDocumentPage(const std::string& pathOrLink) { return Plugin().openDocument(pathOrLink.c_str()); }

std::string TakeDroppedSourceNames() {
  const char* taken = Plugin().takeDroppedSources();
  return taken != nullptr ? taken : "";
}

std::vector<std::string> SocketRows(PluginInfoRec* info) {
  int32_t count = 0;
  const char* row = Plugin().socketListRows(info, &count);
  std::vector<std::string> rows;
  for (int32_t n = 0; row != nullptr && n < count; ++n, row += rows.back().size() + 1) rows.emplace_back(row);
  return rows;
}
