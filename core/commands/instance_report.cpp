// The plug-in's second export, beside Main: the query a host that reports runs asks
// about an instance (records/instance_report.h).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/base/entry_guard.h"
#include "core/compile/build_refusal.h"
#include "core/control_data/plugin_data.h"
#include "core/host_link/diagnostics.h"
#include "records/host_records.h"
#include "records/instance_report.h"

extern "C" __attribute__((visibility("default"))) int32_t KelvaneInstanceReport(const void* pluginData,
                                                                                int32_t pluginDataSize,
                                                                                InstanceReportRec* report);
// Compilation stops unless the export's type is exactly the InstanceReportProc type.
static_assert(std::is_same_v<decltype(&KelvaneInstanceReport), InstanceReportProc>);

namespace {

void ReportStopped(const char* what) {
  DebugMessageFormat("KV: KelvaneInstanceReport: the query stopped: %.200s", what);
}

// A NUL-ended copy of `text` cut to the field.
template <size_t N>
void CopyText(char (&field)[N], const char* text, size_t size) {
  // At most min(size, N - 1) bytes are read, so a source without a NUL stops at its own size and
  // one byte is always left for the terminator; e.g. N = 8 and a 20-character text copy 7
  // characters.
  const size_t n = strnlen(text, std::min(size, N - 1));
  std::memcpy(field, text, n);
  field[n] = '\0';
}

int32_t Fill(const void* pluginData, int32_t pluginDataSize, InstanceReportRec* report) {
  // The version is checked before recordSize is read, so a null or foreign record is refused
  // without being written.
  if (report == nullptr || report->version != kInstanceReportVersion) return kResultBadRecord;
  const uint32_t size = report->recordSize;
  // Only two sizes are accepted: the whole record, or the head that carries just the fields filled
  // before the head-size return below.
  if (size != sizeof *report && size != kInstanceReportHeadSize) return kResultBadRecord;
  // Clears exactly the caller's size, then rewrites the two header fields the clearing wiped.
  std::memset(report, 0, size);
  report->recordSize = size;
  report->version = kInstanceReportVersion;
  // The same rule as the commands': a block of exactly the plugin data's size.
  if (pluginData == nullptr || pluginDataSize != kPluginDataSize) return kResultOK;
  const auto* data = static_cast<const PluginDataRec*>(pluginData);
  report->hasPluginData = 1;
  report->compiledLoaded = data->compiledKelvation != nullptr ? 1 : 0;
  if (size == kInstanceReportHeadSize) return kResultOK;
  report->lastError = data->lastCalculatorError;
  CopyText(report->buildFolder, data->compiled_DLL_path, sizeof data->compiled_DLL_path);
  const char* refusal = BuildRefusal(data);
  // strlen bounds this copy because BuildRefusal always returns a NUL-ended string, empty when no
  // reason is kept.
  CopyText(report->notBuilt, refusal, std::strlen(refusal));
  return kResultOK;
}

}  // namespace

// Any exception leaving Fill is logged through ReportStopped, and the host gets kResultNoMemory.
extern "C" int32_t KelvaneInstanceReport(const void* pluginData, int32_t pluginDataSize, InstanceReportRec* report) {
  return entry_guard::Firewall(int32_t(kResultNoMemory), ReportStopped,
                               [&] { return Fill(pluginData, pluginDataSize, report); });
}
