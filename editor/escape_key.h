// Escape is the window's Cancel only when nothing else of the window is open: with a
// menu or a drop-down list open, it closes that one and the window keeps its edits.
#pragma once

class wxCommandEvent;
class wxFrame;

// Follows the frame's keys and its menus opening and closing.
void WatchWhatEscapeCloses(wxFrame* frame);

// True when the Cancel command `event` comes from an Escape press that belongs to an
// open menu or list of the frame.
bool EscapeClosesSomethingElse(wxFrame* frame, const wxCommandEvent& event);
