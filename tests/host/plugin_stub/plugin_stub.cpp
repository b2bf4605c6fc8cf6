// A plug-in of another build, for kvhost's loader to judge: Main knows no command.
// Built twice: without the report query, and with a query built against a report
// record that has grown since (KV_STUB_REPORT_SIZE bytes).
#include <cstdint>

#include "records/host_records.h"
#include "records/instance_report.h"

extern "C" __attribute__((visibility("default"))) int32_t Main(uint32_t, int32_t, void*) {
  return kResultUnsupportedCommand;
}

#ifdef KV_STUB_REPORT_SIZE
extern "C" __attribute__((visibility("default"))) int32_t KelvaneInstanceReport(const void*, int32_t,
                                                                                InstanceReportRec* report) {
  if (report == nullptr || report->recordSize != KV_STUB_REPORT_SIZE) return kResultBadRecord;
  return kResultOK;
}
#endif
