#include "editor/escape_key.h"

#include <map>

#include <wx/event.h>
#include <wx/frame.h>

namespace {

struct KeyState {
  int openMenus = 0;          // menus (and submenus) shown and not yet closed
  bool escapePressed = false;  // the key being handled is Escape without modifiers
};

std::map<const wxFrame*, KeyState>& States() {
  static std::map<const wxFrame*, KeyState> states;
  return states;
}

}  // namespace

void WatchWhatEscapeCloses(wxFrame* frame) {
  States()[frame] = KeyState{};
  frame->Bind(wxEVT_MENU_OPEN, [frame](wxMenuEvent& event) {
    ++States()[frame].openMenus;
    event.Skip();
  });
  frame->Bind(wxEVT_MENU_CLOSE, [frame](wxMenuEvent& event) {
    KeyState& state = States()[frame];
    if (state.openMenus > 0) --state.openMenus;
    // The Escape that closed the last menu has been dealt with.
    if (state.openMenus == 0) state.escapePressed = false;
    event.Skip();
  });
  // Every key press passes here before the accelerators see it.
  frame->Bind(wxEVT_CHAR_HOOK, [frame](wxKeyEvent& event) {
    States()[frame].escapePressed = event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE;
    event.Skip();
  });
  frame->Bind(wxEVT_DESTROY, [frame](wxWindowDestroyEvent& event) {
    if (event.GetEventObject() == frame) States().erase(frame);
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
