#include "editor/run_keys.h"

#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/evtloop.h>

#include "platform/platform.h"

namespace {

class EscapeDropper : public wxEventFilter {
 public:
  int FilterEvent(wxEvent& event) override {
    const wxEventType type = event.GetEventType();
    const bool key = type == wxEVT_CHAR_HOOK || type == wxEVT_KEY_DOWN || type == wxEVT_CHAR || type == wxEVT_KEY_UP;
    if (key && static_cast<wxKeyEvent&>(event).GetKeyCode() == WXK_ESCAPE) return Event_Processed;
    return Event_Skip;
  }
};

}  // namespace

void ForgetEarlierEscape() { platform::EscapeDown(); }

void DropEscapeTypedDuringRun() {
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  if (loop == nullptr) return;
  EscapeDropper dropper;
  wxEvtHandler::AddFilter(&dropper);
  loop->YieldFor(wxEVT_CATEGORY_USER_INPUT);
  wxEvtHandler::RemoveFilter(&dropper);
}
