// The buffered sources: while the editor is open, the instance's source records live
// in a host-memory copy in the plugin data (sources, _countsources), unique by
// variable name. Adding to it is the single way in for new sources, for the editor
// and for linking channel names during runs.
#pragma once

#include <cstdint>

#include "records/control_data.h"
#include "records/host_records.h"

struct PluginDataRec;

// Adds the record (its object handle cleared) unless a buffered record has exactly
// the same variable name; true when it was not buffered before. While the editor is
// open the buffer is then sorted, and a repeated name resets the list filters and
// shows the existing record instead. When the buffer cannot grow, the record is not
// added, the buffered ones stay, and the result is false.
bool wxAddChannel(PluginInfoRec* permanentInfo, ChannelRec rec);

// Drops buffered source `index`; the later ones move up. False when there is none
// such.
bool RemoveBufferedSource(PluginDataRec* theData, int32_t index);

// Sorts the buffer by variable name, letters compared without regard to case;
// records whose names compare equal keep their order.
void SortEditSourceList(PluginDataRec* theData);
