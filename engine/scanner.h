// The scanner: reads the next token of the expression text, pushes operands and
// function names onto the value stack and reports lexical errors.
#pragma once

#include <cstdint>

#include "engine/eval_state.h"
#include "engine/operators.h"

// `operand` is true when the caller expects an operand; it selects the prefix forms
// of "++", "--", "+" and "-". Errors are reported and answered with operator_ERROR.
t_operator scan(calcDataRec* data, bool operand);

// The first character at or after pos that is not a blank (comments are not skipped).
char next_char(const char* buf, uint32_t pos);

