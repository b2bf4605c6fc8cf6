// The evaluation state of a pass, kept from one pass of an instance to its next: a
// host that generates frame by frame runs a pass per frame, and each would otherwise
// build the state's 65 values, bind its sources by name and have the scanner look
// every name up again. A kept state is reset by calc where a frame needs it; its
// binding and the scanner's cache check what they kept against the pass's own
// sources and text.
#pragma once

#include "engine/eval_state.h"

class PassState {
 public:
  // The state kept for `instance` (any stable address of it), or a state of its own
  // while that one is in use by a pass that has not ended.
  explicit PassState(const void* instance);
  ~PassState();
  PassState(const PassState&) = delete;
  PassState& operator=(const PassState&) = delete;

  calcDataRec& state() { return *state_; }

 private:
  calcDataRec* state_;
  bool kept_;
};

// Gives up every kept state and the symbols their bindings hold (module finish, tests).
void releasePassStates();
