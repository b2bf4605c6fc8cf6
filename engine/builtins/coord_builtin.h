// "coord": the world position of a position source's object, at the current frame
// or at a given one, through the run's absolute-position callback.
#pragma once

#include <cstdint>

#include "engine/eval_state.h"

namespace builtins {

// Channel numbers of the position vector and of its x, y and z.
constexpr int32_t kChannelPosition = 101;
constexpr int32_t kChannelPositionX = 103;
constexpr int32_t kChannelPositionY = 104;
constexpr int32_t kChannelPositionZ = 105;

bool _coord(value* args, int32_t argc, calcDataRec* data);

}  // namespace builtins
