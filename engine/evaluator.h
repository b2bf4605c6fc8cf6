// The operator-precedence evaluator: computes while it reads, with a value stack and
// an operator stack inside the evaluation state.
#pragma once

#include <cstdint>

#include "engine/eval_state.h"
#include "engine/recorded_form.h"

// Evaluates `expression` from its start, or, with a null text, data's text from its
// current position (the statements' use). With `evaluate1` it stops after one statement
// part and leaves data->pos where the caller goes on. True when the evaluation ended
// normally, with data->result holding the last completed expression's value; false
// after an error was reported.
// A statement that holds the recorded form of the part at data->pos passes it as
// `known` (recordedPart), and the part runs from it without looking it up.
bool evaluate(calcDataRec* data, char* expression, bool evaluate1, const RecordedForm* known = nullptr);

// The recorded form of the statement part that starts at `at`, once a run of it
// completed the form; null where that part is scanned. A form never changes once
// made, so a loop keeps it for its passes instead of looking it up at each one.
const RecordedForm* recordedPart(const calcDataRec* data, uint32_t at);

// Passes over the statement part at data->pos and the ")" that closes it as a skip and
// the scan of the ")" do, where the part's recorded form (null: none) can stand for
// them; false, with nothing done, where it cannot.
bool skipRecordedPart(calcDataRec* data, const RecordedForm* form);

// skipexpression(data, elseStatement) over the branch of an if at data->pos, where the
// branch's recorded form (null: none) can stand for it; false, with nothing done, where
// it cannot.
bool skipRecordedBranch(calcDataRec* data, const RecordedForm* form, bool elseStatement);

// A for loop whose condition is a lane of numbers, whose body is one such lane that
// ends in an assignment, and whose step part steps one variable with "++" or "--":
// what running a pass of it at once needs, found once the three parts made their forms.
struct LoopPassPlan {
  const RecordedForm* test = nullptr;
  const RecordedForm* body = nullptr;
  const RecordedForm* step = nullptr;
  uint32_t reads = 0;             // the tokens a pass reads, each with its poll
  uint32_t target = 0;            // the body's LaneStep of the variable it assigns
  uint32_t counter = 0;           // the step part's FormStep of the variable it steps
  uint32_t bodyAssignsAfter = 0;  // the pass's tokens read before the body assigns
};

// Fills `plan` for the loop whose parts have these forms, the body starting at
// `bodyStart`; false where a pass must run part by part.
bool planLoopPasses(LoopPassPlan& plan, const RecordedForm* test, const RecordedForm* body, const RecordedForm* step,
                    uint32_t bodyStart);

// Runs passes of the loop of `plan` from its condition on, each as the condition, the
// skip over the step part, the body and the step part would, as long as a pass can
// neither fail nor look at the Escape key nor end the loop; the caller then runs the
// next pass part by part. False after an error was reported.
bool runLoopPasses(calcDataRec* data, const LoopPassPlan& plan);
