// The core's way to the editor window's share in its work (EditorWindowHooks in
// core/editor_link/editor_boundary.h). The editor installs its functions when its window exists, or
// the editor module's when it loads; without them the core does the data work alone.
#pragma once

#include <cstdint>

#include "core/editor_link/editor_boundary.h"
#include "records/host_records.h"

// Installs the editor's functions; null removes them.
void SetEditorWindowHooks(const EditorWindowHooks* hooks);

// Each runs the installed function, or does nothing without one.
void EditorFillEditSourceList(PluginInfoRec* permanentInfo);
void EditorFillSocketList(PluginInfoRec* permanentInfo);
void EditorDisplayLastError(PluginInfoRec* permanentInfo, const char* title);
void EditorShowSourceRow(PluginInfoRec* permanentInfo, int32_t row);
