// Not built yet: these commands answer "feature not supported" after the size check.
#include "core/command_handlers.h"
#include "core/host_records.h"

int32_t DoInitializeChannel(int32_t recSize, void* rec) {
  if (rec == nullptr || recSize < int32_t(sizeof(PluginInitializeChannelRec))) return kResultBadRecord;
  return kResultUnsupportedFeature;
}

int32_t DoLoadChannel(int32_t recSize, void* rec) {
  if (rec == nullptr || recSize < int32_t(sizeof(PluginInfoRec))) return kResultBadRecord;
  return kResultUnsupportedFeature;
}

int32_t DoFinishChannel(int32_t recSize, void* rec) {
  if (rec == nullptr || recSize < int32_t(sizeof(PluginFinishChannelRec))) return kResultBadRecord;
  return kResultUnsupportedFeature;
}

