// The interpreter's evaluation state and the calculator record it points to, kept
// from one generation pass to the next. A host plays a scene with one "GENM" per
// frame, each a pass of its own: building the state and binding the frame variables
// and the sources to their symbols anew for every pass cost more than evaluating a
// short expression. The binding stays while the sources keep their names.
#pragma once

#include <memory>

#include "engine/calculator_data.h"
#include "engine/eval_state.h"

struct PassState {
  CalculatorDataRec calcdata;
  calcDataRec state;  // its CalcData points to calcdata
};

// A pass's hold on a state: the kept one, or, while that one is held (a pass started
// from inside another pass's evaluation), one of its own that ends with the hold.
class PassStateHold {
 public:
  PassStateHold();
  ~PassStateHold();
  PassStateHold(const PassStateHold&) = delete;
  PassStateHold& operator=(const PassStateHold&) = delete;

  PassState& get() { return *held_; }
  // The pass failed: an evaluation may have stopped anywhere, so the state is not
  // used again.
  void discard() { discard_ = true; }

 private:
  PassState* held_ = nullptr;
  std::unique_ptr<PassState> own_;
  bool discard_ = false;
};

// Deletes the kept state; its symbols go with it. The module's set-up and teardown
// call it, before the symbol tables are built or deleted.
void ForgetKeptPassState();
