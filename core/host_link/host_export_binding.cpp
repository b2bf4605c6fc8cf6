/*
 * Resolves each HostExport once through the platform's symbol lookup.
 */
#include "core/host_link/host_export_binding.h"

#include "core/host_link/diagnostics.h"
#include "platform/host_symbols.h"

void* HostExportAddress(HostExport& wanted) {
  if (!wanted.lookedUp) {
    // Set first, so a missing export is sought and reported only once.
    wanted.lookedUp = true;
    wanted.address = platform::HostSymbol(wanted.name);
    if (wanted.address == nullptr)
      DebugMessageFormat("KV: host function %.200s is missing; its calls fail", wanted.name);
  }
  return wanted.address;
}
