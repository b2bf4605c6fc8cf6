// Where in an expression an error lies, drawn as compilers draw it: the line of the
// text and under it a caret, or "^~~~" under the whole span.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace host {

struct ErrorPlace {
  uint32_t column = 1;  // from 1, in bytes of the stored text
  std::string line;     // the expression's line holding the error's start
  std::string marker;   // spaces (and the line's tabs) up to the start, then ^ and ~
};

// The place of the span [start, end) in the stored expression text, whose lines end
// with '\r' as the plug-in counts them; nothing when start lies past the text.
std::optional<ErrorPlace> LocateError(const std::string& text, uint32_t start, uint32_t end);

// How to mend an error whose text alone does not say it; null for the others.
const char* MendHint(int32_t id);

}  // namespace host
