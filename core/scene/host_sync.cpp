/*
 * Sends the host "SYNC" records, with timing type 0 for its current time and 1 for a given frame,
 * and cycles the busy cursor while the editor is open.
 */
#include "core/scene/host_sync.h"

#include "core/host_link/host_call.h"
#include "core/host_link/host_exports.h"
#include "core/control_data/plugin_data.h"

namespace {

int32_t Synchronize(PluginInfoRec* theInfo, int32_t timingType, int32_t frame) {
  HostSynchronizeRec r{};
  r.theTimingType = timingType;
  r.theTimingFrame = frame;
  return SendToHost(theInfo, fourcc("SYNC"), r);
}

}  // namespace

int32_t SyncProjectCurrent(PluginInfoRec* theInfo) { return Synchronize(theInfo, 0, 0); }

int32_t SyncProjectFrame(PluginInfoRec* theInfo, int32_t frame) { return Synchronize(theInfo, 1, frame); }

void NextClockCursor(PluginDataRec* theData) {
  if (theData == nullptr || !theData->DoInterface) return;
  // A pointer outside the range restarts at 12500, so the cursors cycle through eight frames: 0 on
  // a fresh record, or 12508 after the last frame, both become 12500.
  if (theData->actualClockPointer < kFirstClockCursor || theData->actualClockPointer > kLastClockCursor) {
    theData->actualClockPointer = kFirstClockCursor;
  }
  EI_Cursor cursor = EI_MakeCursor(theData->actualClockPointer);
  EI_SetCursor(cursor);
  EI_DestroyCursor(cursor);
  ++theData->actualClockPointer;
}
