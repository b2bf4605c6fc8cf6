// A compiled expression inside the generation driver, frame by frame: the library
// that fails a frame is dropped, and the frames after it are interpreted.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "core/control_data/plugin_data.h"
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

// The bundle folder the build made in the host's temporary folder, with its inode:
// each build makes a fresh one.
ino_t BundleInode(const std::filesystem::path& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    struct stat st {};
    if (name.size() > 7 && name.compare(name.size() - 7, 7, ".bundle") == 0 && lstat(entry.path().c_str(), &st) == 0)
      return st.st_ino;
  }
  return 0;
}

TEST_F(CompiledPass, WithTheEditorOpenATranslationAlwaysBuildsAfresh) {
  AddObject("O");
  ControlDesc desc;
  desc.text = "O.value = frame * 2;";
  desc.sources = {{"O.value", "O"}};
  desc.compile = true;
  Start(desc);
  host_->Send(instance(), fourcc("LCHN"));
  ASSERT_TRUE(Compiled()) << "the build failed";
  const std::filesystem::path folder = std::filesystem::path(temp_.path()) / "tmp";
  const ino_t first = BundleInode(folder);
  ASSERT_NE(first, 0u);

  auto* data = static_cast<PluginDataRec*>(instance().pluginData);
  struct Case {
    const char* why;
    uint8_t editorOpen;
    bool fresh;
  } cases[] = {{"without the editor the library is reused", 0, false},
               {"with the editor open the text is built again", 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const ino_t before = BundleInode(folder);
    data->compiledKelvation = nullptr;  // the next "LCHN" translates again
    data->DoInterface = c.editorOpen;
    host_->Send(instance(), fourcc("LCHN"));
    data->DoInterface = 0;
    EXPECT_TRUE(Compiled());
    EXPECT_EQ(BundleInode(folder) != before, c.fresh);
  }
}

}  // namespace
}  // namespace driver_test
