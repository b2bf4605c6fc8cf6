// Instances whose stored control data was damaged and reset to defaults: remembered
// so that the editor can tell the user, who would otherwise find an empty window.
#pragma once

struct PluginDataRec;

// Notes that the instance with this plugin data had its damaged block reset.
void NoteControlReset(const PluginDataRec* data);
// True when the instance's block was reset and the editor has not told it yet.
bool ControlResetNoted(const PluginDataRec* data);
// True when the instance's block was reset since it was last asked; forgets it.
bool TakeControlReset(const PluginDataRec* data);
// The instance ends: a note it leaves is dropped.
void ForgetControlReset(const PluginDataRec* data);
