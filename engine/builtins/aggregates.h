// "av", "min" and "max" over any number of numbers, or per component over vectors.
#pragma once

#include <cstdint>

#include "engine/eval_state.h"

namespace builtins {

bool _average(value* args, int32_t argc, calcDataRec* data);
bool _min(value* args, int32_t argc, calcDataRec* data);
bool _max(value* args, int32_t argc, calcDataRec* data);

}  // namespace builtins
