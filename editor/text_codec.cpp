/*
 * Converts stored bytes to editor text and back with ISO 8859-1, and maps between stored byte
 * offsets and editor positions by counting characters. Because every stored byte is one character,
 * a byte offset equals a character index, while the editor's positions need not.
 */
#include "editor/text_codec.h"

#include <algorithm>

#include <wx/stc/stc.h>

wxString StoredToEditorText(const char* bytes, size_t length) {
  if (bytes == nullptr || length == 0) return wxString();
  return wxString(bytes, wxConvISO8859_1, length);
}

std::string EditorToStoredText(const wxString& text) {
  std::string out;
  out.reserve(text.length());
  for (wxUniChar c : text) {
    const wxUint32 code = c.GetValue();
    // Code points up to 0xFF are exactly the bytes the codec maps, so 'é' (0xE9) stays one byte
    // and '€' (0x20AC) becomes '?'.
    out.push_back(code <= 0xFF ? char(code) : '?');
  }
  return out;
}

wxString UnstorableCharacters(const wxString& text) {
  wxString found;
  for (wxUniChar c : text)
    if (c.GetValue() > 0xFF && found.Find(c) == wxNOT_FOUND) found += c;
  return found;
}

int32_t StoredOffsetToEditorPos(wxStyledTextCtrl* editor, int32_t offset) {
  if (offset <= 0) return 0;
  const int32_t characters = int32_t(editor->CountCharacters(0, editor->GetLength()));
  // Offsets past the text clamp to its end: with 10 characters, an offset of 15 gives the editor's
  // full length.
  if (offset >= characters) return int32_t(editor->GetLength());
  return int32_t(editor->PositionRelative(0, offset));
}

int32_t EditorPosToStoredOffset(wxStyledTextCtrl* editor, int32_t position) {
  position = std::clamp<int32_t>(position, 0, int32_t(editor->GetLength()));
  return int32_t(editor->CountCharacters(0, position));
}
