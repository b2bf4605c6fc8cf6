// The instance commands called directly: "INIT", "FINI", "INFO", "CHEK", "DESC",
// "SETM", the registry of instances and copied instances.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/commands/command_handlers.h"
#include "core/commands/control_data_check.h"
#include "core/control_data/control_data_options.h"
#include "core/generation/frame_rate.h"
#include "core/scene/instance_registry.h"
#include "core/commands/module_setup.h"
#include "core/base/module_state.h"
#include "core/scene/object_cache.h"
#include "core/control_data/plugin_data.h"
#include "core/control_data/reset_notices.h"
#include "tests/core/control_data_fixture.h"
#include "tests/core/pstring_helpers.h"

namespace {

// Turns a host's numeric object handle into the ObjectHandle form in which the registry stores and
// looks up instances.
ObjectHandle Handle(uint32_t h) { return reinterpret_cast<ObjectHandle>(uintptr_t(h)); }

class InstanceTest : public ControlDataTest {
 protected:
  // Tearing the module down after each test keeps the module-wide counters, registry and
  // validation state from leaking into the next test.
  ~InstanceTest() override { TeardownModule(nullptr); }

  template <class Rec>
  int32_t Send(BlockHost& host, int32_t (*handler)(int32_t, void*), Rec rec) {
    rec.theInfo = host.info;
    const int32_t result = handler(int32_t(sizeof rec), &rec);
    host.info = rec.theInfo;  // the blocks may have moved
    return result;
  }
  int32_t Init(BlockHost& host) { return Send(host, DoInitialize, PluginInitializeRec{}); }
  int32_t Fini(BlockHost& host) { return Send(host, DoFinish, PluginFinishRec{}); }
  PluginDataRec* Data(BlockHost& host) { return static_cast<PluginDataRec*>(host.info.thePluginData); }
  ControlDataRec* Control(BlockHost& host) { return static_cast<ControlDataRec*>(host.info.theControlData); }
};

TEST_F(InstanceTest, InitOfAFreshInstanceCountsAndRegistersIt) {
  // The host's default object name is "Kelvane", which the registry node takes as its name.
  ASSERT_EQ(Init(host_), 0);
  EXPECT_EQ(kvmaincount, 1);
  // A fresh instance's control data is created at 30 bytes.
  EXPECT_EQ(Header(host_.Control()).options, 0x8000 | 0x0008) << "converted options, new channel format";
  EXPECT_EQ(host_.Control().size(), 30u);
  ASSERT_EQ(GetKVCount(), 1);
  const registered_KV* node = GetKVbyHandle(Handle(host_.ownHandle));
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(PText(node->name), "Kelvane");
  // The registry node and the plugin data share one permanent record. That record points at the
  // same control data block the host holds.
  EXPECT_EQ(node->permanentInfo, Data(host_)->permanentInfo);
  EXPECT_EQ(GetKVInfoByHandle(Handle(host_.ownHandle))->theControlData, host_.info.theControlData);
  EXPECT_EQ(Data(host_)->myHandle, Handle(host_.ownHandle));
}

// A block with something in it that "INIT" had to replace by the defaults is noted
// for the editor to tell, and its defaults are converted without the conversion's
// line; a new instance's missing or empty block is not noted.
TEST_F(InstanceTest, ABlockResetToTheDefaultsIsNotedUntilAskedOrTheInstanceEnds) {
  const Bytes sound = BuildBlock(BlockPlan{});
  // The damaged case flips every bit of the first byte. The cut-short case keeps only 20 of the
  // block's bytes.
  Bytes damaged = sound;
  damaged[0] ^= 0xFF;  // owner type
  const struct {
    const char* name;
    Bytes block;
    bool noted;
  } cases[] = {
      {"no block", {}, false},
      {"an empty block", Bytes(30, 0), false},
      {"a sound block", sound, false},
      {"a damaged block", damaged, true},
      {"a block cut short", Bytes(sound.begin(), sound.begin() + 20), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test_capture::Reset();
    host_.SetControl(c.block);
    ASSERT_EQ(Init(host_), 0);
    if (c.noted) {
      // Defaults that replaced a damaged block are converted without writing the conversion line.
      EXPECT_FALSE(HasLine("KV: DoInitialize: converted old-style options"));
    }
    EXPECT_EQ(TakeControlReset(Data(host_)), c.noted);
    // TakeControlReset clears the note as it reports it, so a second call returns false.
    EXPECT_FALSE(TakeControlReset(Data(host_))) << "told once";
    // FINI ends the instance between cases, so each case starts from a fresh INIT.
    ASSERT_EQ(Fini(host_), 0);
  }
  // Not asked before the instance ends: the note goes with it.
  host_.SetControl(damaged);
  ASSERT_EQ(Init(host_), 0);
  const PluginDataRec* data = Data(host_);
  ASSERT_EQ(Fini(host_), 0);
  // The plugin data pointer is read before FINI, so the note's absence is checked on the ended
  // instance.
  EXPECT_FALSE(TakeControlReset(data));
}

TEST_F(InstanceTest, InitUpgradesOldOptionsOnce) {
  const struct {
    uint8_t keyframes, allFrames;
    uint16_t want;
  } cases[] = {{0, 0, 0x8008}, {1, 0, 0x8088}, {0, 7, 0x8108}, {1, 1, 0x8188}};
  for (const auto& c : cases) {
    test_capture::Reset();
    BlockPlan plan;
    plan.options = 0x7E00 | 0x0040;  // meaningless high bits are dropped, strict syntax kept
    plan.legacyKeyframes = c.keyframes;
    plan.legacyAllFrames = c.allFrames;
    host_.SetControl(BuildBlock(plan));
    ASSERT_EQ(Init(host_), 0);
    const ControlDataRec h = Header(host_.Control());
    EXPECT_EQ(h.options, c.want | 0x0040);
    // Conversion zeroes both legacy fields that held the old settings.
    EXPECT_EQ(h.__unused1, 0);
    EXPECT_EQ(h.__unused3, 0);
    EXPECT_TRUE(HasLine("KV: DoInitialize: converted old-style options"));
    test_capture::Reset();
    // Even with a legacy field nonzero again, the block already converted by the first INIT is
    // neither converted nor logged a second time, and its options stay.
    Control(host_)->__unused1 = 1;
    ASSERT_EQ(Init(host_), 0);
    EXPECT_FALSE(HasLine("KV: DoInitialize: converted old-style options"));
    EXPECT_EQ(Header(host_.Control()).options, c.want | 0x0040);
  }
}

TEST_F(InstanceTest, InitCleansTheTextClearsHandlesAndRenderInCamera) {
  BlockPlan plan;
  plan.options = 0x8000 | 0x0020;
  plan.sources = {{"Cube.position", "Cube", 101, 0x77}};
  plan.text = "a\r\nb\n";
  host_.SetControl(BuildBlock(plan));
  ASSERT_EQ(Init(host_), 0);
  const Bytes b = host_.Control();
  // Line ends are rewritten in place without changing the text's length: a lone LF becomes CR, and
  // the LF of a CR LF pair becomes a space. So "a\r\nb\n" (5 bytes) becomes "a\r b\r" (5 bytes).
  EXPECT_EQ(TextOf(b), "a\r b\r");
  // A registered INIT clears the stored object handle of each source, since stored handles belong
  // to an earlier session of the host.
  EXPECT_EQ(SourceAt(b, 0).chanID.object, 0u);
  EXPECT_FALSE(Header(b).options & 0x0020);
}

TEST_F(InstanceTest, InitInTheRendererRegistersNothing) {
  // Under the "EIAR" creator the instance is flagged as camera-side. It is counted, but it is not
  // registered and has no host object handle.
  host_.creator = fourcc("EIAR");
  BlockPlan plan;
  plan.options = 0x8000 | 0x0020;
  plan.sources = {{"Cube.position", "Cube", 101, 0x77}};
  host_.SetControl(BuildBlock(plan));
  ASSERT_EQ(Init(host_), 0);
  EXPECT_TRUE(global_IsCamera);
  EXPECT_EQ(GetKVCount(), 0);
  EXPECT_EQ(Data(host_)->myHandle, nullptr);
  EXPECT_EQ(host_.CountOf(fourcc("UOBJ")), 0);
  EXPECT_EQ(kvmaincount, 1);
  EXPECT_EQ(SourceAt(host_.Control(), 0).chanID.object, 0x77u) << "the renderer keeps the stored handles";
  // The render-in-camera bit is cleared here too, even though the stored handles are kept.
  EXPECT_FALSE(Header(host_.Control()).options & 0x0020);
}

TEST_F(InstanceTest, FirstRegisteredInitTakesTheLazyObjectCacheOptionFromItsBlock) {
  BlockPlan off;
  // With 0x0010 in the options, the global lazy object cache is left off.
  off.options = 0x8000 | 0x0010;
  host_.SetControl(BuildBlock(off));
  ASSERT_EQ(Init(host_), 0);
  EXPECT_FALSE(global_LazyObjectCache);

  BlockHost second;
  second.ownHandle = 0x2000;
  // The default plan would turn it on, but only the first registered INIT decides.
  second.SetControl(BuildBlock(BlockPlan{}));  // lazy cache on in its block
  ASSERT_EQ(Init(second), 0);
  EXPECT_FALSE(global_LazyObjectCache) << "only the first registered instance sets it";
  ASSERT_EQ(Fini(second), 0);
}

TEST_F(InstanceTest, RefusedValidationStillClearsRenderInCamera) {
  BlockPlan plan;
  plan.options = 0x8000 | 0x0020;
  host_.SetControl(BuildBlock(plan));
  host_.refusals[fourcc("ALOC")] = -34;
  // A failed validation returns the host's own code, and the instance is not counted. The
  // render-in-camera bit is cleared all the same.
  EXPECT_EQ(Init(host_), -34);
  EXPECT_FALSE(Header(host_.Control()).options & 0x0020);
  EXPECT_EQ(kvmaincount, 0);
}

TEST_F(InstanceTest, InitAndFiniRefuseRecordsWithoutHostOrSize) {
  PluginInitializeRec init{};
  EXPECT_EQ(DoInitialize(int32_t(sizeof init), &init), 3) << "no host callback";
  init.theInfo = host_.info;
  // A record one byte short of its expected size is refused with 3 even when a host callback is
  // present.
  EXPECT_EQ(DoInitialize(int32_t(sizeof init) - 1, &init), 3);
  PluginFinishRec fini{};
  EXPECT_EQ(DoFinish(int32_t(sizeof fini), &fini), 3);
  fini.theInfo = host_.info;
  EXPECT_EQ(DoFinish(int32_t(sizeof fini) - 1, &fini), 3);
  EXPECT_TRUE(host_.calls.empty());
}

TEST_F(InstanceTest, LastFiniReleasesEverythingAndTearsTheModuleDown) {
  ASSERT_EQ(Init(host_), 0);
  ASSERT_EQ(Fini(host_), 0);
  EXPECT_EQ(kvmaincount, 0);
  EXPECT_EQ(GetKVCount(), 0);
  EXPECT_EQ(Data(host_)->permanentInfo, nullptr);
  EXPECT_EQ(host_.LiveMemoryBlocks(), 0u);
  // Once the validation word no longer matches, the next command sets the module up again.
  EXPECT_NE(globalValidation1, kGlobalValidation1) << "the next command sets the module up again";
}

// A host may start one instance twice; it is still one live instance, and its one
// "FINI" ends it and the module state with it.
TEST_F(InstanceTest, InitTwiceCountsOneInstanceWhoseFiniEndsTheModuleState) {
  ASSERT_EQ(Init(host_), 0);
  ASSERT_EQ(Init(host_), 0);
  EXPECT_EQ(kvmaincount, 1);
  EXPECT_EQ(GetKVCount(), 1);
  ASSERT_EQ(Fini(host_), 0);
  EXPECT_EQ(kvmaincount, 0);
  EXPECT_EQ(GetKVCount(), 0);
  EXPECT_EQ(Data(host_)->permanentInfo, nullptr);
  // The second INIT's blocks must not outlive the single FINI.
  EXPECT_EQ(host_.LiveMemoryBlocks(), 0u) << "nothing of either start is left";
  EXPECT_NE(globalValidation1, kGlobalValidation1) << "the module state is released";
}

TEST_F(InstanceTest, FiniOfUnusableControlDataStillEndsTheInstance) {
  ASSERT_EQ(Init(host_), 0);
  BlockHost other;
  other.ownHandle = 0x2000;
  ASSERT_EQ(Init(other), 0);
  // Forty bytes of 0x11 match neither our format nor our size, so validation without repair fails.
  host_.SetControl(Bytes(40, 0x11));  // no control data of ours, at no size of ours
  test_capture::Reset();
  // FINI then returns 3, yet it still deregisters and uncounts the instance and drops its
  // permanent record.
  EXPECT_EQ(Fini(host_), 3);
  EXPECT_TRUE(HasLine("KV: DoFinish: CheckData_nofix returns pluginErr"));
  EXPECT_EQ(GetKVbyHandle(Handle(host_.ownHandle)), nullptr);
  EXPECT_NE(GetKVbyHandle(Handle(other.ownHandle)), nullptr);
  EXPECT_EQ(kvmaincount, 1);
  EXPECT_EQ(Data(host_)->permanentInfo, nullptr);
  ASSERT_EQ(Fini(other), 0);
  EXPECT_EQ(kvmaincount, 0);
}

TEST_F(InstanceTest, FiniOfAnInstanceWhoseInitFailedLeavesTheLiveOnesAlone) {
  ASSERT_EQ(Init(host_), 0);
  BlockHost failed;
  failed.ownHandle = 0x2000;
  failed.refusals[fourcc("MMAL")] = -108;  // no memory for its permanent record copy
  // A refused allocation of the permanent record copy makes INIT return 1 and count nothing.
  ASSERT_EQ(Init(failed), 1);
  EXPECT_EQ(kvmaincount, 1) << "a failed INIT counts nothing";

  // Finishing the failed instance succeeds and leaves the counted one, and the module state,
  // untouched.
  EXPECT_EQ(Fini(failed), 0);
  EXPECT_EQ(kvmaincount, 1);
  EXPECT_EQ(globalValidation1, kGlobalValidation1) << "the live instance keeps the module state";
  EXPECT_NE(GetKVbyHandle(Handle(host_.ownHandle)), nullptr);
  EXPECT_EQ(GetKVbyHandle(Handle(failed.ownHandle)), nullptr);

  ASSERT_EQ(Fini(host_), 0);
  EXPECT_EQ(kvmaincount, 0);
  EXPECT_NE(globalValidation1, kGlobalValidation1) << "the last counted instance ends the module state";
}

TEST_F(InstanceTest, CopyWithoutMemoryForItsPermanentCopyIsNotCounted) {
  ASSERT_EQ(Init(host_), 0);
  BlockHost copy;
  copy.ownHandle = 0x3000;
  // CopyBlocksFrom hands the copy the original's blocks, pointers included, as a host duplicating
  // an object would.
  copy.CopyBlocksFrom(host_);
  copy.refusals[fourcc("MMAL")] = -108;
  // The copy's own permanent record cannot be allocated, so its INIT returns 1 and leaves the
  // count at 1.
  EXPECT_EQ(Init(copy), 1);
  EXPECT_EQ(kvmaincount, 1);
  EXPECT_EQ(Fini(copy), 0);
  EXPECT_EQ(kvmaincount, 1);
  EXPECT_EQ(globalValidation1, kGlobalValidation1);
  ASSERT_EQ(Fini(host_), 0);
  EXPECT_EQ(kvmaincount, 0);
}

TEST_F(InstanceTest, FiniDeregistersByTheStoredHandleWhenTheObjectIsGone) {
  ASSERT_EQ(Init(host_), 0);
  // With the host reporting no object, FINI deregisters by the handle stored in the plugin data at
  // INIT.
  host_.ownHandle = 0;  // the host no longer reports the object
  ASSERT_EQ(Fini(host_), 0);
  EXPECT_EQ(GetKVCount(), 0);
  EXPECT_EQ(kvmaincount, 0);
}

TEST_F(InstanceTest, CopiedInstanceIsCountedAndRegisteredOnce) {
  ASSERT_EQ(Init(host_), 0);
  BlockPlan plan;
  plan.text = "x = 1;";
  PluginInfoRec* originalCopy = Data(host_)->permanentInfo;

  BlockHost copy;
  copy.ownHandle = 0x3000;
  copy.CopyBlocksFrom(host_);
  ASSERT_EQ(Data(copy)->permanentInfo, originalCopy) << "the host copied the pointers along";
  // INIT sees a permanent record that belongs to another instance and gives the copy its own
  // record. It counts and registers the copy once.
  ASSERT_EQ(Init(copy), 0);
  EXPECT_EQ(kvmaincount, 2) << "counted once although its first command was INIT";
  EXPECT_EQ(GetKVCount(), 2);
  EXPECT_NE(Data(copy)->permanentInfo, originalCopy);
  EXPECT_EQ(Data(copy)->myHandle, Handle(0x3000));
  EXPECT_EQ(GetKVInfoByHandle(Handle(0x3000)), Data(copy)->permanentInfo);
  EXPECT_EQ(GetKVInfoByHandle(Handle(host_.ownHandle)), originalCopy) << "the original keeps its own";
  EXPECT_EQ(originalCopy->theControlData, host_.info.theControlData);

  PluginCheckRec check{};
  check.theCommand = fourcc("GENM");
  // The copy now owns its record, so a later validating command adds no count.
  ASSERT_EQ(Send(copy, DoCheck, check), 0);
  EXPECT_EQ(kvmaincount, 2) << "a later command finds nothing copied";

  ASSERT_EQ(Fini(copy), 0);
  EXPECT_EQ(kvmaincount, 1);
  EXPECT_EQ(GetKVInfoByHandle(Handle(host_.ownHandle)), originalCopy);
  ASSERT_EQ(Fini(host_), 0);
  EXPECT_EQ(kvmaincount, 0);
  // Every block of both instances is released once both have finished.
  EXPECT_EQ(host_.LiveMemoryBlocks() + copy.LiveMemoryBlocks(), 0u);
}

TEST_F(InstanceTest, CopyDetectedByAnyValidatingCommand) {
  ASSERT_EQ(Init(host_), 0);
  BlockHost copy;
  copy.ownHandle = 0x3000;
  copy.CopyBlocksFrom(host_);
  PluginModelSetupRec setup{};
  setup.theFrameTimeDelta = 1.0 / 25;
  // "SETM" validates the control data, so it detects the copy and counts and registers it just as
  // INIT would.
  ASSERT_EQ(Send(copy, DoSetup, setup), 0);
  EXPECT_EQ(kvmaincount, 2);
  EXPECT_EQ(GetKVCount(), 2);
  ASSERT_EQ(Fini(copy), 0);
  ASSERT_EQ(Fini(host_), 0);
  EXPECT_EQ(kvmaincount, 0);
}

TEST_F(InstanceTest, FiniOfACopyNeverValidatedLeavesTheOriginalAlone) {
  ASSERT_EQ(Init(host_), 0);
  PluginInfoRec* originalCopy = Data(host_)->permanentInfo;
  BlockHost copy;
  copy.ownHandle = 0x3000;
  copy.CopyBlocksFrom(host_);
  // A copy that never validated still holds the original's permanent record pointer. Its FINI must
  // neither free that record nor uncount or deregister the original.
  ASSERT_EQ(Fini(copy), 0);
  EXPECT_EQ(kvmaincount, 1);
  EXPECT_EQ(GetKVInfoByHandle(Handle(host_.ownHandle)), originalCopy);
  EXPECT_EQ(host_.LiveMemoryBlocks(), 1u);
  ASSERT_EQ(Fini(host_), 0);
}

TEST_F(InstanceTest, InformationNamesThePlugin) {
  PluginInformationRec info{};
  ASSERT_EQ(Send(host_, DoInformation, info), 0);
  // The first record carries no control data, so nothing is validated and no host call is made.
  EXPECT_TRUE(host_.calls.empty()) << "no control data: no validation";
  info.theInfo = host_.info;
  ASSERT_EQ(DoInformation(int32_t(sizeof info), &info), 0);
  EXPECT_EQ(info.thePluginType, fourcc("KVRS"));
  EXPECT_EQ(info.thePluginVersion, 13);
  EXPECT_EQ(PText(info.thePluginName), "Kelvane");
  EXPECT_EQ(PText(info.thePluginDescription), "Expressions plugin");
  // The author text holds exactly two '|' separators.
  EXPECT_EQ(info.thePluginPermission, 0x4000000Fu);
  const std::string author = PText(info.thePluginAuthor);
  EXPECT_EQ(std::count(author.begin(), author.end(), '|'), 2);
  EXPECT_FALSE(PText(info.thePluginCopyright).empty());
  EXPECT_EQ(DoInformation(int32_t(sizeof info) - 1, &info), 3);

  // Ten bytes of control data with the host refusing "ALOC" make the validation fail. "INFO" then
  // returns that failure's code, -34.
  host_.SetControl(Bytes(10, 0));
  host_.refusals[fourcc("ALOC")] = -34;
  info.theInfo = host_.info;
  EXPECT_EQ(DoInformation(int32_t(sizeof info), &info), -34) << "the validation's own code";
}

// "CHEK" answers for every command that Main dispatches, whatever the command can do
// in this build: "INTF" is supported with or without an editor to open.
TEST_F(InstanceTest, CheckAnswersForTheElevenCommands) {
  const struct {
    const char* command;
    int32_t want;
  } cases[] = {{"INIT", 0}, {"FINI", 0}, {"INFO", 0}, {"CHEK", 0}, {"DESC", 0}, {"SETM", 0},
               {"GENM", 0}, {"ICHN", 0}, {"LCHN", 0}, {"FCHN", 0}, {"INTF", 0}, {"ABCD", 3},
               {"init", 3}};
  host_.SetControl(BuildBlock(BlockPlan{}));
  for (const auto& c : cases) {
    PluginCheckRec check{};
    // The cast lets the literal reach fourcc's array form, using its four characters and
    // terminator.
    check.theCommand = fourcc(reinterpret_cast<const char(&)[5]>(*c.command));
    EXPECT_EQ(Send(host_, DoCheck, check), c.want) << c.command;
  }
  // A failed validation answers 3, whatever the host's code; "FINI" is not validated.
  host_.SetControl(Bytes(10, 0));
  host_.refusals[fourcc("ALOC")] = -34;
  PluginCheckRec check{};
  check.theCommand = fourcc("GENM");
  // When validation fails, "CHEK" answers 3 rather than passing on the host's -34.
  EXPECT_EQ(Send(host_, DoCheck, check), 3);
  host_.calls.clear();
  check.theCommand = fourcc("FINI");
  EXPECT_EQ(Send(host_, DoCheck, check), 0);
  // "FINI" is answered without any validation, so no host call is made.
  EXPECT_TRUE(host_.calls.empty());
  EXPECT_EQ(DoCheck(int32_t(sizeof check) - 1, &check), 3);
}

TEST_F(InstanceTest, DescribeGivesTheTextOfEachResult) {
  const struct {
    int32_t result;
    const char* text;
  } cases[] = {
      {0, "No plug-in error"},
      {1, "Plug-in could not allocate needed memory"},
      {2, "Unsupported plug-in command was received"},
      {3, "Incompatible plug-in parameter record was received"},
      {4, "The user canceled the plug-in operation"},
      {5, "A plug-in command was received out of sequence"},
      {6, "Plug-in could not get a required resource"},
      {8, "A requested plug-in feature or mode is not supported"},
      {7, "kelvane did not cause an error (not initialized)"},
      {1000, "kelvane did not cause an error (not initialized)"},
      {-1, "kelvane did not cause an error (not initialized)"},
  };
  for (const auto& c : cases) {
    test_capture::Reset();
    PluginDescribeRec describe{};
    describe.theResult = c.result;
    // Send passes a copy, so this call only checks the return value. The direct call below fills
    // the record that is then inspected.
    EXPECT_EQ(Send(host_, DoDescribe, describe), 0);
    describe.theInfo = host_.info;
    DoDescribe(int32_t(sizeof describe), &describe);
    EXPECT_EQ(PText(describe.theDescription), c.text) << c.result;
    // The description resets the record's result to 0 and writes its text as a debug line.
    EXPECT_EQ(describe.theResult, 0);
    EXPECT_TRUE(HasLine(c.text)) << c.result;
  }
  EXPECT_TRUE(host_.calls.empty()) << "no validation";
}

TEST_F(InstanceTest, DescribeGivesTheLastErrorOnlyFromPluginDataOfItsSize) {
  ASSERT_EQ(Init(host_), 0);
  ExpressionErrorRec& error = Data(host_)->lastCalculatorError;
  // Without a terminator the explanation is cut to 255 characters, the most a length-prefixed
  // string can hold.
  std::memset(error.explanationString, 'e', sizeof error.explanationString);  // no NUL at all
  PluginDescribeRec describe{};
  describe.theInfo = host_.info;
  describe.theResult = 1000;
  // An unknown result with plugin data of the expected size takes the last calculator error's
  // text.
  ASSERT_EQ(DoDescribe(int32_t(sizeof describe), &describe), 0);
  EXPECT_EQ(PText(describe.theDescription), std::string(255, 'e'));

  std::strcpy(error.explanationString, "division by zero");
  describe.theResult = 1000;
  // Plugin data of any other size is not read, and the fallback text is given instead.
  describe.theInfo.thePluginDataSize = kPluginDataSize + 8;
  DoDescribe(int32_t(sizeof describe), &describe);
  EXPECT_EQ(PText(describe.theDescription), "kelvane did not cause an error (not initialized)");
  describe.theResult = 1000;
  describe.theInfo.thePluginDataSize = kPluginDataSize;
  DoDescribe(int32_t(sizeof describe), &describe);
  EXPECT_EQ(PText(describe.theDescription), "division by zero");
  ASSERT_EQ(Fini(host_), 0);
}

TEST_F(InstanceTest, DescribeWritesNothingIntoAShortRecord) {
  PluginDescribeRec describe{};
  describe.theInfo = host_.info;
  describe.theResult = 3;
  describe.theDescription[0] = 0xEE;
  // A short record still returns 0 but writes neither the result nor the description.
  EXPECT_EQ(DoDescribe(int32_t(sizeof describe) - 1, &describe), 0);
  EXPECT_EQ(describe.theResult, 3);
  EXPECT_EQ(describe.theDescription[0], 0xEE);
}

TEST_F(InstanceTest, FramesPerSecondNeverDividesByZero) {
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  const double kInf = std::numeric_limits<double>::infinity();
  const struct {
    double delta;
    uint16_t fps;
  } cases[] = {{1.0 / 24, 24}, {0.03, 33}, {1.0 / 30, 30}, {1.0, 1},   {2.0, 1},   {0.0, 1},
               {-0.04, 1},     {kNaN, 1},  {kInf, 1},      {1e-9, 65535}, {1.0 / 65535, 65535},
               // whole rates whose step's reciprocal falls just short of them in double
               {1.0 / 93, 93}, {1.0 / 99, 99}, {1.0 / 105, 105}, {1.0 / 29.97, 29}};
  for (const auto& c : cases) EXPECT_EQ(FpsFromFrameDelta(c.delta), c.fps) << c.delta;
}

TEST_F(InstanceTest, SetupTakesTheFrameAndAsksForAModelReset) {
  ASSERT_EQ(Init(host_), 0);
  PluginModelSetupRec setup{};
  setup.theFrameIndex = 17;
  setup.theFrameTimeDelta = 0.0;
  setup.theGroupMatrix.m[3][0] = 5.0;
  setup.theGroupRotMatrix.m[0][1] = 6.0;
  setup.theGroupBlurMatrix.m[2][2] = 7.0;
  // The camera matrix is set but never checked against the plugin data.
  setup.theCameraMatrix.m[3][0] = 99.0;
  global_LazyObjectCache = false;
  // Both globals are forced off so the test can see SETM mark the cache dirty.
  objectCacheDirty = false;
  host_.calls.clear();
  ASSERT_EQ(Send(host_, DoSetup, setup), 0);
  const PluginDataRec* data = Data(host_);
  EXPECT_EQ(data->lastFrame, 17);
  // A zero step gives a rate of 1 and is stored as it came.
  EXPECT_EQ(data->fps, 1);
  EXPECT_EQ(data->frameDelta, 0.0);
  EXPECT_EQ(data->theMatrix.m[3][0], 5.0);
  EXPECT_EQ(data->theRotMatrix.m[0][1], 6.0);
  EXPECT_EQ(data->theBlurMatrix.m[2][2], 7.0);
  EXPECT_EQ(data->DoSetup, 1);
  EXPECT_TRUE(objectCacheDirty) << "without the lazy object cache it is rebuilt";
  // One "RSET" asks the host for a model reset.
  EXPECT_EQ(host_.CountOf(fourcc("RSET")), 1);

  // The editor open, or no updates: no reset.
  Data(host_)->DoInterface = 1;
  ASSERT_EQ(Send(host_, DoSetup, setup), 0);
  Data(host_)->DoInterface = 0;
  Control(host_)->autoUpdate = 0x04;
  ASSERT_EQ(Send(host_, DoSetup, setup), 0);
  // Neither the open editor nor autoUpdate 0x04 added a reset.
  EXPECT_EQ(host_.CountOf(fourcc("RSET")), 1);
  EXPECT_EQ(DoSetup(int32_t(sizeof setup) - 1, &setup), 3);
  ASSERT_EQ(Fini(host_), 0);
}

TEST_F(InstanceTest, RegistryKeepsNewestFirstAndOneNodePerHandle) {
  ASSERT_EQ(Init(host_), 0);
  BlockHost second, sameObject;
  second.ownHandle = 0x2000;
  sameObject.ownHandle = host_.ownHandle;
  sameObject.ownName = "renamed";
  ASSERT_EQ(Init(second), 0);
  ASSERT_EQ(Init(sameObject), 0);
  // A second INIT for an existing handle renames that node instead of adding one, so there are two
  // nodes, with the newest handle at the list head.
  EXPECT_EQ(GetKVCount(), 2);
  ASSERT_NE(global_KVlist, nullptr);
  EXPECT_EQ(global_KVlist->handle, Handle(0x2000));
  EXPECT_EQ(PText(GetKVbyHandle(Handle(host_.ownHandle))->name), "renamed");
  ASSERT_EQ(Fini(sameObject), 0);
  // The renamed node belongs to both instances, so the first FINI of either removes it.
  EXPECT_EQ(GetKVbyHandle(Handle(host_.ownHandle)), nullptr) << "either instance's FINI removes the node";
  EXPECT_EQ(GetKVCount(), 1);
  ASSERT_EQ(Fini(second), 0);
  ASSERT_EQ(Fini(host_), 0);
}

TEST_F(InstanceTest, NullHandleIsNotRegistered) {
  host_.ownHandle = 0;
  ASSERT_EQ(Init(host_), 0);
  EXPECT_EQ(GetKVCount(), 0);
  // A null object handle is skipped with a line, and the instance is still initialized.
  EXPECT_TRUE(HasLine("KV: RegisterKV: NULL handle not registered"));
  ASSERT_EQ(Fini(host_), 0);
}

}  // namespace
