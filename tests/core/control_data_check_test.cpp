// Validation of stored blocks: what is kept, converted or reset, and what the host
// is asked for on the way.
#include <gtest/gtest.h>

#include "core/commands/control_data_check.h"
#include "core/control_data/control_data_options.h"
#include "core/control_data/plugin_data.h"
#include "tests/core/control_data_fixture.h"

namespace {

using CheckTest = ControlDataTest;

// The 30-byte block that DefaultControl writes, with the current header, no records and no text;
// every reset is expected to produce these bytes.
Bytes DefaultBlock() {
  Bytes b(30, 0);
  DefaultControl(reinterpret_cast<ControlDataRec*>(b.data()));
  return b;
}

// A current block with two custom channels, two sources and a 27-character text, 481 bytes in all.
BlockPlan Typical() {
  BlockPlan plan;
  plan.startFrame = 3;
  plan.endFrame = 40;
  plan.nthFrame = 2;
  plan.autoUpdate = 9;
  plan.options = 0x8000 | 0x0080 | 0x0002;
  plan.temps = {{"speed", 2000, 1, 1}, {"tint", 2001, 4, 2}};
  plan.sources = {{"Cube.position", "Cube", 101, 0x1234}, {"Ball.size.X", "Ball", 140, 0}};
  plan.text = "Cube.position = Ball.size;\r";
  return plan;
}

// Overwrites a copy's bytes starting at at, with no bounds check, so at plus the count of bytes
// must stay inside the block.
Bytes WithHeader(Bytes b, size_t at, std::initializer_list<uint8_t> bytes) {
  for (uint8_t v : bytes) b[at++] = v;
  return b;
}

TEST_F(CheckTest, BlocksAreKeptConvertedOrReset) {
  const Bytes good = BuildBlock(Typical());
  BlockPlan v12 = Typical();
  v12.version = 12;
  v12.options = 0x81FF;
  BlockPlan v12Converted = Typical();
  v12Converted.options = 0;
  BlockPlan padded = Typical();
  padded.extra = 2;  // 30 + 88 + 336 + 27 = 481: up to 488 is accepted

  struct Case {
    const char* name;
    Bytes block;
    Bytes expected;
    std::vector<std::string> lines;
  };
  // Each case gives the bytes CheckData must leave and the log lines it must write. Good blocks
  // stay byte for byte, and a version 12 block keeps everything but its options, which become 0. A
  // big-endian block becomes the little-endian one, and every bad block becomes the default.
  const Case cases[] = {
      {"good, exact size", good, good, {}},
      {"good, within the host's rounding", BuildBlock(padded), BuildBlock(padded), {}},
      {"version 12", BuildBlock(v12), BuildBlock(v12Converted), {}},
      {"big-endian", BuildBigEndianBlock(Typical()), good, {"KV: CheckForOtherPlatform: Converting from Mac to PC"}},
      {"no block", {}, DefaultBlock(), {}},
      {"29 bytes", Bytes(good.begin(), good.begin() + 29), DefaultBlock(), {}},
      {"one byte short of its counts", Bytes(good.begin(), good.end() - 1), DefaultBlock(),
       {"KV: CheckData: control data too small"}},
      {"wrong owner type", WithHeader(good, 0, {'X', 'R', 'V', 'K'}), DefaultBlock(),
       {"KV: CheckData: wrong ownertype"}},
      {"unknown version", WithHeader(good, 4, {14}), DefaultBlock(),
       {"KV: CheckData: wrong ownerversion", "KV: CheckData: unidentified ownerversion"}},
      {"another platform in this byte order", WithHeader(good, 8, {'A', 'M'}), DefaultBlock(),
       {"KV: CheckData: wrong platform"}},
      {"reversed owner type without the other platform", WithHeader(good, 0, {'K', 'V', 'R', 'S'}), DefaultBlock(),
       {"KV: CheckData: wrong ownertype"}},
      // Text sizes that make 30 + n wrap in 32 bits to something a small block holds.
      {"text size wrapping to 0", WithHeader(DefaultBlock(), 24, {0xE2, 0xFF, 0xFF, 0xFF}), DefaultBlock(),
       {"KV: CheckData: control data too small"}},
      {"text size wrapping to 30", WithHeader(DefaultBlock(), 24, {0xFF, 0xFF, 0xFF, 0xFF}), DefaultBlock(),
       {"KV: CheckData: control data too small"}},
      {"counts at their largest", WithHeader(good, 18, {0xFF, 0xFF, 0xFF, 0xFF}), DefaultBlock(),
       {"KV: CheckData: control data too small"}},
  };
  // The host gets plugin data of the right size in every case, so only the block decides the
  // outcome.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_capture::Reset();
    host_.SetControl(c.block);
    host_.SetPluginData(kPluginDataSize);
    // Repair must succeed here whatever the block holds.
    ASSERT_EQ(CheckData(&host_.info, false, false), 0);
    const Bytes after = host_.Control();
    EXPECT_EQ(after.size(), c.expected.size());
    // Only the first differing byte is reported, keeping a failure short.
    for (size_t i = 0; i < std::min(after.size(), c.expected.size()); ++i)
      if (after[i] != c.expected[i]) {
        ADD_FAILURE() << "first difference at byte " << i;
        break;
      }
    EXPECT_EQ(host_.info.thePluginDataSize, kPluginDataSize);
    for (const std::string& line : c.lines) EXPECT_TRUE(HasLine(line)) << line;
    // Only the unknown version beeps, and it beeps once.
    EXPECT_EQ(test_capture::BeepCount(), std::string(c.name) == "unknown version" ? 1 : 0);
  }
}

