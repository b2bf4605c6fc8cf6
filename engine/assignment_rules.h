// The reduce rules of declarations ("float", "vec", "vec4", "string", "data"), the
// assignment "=" and the compound assignments.
#pragma once

#include "engine/eval_state.h"
#include "engine/operator_rules.h"
#include "engine/operators.h"
#include "engine/reduce_support.h"
#include "engine/setup_phase.h"

constexpr bool isDeclaration(t_operator op) { return op >= operator_FLOAT && op <= operator_DATA; }
// "=" and the compound forms the scanner produces.
constexpr bool isAssignment(t_operator op) {
  return op == operator_SET || op == operator_SETADD || op == operator_SETSUB || op == operator_SETMUL ||
         op == operator_SETDIV || op == operator_SETMOD || op == operator_SETPOW;
}

// The operator a compound assignment computes with; operator_ERROR for any other token.
constexpr t_operator compoundOperator(t_operator op) {
  switch (op) {
    case operator_SETADD: return operator_ADD;
    case operator_SETSUB: return operator_SUB;
    case operator_SETMUL: return operator_MUL;
    case operator_SETDIV: return operator_DIV;
    case operator_SETMOD: return operator_MOD;
    case operator_SETPOW: return operator_POW;
    default: return operator_ERROR;
  }
}

// False after reporting an error.
bool declare(calcDataRec* d, t_operator op);
bool assign(calcDataRec* d, t_operator op);

namespace assignment_detail {

// "=" once its checks passed: the variable `left` was read from takes `right`.
inline void storeAssigned(calcDataRec* d, value& left, const value& right) {
  symbol* var = left.var;
  var->changed = true;
  // A component selection stores into that component; a data value keeps a block of its own.
  var->val.assign_douplicate(&right, left.member != 0 ? left.member : 0);
  // The assignment's value is the variable's whole new value.
  left.assign(&var->val);
  if (global_setup_phase) left.assign_now();
  --d->v_sp;
  left.var = nullptr;
}

// A compound assignment once its operator computed into `left`, which kept its binding.
inline void storeComputed(value& left) {
  left.var->val.assign_douplicate(&left, left.member);
  left.var->changed = true;
  left.var = nullptr;
}

}  // namespace assignment_detail

// The case of assign that comes first: a plain number into a variable that holds one,
// or nothing yet for "=". False, with nothing changed, where the general rules decide
// (other kinds, a component selection, a division by zero and its error). In line, as
// a loop's pass and arithmetic's lane end in it.
[[gnu::always_inline]] inline bool assignNumber(calcDataRec* d, t_operator op) {
  if (d->v_sp < 2) return false;
  value& left = reduce::second(d);
  const value& right = reduce::top(d);
  if (!left.var || !isPlainNumber(right)) return false;
  if (op == operator_SET) {
    // A variable of no kind yet takes any kind; one of a kind, only its own.
    if (!left.isNone() && !isPlainNumber(left)) return false;
    assignment_detail::storeAssigned(d, left, right);
    return true;
  }
  if (!combineTopNumbers(d, compoundOperator(op))) return false;
  assignment_detail::storeComputed(left);
  return true;
}
