// Reports a built-in's error over a span; always answers false, so a handler can
// end with `return fail(...)`.
#pragma once

#include "engine/builtins/argument_span.h"
#include "engine/expression_error.h"

namespace builtins {

inline bool fail(calcDataRec* data, TextSpan span, const char* message, int32_t id) {
  error(data, span.start, span.end, message, id);
  return false;
}

}  // namespace builtins
