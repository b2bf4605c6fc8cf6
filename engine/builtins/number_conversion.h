// Conversions of doubles to integers that are defined for every input; the
// kernels keep them, the engine's built-ins use them by these names.
#pragma once

#include "engine/kernels/number_conversion.h"

namespace builtins {

using kvk::truncLow32Bits;
using kvk::truncToInt32Or;
using kvk::truncToInt32Saturated;

}  // namespace builtins
