// "console" (one diagnostic line built from its arguments) and "beep".
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/eval_state.h"

namespace builtins {

// The line "console" writes: "KV: " and the text of every argument, cut to 255
// characters. `line` holds at least 256 bytes; the result is NUL-terminated.
void consoleLine(const value* args, int32_t argc, char* line);

bool _consolemsg(value* args, int32_t argc, calcDataRec* data);
bool _beep(value* args, int32_t argc, calcDataRec* data);

}  // namespace builtins
