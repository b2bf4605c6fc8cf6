// The call of a function symbol: its ")" meets "(" with the function name below it.
#pragma once

#include <cstdint>

#include "engine/eval_state.h"

// The function's slot lies argc places below the top; the argc values above it are
// the arguments in text order. Leaves the result in the function's slot, unbound, as
// the new top. False after reporting an error (or after the handler reported one).
bool callFunction(calcDataRec* d, int32_t argc);
