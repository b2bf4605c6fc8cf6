// Custom channels: the list and its Add and Remove buttons.
#pragma once

#include <cstdint>

#include "records/host_records.h"

struct PluginDataRec;
class wxFont;

void wxFillSocketList(PluginInfoRec* permanentInfo);
