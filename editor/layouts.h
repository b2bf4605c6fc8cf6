// The layout functions: each creates its controls with their fixed ids as children of
// the parent, arranges them in box sizers and returns the top sizer. They load no data.
// With setSizer the parent gets the sizer (and automatic layout); with fit as well the
// sizer then fits the parent and sets its size hints.
#pragma once

class wxSizer;
class wxWindow;

wxSizer* MyDialogMain(wxWindow* parent, bool fit, bool setSizer);
wxSizer* MyDialogEditor(wxWindow* parent, bool fit, bool setSizer);
wxSizer* MyDialogChannels(wxWindow* parent, bool fit, bool setSizer);
wxSizer* MyDialogPreferences(wxWindow* parent, bool fit, bool setSizer);
wxSizer* MyDialogTextbrowser(wxWindow* parent, bool fit, bool setSizer);
wxSizer* MyDialogAddSocket(wxWindow* parent, bool fit, bool setSizer);
