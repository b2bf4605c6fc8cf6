// The instance commands: "INIT" and "FINI" begin and end an instance, "INFO", "CHEK"
// and "DESC" answer the host's questions, "SETM" prepares the next frame.
#include <algorithm>
#include <cstring>

#include "core/commands/auto_update_timer.h"
#include "core/commands/command_handlers.h"
#include "core/compile/build_refusal.h"
#include "core/compile/compiled_code_seam.h"
#include "records/control_data.h"
#include "core/commands/control_data_check.h"
#include "core/control_data/control_data_options.h"
#include "core/host_link/diagnostics.h"
#include "core/control_data/expression_text.h"
#include "core/generation/frame_rate.h"
#include "core/host_link/host_exports.h"
#include "core/host_link/host_memory.h"
#include "core/commands/instance_count.h"
#include "core/commands/instance_holdings.h"
#include "records/host_records.h"
#include "core/scene/instance_registry.h"
#include "core/commands/module_setup.h"
#include "core/base/module_state.h"
#include "core/scene/object_cache.h"
#include "core/scene/own_object.h"
#include "core/control_data/plugin_data.h"
#include "core/control_data/reset_notices.h"
#include "core/strings/pstrings.h"

namespace {

// This is an unchecked cast: callers use it only after HasHeader or a successful CheckData.
ControlDataRec* Control(PluginInfoRec* theInfo) { return static_cast<ControlDataRec*>(theInfo->theControlData); }

// A header counts as present only when the pointer is non-null and the block holds at least a
// whole ControlDataRec.
bool HasHeader(const PluginInfoRec* theInfo) {
  return theInfo->theControlData != nullptr && theInfo->theControlDataSize >= int32_t(sizeof(ControlDataRec));
}

// Moves the keyframes and update-all-frames settings of a block from before the
// option bits into bits 7 and 8. A block just reset to the defaults is converted
// without a word: there was nothing old in it, and the reset was reported already.
void UpgradeOldOptions(ControlDataRec* control, bool justReset) {
  // The converted flag makes this run once per block; a later "INIT" leaves the bits it set alone.
  if (Options_GetConvertedOptions(control)) return;
  // Every option bit above the low eight is cleared before the two old settings are written back
  // as option bits.
  control->options &= 0x00FF;
  // Any nonzero old field counts as on. Both fields are zeroed afterwards, so they carry nothing
  // stale.
  Options_SetSetKeyframes(control, control->__unused1 != 0);
  Options_SetUpdateAllFrames(control, control->__unused3 != 0);
  control->__unused1 = 0;
  control->__unused3 = 0;
  Options_SetConvertedOptions(control, true);
  if (!justReset) DebugMessageFormat("%s", "KV: DoInitialize: converted old-style options");
}

// The length byte caps the copy at 255 bytes, so a 300-character text is stored as its first 255.
// No terminator is written, and the field needs room for 256 bytes.
void SetPString(unsigned char* field, const char* text) {
  const size_t n = std::min<size_t>(std::strlen(text), 255);
  field[0] = uint8_t(n);
  std::memcpy(field + 1, text, n);
}

// What "FINI" releases of an instance it ends: timer, files, registry node, editor
// caches, and with the last instance the module state; then the permanent copy.
void FinishInstance(PluginInfoRec* theInfo, PluginDataRec* data) {
  // The steps run in this order: holdings, build refusal, count, then registry. Compiled code is
  // unloaded and the module torn down only when kvmaincount is 0 after deregistration. The
  // permanent copy is freed last, and the pointer is cleared so it is not freed twice.
  ReleaseInstanceHoldings(theInfo, data);
  ForgetBuildRefusal(data);
  UncountInstance(data->permanentInfo);
  DeregisterKV(theInfo);
  if (kvmaincount == 0) {
    UnloadCompiledCode(data);
    TeardownModule(theInfo);
  }
  EIfree(theInfo, data->permanentInfo);
  data->permanentInfo = nullptr;
}

// These are exactly the commands that DoCheck answers as supported.
constexpr uint32_t kKnownCommands[] = {
    fourcc("INIT"), fourcc("FINI"), fourcc("INFO"), fourcc("CHEK"), fourcc("DESC"), fourcc("SETM"),
    fourcc("GENM"), fourcc("ICHN"), fourcc("LCHN"), fourcc("FCHN"), fourcc("INTF"),
};

// Any other result gives null, so that DoDescribe falls back to the instance's last expression
// error.
const char* ResultText(int32_t result) {
  switch (result) {
    case kResultOK: return "No plug-in error";
    case kResultNoMemory: return "Plug-in could not allocate needed memory";
    case kResultUnsupportedCommand: return "Unsupported plug-in command was received";
    case kResultBadRecord: return "Incompatible plug-in parameter record was received";
    case kResultUserCanceled: return "The user canceled the plug-in operation";
    case kResultOutOfSequence: return "A plug-in command was received out of sequence";
    case kResultNoResource: return "Plug-in could not get a required resource";
    case kResultUnsupportedFeature: return "A requested plug-in feature or mode is not supported";
    default: return nullptr;
  }
}

}  // namespace

