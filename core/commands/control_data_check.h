// Validation of an instance's two host blocks at the start of a command: byte-order
// and version conversion of the control data, the sizes the host must hold, resets
// of what cannot be used, copied instances and the permanent record copy.
#pragma once

#include <cstdint>

#include "records/control_data.h"
#include "records/host_records.h"

// Validates, repairs and converts both blocks of theInfo; 0, 1 (no memory for the
// permanent record copy) or the host's code of a refused "ALOC". setControlData
// makes the control data count as unusable; the third flag has no effect.
int32_t CheckData(PluginInfoRec* theInfo, bool setControlData, bool unused = false);

// As CheckData; *copyCounted tells whether this validation found a copied instance
// and counted it, so that the caller does not count the instance a second time.
int32_t CheckDataCountingCopy(PluginInfoRec* theInfo, bool setControlData, bool* copyCounted);

// The non-repairing check: 0 or 3. It never resizes or resets and changes the block
// only by the byte-order conversion and the version 12 upgrade.
int32_t CheckData_nofix(PluginInfoRec* theInfo);

// A block written on the big-endian platform ("KVRS" reversed, platform 0x414D) is
// converted in place. blockSize bounds every access.
void CheckForOtherPlatform(ControlDataRec* theControl, int32_t blockSize);
// Byte-order conversion in place of the header and of every record that lies wholly
// within blockSize bytes.
ControlDataRec* ConvertMAC2PC(ControlDataRec* theControl, int32_t blockSize);
