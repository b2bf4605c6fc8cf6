/*
 * Every host request goes through CallHost, which checks for a missing record or callback.
 */
#include "core/host_link/host_call.h"

int32_t CallHost(const PluginInfoRec* theInfo, uint32_t selector, int32_t recordSize, void* record) {
  if (theInfo == nullptr || theInfo->theHostProc == nullptr) return kHostUnknownSelector;
  return theInfo->theHostProc(selector, recordSize, record);
}
