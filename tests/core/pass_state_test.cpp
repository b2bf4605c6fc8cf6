// The evaluation state that generation passes hand on to each other.
#include <gtest/gtest.h>

#include "core/pass_state.h"

namespace {

// A pass started while another evaluates (a host that generates another instance
// while it answers a callback) must not work on the running pass's state.
TEST(PassStateHold, APassInsideAnotherGetsAStateOfItsOwn) {
  PassStateHold outer;
  PassState* running = &outer.get();
  {
    PassStateHold inner;
    EXPECT_NE(&inner.get(), running);
    EXPECT_EQ(inner.get().state.CalcData, &inner.get().calcdata);
  }
  PassStateHold after;  // while the outer pass still runs
  EXPECT_NE(&after.get(), running);
  EXPECT_EQ(running->state.CalcData, &running->calcdata);
}

}  // namespace
