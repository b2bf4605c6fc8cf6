// "alias": makes a variable's name stand for another variable, so reading and
// assigning the name read and assign the target.
#pragma once

#include <cstdint>

#include "engine/eval_state.h"

namespace builtins {

bool _alias(value* args, int32_t argc, calcDataRec* data);

}  // namespace builtins
