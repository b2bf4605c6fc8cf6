#include "host/ei_firewall.h"

#include <cstdio>
#include <new>
#include <stdexcept>

#include "host/host.h"
#include "host/memory_reserve.h"

namespace host {

void NoteEntryFault(const char* entry, const std::exception* fault) noexcept {
  if (dynamic_cast<const std::bad_alloc*>(fault) != nullptr) NoteMemoryRanOut();
  Host* h = Host::Current();
  if (h == nullptr) return;
  // Kept to a fixed buffer: the line must not need the memory that may have run out.
  char line[256];
  std::snprintf(line, sizeof line, "kvhost: %s failed: %s", entry,
                fault != nullptr ? fault->what() : "an unknown exception");
  try {
    h->DebugLine(line);
  } catch (...) {
    NoteMemoryRanOut();  // keeping the line took memory there was none of
  }
}

void ThrowIfPlanned(const char* entry) {
  Host* h = Host::Current();
  if (h != nullptr && h->faults().ThrowsFrom(entry)) throw std::runtime_error("a fault planned by a test");
}

}  // namespace host
