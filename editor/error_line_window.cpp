/*
 * Fits the error dialog's texts to pixel widths by trying candidate cuts with width functions the
 * caller supplies. Largest is a binary search over how many characters to keep; KeepEnd, KeepStart
 * and KeepBothEnds use it to cut a text at its start, at its end or in the middle, marking the
 * cut. FitErrorLine shares one width between the marked span and the text on either side,
 * WrapToWidth breaks the message into lines, and ErrorLineLabel works out the line number. Nothing
 * is kept between calls, but each cut measures about log2(length) candidates.
 */
#include "editor/error_line_window.h"

#include <algorithm>

namespace {

const wxString kEllipsis = wxString::FromUTF8("\xE2\x80\xA6");

// The largest n in [0, most] for which fits(n) holds; fits is true for small n and
// false from some n on.
template <class Fits>
size_t Largest(size_t most, Fits fits) {
  size_t low = 0, high = most;
  while (low < high) {
    // The midpoint rounds up so that low = mid always moves forward; rounding down would loop
    // forever once high = low + 1. With most 10 and fits true up to 6: mid 5 fits, mid 8 fails,
    // mid 6 fits, mid 7 fails, giving 6. fits(0) is never tried, so 0 also comes back when nothing
    // fits.
    const size_t mid = (low + high + 1) / 2;
    if (fits(mid)) low = mid;
    else high = mid - 1;
  }
  return low;
}

wxString KeepEnd(const wxString& text, int width, const TextWidth& measure) {
  if (measure(text) <= width) return text;
  // When even the mark alone is too wide, n is 0 and the result is the mark alone, wider than
  // width.
  const size_t n = Largest(text.length(), [&](size_t k) { return measure(kEllipsis + text.Right(k)) <= width; });
  return kEllipsis + text.Right(n);
}

wxString KeepStart(const wxString& text, int width, const TextWidth& measure) {
  if (measure(text) <= width) return text;
  const size_t n = Largest(text.length(), [&](size_t k) { return measure(text.Left(k) + kEllipsis) <= width; });
  return text.Left(n) + kEllipsis;
}

wxString KeepBothEnds(const wxString& text, int width, const TextWidth& measure) {
  if (measure(text) <= width) return text;
  // k goes up to only half the length, so the kept start and end never overlap and both keep the
  // same count.
  const size_t n =
      Largest(text.length() / 2, [&](size_t k) { return measure(text.Left(k) + kEllipsis + text.Right(k)) <= width; });
  return text.Left(n) + kEllipsis + text.Right(n);
}

}  // namespace

ErrorLinePieces FitErrorLine(const ErrorLinePieces& whole, int width, const TextWidth& plain, const TextWidth& bold) {
  ErrorLinePieces fitted;
  // The span gets at most three fifths of the width; for a width of 500 that is 300 pixels.
  fitted.middle = KeepBothEnds(whole.middle, width * 3 / 5, bold);
  // Zero when the fitted span is still wider than the width.
  const int rest = std::max(0, width - bold(fitted.middle));
  const int needBefore = plain(whole.before);
  const int needAfter = plain(whole.after);
  int forBefore = rest / 2;
  int forAfter = rest - forBefore;
  // The width is split evenly, then a side that needs less hands the rest to the other. With rest
  // 200, needBefore 40 and needAfter 300, after gets 160 and before keeps its 100, which its 40
  // already fit in.
  if (needBefore < forBefore) forAfter = rest - needBefore;
  else if (needAfter < forAfter) forBefore = rest - needAfter;
  fitted.before = KeepEnd(whole.before, forBefore, plain);
  fitted.after = KeepStart(whole.after, forAfter, plain);
  return fitted;
}

wxString WrapToWidth(const wxString& text, int width, const TextWidth& measure) {
  wxString out, line;
  const auto endLine = [&] {
    if (!out.empty()) out += '\n';
    out += line;
    line.clear();
  };
  size_t i = 0;
  while (i < text.length()) {
    if (text[i] == '\n') {
      endLine();
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.length() && text[end] != ' ' && text[end] != '\n') ++end;
    wxString word = text.Mid(i, end - i);
    // The blanks after a word stay with it, so that a break falls after them.
    while (end < text.length() && text[end] == ' ') ++end;
    const wxString blanks = text.Mid(i + word.length(), end - i - word.length());
    i = end;
    // Blanks are left out of the measure, so a line may end with blanks past the width until Trim
    // removes them.
    if (!line.empty() && measure(line + word) > width) {
      line.Trim();
      endLine();
    }
    // A word wider than a line on its own is cut where the line is full.
    while (measure(line + word) > width && word.length() > 1) {
      const size_t n = std::max<size_t>(1, Largest(word.length(), [&](size_t k) { return measure(line + word.Left(k)) <= width; }));
      line += word.Left(n);
      word = word.Mid(n);
      endLine();
    }
    line += word + blanks;
  }
  line.Trim();
  // A text that ends in a line break gets no empty last line.
  if (!line.empty() || out.empty()) endLine();
  return out;
}

wxString ErrorLineLabel(const ExpressionErrorRec& error, const wxString& text) {
  uint32_t line = error.textLineNum;
  // Offsets are counted only for a non-empty span whose start lies inside the text, which keeps
  // text[i] in range.
  if (line == 0 && error.textEndOfs > error.textStartOfs && error.textStartOfs <= text.length()) {
    line = 1;
    for (size_t i = 0; i < error.textStartOfs; ++i)
      if (text[i] == '\r' || (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))) ++line;
  }
  return line == 0 ? wxString() : wxString::Format("Line: %u", unsigned(line));
}
