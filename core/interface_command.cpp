// Not built yet: these commands answer "feature not supported" after the size check.
#include "core/command_handlers.h"
#include "core/host_records.h"

int32_t DoInterface(int32_t recSize, void* rec) {
  if (rec == nullptr || recSize < int32_t(sizeof(PluginInterfaceRec))) return kResultBadRecord;
  return kResultUnsupportedFeature;
}

