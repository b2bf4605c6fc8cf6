/*
 * Tracks reset instances by plugin data pointer in a static set built on first use; noting an
 * instance twice still stores one entry.
 */
#include "core/control_data/reset_notices.h"

#include <set>

namespace {
std::set<const PluginDataRec*>& Noted() {
  static std::set<const PluginDataRec*> noted;
  return noted;
}
}  // namespace

void NoteControlReset(const PluginDataRec* data) { Noted().insert(data); }

bool ControlResetNoted(const PluginDataRec* data) { return !Noted().empty() && Noted().count(data) != 0; }

// erase returns 1 only when a note existed, so a second call answers false.
bool TakeControlReset(const PluginDataRec* data) { return Noted().erase(data) != 0; }

void ForgetControlReset(const PluginDataRec* data) {
  if (!Noted().empty()) Noted().erase(data);
}
