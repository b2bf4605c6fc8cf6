// Bringing the host's scene to a time after a pass, and the busy cursor while the
// editor runs one.
#pragma once

#include <cstdint>

#include "records/host_records.h"

struct PluginDataRec;

// "SYNC" to the host's current time.
int32_t SyncProjectCurrent(PluginInfoRec* theInfo);
// "SYNC" to a frame (counted from 0).
int32_t SyncProjectFrame(PluginInfoRec* theInfo, int32_t frame);

// The busy cursor's first and last frame.
constexpr int32_t kFirstClockCursor = 12500;
constexpr int32_t kLastClockCursor = 12507;

// While the editor is open: shows the next of the eight busy cursors.
void NextClockCursor(PluginDataRec* theData);
