// The rows of the editor's custom channel list: what the host reports on the
// plug-in's own object at the custom channel numbers, named from the control data.
#pragma once

#include <string>
#include <vector>

#include "records/host_records.h"

// One row per custom channel number 2000 to 2199 at which the host reports a channel
// on the plug-in's own object, in number order: the recorded name ("no name" when no
// record holds the number) and the suffix of the reported data type.
std::vector<std::string> SocketListRows(PluginInfoRec* theInfo);

// The list suffix of a host channel data type, " (unknown type)" for any other.
const char* SocketTypeSuffix(uint32_t dataType);
