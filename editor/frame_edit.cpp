// The Edit menu, find and replace, and the expression text editor.
#include "editor/frame_edit.h"

#include <cctype>

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/fdrepdlg.h>
#include <wx/font.h>
#include <wx/notebook.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statusbr.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "records/control_data.h"
#include "core/control_data/control_data_options.h"
#include "core/control_data/plugin_data.h"
#include "core/strings/pstrings.h"
#include "editor/channel_marks.h"
#include "editor/find_replace.h"
#include "editor/font_faces.h"
#include "editor/frame_lists.h"
#include "editor/gadget_pointers.h"
#include "editor/images.h"
#include "editor/my_frame.h"
#include "editor/text_codec.h"
#include "editor/text_styles.h"
#include "editor/plugin_table.h"

// One set shared by every find dialog, so the last search text, replacement and flags are kept
// between openings.
wxFindReplaceData s_FindReplaceData;

namespace {

// The size pulldown's first row: row n is n + 8 points, as in SetUpTextEditor.
constexpr int kSmallestSize = 8;

PluginDataRec* Data(PluginInfoRec* info) { return static_cast<PluginDataRec*>(info->thePluginData); }
ControlDataRec* Control(PluginInfoRec* info) { return static_cast<ControlDataRec*>(info->theControlData); }

// ASCII letters and digits plus '#', '$', '.' and '_' count as word characters; testing below 0x80
// first keeps other values away from isalnum.
bool IsWordChar(int c) {
  return (c >= 0 && c < 0x80 && std::isalnum(c)) || c == '#' || c == '$' || c == '.' || c == '_';
}

// The dialog's direction choice: the toolkit shows it greyed with "Up" chosen.
void HideSearchDirection(wxDialog* dialog) {
  // Every radio box child is hidden, and the sizer refits the dialog only when one was.
  bool hidden = false;
  for (wxWindow* child : dialog->GetChildren()) {
    if (dynamic_cast<wxRadioBox*>(child) == nullptr) continue;
    child->Hide();
    hidden = true;
  }
  if (hidden && dialog->GetSizer() != nullptr) dialog->GetSizer()->SetSizeHints(dialog);
}

// A name filter field's text into a length-prefixed field of the plugin data.
// The filter field's text, as a length-prefixed name.
const unsigned char* FilterText(wxTextCtrl* text) { return PS(EditorToStoredText(text->GetValue()).c_str()); }

}  // namespace

void translate_kvFontID_to_wxFontID(uint32_t row, wxFont& font) {
  static const char* const kFaces[] = {"Arial", "Courier New", "Helvetica", "Microsoft Sans Serif",
                                       "Times New Roman"};
  // Rows past the five faces leave the font as it is, as does a face with no installed
  // counterpart.
  if (row >= std::size(kFaces)) return;
  // The names are another system's; the face of the same kind this machine has stands in.
  const wxString face = InstalledFace(kFaces[row]);
  if (!face.empty()) font.SetFaceName(face);
}

// Maps the status to an image index: clean with a loaded library gives 3, clean without one 1 and
// an unload, failed 0, any other 2; failed and other also unload the library and switch compiling
// off.
void executeButtonStatus(PluginInfoRec* permanentInfo) {
  ControlDataRec* control = Control(permanentInfo);
  PluginDataRec* data = Data(permanentInfo);
  int index;
  switch (Options_GetExpressionStatus(control)) {
    case kExpressionClean:
      if (data->compiledDLL != nullptr) {
        index = 3;
      } else {
        Plugin().unloadExpressionLibrary(data);
        index = 1;
      }
      break;
    case kExpressionFailed:
      Plugin().unloadExpressionLibrary(data);
      Options_SetCompile(control, false);
      index = 0;
      break;
    default:
      Plugin().unloadExpressionLibrary(data);
      Options_SetCompile(control, false);
      index = 2;
      break;
  }
  wxGadgetPointersRec* g = Gadgets(permanentInfo);
  // Redrawn only when the index changes, so repeated calls with the same status leave the image
  // alone.
  if (g == nullptr || g->bitmap_status == nullptr || index == g->bitmap_lastbitmap) return;
  wxBitmap image = MyStatusBitmapsFunc(index);
  const wxBitmap maskSource = MyStatusBitmapsFunc(index);
  // White in the image becomes transparent through a mask made from a second copy of the same
  // bitmap.
  image.SetMask(new wxMask(maskSource, *wxWHITE));
  g->bitmap_status->SetBitmap(image);
  g->bitmap_lastbitmap = index;
}

