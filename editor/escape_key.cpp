#include "editor/escape_key.h"

#include <map>

#include <wx/event.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include "editor/run_keys.h"

namespace {

struct KeyState {
  int openMenus = 0;           // menus of the menu bar shown and not yet closed
  bool escapePressed = false;  // the key being handled is Escape without modifiers
};

std::map<const wxFrame*, KeyState>& States() {
  static std::map<const wxFrame*, KeyState> states;
  return states;
}

// A menu without a parent menu; an event without a menu counts as the bar's.
bool IsMenuBarMenu(const wxMenu* menu) { return menu == nullptr || menu->GetParent() == nullptr; }

}  // namespace

void WatchWhatEscapeCloses(wxFrame* frame) {
  States()[frame] = KeyState{};
  // Only the menu bar's own menus count: their submenus open and close within them.
  frame->Bind(wxEVT_MENU_OPEN, [frame](wxMenuEvent& event) {
    if (IsMenuBarMenu(event.GetMenu())) ++States()[frame].openMenus;
    event.Skip();
  });
  frame->Bind(wxEVT_MENU_CLOSE, [frame](wxMenuEvent& event) {
    if (IsMenuBarMenu(event.GetMenu())) {
      // Moving along the bar may open the next menu before the last one closes.
      KeyState& state = States()[frame];
      if (state.openMenus > 0) --state.openMenus;
      if (state.openMenus == 0) state.escapePressed = false;  // that Escape was dealt with
    }
    event.Skip();
  });
  // Every key press passes here before the accelerators see it.
  frame->Bind(wxEVT_CHAR_HOOK, [frame](wxKeyEvent& event) {
    States()[frame].escapePressed = event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE;
    event.Skip();
  });
  frame->Bind(wxEVT_DESTROY, [frame](wxWindowDestroyEvent& event) {
    if (event.GetEventObject() == frame) {
      States().erase(frame);
      StopDroppingEscape();
    }
    event.Skip();
  });
}

bool EscapeClosesSomethingElse(wxFrame* frame, const wxCommandEvent& event) {
  auto it = States().find(frame);
  // The press comes as the accelerator's command and, declined there, as a click of the
  // Cancel button that the toolkit makes of an unhandled Escape.
  if (it == States().end() || (event.GetEventType() != wxEVT_MENU && event.GetEventType() != wxEVT_BUTTON)) return false;
  const KeyState& state = it->second;
  return state.escapePressed && state.openMenus > 0;
}
