// What the plug-in tells the host that runs it about one instance, beyond the answers
// of its commands: the last expression error, whether a built expression library is
// loaded, where the last build went and why an expression was not built. A host that
// reports runs (kvhost) asks for it through a query the plug-in exports beside Main.
// Both sides are built from this header; the plug-in refuses a record of another size
// or version, so a host built against another layout is told so and reads nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/expression_error_record.h"

// The name the plug-in exports the query under.
constexpr const char kInstanceReportEntry[] = "KelvaneInstanceReport";
constexpr uint32_t kInstanceReportVersion = 1;

struct InstanceReportRec {
  uint32_t recordSize;     // in: sizeof(InstanceReportRec) as the host was built
  uint32_t version;        // in: kInstanceReportVersion
  uint8_t hasPluginData;   // out: 1 when the block handed in is an instance's plugin data; else the rest is empty
  uint8_t compiledLoaded;  // out: 1 while a built expression library is loaded
  uint8_t reserved[6];
  ExpressionErrorRec lastError;  // out: the instance's last expression error; ID 0 none
  char buildFolder[2000];  // out: the base path of the last build, NUL-ended; empty when none
  // out: why the plug-in did not build the expression at its last try, NUL-ended;
  // empty when it built it or did not try.
  char notBuilt[512];
};
static_assert(sizeof(InstanceReportRec) == 4576);
static_assert(offsetof(InstanceReportRec, version) == 4);
static_assert(offsetof(InstanceReportRec, hasPluginData) == 8);
static_assert(offsetof(InstanceReportRec, compiledLoaded) == 9);
static_assert(offsetof(InstanceReportRec, lastError) == 16);
static_assert(offsetof(InstanceReportRec, buildFolder) == 2064);
static_assert(offsetof(InstanceReportRec, notBuilt) == 4064);

// A host that needs only the two flags (a run asks on every pass whether a library is
// loaded) hands in this size: the plug-in then reads and writes the head alone, and
// neither side clears or copies the rest.
constexpr uint32_t kInstanceReportHeadSize = offsetof(InstanceReportRec, lastError);
static_assert(kInstanceReportHeadSize == 16);

// The query: fills `report` for the instance whose plugin data the host holds at
// `pluginData` (`pluginDataSize` bytes). A block that is no instance's plugin data, or
// none, leaves hasPluginData 0: a host asks so to learn whether the record fits.
// Answers a command result code: 0; 3 (bad record) without writing anything when
// `report` is null or of another size (neither the record's nor its head's) or version; 1 when memory ran out.
using InstanceReportProc = int32_t (*)(const void* pluginData, int32_t pluginDataSize, InstanceReportRec* report);
