// The help menu: manual, About box, bug report.
#pragma once

#include <cstdint>

#include "records/host_records.h"

struct PluginDataRec;
class wxFont;

