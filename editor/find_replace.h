// Searching and replacing in the expression editor, always downward.
#pragma once

#include <wx/string.h>

class wxStyledTextCtrl;

// The editor's search flags for the find dialog's flags: whole word and match case
// (the same bit values in both).
int SearchFlagsFromFindFlags(int findDialogFlags);

// Selects the next occurrence after the current selection (at or after the caret
// when nothing is selected). False, and the selection unchanged, when there is none.
bool FindNextInEditor(wxStyledTextCtrl* editor, const wxString& findText, int searchFlags);

// What the status line says when a search found nothing: that the text holds no such
// occurrence, or that the ones it holds lie above where the search began (the search
// runs down to the end of the text and does not start over at the top).
wxString NotFoundMessage(wxStyledTextCtrl* editor, const wxString& findText, int searchFlags);

// Replaces every occurrence present before the call, each once, from the start of
// the text: a replacement that contains the find text is not searched again. One
// undo step. Returns how many were replaced.
int ReplaceAllInEditor(wxStyledTextCtrl* editor, const wxString& findText, const wxString& replaceText,
                       int searchFlags);
