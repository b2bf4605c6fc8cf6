// Where the interface command reaches the editor window: the editor registers its
// application (EditorApplication in core/editor_link/editor_boundary.h) when its code is loaded,
// linked in or as the editor module. Kept as a seam so that the core builds and is
// tested without the toolkit.
#pragma once

#include <cstdint>

#include "core/editor_link/editor_boundary.h"
#include "records/host_records.h"

void SetEditorApplication(const EditorApplication* application);
const EditorApplication* GetEditorApplication();

// Asks the host for the timing ("TINF") and refreshes the plugin data's frame step and
// rate from it; the host's answer is not examined. Returns the scene's frame count.
int32_t RefreshEditorTiming(PluginInfoRec* permanentInfo);
