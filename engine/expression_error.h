// The engine's single way to report an expression error.
#pragma once

#include <cstdint>

#include "engine/error_ids.h"
#include "records/expression_error_record.h"

class calcDataRec;

// Fills a record for the span start..end of data's text and hands it to the run's
// error callback (nothing happens without one). Spans are bounded by the text.
void error(calcDataRec* data, uint32_t start, uint32_t end, const char* message, ErrorId id);
// The same with the id's own text.
inline void error(calcDataRec* data, uint32_t start, uint32_t end, ErrorId id) {
  error(data, start, end, errorText(id), id);
}

// Fills the record's span of text: the offsets (bounded by the text), the line of the
// start and the pieces of that line before, in and after the span.
void placeExpressionError(ExpressionErrorRec* rec, const char* text, uint32_t start, uint32_t end);

// The cleared record: ID 0, frame -1, everything else 0 or empty.
void clearExpressionErrorRec(ExpressionErrorRec* rec);
