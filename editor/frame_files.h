// Expression files and the external editor.
#pragma once

#include <cstdint>

#include "records/host_records.h"

struct PluginDataRec;
class wxFont;

void wxUpdateTexteditorPreferencesItems(PluginInfoRec* permanentInfo);
void wxLaunchTexteditor(PluginInfoRec* permanentInfo);
