// The channel commands: "ICHN" declares the instance's custom channels to the host,
// "LCHN" and "FCHN" start and stop its timed updates around the host's use of them.
#include <cstring>

#include "core/commands/auto_update_timer.h"
#include "core/commands/command_handlers.h"
#include "core/compile/compiled_code_seam.h"
#include "records/control_data.h"
#include "core/commands/control_data_check.h"
#include "core/control_data/control_data_options.h"
#include "core/host_link/diagnostics.h"
#include "core/host_link/host_call.h"
#include "records/host_records.h"
#include "core/base/module_state.h"
#include "core/control_data/plugin_data.h"
#include "core/strings/names.h"
#include "core/strings/pstrings.h"
#include "core/scene/temp_channels.h"

// Handles "ICHN": the record must hold a whole PluginInitializeChannelRec, and a nonzero CheckData
// result is returned unchanged. Otherwise one "ACHN" request goes to the host for each temp
// channel, and the host's answer to each is ignored.
int32_t DoInitializeChannel(int32_t recSize, void* rec) {
  if (rec == nullptr || recSize < int32_t(sizeof(PluginInitializeChannelRec))) return kResultBadRecord;
  PluginInfoRec* theInfo = &static_cast<PluginInitializeChannelRec*>(rec)->theInfo;
  if (const int32_t result = CheckData(theInfo, false, false); result != 0) return result;

  ControlDataRec* control = static_cast<ControlDataRec*>(theInfo->theControlData);
  TempChannelRec* temps = GetTempChannelPtr(control);
  // The count comes from the control data header and indexes the array that GetTempChannelPtr
  // finds in the same block.
  for (uint32_t i = 0; i < control->__counttempchannels; ++i) {
    TempChannelRec& temp = temps[i];
    // The stored name is made a legal variable name; a length byte beyond the field
    // is held to it first.
    unsigned char name[256];
    PStrCpyMax(name, temp.channelname, sizeof temp.channelname - 1);
    CorrectPStringVariable(name);
    // The corrected name is written back into the stored record, so the block holds the same name
    // that the host is given.
    PStrCpyMax(temp.channelname, name, sizeof temp.channelname - 1);

    HostAddChannelRec add{};
    add.theChannelID = temp.channeluniqueID;
    add.theChannelType = TempChannelDataType(temp.channeltype);
    // A type that TempChannelDataType cannot map gives a beep and a diagnostic line, but the
    // channel is still sent with type 0.
    if (add.theChannelType == 0) {
      SysBeep(1);
      DebugMessageFormat("%s", "KV: DoInitializeChannel: unknown socket type");
    }
    PStrCpy(add.theChannelName, name);
    SendToHost(theInfo, fourcc("ACHN"), add);
  }
  return kResultOK;
}

// Handles "LCHN" without CheckData. Without usable plugin data it does nothing and answers OK. It
// builds or loads the compiled expression only when a whole header is present, nothing is compiled
// yet and the compile option is set. The timer starts in every other case.
int32_t DoLoadChannel(int32_t recSize, void* rec) {
  if (rec == nullptr || recSize < int32_t(sizeof(PluginInfoRec))) return kResultBadRecord;
  PluginInfoRec* theInfo = static_cast<PluginInfoRec*>(rec);
  PluginDataRec* data = UsablePluginData(theInfo);
  if (data == nullptr) return kResultOK;
  const bool hasHeader = theInfo->theControlData != nullptr &&
                         theInfo->theControlDataSize >= int32_t(sizeof(ControlDataRec));
  if (hasHeader && data->compiledKelvation == nullptr &&
      Options_GetCompile(static_cast<ControlDataRec*>(theInfo->theControlData)))
    BuildOrLoadCompiledExpression(theInfo);
  StartAutoUpdateTimer(theInfo);
  return kResultOK;
}

// Handles "FCHN": it stops the timer and then copies the module-wide lazy-object-cache setting
// back into the control data option.
int32_t DoFinishChannel(int32_t recSize, void* rec) {
  if (rec == nullptr || recSize < int32_t(sizeof(PluginFinishChannelRec))) return kResultBadRecord;
  PluginInfoRec* theInfo = &static_cast<PluginFinishChannelRec*>(rec)->theInfo;
  if (const int32_t result = CheckData(theInfo, false, false); result != 0) return result;
  StopAutoUpdateTimer(UsablePluginData(theInfo));
  Options_SetLazyObjectCache(static_cast<ControlDataRec*>(theInfo->theControlData), global_LazyObjectCache);
  return kResultOK;
}
