/*
 * Keeps one pointer to the editor's hook table and forwards each core request through it. Every
 * forwarder checks both the table and its own entry, so a missing table or a null entry makes the
 * call do nothing.
 */
#include "core/editor_link/editor_hooks.h"

namespace {
const EditorWindowHooks* g_hooks = nullptr;
}

// The table is stored by pointer, not copied, so it must stay alive until null or another table
// replaces it.
void SetEditorWindowHooks(const EditorWindowHooks* hooks) { g_hooks = hooks; }

void EditorFillEditSourceList(PluginInfoRec* permanentInfo) {
  if (g_hooks != nullptr && g_hooks->fillEditSourceList != nullptr) g_hooks->fillEditSourceList(permanentInfo);
}
void EditorFillSocketList(PluginInfoRec* permanentInfo) {
  if (g_hooks != nullptr && g_hooks->fillSocketList != nullptr) g_hooks->fillSocketList(permanentInfo);
}
void EditorDisplayLastError(PluginInfoRec* permanentInfo, const char* title) {
  if (g_hooks != nullptr && g_hooks->displayLastError != nullptr) g_hooks->displayLastError(permanentInfo, title);
}
void EditorShowSourceRow(PluginInfoRec* permanentInfo, int32_t row) {
  if (g_hooks != nullptr && g_hooks->showSourceRow != nullptr) g_hooks->showSourceRow(permanentInfo, row);
}
