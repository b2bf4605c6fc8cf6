// A for or while loop whose parts are whole stretches computed on numbers
// (number_run.h). Each part's names are looked up and checked at its first pass; as
// long as nothing but those stretches, the step part's passing over and the loop's
// own punctuation ran since, what the check found still holds (they only ever store
// plain numbers), and the part runs again without it. Anything else that runs in the
// loop makes every part check again.
#pragma once

#include <cstdint>

#include "engine/number_run.h"

class calcDataRec;
class symbol;

struct NumberLoop {
  static constexpr int kParts = 3;  // condition, body and step
  struct Checked {
    uint32_t pos = 0;  // where the part starts
    const NumberRun* run = nullptr;
    symbol* names[kMaxNumberRunNames];
  };
  Checked checked[kParts];
  int count = 0;

  // The for loop's step part as the passing over reads it: made at the first pass.
  struct SkippedName {
    uint32_t from, start, end;
  };
  static constexpr int kSkipTokens = 24;
  bool skipMade = false;
  bool skipKnown = false;  // every token of it was kept
  uint32_t skipFrom = 0;
  SkippedName names[kSkipTokens];
  int nameCount = 0;
  int lastPush = -1;  // the name pushed last, or -2 for a number
  uint32_t numberStart = 0, numberEnd = 0;
  double number = 0;
  uint32_t endBeforeScan = 0, endPos = 0;
};

// Evaluates one part of the loop from data->pos, as evaluate(data, nullptr, true) does.
bool evaluateLoopPart(NumberLoop& loop, calcDataRec* data);

// Passes over the for loop's step part from data->pos, as skipexpression(data, false)
// does.
void skipLoopStep(NumberLoop& loop, calcDataRec* data);

// Runs the for loop from its condition, as long as every part is a stretch checked in
// this loop and the step part was read from kept tokens, until the condition does not
// hold (the state is then as after the header's ")": the caller passes over the body)
// or an error ends it. kNotTaken: the loop cannot run so, and nothing was done.
enum class NumberLoopOutcome { kNotTaken, kEnded, kFailed };
NumberLoopOutcome runNumberFor(NumberLoop& loop, calcDataRec* data, uint32_t conditionStart);
