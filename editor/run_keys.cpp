#include "editor/run_keys.h"

#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/time.h>

#include "editor/plugin_table.h"

namespace {

// Long enough for the queued keys to be read once the loop runs, short enough that a
// press the user makes after seeing the run end is not lost.
constexpr long kQueuedKeysMs = 500;

// Installed once per opening; between runs it lets everything through.
class EscapeDropper : public wxEventFilter {
 public:
  int FilterEvent(wxEvent& event) override {
    if (wxGetLocalTimeMillis() >= until) return Event_Skip;
    const wxEventType type = event.GetEventType();
    const bool key = type == wxEVT_CHAR_HOOK || type == wxEVT_KEY_DOWN || type == wxEVT_CHAR || type == wxEVT_KEY_UP;
    if (key && static_cast<wxKeyEvent&>(event).GetKeyCode() == WXK_ESCAPE) return Event_Processed;
    return Event_Skip;
  }
  wxLongLong until = 0;
  bool installed = false;
};

EscapeDropper g_dropper;

}  // namespace

void ForgetEarlierEscape() { Plugin().escapeDown(); }

void DropEscapeTypedDuringRun() {
  if (!g_dropper.installed) {
    wxEvtHandler::AddFilter(&g_dropper);
    g_dropper.installed = true;
  }
  g_dropper.until = wxGetLocalTimeMillis() + kQueuedKeysMs;
}

void StopDroppingEscape() {
  if (!g_dropper.installed) return;
  wxEvtHandler::RemoveFilter(&g_dropper);
  g_dropper.installed = false;
  g_dropper.until = 0;
}
