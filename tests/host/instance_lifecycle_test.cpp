// An instance's life through Main on the substitute host, whose blocks really move
// on every resize: "INIT", "ICHN", "SETM", "LCHN" and the timer's ticks, "FCHN",
// "INFO", "CHEK", "DESC" and "FINI", then refusals of the host and the stored forms
// of the control data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "records/control_data.h"
#include "core/control_data/plugin_data.h"
#include "host/command_record.h"
#include "host/host.h"
#include "tests/core/control_data_builders.h"
#include "tests/build_paths.h"
#include "tests/temp_folder.h"

namespace {

constexpr uint32_t kOwnObject = 3;

// Reads a length-prefixed string whose first byte is the count of characters that follow; bytes
// {3,'a','b','c'} give "abc".
std::string PText(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// Each test gets a fresh host with its preferences and temporary folders under a private temporary
// folder, its clock set to 5000 and the plug-in loaded. The load is asserted so that no test runs
// without the plug-in.
class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = std::make_unique<host::Host>(host::Folders{build_paths::Home(), temp_ / "prefs", temp_ / "tmp"});
    host_->SetClock(5000);
    std::string error;
    ASSERT_TRUE(host_->LoadPlugin(build_paths::Plugin(), &error)) << error;
  }
  void TearDown() override {
    // The host is released here, before the fixture's members are destroyed, so the temporary
    // folder it uses outlives it.
    host_.reset();
  }

  // A scene whose object 3 carries one instance with this control data.
  void Start(const Bytes& controlData) {
    host::Scene scene;
    scene.timing = {24.0, 48, 0};
    host::Object own;
    own.handle = kOwnObject;
    own.type = fourcc("PLUG");
    own.name = "Kelvane";
    scene.objects.push_back(own);
    // Calling Start again replaces the whole scene. The loops below rely on this to begin each
    // case with a new instance.
    scene.instances.push_back({kOwnObject, controlData});
    host_->SetScene(scene);
  }
  host::Instance& instance() { return *host_->instances().front(); }
  // Copies the instance's current block. Always read it after a command rather than keeping an old
  // pointer, because the host moves the block whenever it is resized.
  Bytes Control() {
    const auto* p = static_cast<const unsigned char*>(instance().controlData);
    return Bytes(p, p + instance().controlDataSize);
  }
  PluginDataRec* Data() { return static_cast<PluginDataRec*>(instance().pluginData); }
  int32_t Send(const char (&selector)[5]) { return host_->Send(instance(), fourcc(selector)); }
  bool HasLine(const std::string& line) const {
    for (const std::string& l : host_->debugLines())
      if (l == line) return true;
    return false;
  }
  // Counts the callbacks of this selector in the host's transcript since the host was made.
  size_t Count(const char* selector) const { return host_->transcript().CountCallbacks(selector); }

  test_support::TempFolder temp_;
  std::unique_ptr<host::Host> host_;
};

// Two temporary channels, with one source bound to channel 2000 of the plug-in's own object.
BlockPlan WithCustomChannels() {
  BlockPlan plan;
  plan.autoUpdate = 6;  // timed every second
  plan.temps = {{"speed x", 2000, 1, 1}, {"tint", 2001, 4, 2}};
  plan.sources = {{"Kelvane.speed_x", "Kelvane", 2000, 0x99}};
  return plan;
}

// The commands run in the order a host sends them, and each step checks state that the steps
// before it left behind.
TEST_F(LifecycleTest, WholeLifeOfAnInstance) {
  Start(BuildBlock(WithCustomChannels()));
  const void* storedBlock = instance().controlData;
  ASSERT_EQ(Send("INIT"), 0);
  EXPECT_EQ(instance().pluginDataSize, int32_t(sizeof(PluginDataRec)));
  EXPECT_NE(instance().controlData, storedBlock) << "the host moved the block when it made the plugin data";
  // Object handles kept in the stored block are set to zero at INIT.
  EXPECT_EQ(SourceAt(Control(), 0).chanID.object, 0u) << "stored handles are cleared";
  EXPECT_EQ(Header(Control()).options & 0x8008, 0x8008);

  ASSERT_EQ(Send("ICHN"), 0);
  const auto achn = host_->transcript().Callbacks("ACHN");
  ASSERT_EQ(achn.size(), 2u);
  // The temporary channel named "speed x" is added as "speed_x", the same name that the stored
  // block holds afterwards.
  EXPECT_EQ(achn[0]->Get("name"), "speed_x");
  EXPECT_EQ(achn[0]->Get("id"), "1");
  EXPECT_EQ(achn[1]->Get("type"), "CRGB");
  EXPECT_EQ(NameOf(TempAt(Control(), 0).channelname), "speed_x");

  host::CommandRecord setup(fourcc("SETM"));
  setup.As<PluginModelSetupRec>()->theFrameIndex = 7;
  setup.As<PluginModelSetupRec>()->theFrameTimeDelta = 1.0 / 24;
  ASSERT_EQ(host_->Send(instance(), setup), 0);
  EXPECT_EQ(Data()->fps, 24);
  EXPECT_EQ(Data()->lastFrame, 7);
  EXPECT_EQ(Count("RSET"), 1u);

  ASSERT_EQ(Send("LCHN"), 0);
  EXPECT_EQ(host_->timers().RunningCount(), 1u);
  const size_t syncs = Count("SYNC");
  // With ticks once a second, advancing the clock by 3000 gives three ticks, and each tick causes
  // one SYNC callback.
  host_->AdvanceClock(3000);
  EXPECT_EQ(Count("SYNC"), syncs + 3) << "every tick ran the generate command";

  // FCHN removes the timer, so advancing the clock again adds no SYNC.
  ASSERT_EQ(Send("FCHN"), 0);
  EXPECT_EQ(host_->timers().Count(), 0u);
  host_->AdvanceClock(3000);
  EXPECT_EQ(Count("SYNC"), syncs + 3);

  host::CommandRecord info(fourcc("INFO"));
  ASSERT_EQ(host_->Send(instance(), info), 0);
  EXPECT_EQ(PText(info.As<PluginInformationRec>()->thePluginName), "Kelvane");
  host::CommandRecord check(fourcc("CHEK"));
  check.As<PluginCheckRec>()->theCommand = fourcc("INTF");
  EXPECT_EQ(host_->Send(instance(), check), 0);
  host::CommandRecord describe(fourcc("DESC"));
  describe.As<PluginDescribeRec>()->theResult = 6;
  ASSERT_EQ(host_->Send(instance(), describe), 0);
  EXPECT_EQ(PText(describe.As<PluginDescribeRec>()->theDescription), "Plug-in could not get a required resource");

  ASSERT_EQ(Send("FINI"), 0);
  EXPECT_EQ(host_->LiveBlocks(instance()), 0u) << "nothing of the instance's host memory is left";
  // A Note event anywhere in the instance's life counts as a failure, and its text is shown.
  for (const host::Event& e : host_->transcript().events())
    EXPECT_NE(e.kind, host::EventKind::Note) << e.text;
}

