// The call of a function symbol: its ")" meets "(" with the function name below it.
#pragma once

#include <cstdint>

#include "engine/eval_state.h"

// The function's slot lies argc places below the top; the argc values above it are
// the arguments in text order. Leaves the result in the function's slot, unbound, as
// the new top. False after reporting an error (or after the handler reported one).
bool callFunction(calcDataRec* d, int32_t argc);

// A built-in reads an argument's number or vector from the slot's stored fields, which
// only a number or a vector fills: anything else would hand it what the slot held
// before. An empty argument is error 49 "uninitialized variable"; a string or a data
// value is error 13 "operation only defined for doubles", or 33 "operation only defined
// for doubles and vectors" where a vector would do; each over the argument. False after
// reporting.
bool numberArgument(calcDataRec* d, const value& arg);
bool numberOrVectorArgument(calcDataRec* d, const value& arg);

// The one empty argument that empty parentheses give a call («max()»): no argument.
inline bool noArguments(const value* args, int32_t argc) {
  return argc == 0 || (argc == 1 && args[1].isNone() && args[1].var == nullptr && args[1].pos == args[1].posEnd);
}
