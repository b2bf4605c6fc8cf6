// "hermite": a point on the cubic curve from start to end with two tangents, for
// numbers or for plain vectors.
#pragma once

#include <cstdint>

#include "engine/eval_state.h"

namespace builtins {

bool _hermite(value* args, int32_t argc, calcDataRec* data);

}  // namespace builtins
