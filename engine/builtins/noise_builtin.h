// "noise4d": four-dimensional noise of a plain vector and a number.
#pragma once

#include <cstdint>

#include "engine/eval_state.h"

namespace builtins {

bool PerlinNoise_4D_wrap(value* args, int32_t argc, calcDataRec* data);

}  // namespace builtins
