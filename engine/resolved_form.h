// What one evaluation of a text from one place did, token by token, kept so that the
// next evaluation from there replays it instead of reading the text again: where each
// token stands, what it reads as, what it does to the nesting and how many operators
// it reduces. Only what the text alone decides is taken from the form; a name is still
// read by the scanner, which answers from its kept look-up or finds the name afresh,
// and every operator, call and assignment runs the same rules as when scanning.
//
// A step holds the state it was made in. Wherever the state or a token read differs
// (a statement ended elsewhere, a name now stands for something else), the evaluator
// goes on scanning from that very token, with the state it has: the form only ever
// stands for scanning that would have given the same.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/number_run.h"
#include "engine/operators.h"

struct FormStep {
  // How the token is read.
  enum Read : uint8_t {
    kToken,   // punctuation, a member or a type keyword: its span and token alone
    kNumber,  // a number literal: its span and value, pushed
    kScan,    // a name or a string: read by the scanner, which must answer as before
  };
  // What follows the read.
  enum Action : uint8_t {
    kContinue,  // only the nesting and the expected kind change
    kReduce,    // `reductions` operators are reduced, then as the reductions decide
    kGeneric,   // decided afresh (statements, calls' names, empty parentheses)
    kEnd,       // the form ends here: scanning goes on
  };

  // The state the step was made in: it replays only from the same.
  uint32_t from = 0;  // the scan's starting offset
  int32_t valueDepth = 0;
  int32_t operatorDepth = 0;
  bool operand = false;

  Read read = kToken;
  Action action = kEnd;
  t_operator token = operator_ERROR;       // what the scan answered
  t_operator classified = operator_ERROR;  // the token as the reductions see it
  uint8_t reductions = 0;                  // operators taken off the stack before its push
  uint8_t ending = 0;                      // how the reductions ended (the evaluator's code)
  bool operandAfter = false;
  bool nests = false;  // the token changes the count of open parentheses, brackets or braces
  uint32_t start = 0;     // the token's span: pos_before_scan
  uint32_t end = 0;       // and the position after the scan
  uint32_t posAfter = 0;  // the position once the token was classified
  int32_t parens = 0, brackets = 0, braces = 0;  // after classification
  double number = 0;
};

struct ResolvedForm {
  std::vector<FormStep> steps;  // the last one is always a kEnd step
  bool ready = false;           // false while the run that makes it is still going
  // The stretches computed on numbers (number_run.h), made at the first replay; per
  // step, index + 1 of the stretch that starts there, 0 when none.
  bool runsMade = false;
  // Keyed by the form (the text, the offset, the kind of evaluation) and the step
  // each starts at; on every entry its names are looked up and checked again.
  std::vector<std::unique_ptr<NumberRun>> runs;
  std::vector<uint16_t> runAt;
};
