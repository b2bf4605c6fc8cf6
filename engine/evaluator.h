// The operator-precedence evaluator: computes while it reads, with a value stack and
// an operator stack inside the evaluation state.
#pragma once

#include "engine/eval_state.h"

// Evaluates `expression` from its start, or, with a null text, data's text from its
// current position (the statements' use). With `evaluate1` it stops after one statement
// part and leaves data->pos where the caller goes on. True when the evaluation ended
// normally, with data->result holding the last completed expression's value; false
// after an error was reported.
bool evaluate(calcDataRec* data, char* expression, bool evaluate1);

// Passes over the statement part at data->pos and the ")" that closes it as a skip and
// the scan of the ")" do, where the part's recorded form can stand for them; false,
// with nothing done, where it cannot.
bool skipRecordedPart(calcDataRec* data);
