// The active channel list and the object and channel lists.
#pragma once

#include <cstdint>

#include "records/host_records.h"

struct PluginDataRec;
class MyFrame;

void wxFillEditSourceList(PluginInfoRec* permanentInfo);
bool wxFillObjectList(PluginInfoRec* permanentInfo);
void wxFillChannelList(PluginInfoRec* permanentInfo);
void wxUpdateChannelList(PluginDataRec* theData);
// Resets both active channel filters and selects buffered source `row`.
void wxShowSourceRow(PluginInfoRec* permanentInfo, int32_t row);

// Delete and Backspace on the active channel list: the list box's own key events,
// since the toolkit sends it no list key event and its characters do not reach the
// frame.
void wxBindEditorKeys(MyFrame* frame);
// Names in the status bar the sources dropped when the editor opened because their
// object or channel is gone.
void wxShowDroppedSources(PluginInfoRec* permanentInfo);
