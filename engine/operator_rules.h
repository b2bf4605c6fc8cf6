// The reduce rules of the operators that compute: member selection, prefix and
// postfix operators, and the two-operand arithmetic, comparison and logical operators.
#pragma once

#include "engine/eval_state.h"
#include "engine/operators.h"

// True when `op` is reduced by applyOperator.
constexpr bool isComputingOperator(t_operator op) {
  return (op >= operator_POSTINC && op <= operator_NOT) || op == operator_POW || op == operator_MUL ||
         op == operator_DIV || op == operator_MOD || op == operator_ADD || op == operator_SUB ||
         (op >= operator_GT && op <= operator_NE) || op == operator_logicAND || op == operator_logicOR;
}

// Reduces `op` on the top slots; clears the result's binding except after a member
// selection. False after reporting an error.
bool applyOperator(calcDataRec* d, t_operator op);

// The two-operand operation of `op` (one of "^" to "||") into the left slot, popping
// the right one; the left slot's binding is kept. False after reporting an error.
bool computeBinary(calcDataRec* d, t_operator op);