void MarkExpressionChanged(PluginInfoRec* permanentInfo) {
  ControlDataRec* control = Control(permanentInfo);
  // Returns at once when already marked changed, so typing does not unload and redraw on every
  // key.
  if (Options_GetExpressionStatus(control) == kExpressionChanged) return;
  Options_SetExpressionStatus(control, kExpressionChanged);
  executeButtonStatus(permanentInfo);
}

void EditorTextEdited(PluginInfoRec* permanentInfo, wxWindow* window) {
  wxGadgetPointersRec* g = Gadgets(permanentInfo);
  // Nothing happens before loading is done; then the edited window picks the action: the
  // expression is marked changed, or a name filter is stored and its list refilled.
  if (g == nullptr || !g->initialized || window == nullptr) return;
  if (window == g->text_expression) {
    MarkExpressionChanged(permanentInfo);
  } else if (window == g->text_objects_namefilter) {
    Plugin().setObjectNameFilter(Data(permanentInfo), FilterText(g->text_objects_namefilter));
    wxFillObjectList(permanentInfo);
  } else if (window == g->text_sources_namefilter) {
    Plugin().setSourceNameFilter(Data(permanentInfo), FilterText(g->text_sources_namefilter));
    wxFillEditSourceList(permanentInfo);
  }
}

void MyFrame::OnTextChanged(wxCommandEvent& event) {
  wxWindow* focused = wxWindow::FindFocus();
  // Without a window manager the toolkit may know no focused window; the field that
  // sent the event is then the one typed in.
  if (focused == nullptr) focused = dynamic_cast<wxWindow*>(event.GetEventObject());
  EditorTextEdited(permanentInfo, focused);
}

void MyFrame::OnTextChanged(wxStyledTextEvent& event) {
  // Channel marks in the expression are updated on every change, before the usual handling.
  if (auto* text = dynamic_cast<wxStyledTextCtrl*>(event.GetEventObject())) MarkActiveChannels(text);
  wxWindow* focused = wxWindow::FindFocus();
  if (focused == nullptr) focused = dynamic_cast<wxWindow*>(event.GetEventObject());
  EditorTextEdited(permanentInfo, focused);
}

// Both return null when the focused window is of another kind, so each handler below tries the
// plain field, then the expression, then does nothing.
wxTextCtrl* MyFrame::GetFocusedText() { return dynamic_cast<wxTextCtrl*>(wxWindow::FindFocus()); }
wxStyledTextCtrl* MyFrame::GetFocusedStyledText() { return dynamic_cast<wxStyledTextCtrl*>(wxWindow::FindFocus()); }

void MyFrame::OnUndo(wxCommandEvent&) {
  if (wxTextCtrl* t = GetFocusedText()) t->Undo();
  else if (wxStyledTextCtrl* s = GetFocusedStyledText()) s->Undo();
}
void MyFrame::OnRedo(wxCommandEvent&) {
  if (wxTextCtrl* t = GetFocusedText()) t->Redo();
  else if (wxStyledTextCtrl* s = GetFocusedStyledText()) s->Redo();
}
// Cut and Paste pass the edited control itself to EditorTextEdited so its filter or status
// follows; with neither focused, null is passed and ignored.
void MyFrame::OnCut(wxCommandEvent&) {
  wxWindow* edited = nullptr;
  if (wxTextCtrl* t = GetFocusedText()) {
    t->Cut();
    edited = t;
  } else if (wxStyledTextCtrl* s = GetFocusedStyledText()) {
    s->Cut();
    edited = s;
  }
  EditorTextEdited(permanentInfo, edited);
}
void MyFrame::OnCopy(wxCommandEvent&) {
  if (wxTextCtrl* t = GetFocusedText()) t->Copy();
  else if (wxStyledTextCtrl* s = GetFocusedStyledText()) s->Copy();
}
void MyFrame::OnPaste(wxCommandEvent&) {
  wxWindow* edited = nullptr;
  if (wxTextCtrl* t = GetFocusedText()) {
    t->Paste();
    edited = t;
  } else if (wxStyledTextCtrl* s = GetFocusedStyledText()) {
    s->Paste();
    edited = s;
  }
  EditorTextEdited(permanentInfo, edited);
}
void MyFrame::OnSelectAll(wxCommandEvent&) {
  if (wxTextCtrl* t = GetFocusedText()) t->SetSelection(0, t->GetLastPosition());
  else if (wxStyledTextCtrl* s = GetFocusedStyledText()) s->SelectAll();
}

