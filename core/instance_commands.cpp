// Not built yet: these commands answer "feature not supported" after the size check.
#include "core/command_handlers.h"
#include "core/host_records.h"

// Each handler first refuses a null record, or one shorter than the structure its command uses,
// with kResultBadRecord. A record of that size or longer passes, so a larger record gets the
// unsupported answer instead. The sizeof is cast to int32_t so the comparison stays signed, and a
// negative recSize is refused too.
int32_t DoInitialize(int32_t recSize, void* rec) {
  if (rec == nullptr || recSize < int32_t(sizeof(PluginInitializeRec))) return kResultBadRecord;
  return kResultUnsupportedFeature;
}

int32_t DoFinish(int32_t recSize, void* rec) {
  if (rec == nullptr || recSize < int32_t(sizeof(PluginFinishRec))) return kResultBadRecord;
  return kResultUnsupportedFeature;
}

int32_t DoInformation(int32_t recSize, void* rec) {
  if (rec == nullptr || recSize < int32_t(sizeof(PluginInformationRec))) return kResultBadRecord;
  return kResultUnsupportedFeature;
}

int32_t DoCheck(int32_t recSize, void* rec) {
  if (rec == nullptr || recSize < int32_t(sizeof(PluginCheckRec))) return kResultBadRecord;
  return kResultUnsupportedFeature;
}

int32_t DoDescribe(int32_t recSize, void* rec) {
  if (rec == nullptr || recSize < int32_t(sizeof(PluginDescribeRec))) return kResultBadRecord;
  return kResultUnsupportedFeature;
}

int32_t DoSetup(int32_t recSize, void* rec) {
  if (rec == nullptr || recSize < int32_t(sizeof(PluginModelSetupRec))) return kResultBadRecord;
  return kResultUnsupportedFeature;
}

