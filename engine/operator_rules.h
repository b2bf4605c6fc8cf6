// The reduce rules of the operators that compute: member selection, prefix and
// postfix operators, and the two-operand arithmetic, comparison and logical operators.
#pragma once

#include <cmath>

#include "engine/eval_state.h"
#include "engine/kernels/math_kernels.h"
#include "engine/operators.h"

// True when `op` is reduced by applyOperator.
constexpr bool isComputingOperator(t_operator op) {
  return (op >= operator_POSTINC && op <= operator_NOT) || op == operator_POW || op == operator_MUL ||
         op == operator_DIV || op == operator_MOD || op == operator_ADD || op == operator_SUB ||
         (op >= operator_GT && op <= operator_NE) || op == operator_logicAND || op == operator_logicOR;
}

// What two plain numbers give under the two-operand operators; false for a division
// or remainder by zero (its error is the general rules' to report) and for every
// other operator.
[[gnu::always_inline]] inline bool combinePlainNumbers(t_operator op, double a, double b, double& x) {
  switch (op) {
    case operator_ADD: x = a + b; return true;
    case operator_SUB: x = a - b; return true;
    case operator_MUL: x = a * b; return true;
    case operator_DIV:
      if (b == 0) return false;
      x = a / b;
      return true;
    case operator_MOD: return kvk::languageRemainder(a, b, x);
    case operator_POW: x = std::pow(a, b); return true;
    case operator_GT: x = a > b ? 1 : 0; return true;
    case operator_GE: x = a >= b ? 1 : 0; return true;
    case operator_LT: x = a < b ? 1 : 0; return true;
    case operator_LE: x = a <= b ? 1 : 0; return true;
    case operator_EQ: x = a == b ? 1 : 0; return true;
    case operator_NE: x = a == b ? 0 : 1; return true;
    case operator_logicAND: x = (truncToInt32(a) != 0 && truncToInt32(b) != 0) ? 1 : 0; return true;
    case operator_logicOR: x = (truncToInt32(a) != 0 || truncToInt32(b) != 0) ? 1 : 0; return true;
    default: return false;
  }
}

// The two-operand operators for which combinePlainNumbers can refuse two numbers: a
// division or remainder by zero.
constexpr bool mayRefuseNumbers(t_operator op) { return op == operator_DIV || op == operator_MOD; }

// The number rules of the prefix and step operators.
inline double negatedNumber(double x) { return -x; }
inline double notOfNumber(double x) { return truncToInt32(x) == 0 ? 1 : 0; }
// What "++" or "--" (any form) stores into its variable.
inline double steppedNumber(t_operator op, double x) {
  return x + (op == operator_PREINC || op == operator_POSTINC ? 1 : -1);
}
// What it answers, from the number stored: the postfix forms answer the old number,
// computed back from the stored one.
inline double stepAnswer(t_operator op, double stored) {
  return op == operator_POSTINC ? stored - 1 : op == operator_POSTDEC ? stored + 1 : stored;
}

inline bool isPlainNumber(const value& v) { return v.tag == value_FLOAT && v.member == 0; }

// The two top slots as two plain numbers under `op`: the left one takes what they
// give, keeping its binding, and the right one is popped. False when the general rules
// must decide (other kinds, other operators, a division by zero and its error).
inline bool combineTopNumbers(calcDataRec* d, t_operator op) {
  value& l = d->v_stack[d->v_sp - 2];
  const value& r = d->v_stack[d->v_sp - 1];
  if (!isPlainNumber(l) || !isPlainNumber(r)) return false;
  double x;
  if (!combinePlainNumbers(op, l.floatval.x, r.floatval.x, x)) return false;
  l.setFloat(x);
  l.posEnd = r.posEnd;
  --d->v_sp;
  return true;
}

constexpr bool isStepOperator(t_operator op) {
  return op == operator_PREINC || op == operator_PREDEC || op == operator_POSTINC || op == operator_POSTDEC;
}

// "++" or "--" on the top slot where it is a plain number read from a variable: the
// variable takes the stepped number and the slot what the operator answers, keeping its
// binding. False, with nothing changed, where the general rule must decide (other
// kinds, no variable, and their errors). A slot keeps its binding only as its variable's
// value read just before, so the variable holds a plain number too, which owns no block.
inline bool stepTopNumber(calcDataRec* d, t_operator op) {
  value& v = d->v_stack[d->v_sp - 1];
  symbol* const var = v.var;
  if (!isPlainNumber(v) || !var) return false;
  const double stored = steppedNumber(op, v.floatval.x);
  v.setFloat(stored);
  var->val.assignWholeNumber(stored, v);
  var->changed = true;
  // The slot is a whole number now: only the number answered differs.
  if (op == operator_POSTINC || op == operator_POSTDEC) v.floatval.x = stepAnswer(op, stored);
  return true;
}

// Reduces `op` on the top slots; clears the result's binding except after a member
// selection. False after reporting an error. The cases of two plain numbers and of a
// plain-number variable stepped come first, as a loop's step runs one at every pass.
bool applyOperatorInGeneral(calcDataRec* d, t_operator op);
inline bool applyOperator(calcDataRec* d, t_operator op) {
  if (d->v_sp >= 2 && combineTopNumbers(d, op)) {
    d->v_stack[d->v_sp - 1].var = nullptr;
    return true;
  }
  if (isStepOperator(op) && d->v_sp >= 1 && stepTopNumber(d, op)) {
    d->v_stack[d->v_sp - 1].var = nullptr;
    return true;
  }
  return applyOperatorInGeneral(d, op);
}

// The two-operand operation of `op` (one of "^" to "||") into the left slot, popping
// the right one; the left slot's binding is kept. False after reporting an error.
bool computeBinary(calcDataRec* d, t_operator op);
