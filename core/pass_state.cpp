/*
 * Lends each pass the one kept PassState, creating it on first use. A pass started while it is
 * held gets its own, and deletion asked for during a hold waits until that hold ends.
 */
#include "core/pass_state.h"

namespace {

std::unique_ptr<PassState> g_kept;
bool g_keptHeld = false;
bool g_forgetWhenReleased = false;

std::unique_ptr<PassState> NewPassState() {
  auto s = std::make_unique<PassState>();
  // The record points into the same heap object, so the pointer stays valid as the unique_ptr
  // moves.
  s->state.CalcData = &s->calcdata;
  return s;
}

}  // namespace

PassStateHold::PassStateHold() {
  if (g_keptHeld) {
    own_ = NewPassState();
    held_ = own_.get();
    return;
  }
  if (!g_kept) g_kept = NewPassState();
  g_keptHeld = true;
  held_ = g_kept.get();
}

PassStateHold::~PassStateHold() {
  if (own_) return;
  g_keptHeld = false;
  if (discard_ || g_forgetWhenReleased) g_kept.reset();
  g_forgetWhenReleased = false;
}

void ForgetKeptPassState() {
  // A running pass still uses it: it goes when that pass ends.
  if (g_keptHeld) {
    g_forgetWhenReleased = true;
    return;
  }
  g_kept.reset();
}
