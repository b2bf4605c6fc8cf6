/*
 * Sets the editor's look in two passes. First, every style from 0 to kLastStyle gets the font, the
 * character set and black on white. Then a table overrides colours and boldness for the lexer's
 * classes and the special styles. The table must come second, because the font pass would
 * otherwise undo the boldness it sets.
 */
#include "editor/text_styles.h"

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/stc/stc.h>

namespace {

// The range covers both the lexer's classes and the special styles in 32 to 38, among them the
// default, line-number and brace-highlight styles.
constexpr int kLastStyle = 38;

struct StyleLook {
  int style;
  wxColour foreground;
  wxColour background;
  bool bold;
};

}  // namespace

void ApplyTextStyles(wxStyledTextCtrl* text, const wxFont& font) {
  for (int style = 0; style <= kLastStyle; ++style) {
    text->StyleSetFont(style, font);
    text->StyleSetCharacterSet(style, wxSTC_CHARSET_MAC);
    text->StyleSetForeground(style, wxColour("BLACK"));
    text->StyleSetBackground(style, wxColour("WHITE"));
  }
  // Any style not listed here keeps black on white, with the weight the first pass left it.
  const StyleLook looks[] = {
      {wxSTC_STYLE_DEFAULT, wxColour("BLACK"), wxColour("WHITE"), false},
      {wxSTC_C_COMMENT, wxColour(220, 0, 0), wxColour("WHITE"), false},
      {wxSTC_C_COMMENTLINE, wxColour(220, 0, 0), wxColour("WHITE"), false},
      {wxSTC_C_COMMENTDOC, wxColour(220, 0, 0), wxColour("WHITE"), false},
      {wxSTC_C_NUMBER, wxColour(0, 0, 255), wxColour("WHITE"), false},
      {wxSTC_C_STRING, wxColour("DARK GREY"), wxColour("WHITE"), false},
      {wxSTC_C_CHARACTER, wxColour("DARK GREY"), wxColour("WHITE"), false},
      {wxSTC_C_OPERATOR, wxColour("BLACK"), wxColour("WHITE"), false},
      {wxSTC_C_WORD, wxColour(0, 0, 160), wxColour("WHITE"), true},
      {wxSTC_C_WORD2, wxColour(0, 70, 0), wxColour("WHITE"), false},
      {wxSTC_C_GLOBALCLASS, wxColour(160, 0, 0), wxColour("WHITE"), true},
      {wxSTC_STYLE_BRACELIGHT, wxColour("BLACK"), wxColour("GREEN"), false},
      {wxSTC_STYLE_BRACEBAD, wxColour("BLACK"), wxColour("RED"), false},
      {wxSTC_STYLE_LINENUMBER, wxColour("BLACK"), wxColour("LIGHT GREY"), false},
  };
  for (const StyleLook& look : looks) {
    text->StyleSetForeground(look.style, look.foreground);
    text->StyleSetBackground(look.style, look.background);
    // Boldness is set for every listed style, including an explicit false, so no listed style
    // keeps a weight from before.
    text->StyleSetBold(look.style, look.bold);
  }
  // The line numbers take the width four digits need in the new font.
  text->SetMarginWidth(0, text->TextWidth(wxSTC_STYLE_LINENUMBER, "_9999"));
}
