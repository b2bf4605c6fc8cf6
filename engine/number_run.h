// A stretch of a resolved form that only reads number variables, computes on numbers,
// calls functions of one number and stores numbers: decided once, when the form is
// first replayed, and then computed with the value stack's numbers in registers.
//
// It does what the steps would do, in their order: every token still meets the Escape
// poll, every store and every result is written when the step writes it, and an error
// is reported with the same span and the same stack slots behind it. The slots are
// written only where something can read them: when the stretch ends and before an
// error is reported. Whatever the stretch cannot be sure of when it starts (a name
// that reads otherwise, a variable that holds anything but a plain number, a run that
// must end) leaves the steps to the replay, which then does them one by one.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/operators.h"
#include "engine/stack_depth.h"

class calcDataRec;
class symbol;
class value;
class TokenCache;
struct ResolvedForm;

struct NumberRun {
  enum Code : uint8_t {
    kPoll,    // a token met: the abort check was done on entry, the Escape poll is due
    kConst,   // a number literal into slot a
    kLoad,    // the variable of occurrence `occ` into slot a
    kBinary,  // slot a = slot a `op` slot b
    kNegate,  // slot a = -slot a
    kNot,     // slot a = !slot a
    kCall,    // slot a = function of occurrence `occ` (slot b)
    kStore,   // variable of `occ` = slot b, and slot a takes it
    kStep,    // "++" or "--" (`op`) of slot a into the variable of `occ`
    kResult,  // the result takes slot 0
    // Without polls between them, a read and the operation that takes it at once:
    kBinaryConst,  // slot b = number, then kBinary
    kBinaryLoad,   // slot b = the variable of `occ`, then kBinary
    kCallLoad,     // slot b = the variable of `occ2`, then kCall
  };
  struct Op {
    Code code = kPoll;
    t_operator op = operator_ERROR;
    uint8_t a = 0, b = 0;
    int32_t occ = -1;
    int32_t occ2 = -1;
    uint32_t image = 0;  // the slots as they stand, for an error here
    uint32_t polls = 0;  // tokens met up to here
    uint32_t start = 0;  // a poll's token span, or the span of an error over operands
    uint32_t end = 0;
    uint32_t pos = 0;  // where the scan stands for an error here
    uint32_t posBeforeScan = 0;
    double number = 0;
  };
  // What a slot holds at some point of the stretch.
  struct Slot {
    enum Kind : uint8_t { kNumber, kFunction };
    Kind kind = kNumber;
    int32_t occ = -1;  // the binding: the variable read into it, or the function named
    int32_t pos = 0;
    int32_t posEnd = 0;
  };
  struct Image {
    uint32_t first = 0;  // into slots
    uint32_t count = 0;  // the slots from 0 written by the stretch so far
    int32_t depth = 0;   // the value stack's depth
  };
  // A name read: the variable or function that the kept look-up must find. A name
  // read at several places finds the same symbol at each: it is looked up once.
  struct Occurrence {
    uint32_t from = 0;  // where the scan starts
    uint32_t start = 0, end = 0;
    bool function = false;
  };
  enum class Outcome : uint8_t {
    kNotTaken,      // nothing done: the steps are replayed
    kFailed,        // an error was reported
    kReturnedTrue,  // the evaluation ended
    kGoesOn,        // the steps from `endStep` follow
  };

  std::vector<Op> ops;
  std::vector<Op> quietOps;  // the same without the polls, for when none can look at the key
  std::vector<Slot> slots;
  std::vector<Image> images;
  std::vector<Occurrence> occurrences;
  uint32_t polls = 0;                  // tokens met by the whole stretch
  uint32_t firstFailing = UINT32_MAX;  // the token whose operation may report an error first

  // The state it starts from (the stacks emptied).
  bool startsAfterSemicolon = false;
  int32_t parens = 0, brackets = 0, braces = 0;
  // The state it leaves.
  size_t endStep = 0;
  bool returnsTrue = false;
  uint32_t endImage = 0;
  const Slot* endSlots = nullptr;  // that image's slots, and how many
  uint32_t endCount = 0;
  int32_t endOperators = 1;  // the bottom marker alone, or nothing once the evaluation ended
  uint32_t endPos = 0, endPosBeforeScan = 0;
  int32_t endParens = 0, endBrackets = 0, endBraces = 0;
  uint8_t slotsWritten = 0;  // slots 0 .. slotsWritten - 1 are written by the stretch
  bool writesResult = false;
};

// Finds the stretches of the form and keeps them in it, once per form.
void makeNumberRuns(ResolvedForm& form, TokenCache& cache, const char* text, bool statementMode);

// More names than this in one stretch end it: their symbols are looked up on entry
// into an array of this size.
constexpr size_t kMaxNumberRunNames = 32;

// Runs the stretch on `data`, with the Escape poll asked at each token when `poll`.
NumberRun::Outcome runNumbers(const NumberRun& run, calcDataRec* data, bool poll);

// The two halves of runNumbers. The check looks up the stretch's names into `names`
// (kMaxNumberRunNames of them) and tells whether it can run on `data` as it stands;
// a caller that knows nothing but stretches ran on `data` since may run it again
// with the same names and no check.
bool checkNumberRun(const NumberRun& run, calcDataRec* data, symbol** names);
NumberRun::Outcome runCheckedNumbers(const NumberRun& run, calcDataRec* data, bool poll, symbol* const* names);

// The slots that stretches run one right after another left, kept aside instead of
// written after each: per slot its number and what wrote it last. Nothing may read
// the value stack until put() wrote them (an error puts them first by itself).
struct SlotsAside {
  double values[kStackDepth];
  const NumberRun::Slot* info[kStackDepth];
  symbol* const* names[kStackDepth];
  int written = 0;
  void put(calcDataRec* data) const;
};
// runCheckedNumbers that leaves the slots aside, and the stacks' depths and the
// position as they were: the caller sets them.
NumberRun::Outcome runNumbersAside(const NumberRun& run, calcDataRec* data, bool poll, symbol* const* names,
                                   SlotsAside& aside);

// A variable a stretch may read and store as a register: a plain number, nothing
// else in its value that a copy would carry.
bool plainNumberValue(const value& v);

// Writes one slot as a stretch leaves it: `x` with what `slot` says of it.
void writeNumberSlot(value& v, const NumberRun::Slot& slot, double x, symbol* const* names);
