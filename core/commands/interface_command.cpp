// The "INTF" handler: prepares what the editor works on (object cache, a buffered copy
// of the source records), runs the editor application on the host's thread until its
// window closes, and hands the possibly moved blocks back to the host.
#include <cmath>
#include <cstring>

#include "core/commands/auto_update_timer.h"
#include "core/commands/command_handlers.h"
#include "records/control_data.h"
#include "core/commands/control_data_check.h"
#include "core/control_data/control_data_options.h"
#include "core/host_link/diagnostics.h"
#include "core/editor_link/dropped_sources.h"
#include "core/editor_link/editor_application.h"
#include "core/commands/editor_module.h"
#include "core/host_link/host_call.h"
#include "core/host_link/host_exports.h"
#include "core/host_link/host_memory.h"
#include "core/base/module_state.h"
#include "core/scene/object_cache.h"
#include "core/scene/own_object.h"
#include "core/control_data/plugin_data.h"
#include "core/host_link/resource_file.h"
#include "core/scene/scene_lookup.h"

void ValidateChannels(PluginInfoRec* permanentInfo);

namespace {

const EditorApplication* g_application = nullptr;

constexpr int32_t kBusyCursor = 12346;

PluginDataRec* Data(PluginInfoRec* info) { return static_cast<PluginDataRec*>(info->thePluginData); }
ControlDataRec* Control(PluginInfoRec* info) { return static_cast<ControlDataRec*>(info->theControlData); }

void FreeSourceBuffer(PluginInfoRec* info) {
  PluginDataRec* data = Data(info);
  EIfree(info, data->sources);
  data->sources = nullptr;
  EIfree(info, data->_sourceChannelRealIndex);
  data->_sourceChannelRealIndex = nullptr;
  data->_countsources = 0;
}

// Copies the control data's source records into host memory and drops those whose
// object or channel is gone. False when the copy cannot be had.
bool BufferSources(PluginInfoRec* info) {
  FreeSourceBuffer(info);
  const uint16_t count = Control(info)->__countsources;
  if (count == 0) return true;
  auto* buffer = static_cast<ChannelRec*>(EImalloc(info, uint32_t(count) * uint32_t(sizeof(ChannelRec))));
  if (buffer == nullptr) return false;
  std::memcpy(buffer, GetChannelPtr(Control(info)), size_t(count) * sizeof(ChannelRec));
  Data(info)->sources = buffer;
  Data(info)->_countsources = count;
  ValidateChannels(info);
  return true;
}

// What the editor leaves behind when it closes (or could not open): the timer runs
// again as the update mode asks, the cursor and the buffered sources are gone.
void EndEditing(PluginInfoRec* info, bool resetModel) {
  StartAutoUpdateTimer(info);
  if (resetModel) SendModelReset(info);
  PluginDataRec* data = Data(info);
  if (data->internetCursor != nullptr) EI_DestroyCursor(data->internetCursor);
  data->internetCursor = nullptr;
  FreeSourceBuffer(info);
  data = Data(info);
  EIfree(info, data->__displayedObjects);
  data->__displayedObjects = nullptr;
}

}  // namespace

void SetEditorApplication(const EditorApplication* application) { g_application = application; }
const EditorApplication* GetEditorApplication() { return g_application; }

int32_t RefreshEditorTiming(PluginInfoRec* permanentInfo) {
  HostGetTimingInfoRec timing{};
  SendToHost(permanentInfo, fourcc("TINF"), timing);
  PluginDataRec* data = Data(permanentInfo);
  // A rate of 0 or below, or no number, would make the frame step infinite; the
  // step and rate from the last frame set-up stay then.
  if (std::isfinite(timing.theTimingFPS) && timing.theTimingFPS > 0) {
    data->frameDelta = 1.0 / timing.theTimingFPS;
    data->fps = uint16_t(std::min(timing.theTimingFPS, 65535.0));
  }
  return timing.theTimingTotal;
}

void ValidateChannels(PluginInfoRec* permanentInfo) {
  ClearDroppedSources();
  const bool wasCamera = global_IsCamera;
  if (Options_GetRenderInCamera(Control(permanentInfo))) global_IsCamera = true;
  PluginDataRec* data = Data(permanentInfo);
  int32_t i = 0;
  while (i < data->_countsources) {
    ChannelRec& rec = data->sources[i];
    const ObjectHandle object = FindObject(permanentInfo, rec.objectname);
    if (object != nullptr && GetChannelType(permanentInfo, object, rec.chanID.channelnum) != 0) {
      ++i;
      continue;
    }
    // Dropped as the open editor requires, but the user is told which (the object may
    // only be missing for the moment).
    NoteDroppedSource(rec.variablename);
    std::memmove(&data->sources[i], &data->sources[i + 1], sizeof(ChannelRec) * size_t(data->_countsources - i - 1));
    --data->_countsources;
  }
  global_IsCamera = wasCamera;
}

int32_t DoInterface(int32_t recSize, void* rec) {
  auto* host = static_cast<PluginInterfaceRec*>(rec);
  if (rec == nullptr || recSize < int32_t(sizeof(PluginInterfaceRec)) || host->theInfo.theControlData == nullptr ||
      host->theInfo.theControlDataSize < int32_t(sizeof(ControlDataRec)))
    return kResultBadRecord;
  if (const int32_t checked = CheckData(&host->theInfo, false); checked != 0) return checked;
  PluginInfoRec* info = Data(&host->theInfo)->permanentInfo;

  RefreshEditorTiming(info);
  if (Data(info)->DoInterface != 0) return kResultOK;

  GetMyName(info);
  StopAutoUpdateTimer(Data(info));
  ClearObjects(Control(info));

  EI_ResourceFile resources = OpenResourceFile("Kelvane.rsc");
  if (resources == nullptr) {
    DebugMessageFormat("%s", "KV: fatal: no resource file");
    return kResultNoResource;
  }
  EI_CloseResourceFile(resources);

  CacheObjects(info);
  if (!BufferSources(info)) {
    DebugMessageFormat("%s", "KV: fatal: DoInterface: not enough memory for buffering variables");
    return kResultNoMemory;
  }
  Data(info)->internetCursor = EI_MakeCursor(kBusyCursor);

  // Without its module the editor ends as it does when the toolkit cannot start.
  const EditorApplication* application = LoadEditorModule();
  if (application != nullptr) {
    auto* gadgets = EImalloc(info, application->gadgetRecordSize);
    if (gadgets == nullptr) {
      DebugMessageFormat("%s", "KV: DoInterface: not enough memory for the editor window");
      EndEditing(info, false);
      return kResultNoMemory;
    }
    std::memset(gadgets, 0, application->gadgetRecordSize);
    Data(info)->wxGadgets = static_cast<wxGadgetPointersRec*>(gadgets);
  }

  if (application == nullptr || !application->run(info))
    DebugMessageFormat("%s", "KV: DoInterface: the editor window could not be opened");

  EIfree(info, Data(info)->wxGadgets);
  Data(info)->wxGadgets = nullptr;
  Data(info)->DoInterface = 0;
  EndEditing(info, true);

  host->theInfo.theControlData = info->theControlData;
  host->theInfo.theControlDataSize = info->theControlDataSize;
  host->theInfo.thePluginData = info->thePluginData;
  host->theInfo.thePluginDataSize = info->thePluginDataSize;
  return kResultOK;
}
