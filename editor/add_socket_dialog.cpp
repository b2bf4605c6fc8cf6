/*
 * A modal dialog whose constructor builds the layout and fills the name and type controls from the
 * defaults. Either button copies the controls back into socketname and sockettype, then ends the
 * modal loop with kvid::kOK or kvid::kCancel. The caller reads those fields afterwards.
 */
#include "editor/add_socket_dialog.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "editor/control_ids.h"
#include "editor/layouts.h"

// clang-format off
wxBEGIN_EVENT_TABLE(KVDialog_addsocket, wxDialog)
  EVT_BUTTON(kvid::kSocketCancel, KVDialog_addsocket::OnButtonCancel)
  EVT_BUTTON(kvid::kSocketAdd, KVDialog_addsocket::OnButtonAdd)
wxEND_EVENT_TABLE()
// clang-format on

KVDialog_addsocket::KVDialog_addsocket(wxWindow* parent, const wxString& defaultName, int32_t defaultType)
    : wxDialog(parent, wxID_ANY, "Modal dialog", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
               wxDialogNameStr),
      socketname(defaultName),
      sockettype(defaultType) {
  item0 = MyDialogAddSocket(this, true, true);
  Centre(wxBOTH);
  // The controls are found by ID in the layout just built. A control that is missing stays null
  // and is skipped both here and in ReadBack.
  ctrl_text_name = dynamic_cast<wxTextCtrl*>(FindWindow(kvid::kSocketName));
  ctrl_choice_type = dynamic_cast<wxChoice*>(FindWindow(kvid::kSocketType));
  if (ctrl_text_name != nullptr) ctrl_text_name->SetValue(socketname);
  if (ctrl_choice_type != nullptr) ctrl_choice_type->SetSelection(sockettype);
  SetTitle("Add Custom Channel");
  // Escape answers as the Cancel button does.
  SetEscapeId(kvid::kSocketCancel);
}

void KVDialog_addsocket::ReadBack() {
  if (ctrl_text_name != nullptr) socketname = ctrl_text_name->GetValue();
  if (ctrl_choice_type != nullptr) sockettype = ctrl_choice_type->GetSelection();
}

void KVDialog_addsocket::OnButtonAdd(wxCommandEvent&) {
  ReadBack();
  EndModal(kvid::kOK);
}

void KVDialog_addsocket::OnButtonCancel(wxCommandEvent&) {
  // Cancel reads back as well, so the fields hold the edited values whichever button ends the
  // dialog.
  ReadBack();
  EndModal(kvid::kCancel);
}
