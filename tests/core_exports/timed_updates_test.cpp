// Timed updates on the host's timers, and what an instance's reset or end does to
// the timer and the rest of what its plugin data holds.
#include <gtest/gtest.h>

#include "core/commands/auto_update_timer.h"
#include "core/commands/command_handlers.h"
#include "core/host_link/host_exports.h"
#include "core/commands/control_data_check.h"
#include "core/scene/instance_registry.h"
#include "core/commands/module_setup.h"
#include "core/base/module_state.h"
#include "core/control_data/plugin_data.h"
#include "tests/core/block_host.h"
#include "tests/core/control_data_builders.h"
#include "tests/core/platform_capture.h"
#include "tests/core_exports/fake_ei_exports.h"

namespace {

// Each test starts and ends with the module torn down and the globals reset, so instance counts
// and registrations do not carry over between tests.
class TimerTest : public ::testing::Test {
 protected:
  TimerTest() { Reset(); }
  ~TimerTest() override {
    TeardownModule(nullptr);
    Reset();
  }
  // Puts the module-wide globals back to the values the tests assume, then registers again.
  static void Reset() {
    kvmaincount = 0;
    global_IsCamera = false;
    global_LazyObjectCache = true;
    Init_RegisterKV();
  }

  // Builds control data with the given autoUpdate byte, runs the initialise command, and copies
  // back the info record the handler returns.
  int32_t Init(BlockHost& host, uint8_t autoUpdate) {
    BlockPlan plan;
    plan.autoUpdate = autoUpdate;
    host.SetControl(BuildBlock(plan));
    PluginInitializeRec rec{};
    rec.theInfo = host.info;
    const int32_t result = DoInitialize(int32_t(sizeof rec), &rec);
    // The handler can change theInfo, including the plugin data pointer that Data reads, so the
    // host keeps the returned copy.
    host.info = rec.theInfo;
    return result;
  }
  template <class Rec>
  int32_t Send(BlockHost& host, int32_t (*handler)(int32_t, void*), Rec rec) {
    rec.theInfo = host.info;
    const int32_t result = handler(int32_t(sizeof rec), &rec);
    host.info = rec.theInfo;
    return result;
  }
  static PluginDataRec* Data(BlockHost& host) { return static_cast<PluginDataRec*>(host.info.thePluginData); }
  static const fake_ei::Timer* TimerOf(BlockHost& host) {
    EI_Timer t = Data(host)->autoUpdateTimer;
    // Looks the timer up by its handle and gives nullptr when the plugin data holds none.
    return t ? &fake_ei::Timers()[t] : nullptr;
  }

  test_capture::CaptureScope capture_;
  fake_ei::EIScope ei_;
  BlockHost host_;
};

TEST_F(TimerTest, StartMakesATimerForTimedModesOnly) {
  const struct {
    uint8_t autoUpdate;
    bool made;
    int32_t period;  // -1: never started
  } cases[] = {
      {6, true, 1000}, {2, true, -1}, {3 | (5 << 2), true, 5000}, {5, false, -1}, {0, false, -1}, {63 << 2 | 2, true, 63000},
  };
  // The rows read the byte as two low bits and a count of seconds above them. Low bits of 2 or 3
  // make a timer with a period of seconds times 1000: 6 gives 1000, 3|(5<<2) gives 5000 and
  // 63<<2|2 gives 63000. 2 alone makes a timer that is never started, and 5 and 0 make none.
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.autoUpdate));
    ASSERT_EQ(Init(host_, c.autoUpdate), 0);
    StartAutoUpdateTimer(&host_.info);
    const fake_ei::Timer* timer = TimerOf(host_);
    ASSERT_EQ(timer != nullptr, c.made);
    if (timer) {
      EXPECT_EQ(timer->period, c.period);
      // A period of -1 means the timer was never started, so running must be false exactly in that
      // case.
      EXPECT_EQ(timer->running, c.period > 0);
      EXPECT_EQ(timer->extra, Data(host_)->permanentInfo) << "the timer carries the permanent copy";
      EXPECT_EQ(timer->proc, &AutoUpdateTimerFunc);
    }
    EI_Timer previous = Data(host_)->autoUpdateTimer;
    // Starting again while a timer exists must destroy the old one.
    StartAutoUpdateTimer(&host_.info);
    if (previous) {
      EXPECT_TRUE(fake_ei::Timers()[previous].destroyed) << "a restart ends the old timer";
    }
    // Stopping clears the handle, so the next row's Init starts without a timer.
    StopAutoUpdateTimer(Data(host_));
    EXPECT_EQ(Data(host_)->autoUpdateTimer, nullptr);
  }
}

