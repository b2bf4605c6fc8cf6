// Not built yet: these commands answer "feature not supported" after the size check.
#include "core/command_handlers.h"
#include "core/host_records.h"

int32_t DoGenerate(int32_t recSize, void* rec) {
  if (rec == nullptr || recSize < int32_t(sizeof(PluginModelGenerateRec))) return kResultBadRecord;
  return kResultUnsupportedFeature;
}

