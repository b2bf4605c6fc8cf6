/*
 * Manages the per-instance periodic host timer that reruns the generate handler. Starting always
 * stops the old timer first. A new timer is made and started only outside the renderer, with a
 * full-size control block and update mode 2 or more. The callback finds the instance through the
 * permanent record copy attached as timer extra data. It then runs DoGenerate with the
 * AutoUpdateTimerFunc flag set for that pass.
 */
#include "core/commands/auto_update_timer.h"

#include "core/commands/command_handlers.h"
#include "records/control_data.h"
#include "core/commands/control_data_check.h"
#include "core/host_link/host_exports.h"
#include "core/base/module_state.h"
#include "core/control_data/plugin_data.h"

void StopAutoUpdateTimer(PluginDataRec* theData) {
  if (theData == nullptr) return;
  theData->AutoUpdateTimerFunc = 0;
  if (theData->autoUpdateTimer != nullptr && !global_IsCamera) {
    EI_StopTimer(theData->autoUpdateTimer);
    EI_DestroyTimer(theData->autoUpdateTimer);
  }
  theData->autoUpdateTimer = nullptr;
}

void StartAutoUpdateTimer(PluginInfoRec* theInfo) {
  PluginDataRec* data = UsablePluginData(theInfo);
  if (data == nullptr) return;
  StopAutoUpdateTimer(data);
  if (global_IsCamera) return;
  // The control block is read only when the host holds at least a whole ControlDataRec.
  if (theInfo->theControlData == nullptr || theInfo->theControlDataSize < int32_t(sizeof(ControlDataRec))) return;
  const ControlDataRec* control = static_cast<const ControlDataRec*>(theInfo->theControlData);
  if (UpdateMode(control) < 2) return;
  EI_Timer timer = EI_MakeTimer();
  if (timer == nullptr) return;
  data->autoUpdateTimer = timer;
  EI_SetTimerFunction(timer, AutoUpdateTimerFunc);
  EI_SetTimerExtraData(timer, data->permanentInfo);
  const int32_t period = UpdatePeriodSeconds(control);
  // Seconds become milliseconds: a period of 5 starts a 5000 ms timer.
  if (period > 0) EI_StartPeriodicTimer(timer, period * 1000);
}

void AutoUpdateTimerFunc(EI_Timer timer) {
  PluginInfoRec* info = static_cast<PluginInfoRec*>(EI_GetTimerExtraData(timer));
  if (info == nullptr) return;
  // A failed check only stops the timer, which stays attached to the instance until
  // StopAutoUpdateTimer.
  if (CheckData_nofix(info) != 0) {
    if (!global_IsCamera) EI_StopTimer(timer);
    return;
  }
  PluginDataRec* data = UsablePluginData(info);
  PluginModelGenerateRec rec{};
  rec.theInfo = *info;
  rec.theChildGroups = data->numberOfChildren;
  rec.theVertexFlags = 0;
  data->AutoUpdateTimerFunc = 1;
  DoGenerate(int32_t(sizeof rec), &rec);
  // The pass may have moved the plugin data; the record holds where it is now.
  if (PluginDataRec* now = UsablePluginData(&rec.theInfo)) now->AutoUpdateTimerFunc = 0;
}
