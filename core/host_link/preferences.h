// The plug-in's own settings: "Kelvane.preferences" in the host's preferences
// folder, one line per setting: the label, one blank, the value. Reading a setting
// the file lacks writes its default into it.
#pragma once

#include <cstdint>

#include "records/host_records.h"

// The value of label as a number ("%li" rules; 0 when it does not parse), or the
// default, which is then written into the file.
int32_t Prefs_GetLong(PluginInfoRec* theInfo, const unsigned char* label, int32_t defaultVal);
// The value of label as a scratch length-prefixed string, or a scratch copy of the
// default, which is then written into the file.
unsigned char* Prefs_GetString(PluginInfoRec* theInfo, const unsigned char* label,
                               const unsigned char* defaultVal);
// Replace or add the line of label; every other line of the file is kept. The file is
// replaced whole, so a failed write leaves it as it was; false then, and a diagnostic
// line says why.
bool Prefs_SetLong(PluginInfoRec* theInfo, const unsigned char* label, int32_t valu);
bool Prefs_SetString(PluginInfoRec* theInfo, const unsigned char* label, const unsigned char* valu);
