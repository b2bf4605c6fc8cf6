/*
 * Gathers the names of dropped sources, separated by commas, in one module-wide string until
 * TakeDroppedSources swaps it out and leaves it empty.
 */
#include "core/editor_link/dropped_sources.h"

namespace {
std::string g_dropped;
}

void ClearDroppedSources() { g_dropped.clear(); }

void NoteDroppedSource(const unsigned char* variablename) {
  if (!g_dropped.empty()) g_dropped += ", ";
  g_dropped.append(reinterpret_cast<const char*>(variablename + 1), variablename[0]);
}

std::string TakeDroppedSources() {
  std::string taken;
  taken.swap(g_dropped);
  return taken;
}
