// The reduce rules of declarations ("float", "vec", "vec4", "string", "data"), the
// assignment "=" and the compound assignments.
#pragma once

#include "engine/eval_state.h"
#include "engine/operators.h"

bool isDeclaration(t_operator op);
bool isAssignment(t_operator op);  // "=" and the compound forms the scanner produces

// False after reporting an error.
bool declare(calcDataRec* d, t_operator op);
bool assign(calcDataRec* d, t_operator op);
