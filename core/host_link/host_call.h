// Calls into the host through the callback of an instance's PluginInfoRec.
#pragma once

#include <cstdint>

#include "records/host_records.h"

// Sends a record to the host and returns its answer. Without a record to take the
// callback from, or without a callback, nothing is sent and the answer is
// kHostUnknownSelector, as from a host that knows no selector.
int32_t CallHost(const PluginInfoRec* theInfo, uint32_t selector, int32_t recordSize, void* record);

// Fills the record's theReference from theInfo and sends it with its own size.
template <class HostRec>
int32_t SendToHost(const PluginInfoRec* theInfo, uint32_t selector, HostRec& record) {
  record.theReference = theInfo != nullptr ? theInfo->theHostReference : nullptr;
  return CallHost(theInfo, selector, static_cast<int32_t>(sizeof(HostRec)), &record);
}
