// The three resizers: what moves before the host is asked, what moves after, and
// a block that stays whole when the host refuses.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/control_data/control_data_resize.h"
#include "core/control_data/plugin_data.h"
#include "tests/core/control_data_fixture.h"

namespace {

// Installs a built block and a plug-in data block in the host. ExpectSections then reads every
// section back against the plans that built them.
class ResizeTest : public ControlDataTest {
 protected:
  // Two custom channels at most, sources with distinct names, a text with a marker
  // at each end: what a misplaced move would scramble.
  void Give(const BlockPlan& plan) {
    // Keeping the plan lets a test compare the resized records with the ones it started from.
    plan_ = plan;
    host_.SetControl(BuildBlock(plan));
    // The plug-in data block has kPluginDataSize, so a resize is expected to ask ALOC for that
    // same size again (see 224).
    host_.SetPluginData(kPluginDataSize);
  }
  ControlDataRec* control() { return static_cast<ControlDataRec*>(host_.info.theControlData); }
  // The sections of a block read back as the plans that built it.
  static void ExpectSections(const Bytes& b, const std::vector<TempPlan>& temps,
                             const std::vector<SourcePlan>& sources, const std::string& text) {
    const ControlDataRec h = Header(b);
    ASSERT_EQ(h.__counttempchannels, temps.size());
    ASSERT_EQ(h.__countsources, sources.size());
    // The block must be at least as long as its counts demand before any record is read out of it.
    ASSERT_GE(b.size(), ControlDataSize(temps.size(), sources.size(), text.size()));
    for (size_t i = 0; i < temps.size(); ++i) {
      EXPECT_EQ(NameOf(TempAt(b, i).channelname), temps[i].name) << i;
      EXPECT_EQ(TempAt(b, i).channeluniqueID, temps[i].uniqueID) << i;
    }
    for (size_t i = 0; i < sources.size(); ++i) {
      EXPECT_EQ(NameOf(SourceAt(b, i).variablename), sources[i].variable) << i;
      EXPECT_EQ(SourceAt(b, i).chanID.channelnum, sources[i].channel) << i;
    }
    EXPECT_EQ(TextOf(b), text);
    // ExpressionOffset places the text from the counts alone. The two bytes after the text must be
    // zero.
    const uint64_t textAt = ExpressionOffset(temps.size(), sources.size());
    EXPECT_EQ(b[textAt + text.size()], 0) << "the text's NUL";
    EXPECT_EQ(b[textAt + text.size() + 1], 0) << "the spare byte";
  }

