// Two instances that the host plays in turns, frame by frame, as "kvhost run" does.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/symbol.h"
#include "host/command_record.h"
#include "tests/scene/scene_fixture.h"

extern "C" int32_t Main(uint32_t theCommand, int32_t theCommandRecSize, void* theCommandRec);

namespace scene_test {
namespace {

constexpr uint32_t kSecondPlugin = 2;

struct Case {
  const char* label;
  // Variable names of the first and the second instance's source and target.
  const char* firstIn;
  const char* firstOut;
  const char* secondIn;
  const char* secondOut;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }

class AlternatingInstances : public SceneTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    host::Object second;
    second.handle = kSecondPlugin;
    second.type = fourcc("PLUG");
    second.name = "Second";
    second.channels = host::StandardChannels(second.type);
    scene_.objects.push_back(second);
    SetValue(AddObject("CubeIn"), 10.0);
    AddObject("CubeOut");
    SetValue(AddObject("BallIn"), 20.0);
    AddObject("BallOut");
  }

  static void SetValue(host::Object& o, double v) {
    std::memcpy(host::FindChannel(o, kValueChannel)->value.data(), &v, sizeof v);
  }

  static host::InstanceSetup Setup(uint32_t object, const std::string& in, const std::string& out,
                                   const std::string& inObject, const std::string& outObject, double offset) {
    host::InstanceSetup s;
    s.object = object;
    s.controlData = MakeControlData(out + " = " + in + " + frame * " + std::to_string(offset) + ";",
                                    {{in, inObject}, {out, outObject}});
    return s;
  }

  int32_t SendTo(host::Instance& instance, host::CommandRecord& record) {
    *record.Info() = host_->InfoFor(instance);
    return Main(record.selector(), static_cast<int32_t>(record.size()), record.data());
  }

  int32_t Play(host::Instance& instance, int32_t frame) {
    host::CommandRecord setup(fourcc("SETM"));
    setup.As<PluginModelSetupRec>()->theFrameIndex = frame;
    setup.As<PluginModelSetupRec>()->theFrameTimeDelta = 1.0 / 25.0;
    // InfoFor fills only the record head: the frame fields stay.
    if (const int32_t r = SendTo(instance, setup); r != 0) return r;
    host::CommandRecord generate(fourcc("GENM"));
    return SendTo(instance, generate);
  }

  double Written(const std::string& object, int32_t frame) {
    const host::Channel* c = host::FindChannel(*host_->scene().Find(HandleOf(object)), kValueChannel);
    const auto value = c->frames.Find(frame);
    if (!value) return -1;
    double d;
    std::memcpy(&d, value->data(), sizeof d);
    return d;
  }
};

// Each instance keeps the binding of its own sources from one pass to the next (no
// symbol is made or looked up by name again), and every pass reads and writes only
// its own instance's objects, also where both use the same variable names.
TEST_P(AlternatingInstances, EachKeepsItsBindingAndReadsOnlyItsOwnRecords) {
  const Case& c = GetParam();
  scene_.timing.fps = 25.0;
  scene_.timing.frames = 20;
  scene_.instances = {Setup(kPluginObject, c.firstIn, c.firstOut, "CubeIn", "CubeOut", 1.0),
                      Setup(kSecondPlugin, c.secondIn, c.secondOut, "BallIn", "BallOut", 100.0)};
  host_->SetScene(scene_);
  host::Instance& first = *host_->instances()[0];
  host::Instance& second = *host_->instances()[1];
  for (host::Instance* i : {&first, &second}) {
    host::CommandRecord init(fourcc("INIT"));
    ASSERT_EQ(SendTo(*i, init), 0);
  }

  uint64_t generation = 0;
  for (int32_t frame = 0; frame < 6; ++frame) {
    if (frame == 2) generation = symbol::lookupGeneration();  // both have run twice
    ASSERT_EQ(Play(first, frame), 0) << "frame " << frame;
    ASSERT_EQ(Play(second, frame), 0) << "frame " << frame;
  }
  EXPECT_EQ(symbol::lookupGeneration(), generation) << "a pass bound its sources again";

  for (int32_t frame = 0; frame <= 6; ++frame) {
    EXPECT_EQ(Written("CubeOut", frame), 10.0 + frame) << "frame " << frame;
    EXPECT_EQ(Written("BallOut", frame), 20.0 + 100.0 * frame) << "frame " << frame;
  }

  for (host::Instance* i : {&second, &first}) {
    host::CommandRecord fini(fourcc("FINI"));
    SendTo(*i, fini);
  }
  host_->SetScene(host::Scene{});
}

INSTANTIATE_TEST_SUITE_P(
    Names, AlternatingInstances,
    ::testing::Values(Case{"OwnNames", "CubeIn.value", "CubeOut.value", "BallIn.value", "BallOut.value"},
                      Case{"SameNames", "In.value", "Out.value", "In.value", "Out.value"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace scene_test
