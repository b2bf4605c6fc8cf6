// Timed updates: an instance with update mode 2 or 3 owns a host timer whose every
// tick runs the "GENM" handler for the frame of the last "SETM".
#pragma once

#include "records/ei_api.h"
#include "records/host_records.h"

struct PluginDataRec;

// Stops any timer of the instance, then, outside the renderer and for update mode 2
// or 3, makes a timer carrying the instance's permanent record copy and starts it
// with the stored period (a period of 0 makes the timer but never starts it).
void StartAutoUpdateTimer(PluginInfoRec* theInfo);
// Clears the timer flag and ends the timer, if any (in the renderer it is only
// forgotten).
void StopAutoUpdateTimer(PluginDataRec* theData);
// The timer's callback: one "GENM" for the instance.
void AutoUpdateTimerFunc(EI_Timer timer);
