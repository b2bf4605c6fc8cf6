// The editor module: loaded from the plug-in's folder the first time the editor is
// asked for, handed the plug-in's table, and kept for the life of the process.
#pragma once

#include "core/editor_link/editor_boundary.h"

// The editor application: the one already registered (the editor linked in), else the
// editor module's, loaded now. Null, with a diagnostic line naming the file and why,
// when the module is missing, lies where others can write, or does not load.
const EditorApplication* LoadEditorModule();

// The table the plug-in hands the editor module.
const KvPluginTable& PluginTableForEditor();