// Items are enabled by the focused control; for the expression, Cut and Copy need a non-empty
// selection.
void MyFrame::OnUpdateUndo(wxUpdateUIEvent& event) {
  if (wxTextCtrl* t = GetFocusedText()) event.Enable(t->CanUndo());
  else if (wxStyledTextCtrl* s = GetFocusedStyledText()) event.Enable(s->CanUndo());
  else event.Enable(false);
}
void MyFrame::OnUpdateRedo(wxUpdateUIEvent& event) {
  if (wxTextCtrl* t = GetFocusedText()) event.Enable(t->CanRedo());
  else if (wxStyledTextCtrl* s = GetFocusedStyledText()) event.Enable(s->CanRedo());
  else event.Enable(false);
}
void MyFrame::OnUpdateCut(wxUpdateUIEvent& event) {
  if (wxTextCtrl* t = GetFocusedText()) event.Enable(t->CanCut());
  else if (wxStyledTextCtrl* s = GetFocusedStyledText()) event.Enable(s->GetSelectionStart() != s->GetSelectionEnd());
  else event.Enable(false);
}
void MyFrame::OnUpdateCopy(wxUpdateUIEvent& event) {
  if (wxTextCtrl* t = GetFocusedText()) event.Enable(t->CanCopy());
  else if (wxStyledTextCtrl* s = GetFocusedStyledText()) event.Enable(s->GetSelectionStart() != s->GetSelectionEnd());
  else event.Enable(false);
}
void MyFrame::OnUpdatePaste(wxUpdateUIEvent& event) {
  if (wxTextCtrl* t = GetFocusedText()) event.Enable(t->CanPaste());
  else if (wxStyledTextCtrl* s = GetFocusedStyledText()) event.Enable(s->CanPaste());
  else event.Enable(false);
}
void MyFrame::OnUpdateSelectAll(wxUpdateUIEvent& event) { event.Enable(GetFocusedText() != nullptr); }
// Always disabled.
void MyFrame::OnUpdateBetaMenus(wxUpdateUIEvent& event) { event.Enable(false); }

