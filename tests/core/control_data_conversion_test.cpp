// Version 11 blocks, the doubling of "&" and "|", and the cleaning of the text.
#include <gtest/gtest.h>

#include "core/commands/control_data_check.h"
#include "core/control_data/control_data_options.h"
#include "core/control_data/control_data_v11.h"
#include "core/control_data/expression_text.h"
#include "core/control_data/plugin_data.h"
#include "tests/core/control_data_fixture.h"

namespace {

using ConversionTest = ControlDataTest;

// A v11 block with two custom channels (one of type 0x84), two sources (one with names longer than
// the new fields) and a text with single operators.
V11Plan TypicalV11() {
  V11Plan plan;
  plan.temps = {{"speed x", 2000, 2, 7}, {"glow", 2001, 0x84, 3}};
  // Source channels are counted from 0 in v11 and come out 100 higher: 1 becomes 101 and 39
  // becomes 139.
  plan.sources = {{"Cube.position", "Cube", 1}, {std::string(200, 'v'), std::string(50, 'o'), 39}};
  plan.text = "a & b | c";
  // Only the low byte 0x05 of 0x0105 survives the conversion.
  plan.autoUpdate = 0x0105;
  plan.updateAllFrames = 1;
  return plan;
}

TEST_F(ConversionTest, Version11BlockIsConvertedFaithfully) {
  host_.SetControl(BuildV11Block(TypicalV11()));
  ASSERT_EQ(CheckData(&host_.info, false, false), 0);
  const Bytes b = host_.Control();
  const ControlDataRec h = Header(b);
  EXPECT_EQ(h.ownerVersion, 13);
  EXPECT_EQ(h.platform, kControlPlatformPC);
  EXPECT_EQ(h.startFrame, 0);
  EXPECT_EQ(h.endFrame, kOpenEndFrame);
  EXPECT_EQ(h.nthFrame, 1);
  EXPECT_EQ(h.autoUpdate, 0x05) << "the low byte of the old word";
  EXPECT_EQ(h.options, 0x8000 | 0x0100) << "converted options, update all frames, lazy cache on";
  ASSERT_EQ(h.__counttempchannels, 2);
  EXPECT_EQ(NameOf(TempAt(b, 0).channelname), "speed x");
  EXPECT_EQ(TempAt(b, 0).channelnum, 2000);
  EXPECT_EQ(TempAt(b, 0).channeltype, 2);
  EXPECT_EQ(TempAt(b, 0).channeluniqueID, 7);
  EXPECT_EQ(TempAt(b, 1).channeltype, 0x84) << "the old byte read unsigned";
  EXPECT_EQ(TempAt(b, 1).__padding, 0);
  ASSERT_EQ(h.__countsources, 2);
  EXPECT_EQ(NameOf(SourceAt(b, 0).variablename), "Cube.position");
  EXPECT_EQ(SourceAt(b, 0).chanID.channelnum, 101);
  EXPECT_EQ(SourceAt(b, 0).chanID.object, 0u);
  EXPECT_EQ(NameOf(SourceAt(b, 1).variablename), std::string(127, 'v'));
  EXPECT_EQ(NameOf(SourceAt(b, 1).objectname), std::string(31, 'o'));
  EXPECT_EQ(SourceAt(b, 1).chanID.channelnum, 139);
  // The conversion also doubles the single & and |, so 9 characters become 11.
  EXPECT_EQ(TextOf(b), "a && b || c");
  // ControlDataSize(2, 2, 11) is 30 + 88 + 336 + 11 = 465 bytes.
  EXPECT_EQ(b.size(), ControlDataSize(2, 2, 11));
  EXPECT_EQ(b.back(), 0) << "the spare byte";
  EXPECT_EQ(b[b.size() - 2], 0) << "the NUL";
  EXPECT_TRUE(HasLine("KV: CheckData: converting v1.0 data"));
  EXPECT_EQ(host_.LiveMemoryBlocks(), 1u) << "the copy of the old block is freed; the permanent copy stays";
  EXPECT_EQ(CheckData_nofix(&host_.info), 0);
}

TEST_F(ConversionTest, Version11CountsAreHeldToTheirArrays) {
  struct Case {
    const char* name;
    int32_t temps, sources, text;
    uint16_t wantTemps, wantSources;
    uint32_t wantText;
  };
  // Stored counts are held between 0 and the array capacity: 100 custom channels, 300 sources and
  // 31002 text bytes, with negative values becoming 0.
  const Case cases[] = {
      {"beyond the arrays", 5000, 70000, 40000, 100, 300, 31002},
      {"negative", -1, -5, -9, 0, 0, 0},
      {"largest", INT32_MAX, INT32_MAX, INT32_MAX, 100, 300, 31002},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    V11Plan plan;
    plan.tempCount = c.temps;
    plan.sourceCount = c.sources;
    plan.textSize = c.text;
    host_.SetControl(BuildV11Block(plan));
    // With no plugin data, CheckData must also make it.
    host_.SetPluginData(0);
    ASSERT_EQ(CheckData(&host_.info, false, false), 0);
    const ControlDataRec h = Header(host_.Control());
    EXPECT_EQ(h.__counttempchannels, c.wantTemps);
    EXPECT_EQ(h.__countsources, c.wantSources);
    EXPECT_EQ(h.__expressionsize, c.wantText);
    EXPECT_EQ(CheckData_nofix(&host_.info), 0) << "the block holds what its counts say";
  }
}

TEST_F(ConversionTest, Version11BlockTooShortToReadIsReset) {
  V11Plan plan = TypicalV11();
  // One byte short of the fixed v11 size, so the block is reset to the 30-byte default without
  // conversion.
  plan.size = v11::kBlockSize - 1;
  host_.SetControl(BuildV11Block(plan));
  ASSERT_EQ(CheckData(&host_.info, false, false), 0);
  const Bytes b = host_.Control();
  EXPECT_EQ(b.size(), 30u);
  EXPECT_EQ(Header(b).__expressionsize, 0u);
  EXPECT_FALSE(HasLine("KV: CheckData: converting v1.0 data"));
}

TEST_F(ConversionTest, Version11WithoutMemoryForItsCopyIsReset) {
  host_.SetControl(BuildV11Block(TypicalV11()));
  host_.refusals[fourcc("MMAL")] = -108;
  // With MMAL refused, the v11 block is not converted but reset to 30 bytes, and the missing
  // permanent copy makes the result 1.
  EXPECT_EQ(CheckData(&host_.info, false, false), 1) << "nor is there memory for the permanent copy";
  EXPECT_TRUE(HasLine("KV: fatal: could not allocate 133836 bytes. error = -108"));
  EXPECT_EQ(host_.Control().size(), 30u);
}

TEST_F(ConversionTest, Version11ConversionLeavesOutWhatTheHostRefuses) {
  host_.SetControl(BuildV11Block(TypicalV11()));
  host_.SetPluginData(kPluginDataSize);
  // The first "ALOC" resets the block, the second grows the text: refuse the rest.
  host_.alocGrantsLeft = 2;
  ASSERT_EQ(CheckData(&host_.info, false, false), 0);
  const Bytes b = host_.Control();
  EXPECT_EQ(Header(b).__counttempchannels, 0);
  EXPECT_EQ(Header(b).__countsources, 0);
  // The records were left out and the text kept its single operators, yet the size still matches
  // the counts: 30 + 9 = 39.
  EXPECT_EQ(TextOf(b), "a & b | c") << "the text could not grow for the doubling";
  EXPECT_EQ(b.size(), ControlDataSize(0, 0, 9));
}

class DoublingTest : public ControlDataTest {
 protected:
  // Builds a block that holds only the text and runs the doubling alone, then checks that the size
  // still matches the counts and that a NUL follows the text.
  std::string Run(const std::string& text) {
    BlockPlan plan;
    plan.text = text;
    host_.SetControl(BuildBlock(plan));
    host_.SetPluginData(kPluginDataSize);
    replaceANDbyANDAND(&host_.info);
    const Bytes b = host_.Control();
    EXPECT_EQ(b.size(), ControlDataSize(0, 0, Header(b).__expressionsize));
    EXPECT_EQ(b[b.size() - 2], 0) << "NUL after the text";
    return TextOf(b);
  }
};

TEST_F(DoublingTest, LoneOperatorsAreDoubledAndRunsStay) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},
      {"&", "&"},  // the last character is not examined
      {"a&", "a&"},
      {"a&b", "a&&b"},
      {"a|b", "a||b"},
      {"a && b || c", "a && b || c"},
      {"a &&& b", "a &&& b"},
      {"a & b | c", "a && b || c"},
      {"&|x", "&&||x"},
      {"a&&|b", "a&&||b"},
      {"|&", "||&"},
  };
  // The last character is never examined, so a trailing & stays single. Runs of two or more stay
  // as they are, and a lone operator next to a run of the other one is still doubled.
  for (const auto& c : cases) EXPECT_EQ(Run(c.in), c.out) << "«" << c.in << "»";
  // Each doubled operator costs one ALOC, 1 + 1 + 2 + 2 + 1 + 1 = 8 over the cases.
  EXPECT_EQ(host_.CountOf(fourcc("ALOC")), 8) << "one growth per doubled operator";
}

