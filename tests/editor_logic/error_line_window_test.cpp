// The error dialog's line and message fitted to its width, measured here in
// characters (one unit each, "…" included) so that every cut can be checked exactly.
#include <gtest/gtest.h>

#include <string>

#include "editor/error_line_window.h"

namespace {

// Width is the character count, so each character, including the single-code-point ellipsis, costs
// one unit. The widths 100 and 14 below are therefore character counts.
const TextWidth kChars = [](const wxString& text) { return int(text.length()); };
const wxString kDots = wxString::FromUTF8("\xE2\x80\xA6");

// Concatenates piece the given number of times; a count of 0 gives an empty string.
wxString Repeat(const char* piece, int times) {
  wxString out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(ErrorLineWindow, TheMarkedSpanStaysInViewAndTheRestIsCutAtItsFarEnds) {
  const wxString longBefore = Repeat("abcdefghij", 40);  // 400 characters
  const struct {
    const char* name;
    ErrorLinePieces whole;
    ErrorLinePieces shown;
  } cases[] = {
      {"all fits", {"x = ", "Ghost", ";"}, {"x = ", "Ghost", ";"}},
      {"error at the end of a long line", {longBefore, "Ghost", ""}, {kDots + longBefore.Right(94), "Ghost", ""}},
      {"a short start leaves the rest to the end", {"x ", "Ghost", longBefore}, {"x ", "Ghost", longBefore.Left(92) + kDots}},
      {"both long: half each", {longBefore, "G", longBefore}, {kDots + longBefore.Right(48), "G", longBefore.Left(49) + kDots}},
      {"a long span keeps both its ends",
       {"x = ", Repeat("m", 30) + Repeat("n", 100) + Repeat("o", 30), ";"},
       {"x = ", Repeat("m", 29) + kDots + Repeat("o", 29), ";"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Worked numbers for width 100. "Ghost" (5) plus one ellipsis leaves 94 characters of the text
    // before. "x " (2), "Ghost" (5) and an ellipsis leave 92 characters after. A one-character
    // span with two ellipses leaves 97 characters, split 48 before and 49 after.
    const ErrorLinePieces got = FitErrorLine(c.whole, 100, kChars, kChars);
    EXPECT_EQ(got.before, c.shown.before);
    EXPECT_EQ(got.middle, c.shown.middle);
    EXPECT_EQ(got.after, c.shown.after);
    // In every case the three pieces together stay within the width.
    EXPECT_LE(got.before.length() + got.middle.length() + got.after.length(), 100u);
  }
}

TEST(ErrorLineWindow, TheMessageBreaksAtBlanksAndInsideAWordTooLongForALine) {
  const struct {
    const char* text;
    const char* wrapped;
  } cases[] = {
      {"short", "short"},
      {"Error: object not found: Ghost", "Error: object\nnot found:\nGhost"},
      {"Error: abcdefghijklmnopqrstuvwxyz end", "Error:\nabcdefghijklmn\nopqrstuvwxyz\nend"},
      {"exactly fourteen", "exactly\nfourteen"},
      {"fourteen chars", "fourteen chars"},
  };
  // At width 14, "exactly fourteen" (16 characters) breaks at its blank, while "fourteen chars"
  // (exactly 14) stays whole. The 26-letter word is cut after its 14th letter.
  for (const auto& c : cases) EXPECT_EQ(WrapToWidth(c.text, 14, kChars), c.wrapped) << c.text;
}

// The label names the record's line, else the line of the span the record marks,
// and nothing for an error without a place (never "Line: 0").
TEST(ErrorLineWindow, TheLineLabelNamesTheLineTheRecordHolds) {
  const wxString text = "a = 1;\rb = 2;\r\nc = d / 0;";
  const struct {
    const char* name;
    uint32_t line, start, end;
    const char* label;
  } cases[] = {
      {"the record's line", 2, 7, 12, "Line: 2"},  {"a span on the third line", 0, 19, 24, "Line: 3"},
      {"a span at the start", 0, 0, 1, "Line: 1"}, {"no line, no span (a failed build)", 0, 0, 0, ""},
      {"a span past the text", 0, 90, 95, ""},
  };
  for (const auto& c : cases) {
    ExpressionErrorRec e{};
    e.textLineNum = c.line;
    e.textStartOfs = c.start;
    e.textEndOfs = c.end;
    // A nonzero textLineNum is used as it stands; otherwise the line is found from the span's
    // start offset.
    EXPECT_EQ(ErrorLineLabel(e, text).utf8_string(), c.label) << c.name;
  }
}

}  // namespace
