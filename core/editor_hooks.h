// The editor window's share in core work that also runs while the window is closed
// (linking channel names, adding sources). The editor installs its functions when
// its window exists; without them the core does the data work alone.
#pragma once

#include <cstdint>

#include "core/host_records.h"

struct EditorWindowHooks {
  // Rebuilds the active channel list from the buffered sources.
  void (*fillEditSourceList)(PluginInfoRec* permanentInfo);
  // Rebuilds the custom channel list.
  void (*fillSocketList)(PluginInfoRec* permanentInfo);
  // Shows the instance's last error with the given title.
  void (*displayLastError)(PluginInfoRec* permanentInfo, const char* title);
  // Shows the filters reset (type row 0, empty name) and selects buffered source `row`.
  void (*showSourceRow)(PluginInfoRec* permanentInfo, int32_t row);
};

// Installs the editor's functions; null removes them.
void SetEditorWindowHooks(const EditorWindowHooks* hooks);

// Each runs the installed function, or does nothing without one.
void EditorFillEditSourceList(PluginInfoRec* permanentInfo);
void EditorFillSocketList(PluginInfoRec* permanentInfo);
void EditorDisplayLastError(PluginInfoRec* permanentInfo, const char* title);
void EditorShowSourceRow(PluginInfoRec* permanentInfo, int32_t row);