// Each case makes the host refuse one kind of request with a code. Refused blocks make INIT return
// that code. A refused permanent copy makes INIT return 1, while its lines still report -108.
TEST_F(LifecycleTest, RefusalsOfTheHostGiveTheirResultCodesAndLines) {
  const struct {
    const char* name;
    uint32_t refused;
    int32_t code;
    int32_t result;
    std::vector<std::string> lines;
  } cases[] = {
      {"no room for the blocks", fourcc("ALOC"), -108, -108, {"KV: fatal: CheckData: could not alloc plugin data"}},
      {"no memory for the permanent copy", fourcc("MMAL"), -108, 1,
       {"KV: fatal: could not allocate 48 bytes. error = -108", "KV: fatal: CheckData: could not alloc permanentInfo"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start(BuildBlock(WithCustomChannels()));
    // Faults are cleared before and after each case, so a refusal from one case does not carry
    // into the next.
    host_->faults().ClearAll();
    host_->faults().Refuse(c.refused, c.code);
    EXPECT_EQ(Send("INIT"), c.result);
    for (const std::string& line : c.lines) EXPECT_TRUE(HasLine(line)) << line;
    host_->faults().ClearAll();
  }
}

// A big-endian block, a version 12 block and a version 11 block all come out of INIT as version 13
// for the PC, with the same two channels and one source. For version 11, "&" in the text becomes
// "&&", and the source stored as channel 1900 reads back as 2000.
TEST_F(LifecycleTest, StoredFormsAreConvertedAtInit) {
  BlockPlan plan = WithCustomChannels();
  plan.text = "Kelvane.speed_x = 1 & 1;";
  BlockPlan v12 = plan;
  v12.version = 12;
  V11Plan v11;
  v11.temps = plan.temps;
  v11.sources = {{"Kelvane.speed_x", "Kelvane", 1900}};
  v11.text = plan.text;
  const struct {
    const char* name;
    Bytes block;
    std::string text;
  } cases[] = {
      {"big-endian", BuildBigEndianBlock(plan), plan.text},
      {"version 12", BuildBlock(v12), plan.text},
      {"version 11", BuildV11Block(v11), "Kelvane.speed_x = 1 && 1;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.block);
    ASSERT_EQ(Send("INIT"), 0);
    const Bytes b = Control();
    EXPECT_EQ(Header(b).ownerVersion, 13);
    EXPECT_EQ(Header(b).platform, kControlPlatformPC);
    EXPECT_EQ(TextOf(b), c.text);
    ASSERT_EQ(Header(b).__counttempchannels, 2);
    EXPECT_EQ(TempAt(b, 1).channeluniqueID, 2);
    ASSERT_EQ(Header(b).__countsources, 1);
    EXPECT_EQ(SourceAt(b, 0).chanID.channelnum, 2000);
    ASSERT_EQ(Send("FINI"), 0);
  }
}

// A frame time step of zero leaves fps at 1, and GENM still succeeds afterwards.
TEST_F(LifecycleTest, FrameStepOfZeroGivesNoDivisionByZero) {
  Start(BuildBlock(BlockPlan{}));
  ASSERT_EQ(Send("INIT"), 0);
  host::CommandRecord setup(fourcc("SETM"));
  setup.As<PluginModelSetupRec>()->theFrameTimeDelta = 0.0;
  ASSERT_EQ(host_->Send(instance(), setup), 0);
  EXPECT_EQ(Data()->fps, 1);
  EXPECT_EQ(Send("GENM"), 0);
  ASSERT_EQ(Send("FINI"), 0);
}

// Both records are one byte shorter than their type. DESC still answers 0, but LCHN returns 3.
TEST_F(LifecycleTest, ShortRecordsOfDescribeAndLoadChannel) {
  Start(BuildBlock(BlockPlan{}));
  ASSERT_EQ(Send("INIT"), 0);
  host::CommandRecord describe(fourcc("DESC"), sizeof(PluginDescribeRec) - 1);
  EXPECT_EQ(host_->Send(instance(), describe), 0) << "answered, and nothing written past the record";
  host::CommandRecord load(fourcc("LCHN"), sizeof(PluginInfoRec) - 1);
  EXPECT_EQ(host_->Send(instance(), load), 3);
  ASSERT_EQ(Send("FINI"), 0);
}

}  // namespace
