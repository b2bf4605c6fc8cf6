// What an instance's plugin data holds beyond its own block: the update timer, file
// references, the editor's channel caches and the buffered source records; and what
// is kept for it beside its plugin data, the evaluation state of its passes. Released
// in one place when the instance ends and before its plugin data is reset.
#pragma once

#include "records/host_records.h"

struct PluginDataRec;

void ReleaseInstanceHoldings(PluginInfoRec* theInfo, PluginDataRec* data);
