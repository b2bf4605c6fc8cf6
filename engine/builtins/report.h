// Reports a built-in's error over a span; always answers false, so a handler can
// end with `return fail(...)`.
#pragma once

#include "engine/builtins/argument_span.h"
#include "engine/expression_error.h"

namespace builtins {

inline bool fail(calcDataRec* data, TextSpan span, const char* message, ErrorId id) {
  error(data, span.start, span.end, message, id);
  return false;
}
inline bool fail(calcDataRec* data, TextSpan span, ErrorId id) { return fail(data, span, errorText(id), id); }
// An error whose text the built-in brings itself.
inline bool failOwnText(calcDataRec* data, TextSpan span, const char* message) {
  return fail(data, span, message, ErrorId::BuiltinOwnText);
}

}  // namespace builtins
