// An editor module of some other build, for the plug-in's loader to judge: its entry
// answers a table of the size that KV_STUB_EDITOR_TABLE_SIZE gives (none when it is
// "null"), and its application only says, through the plug-in's table, that it ran.
#include <cstdlib>
#include <cstring>

#include "core/editor_link/editor_boundary.h"

namespace {

const KvPluginTable* g_plugin = nullptr;

bool Run(PluginInfoRec* info) {
  g_plugin->debugLine("KV: the stub editor ran");
  // For the tests of the preferences file: one setting read, then written, as the
  // editor's font choice does.
  if (std::getenv("KV_STUB_EDITOR_PREFS") != nullptr) {
    static const unsigned char kLabel[] =
        "\x0E"
        "EditorFontSize";
    g_plugin->prefsSetLong(info, kLabel, g_plugin->prefsGetLong(info, kLabel, 10) + 1);
  }
  return false;
}

void Ignore(PluginInfoRec*) {}
void IgnoreError(PluginInfoRec*, const char*) {}
void IgnoreRow(PluginInfoRec*, int32_t) {}

KvEditorTable g_table = {
    .size = sizeof(KvEditorTable),
    .application = {.gadgetRecordSize = 64, .run = Run},
    .window =
        {
            .fillEditSourceList = Ignore,
            .fillSocketList = Ignore,
            .displayLastError = IgnoreError,
            .showSourceRow = IgnoreRow,
        },
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const KvEditorTable* kv_editor_entry(const KvPluginTable* plugin) {
  g_plugin = plugin;
  const char* size = std::getenv("KV_STUB_EDITOR_TABLE_SIZE");
  if (size == nullptr || std::strcmp(size, "null") == 0) return nullptr;
  g_table.size = uint32_t(std::strtoul(size, nullptr, 10));
  return &g_table;
}
