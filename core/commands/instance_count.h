// Which instances are live. An instance counts from the "INIT" that succeeded for it
// (or from the validation that found it to be a host's copy) to its "FINI"; it is
// known by its permanent record copy, which lives exactly as long. `kvmaincount` is
// the number of counted instances.
//
// An instance whose "INIT" failed is never counted, but the host still sends it
// "FINI": that "FINI" must neither count down nor end the module state under the
// instances that are live.
#pragma once

#include "records/host_records.h"

void CountInstance(const PluginInfoRec* permanent);
// Counts the instance down; false, changing nothing, when it was never counted.
bool UncountInstance(const PluginInfoRec* permanent);
// No instance counted (module set-up).
void ForgetCountedInstances();
