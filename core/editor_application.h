// Where the interface command reaches the editor window: the editor registers its
// application when the module is loaded. Kept as a seam so that the core builds and
// is tested without the toolkit.
#pragma once

#include <cstdint>

#include "core/host_records.h"

struct EditorApplication {
  // Size of the editor's record of control pointers, which the core allocates.
  uint32_t gadgetRecordSize;
  // Runs the editor application for the instance until its window closes; false when
  // the toolkit could not be started (no window was shown).
  bool (*run)(PluginInfoRec* permanentInfo);
};

void SetEditorApplication(const EditorApplication* application);
const EditorApplication* GetEditorApplication();

// Asks the host for the timing ("TINF") and refreshes the plugin data's frame step and
// rate from it; the host's answer is not examined. Returns the scene's frame count.
int32_t RefreshEditorTiming(PluginInfoRec* permanentInfo);
