// A kvhost run's report as a table for people: a row per frame, a column per channel
// written, then a line per instance and, for a failed one, where and why.
#pragma once

#include <cstdio>

#include "host/run_report.h"

namespace host {

void PrintRunTable(const RunReport& report, std::FILE* out);

}  // namespace host
