// "speed", "vspeed" and "delta": a source channel's change since the previous
// frame, read through the channel callback of the source variable.
#pragma once

#include <cstdint>

#include "engine/eval_state.h"

namespace builtins {

bool _speed(value* args, int32_t argc, calcDataRec* data);  // change per second
bool _delta(value* args, int32_t argc, calcDataRec* data);  // change per frame

}  // namespace builtins
