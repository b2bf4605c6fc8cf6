// The evaluation state that generation passes hand on to each other.
#include <gtest/gtest.h>

#include "core/generation/pass_state.h"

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

namespace {

// Instances that take turns each find the state they left, never the other's.
TEST(PassStateHold, EachInstanceKeepsItsOwnStateAcrossPasses) {
  PluginInfoRec first{}, second{};
  PassState* firstState = nullptr;
  PassState* secondState = nullptr;
  for (int round = 0; round < 3; ++round) {
    {
      PassStateHold hold(&first);
      if (firstState == nullptr) firstState = &hold.get();
      EXPECT_EQ(&hold.get(), firstState) << "round " << round;
      EXPECT_EQ(hold.get().calcdata.frame, round == 0 ? 0 : 100 + round - 1);
      hold.get().calcdata.frame = 100 + round;
    }
    {
      PassStateHold hold(&second);
      if (secondState == nullptr) secondState = &hold.get();
      EXPECT_EQ(&hold.get(), secondState) << "round " << round;
      EXPECT_EQ(hold.get().calcdata.frame, round == 0 ? 0 : 200 + round - 1);
      hold.get().calcdata.frame = 200 + round;
    }
  }
  EXPECT_NE(firstState, secondState);
  ForgetKeptPassState();
}

// The instance's own nested pass works on a state of its own; another instance's
// pass inside it takes that instance's kept state.
TEST(PassStateHold, NestedPassesNeverShareAState) {
  PluginInfoRec first{}, second{};
  PassState* secondKept = nullptr;
  {
    PassStateHold hold(&second);
    secondKept = &hold.get();
  }
  PassStateHold outer(&first);
  {
    PassStateHold sameInstance(&first);
    EXPECT_NE(&sameInstance.get(), &outer.get());
    PassStateHold other(&second);
    EXPECT_EQ(&other.get(), secondKept);
  }
  ForgetKeptPassState();
}

// What ends a kept state: a failed pass, the instance's end, the module's end; one
// that a running pass holds goes when that pass ends. A state made afresh carries
// nothing over (the frame mark stays 0).
TEST(PassStateHold, AStateEndsWithAFailedPassOrItsInstance) {
  PluginInfoRec first{}, second{};
  auto mark = [](const PluginInfoRec* instance) {
    PassStateHold hold(instance);
    const int32_t before = hold.get().calcdata.frame;
    hold.get().calcdata.frame = 7;
    return before;
  };
  mark(&first);
  mark(&second);
  EXPECT_EQ(mark(&first), 7) << "kept";

  {
    PassStateHold hold(&first);
    hold.discard();
  }
  EXPECT_EQ(mark(&first), 0) << "after a failed pass";

  ForgetPassStateOf(&first);
  EXPECT_EQ(mark(&first), 0) << "after the instance's end";
  EXPECT_EQ(mark(&second), 7) << "another instance's end leaves it";

  {
    PassStateHold running(&second);
    ForgetPassStateOf(&second);
    EXPECT_EQ(running.get().calcdata.frame, 7) << "still in use";
  }
  EXPECT_EQ(mark(&second), 0) << "gone once its pass ended";

  {
    PassStateHold running(&first);
    ForgetKeptPassState();
    EXPECT_EQ(running.get().calcdata.frame, 7);
  }
  EXPECT_EQ(mark(&first), 0);
  EXPECT_EQ(mark(&second), 0);
  ForgetKeptPassState();
}

}  // namespace
