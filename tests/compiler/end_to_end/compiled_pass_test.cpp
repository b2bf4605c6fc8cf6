// A compiled expression inside the generation driver, frame by frame: the library
// that fails a frame is dropped, and the frames after it are interpreted.
#include <gtest/gtest.h>

#include "core/plugin_data.h"
#include "tests/host/driver_fixture.h"

namespace driver_test {
namespace {

class CompiledPass : public DriverTest {
 protected:
  bool Compiled() {
    const auto* data = static_cast<const PluginDataRec*>(instance().pluginData);
    return data != nullptr && data->compiledKelvation != nullptr;
  }
};

TEST_F(CompiledPass, AFailedFrameDropsTheLibraryAndLaterFramesAreInterpreted) {
  const uint32_t o = AddObject("O").handle;
  ControlDesc desc;
  desc.text = "float x = 0;\nif (frame == 6) x = O.value[frame - 10];\nO.value = frame * 2 + x;";
  desc.sources = {{"O.value", "O"}};
  desc.compile = true;
  Start(desc);
  host_->Send(instance(), fourcc("LCHN"));
  ASSERT_TRUE(Compiled()) << "the build failed";

  // Each pass evaluates its frame and the one after it.
  for (int32_t frame = 0; frame < 5; ++frame) {
    GenerateFrame(frame);
    ASSERT_TRUE(Compiled()) << "frame " << frame;
  }
  EXPECT_EQ(ValueAt(o, kValueChannel, 4), 8.0);

  // Frame 6 reads before frame 0: the library reports it and is dropped.
  GenerateFrame(5);
  EXPECT_FALSE(Compiled());
  EXPECT_EQ(CountLines("KV: CallDLL: compiled expression returned "), 1);
  EXPECT_EQ(ExpressionStatus(), 1);

  // The Compile option stays set; until the next translation the interpreter runs.
  const auto* control = static_cast<const ControlDataRec*>(instance().controlData);
  EXPECT_EQ(control->options & 1, 1);
  SetExpressionStatus(0);
  // The error was recorded as the interpreter records one, so generation pauses a
  // moment after it, as it would interpreted.
  EXPECT_EQ(static_cast<const PluginDataRec*>(instance().pluginData)->lastCalculatorError.ID, 46);
  host_->SetClock(host_->Now() + 1000);
  GenerateFrame(8);
  EXPECT_FALSE(Compiled());
  EXPECT_EQ(ValueAt(o, kValueChannel, 8), 16.0);
  EXPECT_EQ(CountLines("KV: CallDLL"), 1);
}

}  // namespace
}  // namespace driver_test
