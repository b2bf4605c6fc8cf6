// Layouts of the two windows besides the editor frame: the text viewer and the
// add-custom-channel dialog.
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "editor/control_ids.h"
#include "editor/layouts.h"
#include "editor/sizer_items.h"

// One multiline text control with proportion 1 in a vertical sizer, so it takes the window's spare
// height.
wxSizer* MyDialogTextbrowser(wxWindow* parent, bool fit, bool setSizer) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  // Long lines scroll rather than wrap, so that a caret line stays under what it marks.
  AddItem(top,
          new wxTextCtrl(parent, kvid::kTextViewer, "", wxDefaultPosition, wxSize(80, 40), wxTE_MULTILINE | wxHSCROLL),
          1, 0x28F0, 5);
  FinishLayout(parent, top, fit, setSizer);
  return top;
}

// Three rows stacked vertically: type, name, then the Cancel and Add buttons.
wxSizer* MyDialogAddSocket(wxWindow* parent, bool fit, bool setSizer) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* type = new wxBoxSizer(wxHORIZONTAL);
  // Both row labels are 40 wide, so the type choice and the name field start at the same place.
  AddItem(type, Readable(new wxStaticText(parent, kvid::kLabel, "Type:", wxDefaultPosition, wxSize(40, -1))), 0, 0x9F0, 5);
  // The choice's indexes follow this order: 0 is Float Point, 3 is RGBA.
  const wxString typeRows[] = {"Float Point", "Vector", "RGB", "RGBA"};
  AddItem(type, new wxChoice(parent, kvid::kSocketType, wxDefaultPosition, wxSize(130, -1), WXSIZEOF(typeRows), typeRows), 0,
          0x9F0, 5);
  AddItem(top, type, 0, 0x28F0, 5);
  auto* name = new wxBoxSizer(wxHORIZONTAL);
  AddItem(name, Readable(new wxStaticText(parent, kvid::kLabel, "Name:", wxDefaultPosition, wxSize(40, -1))), 0, 0x9F0, 5);
  // Proportion 1 gives the name field the row's spare width.
  AddItem(name, new wxTextCtrl(parent, kvid::kSocketName, "", wxDefaultPosition, wxSize(250, -1)), 1, 0x9F0, 5);
  AddItem(top, name, 0, 0x28F0, 5);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  AddItem(buttons, new wxButton(parent, kvid::kSocketCancel, "Cancel"), 0, 0x9F0, 5);
  auto* add = new wxButton(parent, kvid::kSocketAdd, "Add");
  // Add becomes the dialog's default button, the one Enter presses.
  add->SetDefault();
  AddItem(buttons, add, 0, 0x9F0, 5);
  AddItem(top, buttons, 0, 0xAF0, 5);
  // fit and setSizer go on to FinishLayout unchanged; the sizer is returned either way.
  FinishLayout(parent, top, fit, setSizer);
  return top;
}
