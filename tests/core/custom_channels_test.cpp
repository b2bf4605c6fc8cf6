// Custom channels: creating one, choosing its id, finding its name, and declaring
// them all to the host at "ICHN".
#include <gtest/gtest.h>

#include "core/commands/command_handlers.h"
#include "core/commands/control_data_check.h"
#include "core/control_data/plugin_data.h"
#include "core/scene/temp_channels.h"
#include "tests/core/control_data_fixture.h"
#include "tests/core/pstring_helpers.h"

namespace {

class CustomChannelTest : public ControlDataTest {
 protected:
  // CheckData must accept the block first. Clearing calls afterwards makes the counts below cover
  // only the test's own host calls.
  void Give(const BlockPlan& plan) {
    host_.SetControl(BuildBlock(plan));
    host_.SetPluginData(kPluginDataSize);
    ASSERT_EQ(CheckData(&host_.info, false, false), 0);
    host_.calls.clear();
  }
  static BlockPlan WithSource() {
    BlockPlan plan;
    plan.temps = {{"speed", 2000, 1, 1}};
    plan.sources = {{"Cube.position", "Cube", 101}};
    plan.text = "speed = 1;";
    return plan;
  }
};

// The result is the smallest positive id not in use. Zero and negatives do not count
// ({-5,0,1,1000} gives 2), and order does not matter ({3,2,1} gives 4).
TEST_F(CustomChannelTest, UniqueIdIsTheSmallestFreeNumber) {
  const struct {
    std::vector<int32_t> ids;
    int32_t want;
  } cases[] = {
      {{}, 1}, {{1, 2, 4}, 3}, {{2, 3}, 1}, {{1, 2, 3}, 4}, {{-5, 0, 1, 1000}, 2}, {{3, 2, 1}, 4},
  };
  for (const auto& c : cases) {
    BlockPlan plan;
    for (int32_t id : c.ids) plan.temps.push_back({"t" + std::to_string(id), 2000, 1, id});
    Give(plan);
    EXPECT_EQ(GetUniqueTempID(&host_.info), c.want) << ::testing::PrintToString(c.ids);
  }
}

TEST_F(CustomChannelTest, AddingRecordsTheChannelBehindTheExistingOnes) {
  Give(WithSource());
  // A 40-character name is cut to 31 in the caller's own string, and that cut name is what ACHN
  // and the stored record receive.
  PBuf name(std::string(40, 'n'));
  ControlDataRec* control = nullptr;
  PluginDataRec* data = nullptr;
  int32_t number = -1;
  // 2 becomes the record's channeltype and 5 its channeluniqueID, which is also the channelID
  // passed to ACHN.
  ASSERT_TRUE(addTempChannel(&host_.info, &control, &data, 2, 5, name.p(), &number));
  EXPECT_EQ(name.str(), std::string(31, 'n')) << "cut in the caller's string";
  // number receives the new channel's number, which is also stored in its record (see 519).
  EXPECT_EQ(number, 2000);
  EXPECT_EQ(control, host_.info.theControlData);
  EXPECT_EQ(data, host_.info.thePluginData);
  const BlockHost::Call* achn = host_.Last(fourcc("ACHN"));
  ASSERT_NE(achn, nullptr);
  EXPECT_EQ(achn->name, std::string(31, 'n'));
  EXPECT_EQ(achn->channelID, 5);

  const Bytes b = host_.Control();
  ASSERT_EQ(Header(b).__counttempchannels, 2);
  EXPECT_EQ(NameOf(TempAt(b, 0).channelname), "speed");
  const TempChannelRec added = TempAt(b, 1);
  EXPECT_EQ(NameOf(added.channelname), std::string(31, 'n'));
  EXPECT_EQ(added.channelnum, 2000);
  EXPECT_EQ(added.channeltype, 2);
  EXPECT_EQ(added.__padding, 0);
  EXPECT_EQ(added.channeluniqueID, 5);
  EXPECT_EQ(NameOf(SourceAt(b, 0).variablename), "Cube.position");
  EXPECT_EQ(TextOf(b), "speed = 1;");

  // The same name again: no channel, and the number of the one that exists.
  number = -1;
  // The cut name is now present, so the call returns false, reports the existing number and makes
  // no second ACHN call.
  EXPECT_FALSE(addTempChannel(&host_.info, &control, &data, 1, 6, name.p(), &number));
  EXPECT_EQ(number, 2000);
  EXPECT_EQ(host_.CountOf(fourcc("ACHN")), 1);
  PBuf existing("speed");
  EXPECT_FALSE(addTempChannel(&host_.info, nullptr, nullptr, 1, 6, existing.p(), nullptr))
      << "the channel number may be left out";
}

// If ACHN is refused, nothing exists to undo. If the host made the channel but ALOC refused room
// for its record, the channel is deleted again with DCHN under the same id, 2.
TEST_F(CustomChannelTest, RefusalsLeaveTheControlDataAlone) {
  const struct {
    const char* name;
    uint32_t refused;
    bool takenBack;  // the host made the channel but its record found no room
  } cases[] = {
      {"host refuses the channel", fourcc("ACHN"), false},
      {"host refuses the room for its record", fourcc("ALOC"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Give(WithSource());
    const Bytes before = host_.Control();
    host_.refusals[c.refused] = -108;
    PBuf name("fresh");
    EXPECT_FALSE(addTempChannel(&host_.info, nullptr, nullptr, 1, 2, name.p(), nullptr));
    host_.refusals.clear();
    EXPECT_EQ(host_.Control(), before);
    EXPECT_EQ(host_.CountOf(fourcc("DCHN")), c.takenBack ? 1 : 0);
    if (c.takenBack) {
      EXPECT_EQ(host_.Last(fourcc("DCHN"))->channelID, 2);
    }
  }
}

// A number with no matching record yields "no name".
TEST_F(CustomChannelTest, ChannelNamesByNumber) {
  BlockPlan plan;
  plan.temps = {{"speed", 2000, 1, 1}, {"tint", 2003, 4, 2}};
  Give(plan);
  EXPECT_STREQ(GetTempChannelCStr(&host_.info, 2003), "tint");
  EXPECT_STREQ(GetTempChannelCStr(&host_.info, 2000), "speed");
  EXPECT_STREQ(GetTempChannelCStr(&host_.info, 2001), "no name");
}

// A space becomes '_' both in the name sent to ACHN and in the stored record. Type 9 is still
// declared but logs a line and beeps once.
TEST_F(CustomChannelTest, InitializeChannelDeclaresEveryRecordUnderALegalName) {
  BlockPlan plan;
  plan.temps = {{"speed x", 2000, 1, 4}, {"pos", 2001, 2, 5}, {"odd", 2002, 9, 6}};
  Give(plan);
  PluginInitializeChannelRec rec{};
  rec.theInfo = host_.info;
  ASSERT_EQ(DoInitializeChannel(int32_t(sizeof rec), &rec), 0);
  // DoInitializeChannel works on the copy of info inside rec. Copying it back lets host_ see any
  // pointers the call changed.
  host_.info = rec.theInfo;
  std::vector<std::string> names;
  std::vector<int32_t> ids;
  for (const auto& call : host_.calls)
    if (call.selector == fourcc("ACHN")) {
      names.push_back(call.name);
      ids.push_back(call.channelID);
    }
  EXPECT_EQ(names, (std::vector<std::string>{"speed_x", "pos", "odd"}));
  EXPECT_EQ(ids, (std::vector<int32_t>{4, 5, 6}));
  EXPECT_EQ(NameOf(TempAt(host_.Control(), 0).channelname), "speed_x") << "the stored name is corrected too";
  EXPECT_TRUE(HasLine("KV: DoInitializeChannel: unknown socket type"));
  EXPECT_EQ(test_capture::BeepCount(), 1);
}

TEST_F(CustomChannelTest, InitializeChannelWithoutCustomChannelsSendsNothing) {
  Give(BlockPlan{});
  PluginInitializeChannelRec rec{};
  rec.theInfo = host_.info;
  EXPECT_EQ(DoInitializeChannel(int32_t(sizeof rec), &rec), 0);
  EXPECT_EQ(host_.CountOf(fourcc("ACHN")), 0);
}

// A stored name whose length byte runs past its field is damage: the block is reset
// before anything copies the name, and no channel is made of it.
TEST_F(CustomChannelTest, OverlongStoredNameResetsTheBlockBeforeItIsRead) {
  BlockPlan plan;
  plan.temps = {{"x", 2000, 1, 1}};
  Bytes block = BuildBlock(plan);
  // Offset 28 is the length byte of the first custom channel's name. The block comes back as the
  // 30-byte default.
  block[28] = 200;  // a length byte far beyond the 32-byte field
  host_.SetControl(block);
  host_.SetPluginData(kPluginDataSize);
  PluginInitializeChannelRec rec{};
  rec.theInfo = host_.info;
  ASSERT_EQ(DoInitializeChannel(int32_t(sizeof rec), &rec), 0);
  EXPECT_EQ(host_.CountOf(fourcc("ACHN")), 0);
  Bytes reset(30, 0);
  DefaultControl(reinterpret_cast<ControlDataRec*>(reset.data()));
  EXPECT_EQ(host_.Control(), reset);
}

// A record one byte shorter than its type, or DoLoadChannel given only 16, returns 3 and touches
// neither the host nor the block.
TEST_F(CustomChannelTest, ShortRecordsAreRefused) {
  Give(WithSource());
  const Bytes before = host_.Control();
  PluginInitializeChannelRec ichn{};
  ichn.theInfo = host_.info;
  EXPECT_EQ(DoInitializeChannel(int32_t(sizeof ichn) - 1, &ichn), 3);
  PluginFinishChannelRec fchn{};
  fchn.theInfo = host_.info;
  EXPECT_EQ(DoFinishChannel(int32_t(sizeof fchn) - 1, &fchn), 3);
  PluginInfoRec lchn = host_.info;
  EXPECT_EQ(DoLoadChannel(int32_t(sizeof lchn) - 1, &lchn), 3);
  EXPECT_EQ(DoLoadChannel(16, &lchn), 3);
  EXPECT_TRUE(host_.calls.empty());
  EXPECT_EQ(host_.Control(), before);
}

TEST_F(CustomChannelTest, LoadChannelWithoutUsablePluginDataReadsNothingOfIt) {
  Give(WithSource());
  PluginInfoRec lchn = host_.info;
  // A plug-in data size other than kPluginDataSize makes DoLoadChannel return 0 without any host
  // call.
  lchn.thePluginDataSize = 100;  // not a plugin data block
  EXPECT_EQ(DoLoadChannel(int32_t(sizeof lchn), &lchn), 0);
  EXPECT_TRUE(host_.calls.empty());
}

}  // namespace
