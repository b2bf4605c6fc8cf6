// Controls that write the control data, and the transfer of all controls.
#pragma once

#include <cstdint>

#include "records/host_records.h"

struct PluginDataRec;
struct wxGadgetPointersRec;

bool wxCopyInterfaceToControl(PluginInfoRec* permanentInfo);
bool wxCopyInterfaceToControl_always(PluginInfoRec* permanentInfo);
void wxUpdateUpdateControls(PluginDataRec* theData);

// Checks the update mode radio of the stored autoUpdate byte. The toolkit keeps one
// radio of a group checked, so for mode 3 ("none") a hidden radio of the same group
// is checked, and the three visible ones read unchecked.
void wxShowUpdateMode(wxGadgetPointersRec* g, uint8_t autoUpdate);
