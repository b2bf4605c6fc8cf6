/*
 * Gives the engine its way back into the core through a fixed EngineCoreLink of four functions:
 * strict-syntax lookup, channel linking for the next run, value conversion for keys and diagnostic
 * output. InstallEngineCoreLink hands the engine this table.
 */
#include "core/engine_link.h"

#include "core/channel_values.h"
#include "core/control_data.h"
#include "core/control_data_options.h"
#include "core/diagnostics.h"
#include "core/host_records.h"
#include "core/linking.h"
#include "engine/calculator_data.h"
#include "engine/core_link.h"

namespace {

bool StrictSyntaxOfRun(CalculatorDataRec* run) {
  if (run == nullptr || run->theInfo == nullptr) return false;
  const PluginInfoRec* info = run->theInfo;
  // Control data smaller than a full ControlDataRec is treated as absent. Any missing piece means
  // non-strict syntax.
  if (info->theControlData == nullptr || info->theControlDataSize < int32_t(sizeof(ControlDataRec))) return false;
  return Options_GetStrictSyntax(static_cast<ControlDataRec*>(info->theControlData));
}

bool ConvertForKey(void* buffer, uint32_t channelType, double values[4]) {
  return SetBufferValue(buffer, channelType, values);
}

void DiagnosticLine(const char* line) { DebugMessageFormat("%s", line); }

const EngineCoreLink kCoreLink = {StrictSyntaxOfRun, LinkChannelForNextRun, ConvertForKey, DiagnosticLine};

}  // namespace

void InstallEngineCoreLink() { setEngineCoreLink(&kCoreLink); }
