// What one evaluation of a text from one place did, kept so that the next evaluation
// from there runs it again without reading the text: the operations the scan performed,
// in its order, on the value stack's slots. Each operation is the same rule the scan
// calls (operator_rules.h, assignment_rules.h, call_rule.h), whose number case comes
// first; only the reading of the text and the operator stack are left out, because the
// text alone decides them.
//
// A name is the one thing the text does not decide: it is a load guarded by its kept
// look-up. Where the guard fails, the scanner reads the name; where it then reads
// otherwise, or a statement ends elsewhere than before, the evaluator scans on from
// that very token with the state the step kept: the form only ever stands for
// scanning that would have done the same.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/operators.h"

class symbol;

struct FormOp {
  enum Code : uint8_t {
    // The reads: each is one token met, with its abort check and Escape poll.
    kToken,   // punctuation, a member or a type keyword: only its span
    kNumber,  // a number literal pushed
    kName,    // the name kept at the step's offset, pushed while its look-up holds
    kRead,    // a string or a name kept by no look-up: the scanner reads it again
    // What follows a read.
    kEmpty,      // empty parentheses' one empty argument pushed
    kStatement,  // the statement whose name was just read runs
    kCompute,    // applyOperator(op)
    kAssign,     // assign(op)
    kDeclare,    // declare(op)
    kCall,       // callFunction(argc)
    kIndex,      // the indexing "]"
    kResult,     // the result takes the bottom slot
    kReturn,     // the evaluation ends
    kScanOn,     // the form ends: scanning goes on from the step's state
    kLane,       // the number lane RecordedForm::lanes[step] stands for the operations after it
  };
  Code code = kScanOn;
  t_operator op = operator_ERROR;  // the operator reduced; a read's token
  uint8_t depth = 0;               // the value stack's depth the operation starts from
  uint8_t argc = 0;                // a call's arguments
  // A read right after a statement: the statement may end elsewhere than it did.
  bool afterStatement = false;
  uint32_t step = 0;  // into RecordedForm::steps; a lane's into RecordedForm::lanes
};
static_assert(sizeof(FormOp) == 12, "the operations stay small: the rest lives in the steps");

// Where a token stands and the evaluator's state before it: for the reads, the errors
// reported at the token and the scan that goes on from there.
struct FormStep {
  uint32_t from = 0;      // where the scan of the token starts
  uint32_t start = 0;     // the token's span: pos_before_scan
  uint32_t end = 0;       // and the position after the scan
  uint32_t posAfter = 0;  // the position once the token was classified
  double number = 0;      // a number literal's value
  int32_t token = -1;     // a name's kept token (TokenCache::token)
  // What that look-up found (before aliases) when it last held, and the symbol tables'
  // generations then: keyed by them, as the kept look-up is.
  mutable symbol* found = nullptr;
  mutable uint64_t heldUser = 0, heldLookup = 0;
  mutable bool lasting = false;  // the look-up outlives the user table (CachedToken::kLasting)
  uint8_t tag = 0;               // the symbol form (t_symbol) the name stood for
  // The state before the token.
  bool operand = true;
  bool restarted = false;  // the stacks were just emptied after a ";"
  int32_t valueDepth = 0;
  int32_t operatorDepth = 0;
  uint32_t operators = 0;  // into RecordedForm::operators: the operator stack's contents
  int32_t parens = 0, brackets = 0, braces = 0;
};

// A stretch of operations that only reads number literals and plain-number variables
// and computes on its own slots with the two-operand number rules: it runs in
// registers, one per slot, and writes the slots still on the stack once, where it ends
// or leaves them to the operations (a name that no longer holds a plain number, a
// division by zero, Escape). It may end with an assignment into a variable whose name
// it pushed, which its number case then stores from the slots written.
struct FormLane {
  uint32_t begin = 0, end = 0;           // its operations, right after its kLane
  uint32_t program = 0, until = 0;       // its pushes and computations: into RecordedForm::program
  uint32_t reads = 0;                    // the tokens it reads, each with its poll
  int32_t lastRead = -1;                 // the step of the last one
  uint8_t base = 0, top = 0, depth = 0;  // the stack's depth before and after, and the slots it writes
  // One past the last slot its end writes: `top`, or `depth` where the whole text ends
  // right after it and nothing reads the slots it popped before the next frame freshens them.
  uint8_t live = 0;
  uint32_t slots = 0;                    // what they hold once it ran: into RecordedForm::laneSlots
  // The assignment it ends with, into the variable whose name it pushed (its last
  // operation), or operator_ERROR.
  t_operator assigns = operator_ERROR;
  // Per token it reads, the first of its steps that comes after the token's poll, and
  // the token's FormStep: into RecordedForm::splits and RecordedForm::tokens.
  uint32_t splits = 0;
};

// What a slot of a lane holds, which the text alone decides: the push of its first
// operand, and whether something was computed on it and up to where its text reaches.
struct LaneSlotInfo {
  uint32_t leaf = 0;  // the push's FormStep
  int32_t posEnd = 0;
  bool number = false;
  bool computed = false;
};

// A push or a computation of a lane, with what the replay needs where it takes over
// there: the operation, the tokens read before it and the stack as it stood.
struct LaneStep {
  // The four commonest computations have kinds of their own, so that running one is
  // one dispatch; every other one is a kCompute of its operator.
  enum Kind : uint8_t { kNumber, kName, kFunction, kTarget, kCall, kCompute, kAdd, kSubtract, kMultiply, kDivide };
  Kind kind = kNumber;
  t_operator op = operator_ERROR;  // a computation's operator
  uint8_t slot = 0;                // the slot pushed, or a computation's left one
  uint8_t top = 0;                 // one past the highest slot written before it
  uint32_t step = 0;               // a push's FormStep; a call's, of the function's name
  uint32_t at = 0;                 // its operation
  uint32_t reads = 0;              // the tokens read before it
  int32_t lastRead = -1;           // the step of the last of them
};

struct RecordedForm {
  std::vector<FormOp> ops;  // always ends with kReturn or kScanOn
  std::vector<FormLane> lanes;
  std::vector<LaneStep> program;
  std::vector<LaneSlotInfo> laneSlots;
  std::vector<uint32_t> splits, tokens;
  std::vector<FormStep> steps;
  std::vector<t_operator> operators;
  bool ready = false;  // false while the run that records it is still going
  // The operation that reads the token where a skip over the statement part stops,
  // when the skip reads only what the form read, and whether the skip leaves that token
  // unread: found once, as the form never changes after.
  static constexpr int32_t kNotLookedAt = -2, kNoSkip = -1;
  mutable int32_t skipUpTo = kNotLookedAt;
  mutable bool skipStopsBefore = false;
};