// InitGlobals runs before the record is checked, so it runs even for a record that is then
// refused. The camera flag is set from this instance before validation.
int32_t DoInitialize(int32_t recSize, void* rec) {
  InitGlobals(true);
  if (rec == nullptr || recSize < int32_t(sizeof(PluginInitializeRec))) return kResultBadRecord;
  PluginInfoRec* theInfo = &static_cast<PluginInitializeRec*>(rec)->theInfo;
  if (theInfo->theHostProc == nullptr) return kResultBadRecord;

  global_IsCamera = _IsCamera(theInfo);
  bool copyCounted = false;
  // copyCounted records whether CheckDataCountingCopy already counted a copied instance, so the
  // count further down is not taken twice.
  const int32_t result = CheckDataCountingCopy(theInfo, false, &copyCounted);
  if (result == 0) {
    ControlDataRec* control = Control(theInfo);
    // ControlResetNoted tells whether this validation reset the block, so that the conversion
    // stays silent in that case.
    UpgradeOldOptions(control, ControlResetNoted(UsablePluginData(theInfo)));
    ValidateExpression(theInfo);
    if (!global_IsCamera) ClearObjects(control);
    Options_SetNewChannelFormat(control, true);
    PluginDataRec* data = UsablePluginData(theInfo);
    // The editor's cached channel lists and gadgets start empty for this instance.
    data->cachedChannelsP = nullptr;
    data->channelIDlistP = nullptr;
    data->countCachedChannels = 0;
    data->wxGadgets = nullptr;
    if (!global_IsCamera) {
      LoadCompilerPackage(data);
      RegisterKV(theInfo);
      // Only when this is the sole registered instance is the lazy-object-cache option set from
      // the value Options_GetLazyObjectCache_real reads. The control pointer is fetched from
      // theInfo again first.
      if (GetKVCount() == 1) {
        control = Control(theInfo);
        Options_SetLazyObjectCache(control, Options_GetLazyObjectCache_real(control));
      }
    } else if (Options_GetCompile(control) && UpdateMode(control) != 0) {
      LoadCompilerPackage(data);
      BuildOrLoadCompiledExpression(theInfo);
    }
    // A copy that this validation found is counted already.
    if (!copyCounted) CountInstance(UsablePluginData(theInfo)->permanentInfo);
  }
  // This runs whatever CheckData returned, as long as a whole header is present, so
  // render-in-camera is cleared even after a failed check.
  if (HasHeader(theInfo)) Options_SetRenderInCamera(Control(theInfo), false);
  return result;
}

int32_t DoFinish(int32_t recSize, void* rec) {
  if (rec == nullptr || recSize < int32_t(sizeof(PluginFinishRec))) return kResultBadRecord;
  PluginInfoRec* theInfo = &static_cast<PluginFinishRec*>(rec)->theInfo;
  if (theInfo->theHostProc == nullptr) return kResultBadRecord;

  // The non-repairing check never resizes or resets a block that is about to end. Its failure is
  // only logged and is passed back as the result.
  const int32_t result = CheckData_nofix(theInfo);
  if (result != 0) DebugMessageFormat("%s", "KV: DoFinish: CheckData_nofix returns pluginErr");
  // The instance ends whatever its control data holds; only without usable plugin
  // data is there nothing to release.
  PluginDataRec* data = UsablePluginData(theInfo);
  if (data == nullptr) return result;
  ForgetControlReset(data);

  // Plugin data that the host copied from another instance, never validated for
  // this one, still names the original's object: the timer, copy and registry node
  // it points to are the original's, and this instance was never counted.
  if (!global_IsCamera && data->myHandle != nullptr) {
    // When the host names a different object than the one stored, the instance returns without
    // releasing anything, because everything the plugin data points to belongs to the original. A
    // null handle does not stop the release.
    const ObjectHandle handle = GetMyHandle(theInfo);
    if (handle != nullptr && handle != data->myHandle) return result;
  }
  FinishInstance(theInfo, data);
  return result;
}

