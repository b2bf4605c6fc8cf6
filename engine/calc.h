// The per-frame entry of the interpreter.
#pragma once

#include "engine/eval_state.h"

// Runs the expression once for the frame of data->CalcData: reseeds the random
// numbers, defines the per-frame variables, binds the sources as channel variables,
// evaluates the text and copies assigned channel values back into their records.
bool calc(calcDataRec* data);