// A good block that the host holds at a size beyond its rounding is resized to the
// size its counts give and reset: the resized block holds the default header.
TEST_F(CheckTest, GoodBlockBeyondTheHostsRoundingIsResetAtItsOwnSize) {
  // Eight extra bytes give 489, one past the 488 that the rounding accepts for a 481-byte block.
  BlockPlan overPadded = Typical();
  overPadded.extra = 8;
  host_.SetControl(BuildBlock(overPadded));
  ASSERT_EQ(CheckData(&host_.info, false, false), 0);
  // The block is not cut back to 30 bytes; it keeps the 481 bytes its counts give, and only its
  // first 30 hold the default header.
  EXPECT_EQ(host_.info.theControlDataSize, int32_t(ControlDataSize(2, 2, Typical().text.size())));
  const Bytes block = host_.Control();
  EXPECT_EQ(Bytes(block.begin(), block.begin() + 30), DefaultBlock());
}

TEST_F(CheckTest, AGoodBlockWithItsPluginDataAsksTheHostForNothingButTheCopy) {
  host_.SetControl(BuildBlock(Typical()));
  ASSERT_EQ(CheckData(&host_.info, false, false), 0);  // first: plugin data, permanent copy
  const void* control = host_.info.theControlData;
  // The call log is cleared so that only the second, already-validated pass is counted.
  host_.calls.clear();
  ASSERT_EQ(CheckData(&host_.info, false, false), 0);
  EXPECT_EQ(host_.CountOf(fourcc("ALOC")), 0);
  EXPECT_EQ(host_.CountOf(fourcc("MMAL")), 0) << "the permanent copy exists already";
  // The second pass keeps the same block pointer.
  EXPECT_EQ(host_.info.theControlData, control);
  const auto* data = static_cast<PluginDataRec*>(host_.info.thePluginData);
  ASSERT_NE(data->permanentInfo, nullptr);
  // The permanent copy mirrors the instance record's block, plugin data and host proc.
  EXPECT_EQ(data->permanentInfo->theControlData, host_.info.theControlData);
  EXPECT_EQ(data->permanentInfo->thePluginData, host_.info.thePluginData);
  EXPECT_EQ(data->permanentInfo->theHostProc, host_.info.theHostProc);
  // myHandle is the host's own handle.
  EXPECT_EQ(data->myHandle, reinterpret_cast<ObjectHandle>(uintptr_t(host_.ownHandle)));
}

TEST_F(CheckTest, BadBlockOfTheDefaultSizeIsResetWithoutAskingTheHost) {
  // A 30-byte block needs no resize to become the default, so the host gets no ALOC.
  host_.SetControl(WithHeader(DefaultBlock(), 0, {'X'}));
  host_.SetPluginData(kPluginDataSize);
  ASSERT_EQ(CheckData(&host_.info, false, false), 0);
  EXPECT_EQ(host_.CountOf(fourcc("ALOC")), 0);
  EXPECT_EQ(host_.Control(), DefaultBlock());
}

