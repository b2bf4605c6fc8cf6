/*
 * Hands the engine the core's four hooks as one constant table: the strict-syntax check for a run,
 * channel linking for the next run, key value conversion into a buffer, and diagnostic line
 * output. The table has static storage, so the pointer given to setEngineCoreLink stays valid for
 * the module's lifetime.
 */
#include "core/generation/engine_link.h"

#include "core/scene/channel_values.h"
#include "records/control_data.h"
#include "core/control_data/control_data_options.h"
#include "core/host_link/diagnostics.h"
#include "records/host_records.h"
#include "core/generation/linking.h"
#include "records/calculator_data.h"
#include "engine/core_link.h"

namespace {

bool StrictSyntaxOfRun(CalculatorDataRec* run) {
  if (run == nullptr || run->theInfo == nullptr) return false;
  const PluginInfoRec* info = run->theInfo;
  // A missing control block, or one shorter than ControlDataRec, gives false rather than reading
  // options past its end.
  if (info->theControlData == nullptr || info->theControlDataSize < int32_t(sizeof(ControlDataRec))) return false;
  return Options_GetStrictSyntax(static_cast<ControlDataRec*>(info->theControlData));
}

bool ConvertForKey(void* buffer, uint32_t channelType, double values[4]) {
  return SetBufferValue(buffer, channelType, values);
}

void DiagnosticLine(const char* line) { DebugMessageFormat("%s", line); }

// Aggregate initialisation is positional, so these functions must stay in the order of
// EngineCoreLink's members.
const EngineCoreLink kCoreLink = {StrictSyntaxOfRun, LinkChannelForNextRun, ConvertForKey, DiagnosticLine};

}  // namespace

void InstallEngineCoreLink() { setEngineCoreLink(&kCoreLink); }
