// Result codes the substitute host answers on its callback. 0 and 2 are fixed by the
// protocol; the plug-in treats every other non-zero answer as a failure.
#pragma once

#include <cstdint>

#include "records/host_records.h"

namespace host {

constexpr int32_t kHostOK = 0;
constexpr int32_t kHostNoMemory = 1;        // a block could not be had
constexpr int32_t kHostUnknown = kHostUnknownSelector;
constexpr int32_t kHostBadRecord = 3;       // short or null record, unknown instance or block
constexpr int32_t kHostNotFound = 4;        // no such object, channel, value, group or vertex
constexpr int32_t kHostRefused = 5;         // the channel takes no values
constexpr int32_t kHostFailed = 6;          // the host met a fault of its own

}  // namespace host