// A record that claims a block without pointing to one: the size alone proves
// nothing, so the block counts as missing.
TEST_F(CheckTest, SizeWithoutABlockCountsAsNoBlock) {
  // The claimed sizes are the default size, a size within the rounding and the typical block's
  // size; none of them makes a null block acceptable.
  for (const int32_t claimed : {30, 32, 481}) {
    SCOPED_TRACE(claimed);
    host_.SetControl({});
    host_.info.theControlDataSize = claimed;
    host_.SetPluginData(kPluginDataSize);
    // The non-repairing check reports the missing block as 3.
    EXPECT_EQ(CheckData_nofix(&host_.info), 3);
    ASSERT_EQ(CheckData(&host_.info, false, false), 0);
    EXPECT_EQ(host_.Control(), DefaultBlock());
  }
}

TEST_F(CheckTest, ForcedResetIgnoresAGoodBlock) {
  host_.SetControl(BuildBlock(Typical()));
  // forced = true resets the block whatever it holds.
  ASSERT_EQ(CheckData(&host_.info, true, false), 0);
  EXPECT_EQ(host_.Control(), DefaultBlock());
}

TEST_F(CheckTest, FreshPluginDataGetsItsDefaults) {
  host_.SetControl(BuildBlock(Typical()));
  host_.SetPluginData(100);  // the wrong size: resized and reset
  ASSERT_EQ(CheckData(&host_.info, false, false), 0);
  const auto* data = static_cast<PluginDataRec*>(host_.info.thePluginData);
  // Only the plugin data is reset, and the whole block is compared to show that it survives.
  EXPECT_EQ(host_.Control(), BuildBlock(Typical())) << "a good block survives a plugin data reset";
  EXPECT_EQ(data->lastFrame, 1);
  EXPECT_EQ(data->frameDelta, 1.0);
  EXPECT_EQ(data->lastSourceTypeFilterLow, -1000);
  EXPECT_EQ(data->lastSourceTypeFilterHigh, 1000000);
  EXPECT_EQ(data->theMatrix.m[3][3], 1.0);
  EXPECT_EQ(data->theMatrix.m[3][0], 0.0);
  EXPECT_EQ(data->lastCalculatorError.ID, 0);
  EXPECT_EQ(data->lastCalculatorError.frame, -1);
  EXPECT_EQ(data->autoUpdateTimer, nullptr);
  EXPECT_EQ(data->wxGadgets, nullptr) << "nothing of the host's fresh memory is left to follow";
  EXPECT_EQ(data->sourceValues, nullptr);
}

TEST_F(CheckTest, RefusedAllocationReturnsTheHostsCode) {
  // With ALOC refused, the plugin data cannot be made, and CheckData returns the host's code
  // unchanged, without touching the block or asking for the permanent copy.
  host_.SetControl(Bytes(10, 0));
  host_.refusals[fourcc("ALOC")] = -108;
  EXPECT_EQ(CheckData(&host_.info, false, false), -108);
  EXPECT_TRUE(HasLine("KV: fatal: CheckData: could not alloc plugin data"));
  EXPECT_EQ(host_.Control(), Bytes(10, 0)) << "nothing else happens";
  EXPECT_EQ(host_.CountOf(fourcc("MMAL")), 0);
}

TEST_F(CheckTest, NoMemoryForThePermanentCopyReturnsOne) {
  host_.SetControl(BuildBlock(Typical()));
  host_.refusals[fourcc("MMAL")] = -108;
  // A missing permanent copy is reported as 1 rather than as the host's code; the log names the 48
  // bytes asked for.
  EXPECT_EQ(CheckData(&host_.info, false, false), 1);
  EXPECT_TRUE(HasLine("KV: fatal: CheckData: could not alloc permanentInfo"));
  EXPECT_TRUE(HasLine("KV: fatal: could not allocate 48 bytes. error = -108"));
}

