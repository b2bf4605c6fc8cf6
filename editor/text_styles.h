// The expression editor's styles: one font for all of them, and the colours and
// boldness that the C++ lexer's classes are shown in.
#pragma once

class wxFont;
class wxStyledTextCtrl;

// Gives every style of the editor (0 to 38) the font, then each lexer class its
// colours and boldness. Setting a font alone resets a style's boldness, so a change
// of font goes through here as a whole.
void ApplyTextStyles(wxStyledTextCtrl* text, const wxFont& font);