TEST_F(TimerTest, RendererGetsNoTimerAndForgetsOneWithoutTheHost) {
  ASSERT_EQ(Init(host_, 6), 0);
  StartAutoUpdateTimer(&host_.info);
  EI_Timer timer = Data(host_)->autoUpdateTimer;
  ASSERT_NE(timer, nullptr);
  // With global_IsCamera set, stopping only drops the handle and leaves the host's timer running,
  // and starting makes no new timer.
  global_IsCamera = true;
  StopAutoUpdateTimer(Data(host_));
  EXPECT_EQ(Data(host_)->autoUpdateTimer, nullptr);
  EXPECT_TRUE(fake_ei::Timers()[timer].running) << "only forgotten";
  const size_t timers = fake_ei::Timers().size();
  StartAutoUpdateTimer(&host_.info);
  EXPECT_EQ(fake_ei::Timers().size(), timers);
  global_IsCamera = false;
}

TEST_F(TimerTest, ChannelCommandsAndFiniStartAndStopTheTimer) {
  ASSERT_EQ(Init(host_, 6), 0);
  PluginInfoRec load = host_.info;
  // Loading a channel starts the timer. Finishing the channel, or finishing the instance, destroys
  // it and clears the handle.
  ASSERT_EQ(DoLoadChannel(int32_t(sizeof load), &load), 0);
  EI_Timer timer = Data(host_)->autoUpdateTimer;
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(fake_ei::Timers()[timer].running);
  ASSERT_EQ(Send(host_, DoFinishChannel, PluginFinishChannelRec{}), 0);
  EXPECT_TRUE(fake_ei::Timers()[timer].destroyed);
  EXPECT_EQ(Data(host_)->autoUpdateTimer, nullptr);

  ASSERT_EQ(DoLoadChannel(int32_t(sizeof load), &load), 0);
  timer = Data(host_)->autoUpdateTimer;
  ASSERT_EQ(Send(host_, DoFinish, PluginFinishRec{}), 0);
  EXPECT_TRUE(fake_ei::Timers()[timer].destroyed);
}

TEST_F(TimerTest, TickWhoseCheckFailsStopsTheTimerWithoutGenerating) {
  ASSERT_EQ(Init(host_, 6), 0);
  StartAutoUpdateTimer(&host_.info);
  EI_Timer timer = Data(host_)->autoUpdateTimer;
  // The permanent copy, which the tick works through, names plugin data of a wrong size.
  Data(host_)->permanentInfo->thePluginDataSize = 12;
  // Clears the recorded host calls, so any call the tick makes would show.
  host_.calls.clear();
  fake_ei::Fire(timer);
  EXPECT_FALSE(fake_ei::Timers()[timer].running);
  EXPECT_FALSE(fake_ei::Timers()[timer].destroyed) << "the next stop destroys it";
  EXPECT_TRUE(host_.calls.empty()) << "no generation, no validation";
  // Restored so that the fixture's teardown sees consistent data.
  Data(host_)->permanentInfo->thePluginDataSize = kPluginDataSize;
}