int32_t DoInformation(int32_t recSize, void* rec) {
  if (rec == nullptr || recSize < int32_t(sizeof(PluginInformationRec))) return kResultBadRecord;
  auto* info = static_cast<PluginInformationRec*>(rec);
  // Validation runs only when the host passed control data. The fields below are filled either
  // way.
  if (info->theInfo.theControlDataSize > 0) {
    if (const int32_t result = CheckData(&info->theInfo, false, false); result != 0) return result;
  }
  info->thePluginType = kControlOwnerType;
  info->thePluginVersion = kControlVersion;
  SetPString(info->thePluginName, "Kelvane");
  SetPString(info->thePluginCopyright, "Copyright (C) the Kelvane developers. All rights reserved.");
  SetPString(info->thePluginAuthor, "The Kelvane developers|Kelvane|https://kelvane.invalid");
  SetPString(info->thePluginDescription, "Expressions plugin");
  info->thePluginPermission = 0x4000000F;
  return kResultOK;
}

// A "FINI" check skips validation. Any other failed validation is answered as a bad record, not
// with CheckData's own code, and so is any command missing from kKnownCommands.
int32_t DoCheck(int32_t recSize, void* rec) {
  if (rec == nullptr || recSize < int32_t(sizeof(PluginCheckRec))) return kResultBadRecord;
  auto* check = static_cast<PluginCheckRec*>(rec);
  if (check->theInfo.theControlDataSize > 0 && check->theCommand != fourcc("FINI")) {
    if (CheckData(&check->theInfo, false, false) != 0) return kResultBadRecord;
  }
  for (const uint32_t command : kKnownCommands)
    if (command == check->theCommand) return kResultOK;
  return kResultBadRecord;
}

int32_t DoDescribe(int32_t recSize, void* rec) {
  // A shorter record has no room for the answer: nothing is read or written.
  if (rec == nullptr || recSize < int32_t(sizeof(PluginDescribeRec))) return kResultOK;
  auto* describe = static_cast<PluginDescribeRec*>(rec);
  // A known result code gets its fixed text. Otherwise the last expression error's explanation is
  // used, and failing that a note that the plug-in is not initialized.
  const char* text = ResultText(describe->theResult);
  if (text != nullptr) {
    SetPString(describe->theDescription, text);
  } else if (const PluginDataRec* data = UsablePluginData(&describe->theInfo)) {
    const char* explanation = data->lastCalculatorError.explanationString;
    // strnlen caps the copy at 255 bytes even if the explanation has no terminator within them.
    const size_t n = strnlen(explanation, 255);
    describe->theDescription[0] = uint8_t(n);
    std::memcpy(describe->theDescription + 1, explanation, n);
  } else {
    SetPString(describe->theDescription, "kelvane did not cause an error (not initialized)");
  }
  // The description is always logged. theResult is then set to 0, and the command answers OK.
  DebugMessage_always(describe->theDescription);
  describe->theResult = 0;
  return kResultOK;
}

// Handles "SETM": it stores the group matrices, the frame index and its time delta, and the rate
// derived from that delta. It also sets DoSetup, which DoGenerate reads to bring the host back to
// this frame.
int32_t DoSetup(int32_t recSize, void* rec) {
  if (rec == nullptr || recSize < int32_t(sizeof(PluginModelSetupRec))) return kResultBadRecord;
  auto* setup = static_cast<PluginModelSetupRec*>(rec);
  PluginInfoRec* theInfo = &setup->theInfo;
  if (const int32_t result = CheckData(theInfo, false, false); result != 0) return result;

  PluginDataRec* data = UsablePluginData(theInfo);
  data->theMatrix = setup->theGroupMatrix;
  data->theRotMatrix = setup->theGroupRotMatrix;
  data->theBlurMatrix = setup->theGroupBlurMatrix;
  data->lastFrame = setup->theFrameIndex;
  data->frameDelta = setup->theFrameTimeDelta;
  data->fps = FpsFromFrameDelta(setup->theFrameTimeDelta);
  data->DoSetup = 1;
  // A camera stops after storing the frame data: it is not registered and sends no model reset.
  if (global_IsCamera) return kResultOK;

  RegisterKV(theInfo);
  ControlDataRec* control = Control(theInfo);
  // Only when the update mode is nonzero and no interface is open does a model reset go to the
  // host. The object cache is marked dirty first unless the lazy cache is on.
  if (UpdateMode(control) != 0 && !data->DoInterface) {
    if (!Options_GetLazyObjectCache(control)) objectCacheDirty = true;
    SendModelReset(theInfo);
  }
  return kResultOK;
}
