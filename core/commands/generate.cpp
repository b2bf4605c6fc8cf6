// "GENM": the host asks for the model of the frame that "SETM" announced. The
// handler decides whether a pass may run, runs it, brings the host back to its
// time, and turns the plug-in off with a dialog when the pass fails.
#include <cmath>

#include "core/commands/auto_update_timer.h"
#include "core/commands/control_data_check.h"
#include "core/commands/command_handlers.h"
#include "records/control_data.h"
#include "core/control_data/control_data_options.h"
#include "core/host_link/diagnostics.h"
#include "core/commands/error_dialog.h"
#include "core/generation/generate_pass.h"
#include "core/host_link/host_call.h"
#include "records/host_records.h"
#include "core/scene/host_sync.h"
#include "core/scene/own_object.h"
#include "core/base/module_state.h"
#include "core/scene/object_cache.h"
#include "core/control_data/plugin_data.h"
#include "platform/platform.h"

namespace {

// After a failure the handler waits this long before it runs another pass.
constexpr uint32_t kErrorPauseMs = 120;

// The whole part of a host rate, as the 16 bits the plugin data keeps; 0 for a rate
// that has none (below 1, negative, NaN) or does not fit.
uint16_t WholeFramesPerSecond(double fps) {
  if (!(fps >= 0.0) || fps >= 65536.0) return 0;
  return uint16_t(std::trunc(fps));
}

bool MayGenerate(ControlDataRec* theControl, const PluginDataRec* theData) {
  if (theData->DoInterface) return false;
  if (UpdateMode(theControl) == 0) return false;
  const int32_t status = Options_GetExpressionStatus(theControl);
  if (status == kExpressionFailed) return false;
  if (theData->DoGenerate) return false;
  // The pause follows a failed pass. A pass that ended cleanly starts none, though its
  // record may hold an error found on the way (a misspelt name in a branch it did not
  // take): that must not keep the next frames from being generated.
  if (status == kExpressionClean) return true;
  // A cleared record (id 0) holds no time.
  const ExpressionErrorRec& last = theData->lastCalculatorError;
  const uint32_t sinceError = platform::TickCount() - uint32_t(last.tickCount);
  return last.ID == 0 || sinceError >= kErrorPauseMs;
}

}  // namespace

int32_t DoGenerate(int32_t recSize, void* rec) {
  if (rec == nullptr || recSize < int32_t(sizeof(PluginModelGenerateRec))) return kResultBadRecord;
  auto* genRec = static_cast<PluginModelGenerateRec*>(rec);
  PluginInfoRec* theInfo = &genRec->theInfo;

  const int32_t checked = CheckData(theInfo, false, false);
  if (checked != 0) {
    if (PluginDataRec* d = UsablePluginData(theInfo)) StopAutoUpdateTimer(d);
    return checked;
  }
  auto* theControl = static_cast<ControlDataRec*>(theInfo->theControlData);
  auto* theData = static_cast<PluginDataRec*>(theInfo->thePluginData);

  if (global_IsCamera && !Options_GetRenderInCamera(theControl)) return kResultOK;
  if (!MayGenerate(theControl, theData)) {
    StopAutoUpdateTimer(theData);
    return kResultOK;
  }

  if (objectCacheDirty && !global_IsCamera) CacheObjects(theInfo);
  theData->numberOfChildren = uint16_t(genRec->theChildGroups);
  GetMyName(theInfo);

  // A refused "TINF" leaves the rate from "SETM" and a scene without frames.
  int32_t totalFrames = 0;
  if (!global_IsCamera) {
    HostGetTimingInfoRec timing{};
    if (SendToHost(theInfo, fourcc("TINF"), timing) == 0) {
      // A rate of 0 would leave a frame without a time: the rate of "SETM" stays.
      if (const uint16_t fps = WholeFramesPerSecond(timing.theTimingFPS); fps != 0) theData->fps = fps;
      totalFrames = timing.theTimingTotal;
    } else {
      DebugMessageFormat("KV: DoGenerate: no timing information from the host");
    }
  }

  theData->DoGenerate = 1;
  int32_t passResult;
  if (Options_GetUpdateAllFrames(theControl) && !global_IsCamera) {
    passResult = DoGenerate_(theInfo, 1, totalFrames, true);
  } else {
    const int32_t frame = theData->lastFrame < INT32_MAX ? theData->lastFrame + 1 : INT32_MAX;
    passResult = DoGenerate_(theInfo, frame, frame, false);
  }
  // The pass may have moved both blocks.
  theData = static_cast<PluginDataRec*>(theInfo->thePluginData);

  if (theData->AutoUpdateTimerFunc) {
    SyncProjectCurrent(theInfo);
  } else if (theData->DoSetup) {
    SyncProjectFrame(theInfo, theData->lastFrame);
  } else {
    DebugMessageFormat("KV: error: DoGenerate: called by unknown function");
    SyncProjectCurrent(theInfo);
  }
  theData->DoGenerate = 0;
  theData->DoSetup = 0;

  if (passResult != 0 && !global_IsCamera) {
    theData->lastCalculatorError.tickCount = int32_t(platform::TickCount());
    StopAutoUpdateTimer(theData);
    SysBeep(1);
    ShowGenerationError(theData);
  }
  return global_IsCamera ? passResult : kResultOK;
}
