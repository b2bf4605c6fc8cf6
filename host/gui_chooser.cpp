#include "host/gui_chooser.h"

#include <wx/app.h>
#include <wx/filedlg.h>

namespace host {

Host::ChooserHandler GuiChooser() {
  return [](bool newFile, const std::string& prompt) -> std::optional<std::string> {
    // Only while the editor's toolkit runs; a request outside it is a cancel.
    if (wxTheApp == nullptr) return std::nullopt;
    const long style = newFile ? (wxFD_SAVE | wxFD_OVERWRITE_PROMPT) : (wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    wxFileDialog dialog(wxTheApp->GetTopWindow(), wxString::FromUTF8(prompt), wxEmptyString, wxEmptyString,
                        wxFileSelectorDefaultWildcardStr, style);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.GetPath().utf8_string();
  };
}

}  // namespace host
