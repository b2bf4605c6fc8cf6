// The reduce rules of declarations ("float", "vec", "vec4", "string", "data"), the
// assignment "=" and the compound assignments.
#pragma once

#include "engine/eval_state.h"
#include "engine/operators.h"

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
// The case of assign that comes first: a plain number into a variable that holds one,
// or nothing yet for "=". False, with nothing changed, where the general rules decide
// (other kinds, a component selection, a division by zero and its error).
bool assignNumber(calcDataRec* d, t_operator op);
