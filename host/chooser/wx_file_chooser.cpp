// kvhost's file chooser module (kvhost_chooser.so beside the program): the toolkit's
// file dialog, over the editor window that the plug-in's editor module runs in this
// process. kvhost loads it the first time the plug-in asks the user for a file, so the
// program itself links no GUI library.
#include <wx/app.h>
#include <wx/filedlg.h>

#include <string>

namespace {
std::string g_chosen;  // the last answer, valid until the next call
}

// The chosen path, or null when the user cancelled or no editor window runs the toolkit.
extern "C" __attribute__((visibility("default"))) const char* kvhost_choose_file(int newFile, const char* prompt) {
  if (wxTheApp == nullptr) return nullptr;
  const long style = newFile != 0 ? (wxFD_SAVE | wxFD_OVERWRITE_PROMPT) : (wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  wxFileDialog dialog(wxTheApp->GetTopWindow(), wxString::FromUTF8(prompt != nullptr ? prompt : ""), wxEmptyString,
                      wxEmptyString, wxFileSelectorDefaultWildcardStr, style);
  if (dialog.ShowModal() != wxID_OK) return nullptr;
  g_chosen = dialog.GetPath().utf8_string();
  return g_chosen.c_str();
}
