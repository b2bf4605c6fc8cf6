// Lazy binding of the functions the host executable exports: each is looked up by
// name on first use and the answer kept. A missing export is reported with one
// diagnostic line, the first time it is wanted; its callers then get a failure.
#pragma once

struct HostExport {
  const char* name;
  void* address;
  bool lookedUp;
};

// The export's address, or null when the host lacks it.
void* HostExportAddress(HostExport& wanted);

template <class Fn>
Fn BoundHostExport(HostExport& wanted) {
  return reinterpret_cast<Fn>(HostExportAddress(wanted));
}
