// "random" and "rand": a random number or plain vector from one bound or two.
#pragma once

#include <cstdint>

#include "engine/eval_state.h"

namespace builtins {

bool _random(value* args, int32_t argc, calcDataRec* data);

}  // namespace builtins
