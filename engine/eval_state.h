// The evaluation state of one interpreted frame: the result, the value and operator
// stacks, the text and scan positions, and the pass's calculator record.
#pragma once

#include <cstdint>
#include <memory>

#include "records/calculator_data.h"
#include "engine/operators.h"
#include "engine/pass_binding.h"
#include "engine/stack_depth.h"
#include "engine/token_cache.h"
#include "engine/value.h"

constexpr int kScriptNameSize = 1000;

class calcDataRec {
 public:
  value result;                     // value of the last completed expression
  value v_stack[kStackDepth];       // slot 0 is the bottom
  int32_t v_sp = 0;                 // occupied value slots
  t_operator o_stack[kStackDepth];
  int32_t o_sp = 0;                 // operators on the operator stack
  char* buf = nullptr;              // the expression text, NUL-terminated; borrowed
  uint32_t pos = 0;                 // offset of the next character to scan
  uint32_t pos_before_scan = 0;     // offset where the last token began
  CalculatorDataRec* CalcData = nullptr;
  char scriptname[kScriptNameSize] = {};
  TokenCache* tokens = nullptr;      // what scanning found in buf before, when kept
  // Keyed by this record (one per instance) and its text; a kept look-up also by the
  // symbol tables' generations (scanner.h): never read by another instance's run.
  std::unique_ptr<TokenCache> keptTokens;
  // Keyed by this record (one per instance) and the names of the run's sources.
  PassBinding binding;              // the pass's frame variables and sources (calc)

  calcDataRec() = default;
  // The state is large and holds stack slots that borrow data blocks: statements take
  // their working copies through copyForStatement (statements.h), never by value.
  calcDataRec(const calcDataRec&) = delete;
  calcDataRec& operator=(const calcDataRec&) = delete;
};