TEST_F(DoublingTest, RefusedGrowthStopsWithoutWriting) {
  // With growth refused, the text is left whole rather than partly doubled.
  host_.refusals[fourcc("ALOC")] = -108;
  EXPECT_EQ(Run("a & b"), "a & b");
}

TEST_F(ConversionTest, ValidateExpressionGivesCRLineEnds) {
  const struct {
    std::string in, out;
    bool blanked;
  } cases[] = {
      {"a\nb", "a\rb", false},
      {"a\n\rb", "a \rb", true},
      {"a\r\nb", "a\r b", true},
      {"a\n\nb", "a\r\rb", false},
      {"a\r\n\r\nb", "a\r \r b", true},
      {std::string("a\x03z\x7F", 4), "a z ", true},
      {"plain", "plain", false},
      {"", "", false},
  };
  // A lone LF becomes CR, an LF next to a CR becomes a space, and other control bytes such as 0x03
  // and DEL become spaces. The result is true only when something was blanked.
  for (const auto& c : cases) {
    BlockPlan plan;
    plan.text = c.in;
    Bytes block = BuildBlock(plan);
    block[block.size() - 2] = 'X';  // the NUL is written, not assumed
    host_.SetControl(block);
    EXPECT_EQ(ValidateExpression(&host_.info), c.blanked) << c.out;
    const Bytes b = host_.Control();
    EXPECT_EQ(TextOf(b), c.out);
    // ValidateExpression writes the NUL after the text itself.
    EXPECT_EQ(b[b.size() - 2], 0);
  }
}

}  // namespace
