/*
 * Tests how the editor's control values reach the stored control data. FieldNumber turns a field's
 * text into a number within that field's range. In the fixture tests, Open sets up an instance and
 * Control() is the stored record. TransferControlState copies an EditorControlState into that
 * record through Permanent(), and Data() holds the editor's own buffers. The tests cover good
 * input, text that keeps the old values, text cleaned before storing, and failed allocations. Two
 * small helpers are checked on their own: the update radio logic and the timing refresh.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "records/control_data.h"
#include "core/control_data/control_data_options.h"
#include "core/editor_link/editor_application.h"
#include "editor/control_transfer.h"
#include "tests/editor_logic/editor_logic_fixture.h"

namespace editor_logic_test {
namespace {

using scene_test::Text;

// A state where every field parses: start 0, end 99, every 1st frame, period 1, the lazy radio and
// a one-line text. Each case changes only what it tests.
EditorControlState Baseline() {
  EditorControlState s;
  s.startFrame = "0";
  s.endFrame = "99";
  s.nthFrame = "1";
  s.updatePeriod = "1";
  s.lazyUpdate = true;
  s.text = "a = 1;";
  return s;
}

// Reads exactly __expressionsize bytes from the stored expression, so the result does not depend
// on a terminating zero.
std::string StoredText(ControlDataRec* c) { return std::string(GetExpressionPtr(c), c->__expressionsize); }

class ControlTransferTest : public EditorLogicTest {};

// Only plain decimal digits with an optional leading plus and surrounding blanks are taken.
// Trailing letters, decimals, hex, an empty field, a minus sign or an overflowing number give
// nullopt. The ranges differ by field: start takes 65535 but end does not, nth takes 1 to 255, and
// the update period takes 63 but not 64.
TEST(FieldNumberTest, TakesOnlyAWholeNumberInTheFieldsRange) {
  const struct {
    const char* text;
    NumberFieldRange range;
    std::optional<long> number;
  } cases[] = {
      {"12", kStartFrameField, 12},
      {"  7 ", kStartFrameField, 7},
      {"+3", kStartFrameField, 3},
      {"0", kStartFrameField, 0},
      {"65535", kStartFrameField, 65535},
      {"65535", kEndFrameField, std::nullopt},
      {"-5", kStartFrameField, std::nullopt},
      {"-1", kEndFrameField, std::nullopt},
      {"12abc", kStartFrameField, std::nullopt},
      {"", kStartFrameField, std::nullopt},
      {"abc", kNthFrameField, std::nullopt},
      {"4.9", kNthFrameField, std::nullopt},
      {"0x10", kNthFrameField, std::nullopt},
      {"0", kNthFrameField, std::nullopt},
      {"255", kNthFrameField, 255},
      {"256", kNthFrameField, std::nullopt},
      {"63", kUpdatePeriodField, 63},
      {"64", kUpdatePeriodField, std::nullopt},
      {"99999999999999999999999", kStartFrameField, std::nullopt},
  };
  // The expected value comes first, and the message prints the text and the field's label.
  for (const auto& c : cases)
    EXPECT_EQ(c.number, FieldNumber(c.text, c.range)) << '"' << c.text << '"' << c.range.label;
}

// The lambdas capture nothing, so they convert to these plain function pointers.
TEST_F(ControlTransferTest, FieldsAndOptionsReachTheControlDataAsTheControlsShowThem) {
  struct Case {
    const char* what;
    void (*edit)(EditorControlState&);
    void (*check)(ControlDataRec*);
  };
  const Case cases[] = {
      {"start 12", [](EditorControlState& s) { s.startFrame = "12"; },
       [](ControlDataRec* c) { EXPECT_EQ(12, c->startFrame); }},
      // What is no number in a field's range leaves the stored value (the old one is 4).
      {"start 12abc", [](EditorControlState& s) { s.startFrame = "12abc"; },
       [](ControlDataRec* c) { EXPECT_EQ(4, c->startFrame); }},
      {"start -5", [](EditorControlState& s) { s.startFrame = "-5"; },
       [](ControlDataRec* c) { EXPECT_EQ(4, c->startFrame); }},
      {"end checked",
       [](EditorControlState& s) {
         s.endFrameChecked = true;
         s.endFrame = "50";
       },
       [](ControlDataRec* c) { EXPECT_EQ(50, c->endFrame); }},
      {"end -1",
       [](EditorControlState& s) {
         s.endFrameChecked = true;
         s.endFrame = "-1";
       },
       [](ControlDataRec* c) { EXPECT_EQ(40, c->endFrame); }},
      {"end unchecked",
       [](EditorControlState& s) {
         s.endFrameChecked = false;
         s.endFrame = "50";
       },
       [](ControlDataRec* c) { EXPECT_EQ(0xFFFF, c->endFrame); }},
      {"nth 3", [](EditorControlState& s) { s.nthFrame = "3"; }, [](ControlDataRec* c) { EXPECT_EQ(3, c->nthFrame); }},
      {"nth abc", [](EditorControlState& s) { s.nthFrame = "abc"; },
       [](ControlDataRec* c) { EXPECT_EQ(2, c->nthFrame); }},
      {"nth 300", [](EditorControlState& s) { s.nthFrame = "300"; },
       [](ControlDataRec* c) { EXPECT_EQ(2, c->nthFrame); }},
      {"periodic 70 keeps the period",
       [](EditorControlState& s) {
         s.lazyUpdate = false;
         s.periodicUpdate = true;
         s.updatePeriod = "70";
       },
       [](ControlDataRec* c) { EXPECT_EQ(5 * 4 + 2, c->autoUpdate); }},
      {"no update",
       [](EditorControlState& s) {
         s.lazyUpdate = false;
         s.noUpdate = true;
         s.updatePeriod = "2";
       },
       [](ControlDataRec* c) { EXPECT_EQ(8, c->autoUpdate); }},
      {"no radio keeps the byte",
       [](EditorControlState& s) {
         s.lazyUpdate = false;
         s.updatePeriod = "9";
       },
       [](ControlDataRec* c) { EXPECT_EQ(5 * 4 + 1, c->autoUpdate); }},
      {"options",
       [](EditorControlState& s) {
         s.setKeyframes = true;
         s.updateAllFrames = true;
         s.strictSyntax = true;
       },
       [](ControlDataRec* c) {
         EXPECT_TRUE(Options_GetSetKeyframes(c));
         EXPECT_TRUE(Options_GetUpdateAllFrames(c));
         EXPECT_TRUE(Options_GetStrictSyntax(c));
         EXPECT_FALSE(Options_GetRenderInCamera(c));
       }},
  };
  // Every case starts from a fresh record whose values differ from Baseline (start 4, end 40, nth
  // 2, byte 21, render-in-camera on), so a kept value can be told from a written one.
  for (const Case& c : cases) {
    Open("old text");
    Options_SetRenderInCamera(Control(), true);
    Control()->startFrame = 4;
    Control()->endFrame = 40;
    Control()->nthFrame = 2;
    Control()->autoUpdate = 5 * 4 + 1;
    EditorControlState state = Baseline();
    c.edit(state);
    std::optional<std::string> shown;
    EXPECT_TRUE(TransferControlState(Permanent(), state, &shown)) << c.what;
    c.check(Control());
    EXPECT_FALSE(Options_GetRenderInCamera(Control())) << c.what;
    EXPECT_EQ("a = 1;", StoredText(Control())) << c.what;
    // The text "a = 1;" needs no cleaning, so nothing is handed back to be shown.
    EXPECT_FALSE(shown.has_value()) << c.what;
    Finish();
  }
}

TEST_F(ControlTransferTest, TheTextIsStoredWithCarriageReturnsAndShownAgainOnlyWhenCleaned) {
  const struct {
    const char* typed;
    const char* stored;
    bool shownAgain;
  } cases[] = {{"a;\nb;", "a;\rb;", false}, {"a;\r\nb;", "a;\r b;", true}, {"a;\n\rb;", "a; \rb;", true}};
  for (const auto& c : cases) {
    Open();
    EditorControlState state = Baseline();
    state.text = c.typed;
    std::optional<std::string> shown;
    ASSERT_TRUE(TransferControlState(Permanent(), state, &shown));
    EXPECT_EQ(c.stored, StoredText(Control()));
    EXPECT_EQ(c.shownAgain, shown.has_value());
    if (shown) {
      EXPECT_EQ(c.stored, *shown);
    }
    Finish();
  }
}

TEST_F(ControlTransferTest, TheBufferedSourcesReplaceTheStoredOnes) {
  Open("x", {{"Cube.value", "Cube"}});
  AddObject("Ball");
  Data()->_countsources = 0;  // the editor's buffer: emptied, then two added
  Buffer({"Ball.value", "Apple.value"});
  // The shown-text pointer may be null. The stored order comes out Apple then Ball, not the
  // buffered order.
  ASSERT_TRUE(TransferControlState(Permanent(), Baseline(), nullptr));
  ASSERT_EQ(2, Control()->__countsources);
  EXPECT_EQ("Apple.value", Text(GetChannelPtr(Control())[0].variablename));
  EXPECT_EQ("Ball.value", Text(GetChannelPtr(Control())[1].variablename));

  // With nothing buffered the section ends empty.
  Data()->_countsources = 0;
  EXPECT_TRUE(TransferControlState(Permanent(), Baseline(), nullptr));
  EXPECT_EQ(0, Control()->__countsources);
}

TEST_F(ControlTransferTest, SourcesCountedButNotBufferedEndWithNoneAnywhere) {
  Open("x", {{"Cube.value", "Cube"}});
  Data()->sources = nullptr;  // the buffer was lost
  Data()->_countsources = 3;
  // The call fails, and both the record's and the buffer's counts end at zero.
  EXPECT_FALSE(TransferControlState(Permanent(), Baseline(), nullptr));
  EXPECT_EQ(0, Control()->__countsources);
  EXPECT_EQ(0, Data()->_countsources);
  EXPECT_TRUE(Logged("KV: error: wxCopyInterfaceToControl: there was no memory for the variables"));
}

TEST_F(ControlTransferTest, ARefusedResizeKeepsTheOldTextButTheNewFrameRange) {
  Open("old text");
  EditorControlState state = Baseline();
  state.startFrame = "7";
  state.text = "a much longer text than before";
  // One allocation is refused. The fault is cleared right after, so later checks allocate
  // normally.
  host_->faults().Refuse(fourcc("ALOC"), 1);
  EXPECT_FALSE(TransferControlState(Permanent(), state, nullptr));
  host_->faults().ClearAll();
  // The start frame is still updated although the call fails.
  EXPECT_EQ(7, Control()->startFrame);
  EXPECT_EQ("old text", StoredText(Control()));
  EXPECT_TRUE(Logged("KV: error: wxCopyInterfaceToControl: there was no memory for the expression"));
}

TEST_F(ControlTransferTest, TheSelectionAloneIsWhatCancelStores) {
  Open("old text");
  // A byte copy of the whole control data, compared after the call to show it is untouched.
  const std::vector<uint8_t> before(static_cast<uint8_t*>(instance().controlData),
                                    static_cast<uint8_t*>(instance().controlData) + instance().controlDataSize);
  // The selection goes only into the editor's data, never into the stored record.
  EXPECT_TRUE(StoreEditorSelection(Permanent(), 2, 5));
  EXPECT_EQ(2, Data()->lastTextSelection_start);
  EXPECT_EQ(5, Data()->lastTextSelection_end);
  const std::vector<uint8_t> after(static_cast<uint8_t*>(instance().controlData),
                                   static_cast<uint8_t*>(instance().controlData) + instance().controlDataSize);
  EXPECT_EQ(before, after);
}

TEST(UpdateControlsTest, TheCheckedRadioEnablesThePeriodAndAllFrames) {
  // With no radio checked there is nothing to enable or disable.
  EXPECT_FALSE(UpdateControlsFor(false, false, false).has_value());
  const auto none = UpdateControlsFor(true, false, false);
  EXPECT_FALSE(none->periodEnabled);
  EXPECT_FALSE(none->allFramesEnabled);
  const auto lazy = UpdateControlsFor(false, true, false);
  EXPECT_FALSE(lazy->periodEnabled);
  EXPECT_TRUE(lazy->allFramesEnabled);
  const auto periodic = UpdateControlsFor(false, false, true);
  EXPECT_TRUE(periodic->periodEnabled);
  EXPECT_TRUE(periodic->allFramesEnabled);
}

// A host rate of zero leaves both the frame step and the rate as they were.
TEST_F(ControlTransferTest, AHostRateOfZeroLeavesTheFrameStepAlone) {
  Open();
  Data()->frameDelta = 0.04;
  Data()->fps = 25;
  host_->scene().timing.fps = 0;
  RefreshEditorTiming(Permanent());
  EXPECT_EQ(0.04, Data()->frameDelta);
  EXPECT_EQ(25, Data()->fps);
}

}  // namespace
}  // namespace editor_logic_test
