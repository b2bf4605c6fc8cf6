// Custom channels: channels the plug-in adds to its own object and records in the
// control data as TempChannelRec.
#pragma once

#include <cstdint>

#include "records/control_data.h"
#include "records/host_records.h"

struct PluginDataRec;

// The host's channel data type of a custom channel type (1 to 5); 0 for any other.
uint32_t TempChannelDataType(int32_t channeltype);

// Creates a custom channel of type socktype with uniqueID and name (cut to 31
// characters in the caller's string) on the plug-in's object and records it. False
// when a channel of that name exists already (its number then goes to *channelnum)
// or the host refused. *theControlP and *theDataP follow the resized blocks;
// channelnum may be null.
bool addTempChannel(PluginInfoRec* theInfo, ControlDataRec** theControlP, PluginDataRec** theDataP,
                    int32_t socktype, int32_t uniqueID, unsigned char* name, int32_t* channelnum);
// The smallest number from 1 up that no custom channel record holds as its id.
int32_t GetUniqueTempID(PluginInfoRec* theInfo);
// Scratch name of the custom channel numbered checkindex, or "no name".
char* GetTempChannelCStr(PluginInfoRec* theInfo, int32_t checkindex);
