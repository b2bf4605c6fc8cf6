// The interpreter's evaluation state and the calculator record it points to, kept
// from one generation pass to the next. A host plays a scene with one "GENM" per
// frame, each a pass of its own: building the state and binding the frame variables
// and the sources to their symbols anew for every pass cost more than evaluating a
// short expression. The binding stays while the sources keep their names.
//
// Each instance keeps a state of its own, so that instances that take turns do not
// bind each other's sources over and over. An instance is known by its permanent
// record copy, which lives from its first validation to its "FINI"; the state is
// kept beside the plugin data, never in it.
#pragma once

#include <memory>

#include "records/host_records.h"
#include "records/calculator_data.h"
#include "engine/eval_state.h"

struct PassState {
  CalculatorDataRec calcdata;
  calcDataRec state;  // its CalcData points to calcdata
};

struct KeptPassState;

// A pass's hold on a state: the one kept for its instance, or, without an instance
// or while that one is held (a pass started from inside another pass of the same
// instance), one of its own that ends with the hold.
class PassStateHold {
 public:
  PassStateHold();
  explicit PassStateHold(const PluginInfoRec* instance);
  ~PassStateHold();
  PassStateHold(const PassStateHold&) = delete;
  PassStateHold& operator=(const PassStateHold&) = delete;

  PassState& get() { return *held_; }
  // The pass failed: an evaluation may have stopped anywhere, so the state is not
  // used again.
  void discard() { discard_ = true; }

 private:
  PassState* held_ = nullptr;
  const PluginInfoRec* instance_ = nullptr;  // whose kept state is held; null for an own one
  KeptPassState* kept_ = nullptr;            // its entry among the kept states
  std::unique_ptr<PassState> own_;
  bool discard_ = false;
};

// Deletes the state kept for one instance (its "FINI"), or for every instance (the
// module's set-up and teardown, before the symbol tables are built or deleted); its
// symbols go with it. A state that a running pass holds goes when that pass ends.
void ForgetPassStateOf(const PluginInfoRec* instance);
void ForgetKeptPassState();
