// The three resizers of the control data sections. Each asks the host ("ALOC") for
// the block's new size, moving the sections that follow the resized one, and leaves
// the block consistent with the counts it holds whether the host agrees or not.
// Afterwards the four block fields of theInfo hold the host's answer, and
// *theControlP and *theDataP (when not null) the possibly moved blocks: every other
// pointer into either block is stale.
#pragma once

#include <cstdint>

#include "records/control_data.h"
#include "records/host_records.h"

struct PluginDataRec;

bool NewExpressionSize(PluginInfoRec* theInfo, ControlDataRec** _theControlP, PluginDataRec** _theDataP,
                       uint32_t newsize);
bool NewTempChannelCount(PluginInfoRec* theInfo, ControlDataRec** _theControlP, PluginDataRec** _theDataP,
                         uint16_t newtempcount);
bool NewChannelCount(PluginInfoRec* theInfo, ControlDataRec** _theControlP, PluginDataRec** _theDataP,
                     uint16_t newcount);

// Asks the host to resize the control data to controlSize and the plugin data to its
// full size, passing the current blocks, and copies all four answers back into
// theInfo whatever the result. Returns the host's code; a size beyond what the
// record can carry is not sent and gives kResultNoMemory.
int32_t HostAllocateBlocks(PluginInfoRec* theInfo, uint64_t controlSize);
