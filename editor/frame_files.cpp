// Expression files and the external editor.
#include "editor/frame_files.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/event.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/stc/stc.h>

#include <string>

#include "core/control_data/plugin_data.h"
#include "core/strings/pstrings.h"
#include "editor/error_display.h"
#include "editor/expression_files.h"
#include "editor/external_editor.h"
#include "editor/frame_edit.h"
#include "editor/gadget_pointers.h"
#include "editor/my_frame.h"
#include "editor/text_codec.h"
#include "editor/plugin_table.h"

namespace {

// The stored path is read back as a length byte followed by that many characters (see
// EditorProgramPath), so a chosen path is cut to what one byte can count.
constexpr size_t kLongestEditorPath = 255;

// The plugin data lives behind the info record's untyped pointer.
PluginDataRec* DataOf(PluginInfoRec* info) { return static_cast<PluginDataRec*>(info->thePluginData); }

// Null when the gadgets have not been built yet.
wxWindow* WindowOf(PluginInfoRec* info) {
  wxGadgetPointersRec* g = Gadgets(info);
  return g ? g->window : nullptr;
}

wxStyledTextCtrl* EditorOf(PluginInfoRec* info) {
  wxGadgetPointersRec* g = Gadgets(info);
  return g ? g->text_expression : nullptr;
}

// With no editor the text is empty, and a save then writes that empty text.
std::string EditorText(PluginInfoRec* info) {
  wxStyledTextCtrl* editor = EditorOf(info);
  return editor ? EditorToStoredText(editor->GetText()) : std::string();
}

// With no editor this does nothing.
void SetEditorText(PluginInfoRec* info, const std::string& text) {
  if (wxStyledTextCtrl* editor = EditorOf(info)) editor->SetText(StoredToEditorText(text.data(), text.size()));
}

// A preference that was never set reads as 0, which means off.
bool LaunchEditorSet(PluginInfoRec* info) { return Plugin().prefsGetLong(info, PS("LaunchTexteditor"), 0) != 0; }

// Byte 0 holds the count of characters that follow, so the copy takes exactly those bytes and
// needs no terminator.
std::string EditorProgramPath(PluginInfoRec* info) {
  const unsigned char* p = Plugin().prefsGetString(info, PS("TexteditorPath"), PS(""));
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// Takes the reference by reference and always nulls it, so the field is never left holding a
// destroyed reference and a second call is harmless.
void Forget(EI_FileRef& ref) {
  if (ref != nullptr) Plugin().destroyFileRef(ref);
  ref = nullptr;
}

// A chooser's answer: null for a cancel (a reference without a name).
EI_FileRef Chosen(EI_FileRef ref) {
  if (ref != nullptr && Plugin().getFileNameSize(ref) > 0) return ref;
  // A cancel still returns a reference, and it is destroyed here.
  if (ref != nullptr) Plugin().destroyFileRef(ref);
  return nullptr;
}

// The old remembered reference is destroyed first, then the new one is stored in the plugin data.
void Remember(PluginInfoRec* info, EI_FileRef ref) {
  Forget(DataOf(info)->lastSavedExpressionFile);
  Plugin().setSavedExpressionFile(DataOf(info), ref);
}

// The file's time is recorded after a write that worked, so OnActivate counts only later changes
// as newer.
bool SaveTextTo(PluginInfoRec* info, EI_FileRef ref) {
  std::string error;
  if (!WriteExpressionFile(info, ref, EditorText(info), &error)) {
    ShowFileError(WindowOf(info), error);
    return false;
  }
  Plugin().setSavedExpressionTime(DataOf(info), GetFileTime(ref));
  return true;
}

// Reads a file for the editor; shows why when it cannot (a lack of memory stays silent).
bool LoadText(PluginInfoRec* info, EI_FileRef ref, std::string* text) {
  std::string error;
  if (ReadExpressionFile(info, ref, text, &error)) return true;
  if (!error.empty()) ShowFileError(WindowOf(info), error);
  return false;
}

// Puts the remembered file's text in place of the editor's. Text coming back from the
// external editor gets the editor's own line ends, so a round trip changes nothing.
void ReloadRemembered(PluginInfoRec* info, bool fromExternalEditor) {
  MarkExpressionChanged(info);
  EI_FileRef ref = DataOf(info)->lastSavedExpressionFile;
  std::string text;
  if (ref == nullptr || !LoadText(info, ref, &text)) return;
  // Recording the time keeps the next activation from loading the same file again.
  Plugin().setSavedExpressionTime(DataOf(info), GetFileTime(ref));
  SetEditorText(info, fromExternalEditor ? WithEditorLineBreaks(text) : text);
}

}  // namespace

// A cancel in the chooser still leaves no remembered file, because the old one is forgotten before
// asking; Revert is then greyed by OnUpdateFileRevert.
void MyFrame::OnFileSaveAs(wxCommandEvent&) {
  if (!TextCanBeStored()) return;
  Forget(DataOf(permanentInfo)->lastSavedExpressionFile);
  EI_FileRef ref = Chosen(Plugin().askUserForNewFile("Save expressions as"));
  if (ref == nullptr) return;
  Plugin().fixFileRef(&ref);
  // The file is remembered before the write, so it stays the remembered file even when SaveTextTo
  // reports an error.
  Plugin().setSavedExpressionFile(DataOf(permanentInfo), ref);
  SaveTextTo(permanentInfo, ref);
}

// There are three cases. With no remembered file this becomes Save As. With the external editor
// switched on, wxLaunchTexteditor writes the text out and opens it. Otherwise the text goes to the
// remembered file, if it can be stored.
void MyFrame::OnFileSave(wxCommandEvent& event) {
  EI_FileRef ref = DataOf(permanentInfo)->lastSavedExpressionFile;
  if (ref == nullptr) {
    OnFileSaveAs(event);
  } else if (LaunchEditorSet(permanentInfo)) {
    wxLaunchTexteditor(permanentInfo);
  } else if (TextCanBeStored()) {
    SaveTextTo(permanentInfo, ref);
  }
}

// A cancelled chooser forgets the remembered file, but a file that fails to read keeps it.
void MyFrame::OnFileOpen(wxCommandEvent&) {
  EI_FileRef ref = Chosen(Plugin().askUserForExistingFile("Load expression"));
  if (ref == nullptr) {
    Forget(DataOf(permanentInfo)->lastSavedExpressionFile);
    return;
  }
  std::string text;
  // A file that cannot be read changes nothing: the text and the remembered file stay.
  if (!LoadText(permanentInfo, ref, &text)) {
    Plugin().destroyFileRef(ref);
    return;
  }
  // Remember destroys the previous reference before this one takes its place, so only one
  // remembered reference is held.
  Remember(permanentInfo, ref);
  Plugin().setSavedExpressionTime(DataOf(permanentInfo), GetFileTime(ref));
  // Only a text put in place is a change; a cancelled or failed open leaves it as it was.
  MarkExpressionChanged(permanentInfo);
  SetEditorText(permanentInfo, text);
}

void MyFrame::OnFileRevert(wxCommandEvent&) { ReloadRemembered(permanentInfo, false); }

// The file's text replaces the current selection, or is put at the caret when nothing is selected.
// The reference is destroyed whether or not the read worked, and the file is not remembered.
void MyFrame::OnFileInsert(wxCommandEvent&) {
  EI_FileRef ref = Chosen(Plugin().askUserForExistingFile("Insert expression"));
  if (ref == nullptr) return;
  std::string text;
  const bool loaded = LoadText(permanentInfo, ref, &text);
  Plugin().destroyFileRef(ref);
  if (!loaded) return;
  MarkExpressionChanged(permanentInfo);
  const std::string converted = WithPCLineBreaks(text);
  if (wxStyledTextCtrl* editor = EditorOf(permanentInfo))
    editor->ReplaceSelection(StoredToEditorText(converted.data(), converted.size()));
}

// Revert is available only while a file is remembered.
void MyFrame::OnUpdateFileRevert(wxUpdateUIEvent& event) {
  event.Enable(DataOf(permanentInfo)->lastSavedExpressionFile != nullptr);
}

// A cancel leaves the stored program path as it was. A chosen path longer than kLongestEditorPath
// keeps only its first 255 characters; for example, a 300-character path loses its last 45.
void MyFrame::OnBrowseEditor(wxCommandEvent&) {
  EI_FileRef ref = Chosen(Plugin().askUserForExistingFile("Choose Editor"));
  if (ref != nullptr) {
    const std::string path = FilePathOf(ref).substr(0, kLongestEditorPath);
    Plugin().prefsSetString(permanentInfo, PS("TexteditorPath"), PS(path.c_str()));
    wxUpdateTexteditorPreferencesItems(permanentInfo);
    Plugin().destroyFileRef(ref);
  }
}

// Ticking the box stores 1 and launches at once, asking first for a program when no path is
// stored. Unticking stores 0. In both cases the preference items are refreshed afterwards.
void MyFrame::OnLaunchEditor(wxCommandEvent& event) {
  wxGadgetPointersRec* g = Gadgets(permanentInfo);
  const bool ticked = g && g->checkbox_launch_editor && g->checkbox_launch_editor->GetValue();
  if (ticked) {
    Plugin().prefsSetLong(permanentInfo, PS("LaunchTexteditor"), 1);
    if (EditorProgramPath(permanentInfo).empty()) OnBrowseEditor(event);
    wxLaunchTexteditor(permanentInfo);
  } else {
    Plugin().prefsSetLong(permanentInfo, PS("LaunchTexteditor"), 0);
  }
  wxUpdateTexteditorPreferencesItems(permanentInfo);
}

// Skip is called on every path, so the toolkit's own activation handling still runs.
void MyFrame::OnActivate(wxActivateEvent& event) {
  wxGadgetPointersRec* g = Gadgets(permanentInfo);
  if (g == nullptr || !g->initialized || !event.GetActive()) {
    event.Skip();
    return;
  }
  event.Skip();
  if (g->tabswitch != nullptr && g->tabswitch->GetSelection() == 0 && g->text_expression != nullptr)
    g->text_expression->SetFocus();
  PluginDataRec* data = DataOf(permanentInfo);
  // The external editor's file is reloaded only when its time is later than the one recorded at
  // the last write or read. For example, recorded T and a save in the other program at T+5 brings
  // the text back with the editor's line ends.
  if (LaunchEditorSet(permanentInfo) && data->lastSavedExpressionFile != nullptr &&
      GetFileTime(data->lastSavedExpressionFile) > data->lastSavedExpressionTime)
    ReloadRemembered(permanentInfo, true);
}

// The label shows the part after the last '/': "/usr/bin/vim" shows as "vim", and a path with no
// slash is shown whole. The label is enabled only while launching is on, and Browse is always
// enabled.
void wxUpdateTexteditorPreferencesItems(PluginInfoRec* info) {
  wxGadgetPointersRec* g = Gadgets(info);
  if (g == nullptr) return;
  const std::string path = EditorProgramPath(info);
  const size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const bool launch = LaunchEditorSet(info);
  if (g->text_editorname != nullptr) {
    // An empty label would leave a gap where the user looks for the program's name.
    g->text_editorname->SetLabel(name.empty() ? wxString("(no program chosen)")
                                              : StoredToEditorText(name.data(), name.size()));
    g->text_editorname->Enable(launch);
  }
  if (g->button_browse != nullptr) g->button_browse->Enable(true);
  if (g->checkbox_launch_editor != nullptr) g->checkbox_launch_editor->SetValue(launch);
}

// Nothing happens while the launch preference is off. A failed write shows its error and starts
// nothing.
void wxLaunchTexteditor(PluginInfoRec* info) {
  if (!LaunchEditorSet(info)) return;
  ExternalEditorFiles files;
  std::string error;
  if (!WriteExternalEditorFiles(info, EditorText(info), StoredSourceNames(info), &files, &error)) {
    ShowFileError(WindowOf(info), error);
    return;
  }
  // The next activation finds the file newer than any recorded time and takes it back.
  Remember(info, files.expression);
  const std::string program = EditorProgramPath(info);
  StartTextEditor(program, files.expressionPath);
  // A second program is started only when a variables file was written.
  if (!files.variablesPath.empty()) StartTextEditor(program, files.variablesPath);
}
