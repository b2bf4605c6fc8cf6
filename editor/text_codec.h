// The expression is stored as 8-bit bytes with CR line ends; the styled text control
// holds Unicode. One fixed codec joins them: each byte is the character of the same
// number (ISO 8859-1), so every stored text survives a round trip unchanged. Byte
// offsets in the stored text (error spans, remembered selections) map to editor
// positions and back through these functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <wx/string.h>

class wxStyledTextCtrl;

wxString StoredToEditorText(const char* bytes, size_t length);
// A character the codec cannot hold becomes '?'.
std::string EditorToStoredText(const wxString& text);
// The characters of the text that the codec cannot hold, each once, in the order they
// first stand; empty when the whole text can be stored.
wxString UnstorableCharacters(const wxString& text);

// Editor position of a byte offset of the stored text (clamped to the text).
int32_t StoredOffsetToEditorPos(wxStyledTextCtrl* editor, int32_t offset);
// Byte offset in the stored text of an editor position.
int32_t EditorPosToStoredOffset(wxStyledTextCtrl* editor, int32_t position);
