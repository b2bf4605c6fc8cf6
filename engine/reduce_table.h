// When the operator on top of the stack is reduced before an incoming token: the
// evaluator asks it at every step of its reduce loop, and the number runs decide
// their reductions with it ahead of time, so both must read the same table.
#pragma once

#include "engine/operators.h"

// How a reduction, or a token's reductions, ended; a form keeps it per step.
enum class Reduced : uint8_t { kGoOn, kNextToken, kReturnTrue, kFail };

// Postfix operators and member selections apply to the operand already read, in text
// order: «v.X++» selects x before it increments. Their equal priorities alone would
// stack them and apply the last one first.
constexpr bool isPostfix(t_operator op) { return op >= operator_POSTINC && op <= operator_MEMBERV; }

// Whether the operator on top of the stack is reduced before the incoming token: its
// lpr is at least the token's rpr, or both apply to the operand in text order.
struct ReduceTable {
  bool before[operator_TERMINALS][operator_TERMINALS];
  constexpr ReduceTable() : before{} {
    for (int top = 0; top < operator_TERMINALS; ++top)
      for (int tok = 0; tok < operator_TERMINALS; ++tok)
        before[top][tok] = lpr[top] >= rpr[tok] || (isPostfix(t_operator(tok)) && isPostfix(t_operator(top)));
  }
};
inline constexpr ReduceTable kReduce;
static_assert(kReduce.before[operator_MUL][operator_ADD] && !kReduce.before[operator_ADD][operator_MUL] &&
              !kReduce.before[operator_POW][operator_POW] && kReduce.before[operator_MEMBERX][operator_POSTINC]);
