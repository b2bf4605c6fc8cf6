// The reduce rules of the operators that compute: member selection, prefix and
// postfix operators, and the two-operand arithmetic, comparison and logical operators.
#pragma once

#include "engine/eval_state.h"
#include "engine/operators.h"

// True when `op` is reduced by applyOperator.
bool isComputingOperator(t_operator op);

// Reduces `op` on the top slots; clears the result's binding except after a member
// selection. False after reporting an error.
bool applyOperator(calcDataRec* d, t_operator op);

// The two-operand operation of `op` (one of "^" to "||") into the left slot, popping
// the right one; the left slot's binding is kept. False after reporting an error.
bool computeBinary(calcDataRec* d, t_operator op);