TEST_F(TimerTest, TickRunsTheGenerateCommandAndClearsItsFlag) {
  ASSERT_EQ(Init(host_, 6), 0);
  StartAutoUpdateTimer(&host_.info);
  Data(host_)->numberOfChildren = 2;
  host_.calls.clear();
  fake_ei::Fire(Data(host_)->autoUpdateTimer);
  // Here AutoUpdateTimerFunc is a field of the plugin data, not the callback, and the tick leaves
  // it at 0.
  EXPECT_EQ(Data(host_)->AutoUpdateTimerFunc, 0);
  EXPECT_GT(host_.calls.size(), 0u) << "the generate command ran and asked the host";
}

TEST_F(TimerTest, CopyGetsATimerOfItsOwnAndLeavesTheOriginalsRunning) {
  ASSERT_EQ(Init(host_, 6), 0);
  StartAutoUpdateTimer(&host_.info);
  EI_Timer original = Data(host_)->autoUpdateTimer;
  BlockHost copy;
  // The copy reports a handle of its own, so the check treats it as an instance separate from the
  // original.
  copy.ownHandle = 0x3000;
  copy.CopyBlocksFrom(host_);
  // The check on the copied data gives the copy a timer of its own, whose extra points at the
  // copy's permanent record, and leaves the original's timer running.
  ASSERT_EQ(Send(copy, DoCheck, PluginCheckRec{{}, fourcc("GENM")}), 0);
  EI_Timer own = Data(copy)->autoUpdateTimer;
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, original);
  EXPECT_EQ(fake_ei::Timers()[own].extra, Data(copy)->permanentInfo);
  EXPECT_TRUE(fake_ei::Timers()[original].running);
  EXPECT_FALSE(fake_ei::Timers()[original].destroyed);
  // Finishing the copy must not touch the original's timer.
  ASSERT_EQ(Send(copy, DoFinish, PluginFinishRec{}), 0);
  EXPECT_TRUE(fake_ei::Timers()[original].running);
  ASSERT_EQ(Send(host_, DoFinish, PluginFinishRec{}), 0);
}

TEST_F(TimerTest, ResetOfALiveInstanceReleasesWhatItsPluginDataHeld) {
  ASSERT_EQ(Init(host_, 6), 0);
  StartAutoUpdateTimer(&host_.info);
  EI_Timer timer = Data(host_)->autoUpdateTimer;
  EI_DirectoryRef dir = EI_GetPreferencesDirectory();
  // Puts two live file references into the plugin data, so the test can see the reset release
  // them.
  Data(host_)->lastSavedExpressionFile = EI_MakeFileRef(dir, "a", 0, "");
  Data(host_)->lastCompiledFileRef = EI_MakeFileRef(dir, "b", 0, "");
  EI_DestroyDirectoryRef(dir);
  PluginInfoRec* permanent = Data(host_)->permanentInfo;

  host_.SetControl(Bytes(12, 0));  // control data the validation cannot use
  // A check with unusable control data resets the instance. Its timer is destroyed and its file
  // references are released, while the permanent record is kept, refreshed with the new control
  // data and still registered under the instance's handle.
  ASSERT_EQ(Send(host_, DoCheck, PluginCheckRec{{}, fourcc("GENM")}), 0);
  EXPECT_TRUE(fake_ei::Timers()[timer].destroyed);
  EXPECT_EQ(fake_ei::LiveHandles(), 0) << "the file references are released";
  EXPECT_EQ(Data(host_)->permanentInfo, permanent) << "kept, and refreshed";
  EXPECT_EQ(permanent->theControlData, host_.info.theControlData);
  EXPECT_EQ(GetKVInfoByHandle(reinterpret_cast<ObjectHandle>(uintptr_t(host_.ownHandle))), permanent);
  // One memory block remains, and the finish below frees it.
  EXPECT_EQ(host_.LiveMemoryBlocks(), 1u);
  ASSERT_EQ(Send(host_, DoFinish, PluginFinishRec{}), 0);
  EXPECT_EQ(host_.LiveMemoryBlocks(), 0u);
}

}  // namespace
