/*
 * Builds the record of an expression error and hands it to the run's callback. error fills the id,
 * message, frame and script name, and placeExpressionError turns a span of the text into offsets,
 * a line number and three length-prefixed pieces of that line.
 */
#include "engine/expression_error.h"

#include <algorithm>
#include <cstring>

#include "records/calculator_data.h"
#include "engine/eval_state.h"

namespace {
// Stores src as a length-prefixed string: byte 0 holds the length, cut to 255, and the bytes
// follow with no terminator.
void setPString(unsigned char* dst, const char* src, size_t n) {
  n = std::min<size_t>(n, 255);
  std::memcpy(dst + 1, src, n);
  dst[0] = uint8_t(n);
}
}  // namespace

void clearExpressionErrorRec(ExpressionErrorRec* rec) {
  std::memset(rec, 0, sizeof(*rec));
  rec->frame = -1;
}

void placeExpressionError(ExpressionErrorRec* rec, const char* text, uint32_t start, uint32_t end) {
  // A span is never allowed to reach past the text or to run backwards.
  if (text == nullptr) text = "";
  const uint32_t textLength = uint32_t(std::strlen(text));
  start = std::min(start, textLength);
  end = std::clamp(end, start, textLength);
  rec->textStartOfs = start;
  rec->textEndOfs = end;

  uint32_t line = 1;
  uint32_t lineStart = 0;
  // Lines are counted by '\r' alone; for "a\rb\rc" with start 4, the line is 3 and lineStart is 4.
  for (uint32_t i = 0; i < start; ++i)
    if (text[i] == '\r') {
      ++line;
      lineStart = i + 1;
    }
  rec->textLineNum = line;

  rec->textExpressionBefore[0] = 0;
  if (start > 0) {
    // The piece before keeps at most the 255 characters ahead of the start, never reaches back
    // past the line's start, and drops the blanks that lead it.
    uint32_t from = std::max<uint32_t>(lineStart, start > 255 ? start - 255 : 0);
    while (from < start && (text[from] == ' ' || text[from] == '\t')) ++from;
    setPString(rec->textExpressionBefore, text + from, start - from);
  }
  setPString(rec->textExpressionMiddle, text + start, end - start);
  uint32_t lineEnd = end;
  while (lineEnd < textLength && text[lineEnd] != '\r') ++lineEnd;
  setPString(rec->textExpressionAfter, text + end, lineEnd - end);
}

void error(calcDataRec* data, uint32_t start, uint32_t end, const char* message, ErrorId id) {
  if (!data || !data->CalcData || !data->CalcData->ErrorCallback) return;

  ExpressionErrorRec rec;
  std::memset(&rec, 0, sizeof(rec));
  rec.ID = errorNumber(id);
  // The record was zeroed, so a copy cut one byte short of the field keeps that field's
  // terminator.
  if (message) std::memcpy(rec.explanationString, message, strnlen(message, sizeof(rec.explanationString) - 1));
  placeExpressionError(&rec, data->buf, start, end);
  rec.frame = data->CalcData->frame;

  std::memcpy(rec.scriptname, data->scriptname, strnlen(data->scriptname, sizeof(rec.scriptname) - 1));
  data->CalcData->ErrorCallback(data->CalcData->theInfo, &rec);
}