TEST_F(CheckTest, NonRepairingCheckNeverResizesOrResets) {
  // The message expected by every over-long name case.
  const char* kNameTooLong = "KV: CheckData_nofix: a name is longer than its field";
  BlockPlan v12 = Typical();
  v12.version = 12;
  BlockPlan v12Converted = Typical();
  v12Converted.options = 0;
  struct Case {
    const char* name;
    Bytes block;
    int32_t pluginSize;
    int32_t result;
    Bytes after;  // empty: unchanged
    const char* line;
  };
  const Bytes good = BuildBlock(Typical());
  // Custom channel names sit at 28 and 72 in 32-byte fields, variable names at 116 and 284 in
  // 128-byte fields, and object names 128 bytes after each variable name in 32-byte fields. A
  // length byte of the field size minus one fits, and one more fails. Version 12 and big-endian
  // blocks are converted in place even by this check, at the same size.
  const Case cases[] = {
      {"good", good, kPluginDataSize, 0, {}, nullptr},
      {"good without plugin data", good, 0, 3, {}, nullptr},
      {"plugin data of another size", good, kPluginDataSize - 8, 3, {}, nullptr},
      {"short of its counts", Bytes(good.begin(), good.end() - 1), kPluginDataSize, 3, {},
       "KV: CheckData_nofix: control data too small"},
      {"wrong owner type, 30 bytes", WithHeader(DefaultBlock(), 0, {'X'}), kPluginDataSize, 0, {},
       "KV: CheckData_nofix: wrong ownertype"},
      {"version 11", WithHeader(good, 4, {11}), kPluginDataSize, 3, {}, "KV: CheckData_nofix: wrong ownerversion"},
      {"version 12 is upgraded", BuildBlock(v12), kPluginDataSize, 0, BuildBlock(v12Converted), nullptr},
      {"big-endian is converted", BuildBigEndianBlock(Typical()), kPluginDataSize, 0, good, nullptr},
      // A name's length byte is checked against its field (2 custom channels, then the sources).
      {"custom channel name filling its field", WithHeader(good, 28, {31}), kPluginDataSize, 0, {}, nullptr},
      {"custom channel name past its field", WithHeader(good, 28 + 44, {32}), kPluginDataSize, 3, {}, kNameTooLong},
      {"variable name filling its field", WithHeader(good, 116, {127}), kPluginDataSize, 0, {}, nullptr},
      {"variable name past its field", WithHeader(good, 116 + 168, {128}), kPluginDataSize, 3, {}, kNameTooLong},
      {"object name filling its field", WithHeader(good, 116 + 128, {31}), kPluginDataSize, 0, {}, nullptr},
      {"object name past its field", WithHeader(good, 116 + 168 + 128, {32}), kPluginDataSize, 3, {}, kNameTooLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_capture::Reset();
    host_.SetControl(c.block);
    host_.SetPluginData(c.pluginSize);
    host_.calls.clear();
    EXPECT_EQ(CheckData_nofix(&host_.info), c.result);
    // The non-repairing check never calls the host, not even for memory.
    EXPECT_TRUE(host_.calls.empty());
    // An empty after means the block must be left exactly as given.
    EXPECT_EQ(host_.Control(), c.after.empty() ? c.block : c.after);
    if (c.line) {
      EXPECT_TRUE(HasLine(c.line)) << c.line;
    }
  }
}

TEST_F(CheckTest, ByteOrderConversionStaysInsideTheBlock) {
  // Counts that claim far more records than the block holds: only whole records
  // inside it are touched.
  Bytes block = BuildBigEndianBlock(Typical());
  // Only the custom channel count is raised, to 256, since the big-endian bytes 0x01 0x00 read as
  // 0x0100 after the swap.
  block[18] = 0x01;  // 0x0100 custom channels, big-endian
  block[19] = 0x00;
  // The conversion must not swap records past the block's size, even though the count claims 256
  // of them.
  ConvertMAC2PC(reinterpret_cast<ControlDataRec*>(block.data()), int32_t(block.size()));
  EXPECT_EQ(Header(block).__counttempchannels, 0x0100);
  // The two real records are still swapped correctly.
  EXPECT_EQ(TempAt(block, 0).channelnum, 2000);
  EXPECT_EQ(TempAt(block, 1).channeluniqueID, 2);
}

}  // namespace
