// Host timers through the EI_ exports, on the virtual clock.
#include <gtest/gtest.h>

#include <vector>

#include "host/ei_exports.h"
#include "host_test_support.h"

using host_test::HostFixture;

// The host clock is read as 32 bits; TheClockIsSettableAndWrapsAt32Bits shows the wrap.
extern "C" uint32_t KVHostTickCount();

namespace {

// What the timer callbacks saw; the callbacks are plain functions, as the plug-in's are.
struct Log {
  // FireTimes filters these pairs by timer.
  std::vector<std::pair<EI_Timer, uint32_t>> fires;  // timer, clock at the fire
  EI_Timer other = nullptr;                          // a timer a callback acts on
  EI_Timer made = nullptr;
  int32_t restartPeriod = 0;
};
// The callbacks receive only the timer handle, so what they see and act on lives in this global.
// The fixture constructor resets it for each test.
Log g_log;

void Record(EI_Timer t) { g_log.fires.push_back({t, KVHostTickCount()}); }
void StopSelf(EI_Timer t) {
  Record(t);
  EI_StopTimer(t);
}
void DestroySelf(EI_Timer t) {
  Record(t);
  EI_DestroyTimer(t);
}
void StopAndDestroySelf(EI_Timer t) {
  Record(t);
  EI_StopTimer(t);
  EI_DestroyTimer(t);
}
void RestartSelf(EI_Timer t) {
  Record(t);
  // The new period counts from this fire: with period 10 restarted at 50, the fires fall at 10, 60
  // and 110.
  EI_StartPeriodicTimer(t, g_log.restartPeriod);
}
void DestroyOther(EI_Timer t) {
  Record(t);
  // In DestroyingAnotherDueTimerKeepsItFromFiring, both timers are due at 10, and the one made
  // first fires first and destroys the other. At 20 it destroys the already gone handle again,
  // which is ignored.
  EI_DestroyTimer(g_log.other);
}
void MakeAnother(EI_Timer t) {
  Record(t);
  // Stopping first makes this fire once. The new timer, started at clock 10 with period 5, fires
  // at 15, 20, 25 and 30.
  EI_StopTimer(t);
  g_log.made = EI_MakeTimer();
  EI_SetTimerFunction(g_log.made, Record);
  EI_StartPeriodicTimer(g_log.made, 5);
}

class Timers : public HostFixture {
 protected:
  Timers() { g_log = Log{}; }
  EI_Timer Make(EI_TimerProc proc, int32_t period) {
    EI_Timer t = EI_MakeTimer();
    EI_SetTimerFunction(t, proc);
    // A zero period leaves the timer made but not started.
    if (period) EI_StartPeriodicTimer(t, period);
    return t;
  }
  std::vector<uint32_t> FireTimes(EI_Timer t) const {
    std::vector<uint32_t> times;
    for (auto& [timer, at] : g_log.fires)
      if (timer == t) times.push_back(at);
    return times;
  }
};

TEST_F(Timers, FirePeriodicallyAtTheirDueTimes) {
  host_.SetClock(1000);
  int marker = 0;
  EI_Timer t = Make(Record, 100);
  EI_SetTimerExtraData(t, &marker);
  EXPECT_EQ(EI_GetTimerExtraData(t), &marker);
  host_.AdvanceClock(99);
  EXPECT_TRUE(g_log.fires.empty());
  host_.AdvanceClock(251);
  // Starting at 1000 with period 100, nothing is due at 1099. Advancing to 1350 fires at 1100,
  // 1200 and 1300, and each callback reads the due time as the clock.
  EXPECT_EQ(FireTimes(t), (std::vector<uint32_t>{1100, 1200, 1300}));
  EXPECT_EQ(host_.TickCount(), 1350u);
  EXPECT_EQ(host_.timers().FireCount(t), 3u);
}

TEST_F(Timers, FireInOrderOfDueTimeAndOnATieInOrderOfMaking) {
  EI_Timer a = Make(Record, 30);
  EI_Timer b = Make(Record, 20);
  host_.AdvanceClock(60);
  // a has period 30 and b has period 20. At 60 both are due, and a fires first because it was made
  // first.
  std::vector<std::pair<EI_Timer, uint32_t>> expected = {{b, 20}, {a, 30}, {b, 40}, {a, 60}, {b, 60}};
  EXPECT_EQ(g_log.fires, expected);
}

TEST_F(Timers, PeriodZeroMakesATimerThatNeverFires) {
  EI_Timer t = Make(Record, 0);
  EI_StartPeriodicTimer(t, 0);
  host_.AdvanceClock(10000);
  EXPECT_TRUE(g_log.fires.empty());
  EXPECT_EQ(host_.timers().Count(), 1u);
  EXPECT_FALSE(host_.timers().Running(t));
}

struct InsideCase {
  const char* name;
  EI_TimerProc proc;
  size_t fires;
  // Stop keeps the timer counted (1 left); destroy removes it (0 left).
  size_t timersLeft;
};

class StoppedInside : public Timers, public ::testing::WithParamInterface<InsideCase> {};

TEST_P(StoppedInside, TheirOwnCallbackEndsThem) {
  EI_Timer t = Make(GetParam().proc, 10);
  EI_SetTimerExtraData(t, &g_log);
  host_.AdvanceClock(100);
  EXPECT_EQ(g_log.fires.size(), GetParam().fires);
  EXPECT_EQ(host_.timers().Count(), GetParam().timersLeft);
  EXPECT_EQ(host_.timers().RunningCount(), 0u);
  // Whatever became of it, the handle is safe to use again.
  EI_StopTimer(t);
  EI_StartPeriodicTimer(t, 5);
  host_.AdvanceClock(4);
  EI_DestroyTimer(t);
  EI_DestroyTimer(t);
  EXPECT_EQ(EI_GetTimerExtraData(t), nullptr);
  EXPECT_EQ(host_.timers().Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, StoppedInside,
                         ::testing::Values(InsideCase{"Stop", StopSelf, 1, 1}, InsideCase{"Destroy", DestroySelf, 1, 0},
                                           InsideCase{"StopThenDestroy", StopAndDestroySelf, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Timers, RestartInsideTheCallbackTakesTheNewPeriod) {
  g_log.restartPeriod = 50;
  EI_Timer t = Make(RestartSelf, 10);
  host_.AdvanceClock(120);
  EXPECT_EQ(FireTimes(t), (std::vector<uint32_t>{10, 60, 110}));
}

TEST_F(Timers, DestroyingAnotherDueTimerKeepsItFromFiring) {
  EI_Timer a = Make(DestroyOther, 10);
  g_log.other = Make(Record, 10);
  host_.AdvanceClock(25);
  EXPECT_EQ(FireTimes(a), (std::vector<uint32_t>{10, 20}));
  EXPECT_EQ(host_.timers().Count(), 1u);
  EXPECT_TRUE(FireTimes(g_log.other).empty());
}

TEST_F(Timers, ACallbackMayMakeANewTimer) {
  EI_Timer t = Make(MakeAnother, 10);
  host_.AdvanceClock(30);
  EXPECT_EQ(FireTimes(t), (std::vector<uint32_t>{10}));
  EXPECT_EQ(FireTimes(g_log.made), (std::vector<uint32_t>{15, 20, 25, 30}));
}

TEST_F(Timers, StaleAndForeignHandlesAreIgnored) {
  int local = 0;
  // The address of a local, never returned by EI_MakeTimer.
  auto foreign = reinterpret_cast<EI_Timer>(&local);
  EI_SetTimerFunction(foreign, Record);
  EI_StartPeriodicTimer(foreign, 1);
  EI_SetTimerExtraData(foreign, &local);
  EXPECT_EQ(EI_GetTimerExtraData(foreign), nullptr);
  EI_StopTimer(nullptr);
  EI_DestroyTimer(nullptr);
  host_.AdvanceClock(10);
  EXPECT_TRUE(g_log.fires.empty());
}

TEST_F(Timers, TheClockIsSettableAndWrapsAt32Bits) {
  host_.SetClock(5000);
  EXPECT_EQ(KVHostTickCount(), 5000u);
  // 2^32 + 7 reads back as 7.
  host_.SetClock((uint64_t(1) << 32) + 7);
  EXPECT_EQ(KVHostTickCount(), 7u);
  host_.AdvanceClock(3);
  EXPECT_EQ(KVHostTickCount(), 10u);
}

TEST_F(Timers, RealClockFiresWhileTheHostWaits) {
  host_.UseRealClock(true);
  EI_Timer t = Make(Record, 10);
  host_.AdvanceClock(45);
  const size_t fired = FireTimes(t).size();
  EXPECT_GE(fired, 2u);
  // On the virtual clock, 45 at period 10 gives 4 fires; the looser bounds allow for real waiting.
  EXPECT_LE(fired, 5u);
  EXPECT_GE(host_.Now(), 45u);
}

}  // namespace
