// What the error dialog shows of the failing line and of the message, fitted to the
// dialog's width: the line as a window onto the marked span, elided with "…" where it
// is cut, and the message broken into lines.
#pragma once

#include <functional>

#include <wx/string.h>

#include "records/expression_error_record.h"

// A text's width in pixels, in the font it will be drawn in.
using TextWidth = std::function<int(const wxString&)>;

struct ErrorLinePieces {
  wxString before;  // the line's text before the marked span
  wxString middle;  // the marked span
  wxString after;   // the line's text after it
};

// The pieces cut to at most `width` pixels together, the span always in view: a span
// wider than three fifths of the width keeps its two ends around a "…"; the text
// before loses its start and the text after its end, each marked by "…", and what
// one side does not need goes to the other. `plain` measures the texts around the
// span, `bold` the span.
ErrorLinePieces FitErrorLine(const ErrorLinePieces& whole, int width, const TextWidth& plain, const TextWidth& bold);

// The text broken into lines of at most `width` pixels: at blanks, and inside a word
// that is wider on its own.
wxString WrapToWidth(const wxString& text, int width, const TextWidth& measure);

// The dialog's line label: the line the record names, counted from 1, else that of
// the span it marks in the text (the stored text's offsets are its characters); no
// label for an error with neither (a failed build), rather than "Line: 0".
wxString ErrorLineLabel(const ExpressionErrorRec& error, const wxString& text);
