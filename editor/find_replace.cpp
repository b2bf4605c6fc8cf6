#include "editor/find_replace.h"

#include <wx/fdrepdlg.h>
#include <wx/stc/stc.h>

int SearchFlagsFromFindFlags(int findDialogFlags) {
  int flags = 0;
  if (findDialogFlags & wxFR_WHOLEWORD) flags |= wxSTC_FIND_WHOLEWORD;
  if (findDialogFlags & wxFR_MATCHCASE) flags |= wxSTC_FIND_MATCHCASE;
  return flags;
}

bool FindNextInEditor(wxStyledTextCtrl* editor, const wxString& findText, int searchFlags) {
  if (findText.empty()) return false;
  // Searching from the selection's end passes over the occurrence just found (it is
  // the selection) but not one that follows it at once.
  const int start = editor->GetSelectionEnd();
  int end = 0;
  const int found = editor->FindText(start, editor->GetLength(), findText, searchFlags, &end);
  if (found < 0) return false;
  editor->SetSelection(found, end);
  return true;
}

wxString NotFoundMessage(wxStyledTextCtrl* editor, const wxString& findText, int searchFlags) {
  const wxString quoted = "\"" + findText + "\"";
  int end = 0;
  if (findText.empty() || editor->FindText(0, editor->GetLength(), findText, searchFlags, &end) < 0)
    return quoted + " not found";
  return quoted + " not found below the selection; the search does not start over at the top";
}

int ReplaceAllInEditor(wxStyledTextCtrl* editor, const wxString& findText, const wxString& replaceText,
                       int searchFlags) {
  if (findText.empty()) return 0;
  int replaced = 0;
  int from = 0;
  editor->BeginUndoAction();
  for (;;) {
    int end = 0;
    const int found = editor->FindText(from, editor->GetLength(), findText, searchFlags, &end);
    if (found < 0) break;
    editor->SetTargetStart(found);
    editor->SetTargetEnd(end);
    // The search goes on after the inserted text, never inside it.
    from = found + editor->ReplaceTarget(replaceText);
    editor->SetSelection(from, from);
    ++replaced;
  }
  editor->EndUndoAction();
  return replaced;
}
