// The expression written as C++ from the language's own tokens: what the scanner
// reads, parsed with the evaluator's priorities, each name in its private spelling,
// each number as the run-time's number with the scanner's exact double, each
// operation through the run-time's own objects. Only complete statements of a
// grammar the interpreter reads the same way are translated; anything else is not
// built, with the reason.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/compile/cpp_text.h"

struct ExpressionTranslation {
  bool built = false;
  // The expression's own block: its variables, then its statements on the lines of
  // the text they come from. Nothing of it reaches past its closing brace.
  std::string block;
  // Why the text is not built: "the name x, which is no declared variable, built-in
  // or source at line 2".
  std::string reason;
};

// Asked between tokens while a long text is translated: null to go on, else why the
// translation stops ("interrupted by Escape").
using TranslationWatch = std::function<const char*()>;

// Reads text[0, size) up to its first NUL: the text as the interpreter reads it, so
// that the places written for operations that may fail are the interpreter's offsets.
ExpressionTranslation TranslateExpression(const char* text, uint32_t size, const std::vector<CppSource>& sources,
                                          const TranslationWatch& watch = {});
