// The modal dialog that asks for a new custom channel's name and type.
#pragma once

#include <cstdint>

#include <wx/dialog.h>
#include <wx/string.h>

class wxChoice;
class wxSizer;
class wxTextCtrl;

class KVDialog_addsocket : public wxDialog {
 public:
  KVDialog_addsocket(wxWindow* parent, const wxString& defaultName, int32_t defaultType);

  void OnButtonAdd(wxCommandEvent& event);
  void OnButtonCancel(wxCommandEvent& event);

  wxString socketname;   // read back from the name field when a button is pressed
  int32_t sockettype;    // row of the type choice, read back likewise
  wxTextCtrl* ctrl_text_name = nullptr;
  wxChoice* ctrl_choice_type = nullptr;
  wxSizer* item0 = nullptr;

 private:
  void ReadBack();
  wxDECLARE_EVENT_TABLE();
};
