/*
 * Asks the host about the instance's own scene object and about the renderer it runs in. Each
 * query fills a host record with the instance's host reference and passes it through theHostProc
 * under a four-character selector. AskOwnObject presets an empty name and a null handle, so a host
 * that does not answer leaves those defaults. GetMyName stores the result in the plugin data,
 * GetMyNameP returns a scratch copy, and GetMyHandle answers null whenever global_IsCamera is set.
 */
#include "core/scene/own_object.h"

#include "core/base/module_state.h"
#include "core/control_data/plugin_data.h"
#include "core/strings/pstrings.h"
#include "core/strings/scratch_ring.h"

namespace {
// "UOBJ" with index 0: the object that carries this instance.
bool AskOwnObject(PluginInfoRec* theInfo, HostObjectInfoRec* rec) {
  *rec = HostObjectInfoRec{};
  rec->theReference = theInfo->theHostReference;
  rec->theReferenceIndex = 0;
  rec->theObject = nullptr;
  rec->theObjectName[0] = 0;
  // Any nonzero host answer counts as failure, but the record still holds the preset empty name
  // and null handle.
  if (theInfo->theHostProc == nullptr) return false;
  return theInfo->theHostProc(fourcc("UOBJ"), int32_t(sizeof *rec), rec) == 0;
}
}  // namespace

bool _IsCamera(PluginInfoRec* theInfo) {
  if (theInfo == nullptr || theInfo->theHostProc == nullptr) return false;
  HostCreatorRec rec{};
  rec.theReference = theInfo->theHostReference;
  rec.theCreator = 0;
  theInfo->theHostProc(fourcc("CREA"), int32_t(sizeof rec), &rec);
  // A host that ignores CREA leaves theCreator at its preset 0, so the answer is then false.
  return rec.theCreator == fourcc("EIAR");
}

ObjectHandle GetMyHandle(PluginInfoRec* theInfo) {
  if (global_IsCamera) return nullptr;
  HostObjectInfoRec rec;
  if (!AskOwnObject(theInfo, &rec)) return nullptr;
  return rec.theObject;
}

void GetMyName(PluginInfoRec* theInfo) {
  PluginDataRec* data = UsablePluginData(theInfo);
  if (data == nullptr) return;
  HostObjectInfoRec rec;
  // The result is ignored: when the host does not answer, the preset empty name and null handle
  // are what get stored.
  AskOwnObject(theInfo, &rec);
  PStrCpy(data->thisPluginName, rec.theObjectName);
  data->myHandle = rec.theObject;
}

unsigned char* GetMyNameP(PluginInfoRec* theInfo) {
  HostObjectInfoRec rec;
  AskOwnObject(theInfo, &rec);
  return PStrCpy(nullptr, rec.theObjectName);
}

void SendModelReset(PluginInfoRec* theInfo) {
  if (theInfo == nullptr || theInfo->theHostProc == nullptr) return;
  HostModelResetRec rec{};
  rec.theReference = theInfo->theHostReference;
  theInfo->theHostProc(fourcc("RSET"), int32_t(sizeof rec), &rec);
}

void ClearObjects(ControlDataRec* theControl) {
  ChannelRec* sources = GetChannelPtr(theControl);
  // Only the object field of each chanID is zeroed; the other source fields keep their values.
  for (uint32_t i = 0; i < theControl->__countsources; ++i) sources[i].chanID.object = 0;
}
