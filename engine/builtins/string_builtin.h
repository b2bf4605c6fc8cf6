// "string": a number as text.
#pragma once

#include <cstdint>

#include "engine/eval_state.h"

namespace builtins {

bool _num2str(value* args, int32_t argc, calcDataRec* data);

}  // namespace builtins