  BlockPlan plan_;
};

// One custom channel, two sources and ten characters framed by '<' and '>', so a text moved by the
// wrong amount loses a marker.
BlockPlan TwoSourcesTenCharacters() {
  BlockPlan plan;
  plan.temps = {{"speed", 2000, 1, 1}};
  plan.sources = {{"Cube.position", "Cube", 101}, {"Ball.size", "Ball", 140}};
  plan.text = "<x = 1;  >";
  return plan;
}

TEST_F(ResizeTest, GrowingCustomChannelsMovesTextThenSourcesUpAfterTheHostAgreed) {
  Give(TwoSourcesTenCharacters());
  const Bytes before = host_.Control();
  ControlDataRec* c = nullptr;
  PluginDataRec* d = nullptr;
  ASSERT_TRUE(NewTempChannelCount(&host_.info, &c, &d, 2));

  const BlockHost::Call* aloc = host_.Last(fourcc("ALOC"));
  ASSERT_NE(aloc, nullptr);
  // 30 + 2 × 44 + 2 × 168 + 10 = 464 bytes for two custom channels, two sources and ten
  // characters.
  EXPECT_EQ(aloc->askedControlSize, int32_t(30 + 2 * 44 + 2 * 168 + 10));
  EXPECT_EQ(aloc->askedPluginSize, kPluginDataSize);
  Bytes expectedAtCall = before;
  // Byte 18 holds the low byte of the custom-channel count. Text and sources may only move up once
  // the larger block exists, so nothing else has changed yet when ALOC is called.
  expectedAtCall[18] = 2;  // only the count had changed when the host was asked
  EXPECT_EQ(aloc->controlAtCall, expectedAtCall);

  // The resizer returns the host's current pointers through c and d, since the host may have moved
  // both blocks.
  EXPECT_EQ(c, host_.info.theControlData);
  EXPECT_EQ(d, host_.info.thePluginData);
  std::vector<TempPlan> temps = plan_.temps;
  temps.push_back({"", 0, 0, 0});  // the new record is the caller's to fill: cleared
  ExpectSections(host_.Control(), temps, plan_.sources, plan_.text);
}

// The host's fresh memory is not zero: every byte of the new source records must be
// cleared by the plug-in, as for new custom channels.
TEST_F(ResizeTest, GrowingSourcesClearsTheNewRecordsAndKeepsTheOthers) {
  // Counts 3 and 5 cover one new record and several. Give reinstalls the original plan on each
  // pass.
  for (const int32_t count : {3, 5}) {
    SCOPED_TRACE(count);
    Give(TwoSourcesTenCharacters());
    ASSERT_TRUE(NewChannelCount(&host_.info, nullptr, nullptr, count));
    const Bytes& b = host_.Control();
    ASSERT_EQ(Header(b).__countsources, count);
    EXPECT_EQ(TextOf(b), plan_.text);
    for (size_t i = 0; i < plan_.sources.size(); ++i)
      EXPECT_EQ(NameOf(SourceAt(b, i).variablename), plan_.sources[i].variable) << i;
    // Every byte of each record past the old count must be zero; counting zero bytes equal to
    // sizeof r proves it.
    for (size_t i = plan_.sources.size(); i < size_t(count); ++i) {
      const ChannelRec r = SourceAt(b, i);
      const auto* bytes = reinterpret_cast<const unsigned char*>(&r);
      EXPECT_EQ(std::count(bytes, bytes + sizeof r, 0), std::ptrdiff_t(sizeof r)) << "new record " << i;
    }
  }
}

// When shrinking, the text must move down while the block is still long enough to hold it, or the
// host would cut off its tail.
TEST_F(ResizeTest, ShrinkingSourcesMovesTheTextDownBeforeTheHostShrinksTheBlock) {
  BlockPlan plan;
  plan.sources = {{"a.b", "a"}, {"c.d", "c"}, {"e.f", "e"}};
  plan.text = "abc";
  Give(plan);
  ControlDataRec* c = nullptr;
  ASSERT_TRUE(NewChannelCount(&host_.info, &c, nullptr, 1));

  const Bytes& atCall = host_.Last(fourcc("ALOC"))->controlAtCall;
  // 30 + 1 × 168 + 3 = 201 bytes for one source and three characters.
  EXPECT_EQ(host_.Last(fourcc("ALOC"))->askedControlSize, int32_t(30 + 168 + 3));
  // At the call the text already starts at 28 + 168 = 196, down from 28 + 3 × 168 = 532, a move of
  // 336.
  EXPECT_EQ(std::string(atCall.begin() + 28 + 168, atCall.begin() + 28 + 168 + 4), std::string("abc\0", 4))
      << "the text and its NUL already sit 336 bytes lower";
  ExpectSections(host_.Control(), {}, {plan.sources[0]}, "abc");
}

// Going from three custom channels to one, the sources move down first and the text after them, so
// neither is overwritten before it has moved.
TEST_F(ResizeTest, ShrinkingCustomChannelsMovesSourcesThenText) {
  Give(TwoSourcesTenCharacters());
  BlockPlan plan = TwoSourcesTenCharacters();
  plan.temps = {{"a", 2000, 1, 1}, {"b", 2001, 2, 2}, {"c", 2002, 3, 3}};
  Give(plan);
  ASSERT_TRUE(NewTempChannelCount(&host_.info, nullptr, nullptr, 1));
  ExpectSections(host_.Control(), {plan.temps[0]}, plan.sources, plan.text);
}

// Every direction of each resizer, with ALOC refused. The channel resizers report the socketbuffer
// line and the text resizer reports the expressionbuffer line.
TEST_F(ResizeTest, RefusedResizeLeavesTheBlockAsItWas) {
  struct Case {
    const char* name;
    bool (*resize)(PluginInfoRec*);
    const char* line;
  };
  const Case cases[] = {
      {"shrink custom channels", [](PluginInfoRec* i) { return NewTempChannelCount(i, nullptr, nullptr, 0); },
       "KV: fatal: NewTempChannelCount: could not resize socketbuffer"},
      {"grow custom channels", [](PluginInfoRec* i) { return NewTempChannelCount(i, nullptr, nullptr, 3); },
       "KV: fatal: NewTempChannelCount: could not resize socketbuffer"},
      {"shrink sources", [](PluginInfoRec* i) { return NewChannelCount(i, nullptr, nullptr, 0); },
       "KV: fatal: NewChannelCount: could not resize socketbuffer"},
      {"grow sources", [](PluginInfoRec* i) { return NewChannelCount(i, nullptr, nullptr, 5); },
       "KV: fatal: NewChannelCount: could not resize socketbuffer"},
      {"shrink text", [](PluginInfoRec* i) { return NewExpressionSize(i, nullptr, nullptr, 2); },
       "KV: fatal: NewExpressionSize: could not resize expressionbuffer"},
      {"grow text", [](PluginInfoRec* i) { return NewExpressionSize(i, nullptr, nullptr, 200); },
       "KV: fatal: NewExpressionSize: could not resize expressionbuffer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the captured lines makes HasLine see only this case's message.
    test_capture::Reset();
    Give(TwoSourcesTenCharacters());
    const Bytes before = host_.Control();
    // -108 is simply the code the host returns for the refusal.
    host_.refusals[fourcc("ALOC")] = -108;
    EXPECT_FALSE(c.resize(&host_.info));
    host_.refusals.clear();
    EXPECT_EQ(host_.Control(), before);
    EXPECT_TRUE(HasLine(c.line));
  }
}

// 30 + 44 + 336 + 14 = 424. The four added characters read back as NULs, and shrinking to 3 keeps
// "<x " with a NUL and a spare byte after it.
TEST_F(ResizeTest, NewExpressionSizeLeavesTheTextToTheCallerButKeepsTheBlockWellFormed) {
  Give(TwoSourcesTenCharacters());
  ControlDataRec* c = nullptr;
  ASSERT_TRUE(NewExpressionSize(&host_.info, &c, nullptr, 14));
  EXPECT_EQ(host_.Last(fourcc("ALOC"))->askedControlSize, int32_t(30 + 44 + 336 + 14));
  ExpectSections(host_.Control(), plan_.temps, plan_.sources, plan_.text + std::string(4, '\0'));
  ASSERT_TRUE(NewExpressionSize(&host_.info, &c, nullptr, 3));
  ExpectSections(host_.Control(), plan_.temps, plan_.sources, "<x ");
}

TEST_F(ResizeTest, HostGrantingLessThanAskedIsARefusal) {
  Give(TwoSourcesTenCharacters());
  // The host now hands back a block 50 bytes shorter than asked, and the resizer must treat that
  // as a refusal.
  host_.aloc_grant_less = 50;
  EXPECT_FALSE(NewTempChannelCount(&host_.info, nullptr, nullptr, 2));
  EXPECT_TRUE(HasLine("KV: fatal: NewTempChannelCount: could not resize socketbuffer"));
  host_.aloc_grant_less = 0;
  // That short grant leaves a block shorter than its counts, so the next resize refuses without
  // asking the host.
  EXPECT_FALSE(NewChannelCount(&host_.info, nullptr, nullptr, 0))
      << "a block shorter than its counts is not touched again";
}

TEST_F(ResizeTest, ABlockShorterThanItsCountsIsNotResized) {
  BlockPlan plan = TwoSourcesTenCharacters();
  Bytes block = BuildBlock(plan);
  // Cutting 20 bytes leaves counts that promise more than the block holds. Neither resizer calls
  // ALOC, and every byte stays as it was.
  block.resize(block.size() - 20);
  host_.SetControl(block);
  host_.SetPluginData(kPluginDataSize);
  EXPECT_FALSE(NewChannelCount(&host_.info, nullptr, nullptr, 1));
  EXPECT_FALSE(NewExpressionSize(&host_.info, nullptr, nullptr, 1));
  EXPECT_EQ(host_.CountOf(fourcc("ALOC")), 0);
  EXPECT_EQ(host_.Control(), block);
}

}  // namespace