// Both choices are stored as preferences, read back by SetUpTextEditor, and the editor restyled;
// size row 4 is stored as 12 points.
void MyFrame::OnTextSizeChange(wxCommandEvent&) {
  wxGadgetPointersRec* g = Gadgets(permanentInfo);
  const int fontRow = g->pulldown_textfont->GetSelection();
  const int size = g->pulldown_textsize->GetSelection() + kSmallestSize;
  Plugin().prefsSetLong(permanentInfo, PS("EditorFontSize"), size);
  Plugin().prefsSetLong(permanentInfo, PS("EditorFontNameID"), fontRow);
  wxFont font(size, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxEmptyString);
  translate_kvFontID_to_wxFontID(uint32_t(fontRow), font);
  // A face this system lacks leaves the modern family's own.
  if (!font.IsOk()) font = wxFont(size, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
  ApplyTextStyles(g->text_expression, font);
}

// Both pulldowns share one handler, since the font depends on both.
void MyFrame::OnTextFontChange(wxCommandEvent& event) { OnTextSizeChange(event); }

void MyFrame::OnFocus(wxFocusEvent& event) {
  wxGadgetPointersRec* g = Gadgets(permanentInfo);
  // On the first page the frame's focus goes on to the expression; the event is skipped so the
  // toolkit's own handling still runs.
  if (g != nullptr && g->tabswitch != nullptr && g->tabswitch->GetSelection() == 0) g->text_expression->SetFocus();
  event.Skip();
}

void MyFrame::OnNotebookChange(wxNotebookEvent& event) {
  wxGadgetPointersRec* g = Gadgets(permanentInfo);
  // The expression is shown only on the first page and hidden on the others, and only once loading
  // is done.
  if (g != nullptr && g->initialized) {
    if (event.GetSelection() == 0) {
      g->text_expression->Show();
      g->text_expression->SetFocus();
      // The notebook hands the focus to the page's first control after this handler:
      // the text takes it back once that is done, so that typing goes into it.
      CallAfter([this] {
        // The gadgets are read again and the page checked again, as the user may have changed
        // pages before this runs.
        wxGadgetPointersRec* now = Gadgets(permanentInfo);
        if (now != nullptr && now->initialized && now->tabswitch->GetSelection() == 0) now->text_expression->SetFocus();
      });
    } else {
      g->text_expression->Hide();
    }
  }
  event.Skip();
}

// Widens the selection outward over word characters: a double click inside "pos.x" selects all of
// it.
void MyFrame::OnTextDClicked(wxStyledTextEvent&) {
  wxStyledTextCtrl* text = Gadgets(permanentInfo)->text_expression;
  int start = text->GetSelectionStart();
  int end = text->GetSelectionEnd();
  const int length = text->GetLength();
  while (start > 0 && IsWordChar(text->GetCharAt(start - 1))) --start;
  while (end < length && IsWordChar(text->GetCharAt(end))) ++end;
  text->SetSelection(start, end);
}

void MyFrame::OnFind(wxCommandEvent&) {
  wxGadgetPointersRec* g = Gadgets(permanentInfo);
  // Works as a toggle: a dialog the user hid is destroyed and a new one opened, while a shown one
  // is closed and any not-found message cleared.
  if (g->dlg_findreplace != nullptr && !g->dlg_findreplace->IsShown()) {
    g->dlg_findreplace->Destroy();
    g->dlg_findreplace = nullptr;
  }
  if (g->dlg_findreplace != nullptr) {
    g->dlg_findreplace->Destroy();
    g->dlg_findreplace = nullptr;
    ShowSearchResult(wxEmptyString);
    return;
  }
  // The search goes down from the selection; the dialog offers no other direction.
  s_FindReplaceData.SetFlags(s_FindReplaceData.GetFlags() | wxFR_DOWN);
  g->dlg_findreplace =
      new wxFindReplaceDialog(this, &s_FindReplaceData, "Find and Replace", wxFR_REPLACEDIALOG | wxFR_NOUPDOWN);
  // The direction choice is hidden after creation; the dialog is modeless and reports through the
  // find events.
  HideSearchDirection(g->dlg_findreplace);
  g->dlg_findreplace->Show(true);
}

void MyFrame::OnUpdateFind(wxUpdateUIEvent& event) {
  wxGadgetPointersRec* g = Gadgets(permanentInfo);
  // Find is offered only on the first page, where the expression is.
  event.Enable(g != nullptr && g->tabswitch != nullptr && g->tabswitch->GetSelection() == 0);
}

void MyFrame::OnTextFind(wxFindDialogEvent& event) {
  wxStyledTextCtrl* text = Gadgets(permanentInfo)->text_expression;
  const int flags = SearchFlagsFromFindFlags(event.GetFlags());
  // A hit clears any not-found message; a miss beeps and shows one on the status line.
  if (FindNextInEditor(text, event.GetFindString(), flags)) {
    ShowSearchResult(wxEmptyString);
    return;
  }
  Plugin().beep(1);
  ShowSearchResult(NotFoundMessage(text, event.GetFindString(), flags));
}

// The status line tells of a search that found nothing, until the next one finds.
void MyFrame::ShowSearchResult(const wxString& notFound) {
  if (!notFound.empty()) {
    // On the first miss the current status is saved; later misses keep that saved text, and the
    // next hit or the dialog closing puts it back.
    if (!searchMessageShown) statusBeforeSearch = GetStatusBar() ? GetStatusBar()->GetStatusText(0) : wxString();
    searchMessageShown = true;
    SetStatusText(notFound, 0);
  } else if (searchMessageShown) {
    searchMessageShown = false;
    SetStatusText(statusBeforeSearch, 0);
  }
}

void MyFrame::OnTextFindNext(wxFindDialogEvent& event) { OnTextFind(event); }

// Replacing is done from the dialog, which has the focus: the change is the
// expression's all the same.
void MyFrame::OnTextFindReplace(wxFindDialogEvent& event) {
  Gadgets(permanentInfo)->text_expression->ReplaceSelection(event.GetReplaceString());
  MarkExpressionChanged(permanentInfo);
}

void MyFrame::OnTextFindReplaceAll(wxFindDialogEvent& event) {
  wxStyledTextCtrl* text = Gadgets(permanentInfo)->text_expression;
  const int flags = SearchFlagsFromFindFlags(event.GetFlags());
  // The expression is marked changed only when at least one replacement was made.
  if (ReplaceAllInEditor(text, event.GetFindString(), event.GetReplaceString(), flags) > 0) {
    MarkExpressionChanged(permanentInfo);
    ShowSearchResult(wxEmptyString);
  } else {
    ShowSearchResult(NotFoundMessage(text, event.GetFindString(), flags));
  }
}

// What the status line said of the last search goes with the dialog.
void MyFrame::OnTextFindClose(wxFindDialogEvent&) { ShowSearchResult(wxEmptyString); }
