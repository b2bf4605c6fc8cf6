// Generation passes end to end: "GENM" through Main on the substitute host, checked
// against the host's transcript and scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "records/control_data.h"
#include "core/control_data/plugin_data.h"
#include "platform/host_hooks.h"
#include "tests/host/driver_fixture.h"

namespace driver_test {
namespace {

using ::testing::TestWithParam;
using ::testing::ValuesIn;

// --- which frames a pass evaluates

struct FilterCase {
  const char* name;
  uint16_t start;
  uint16_t end;
  uint8_t nth;
  int32_t sceneFrames;
  std::vector<int32_t> frames;  // counted from 0
};

class FrameFilter : public DriverTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(FrameFilter, AllFramesPassEvaluatesTheSelectedFramesAndOneMore) {
  const FilterCase& c = GetParam();
  const uint32_t obj = AddObject("Obj").handle;
  ControlDesc desc;
  desc.text = "Obj.value = frame + 100;";
  desc.sources = {{"Obj.value", "Obj"}};
  desc.startFrame = c.start;
  desc.endFrame = c.end;
  desc.nthFrame = c.nth;
  desc.allFrames = true;
  Start(desc, c.sceneFrames);

  ASSERT_EQ(GenerateFrame(0), 0);
  EXPECT_EQ(WrittenFrames(), c.frames);
  for (int32_t f : c.frames) EXPECT_EQ(ValueAt(obj, kValueChannel, f), f + 100.0) << "frame " << f;
  EXPECT_EQ(ExpressionStatus(), 0);
  EXPECT_TRUE(host_->dialogRuns().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, FrameFilter,
    ValuesIn(std::vector<FilterCase>{
        // The pass runs to the scene's last frame plus one; an open range takes that too.
        {"OpenRangeEveryFrame", 0, 0xFFFF, 1, 5, {0, 1, 2, 3, 4, 5}},
        {"StartAndEveryThird", 10, 0xFFFF, 3, 20, {10, 13, 16, 19}},
        {"ClosedRange", 2, 4, 1, 10, {2, 3, 4}},
        {"EverySecondInClosedRange", 1, 6, 2, 10, {1, 3, 5}},
        {"StepZeroMeansEveryFrame", 1, 3, 0, 5, {1, 2, 3}},
        {"RangeBeyondTheScene", 50, 0xFFFF, 1, 10, {}},
    }),
    [](const auto& info) { return std::string(info.param.name); });

// --- one frame, as "SETM" announced it

TEST_F(DriverTest, SingleFrameGenerateEvaluatesTheFrameAfterItTooThenSynchronises) {
  const uint32_t obj = AddObject("Obj").handle;
  Start({"Obj.value = frame * 2 + 1;", {{"Obj.value", "Obj"}}});

  ASSERT_EQ(GenerateFrame(5), 0);
  EXPECT_EQ(WrittenFrames(), (std::vector<int32_t>{5, 6}));
  EXPECT_EQ(ValueAt(obj, kValueChannel, 5), 11.0);
  EXPECT_EQ(ValueAt(obj, kValueChannel, 6), 13.0);
  // Every read asks for the frame counted from 1: the read pass, then the write-back's.
  std::vector<std::string> readFrames;
  for (const host::Event* e : host_->transcript().Callbacks("GCHF")) readFrames.push_back(e->Get("frame"));
  EXPECT_EQ(readFrames, (std::vector<std::string>{"6", "6", "7", "7"}));

  const auto syncs = host_->transcript().Callbacks("SYNC");
  ASSERT_EQ(syncs.size(), 1u);
  EXPECT_EQ(syncs[0]->Get("type"), "1");
  EXPECT_EQ(syncs[0]->Get("frame"), "5");
  const auto selectors = host_->transcript().CallbackSelectors();
  EXPECT_EQ(selectors.back(), "SYNC") << "the host is synchronised after the pass";
}

// Every host call of two played frames ("SETM", "GENM"), in order, with every argument
// the host records; an object or block address is named by the order in which it
// first appears. A pass may get faster but must ask the host exactly this: the second
// frame's pass reuses what the first kept (evaluation state, bindings) and still asks
// for everything again.
std::vector<std::string> PassCallbacks(const host::Transcript& transcript) {
  std::vector<std::string> out, seen;
  for (const host::Event& e : transcript.events()) {
    if (e.kind != host::EventKind::Callback) continue;
    host::Event named = e;
    for (host::Field& f : named.fields) {
      if (f.name != "ptr" && f.name != "object") continue;
      auto at = std::find(seen.begin(), seen.end(), f.value);
      if (at == seen.end()) at = seen.insert(seen.end(), f.value);
      f.value = "#" + std::to_string(at - seen.begin());
    }
    out.push_back(named.ToString());
  }
  return out;
}

TEST_F(DriverTest, PlayedFramesMakeExactlyTheseHostCalls) {
  AddObject("A", 1.5);
  AddObject("B", 2.0);
  AddObject("C", 3.0);
  Start({"C.value = A.value * 2 + B.value;", {{"A.value", "A"}, {"B.value", "B"}, {"C.value", "C"}}});
  // The first frame also finds the scene's objects; the second generates frame 3,
  // which the first wrote already: the same value is not sent again.
  const std::vector<std::string> expected[] = {
    {
      "callback UOBJ [Kelvane] size=296 -> 0 index=0 object=#0 type=PLUG name=Kelvane parent=0",
      "callback UOBJ [Kelvane] size=296 -> 0 index=0 object=#0 type=PLUG name=Kelvane parent=0",
      "callback UOBJ [Kelvane] size=296 -> 0 index=0 object=#0 type=PLUG name=Kelvane parent=0",
      "callback RSET [Kelvane] size=8 -> 0",
      "callback UOBJ [Kelvane] size=296 -> 0 index=0 object=#0 type=PLUG name=Kelvane parent=0",
      "callback KOBJ [Kelvane] size=296 -> 0 index=100 object=#1 type=???? name= parent=0",
      "callback MMAL [Kelvane] size=24 -> 0 size=6400 old=null ptr=#2",
      "callback KOBJ [Kelvane] size=296 -> 0 index=1 object=#0 type=PLUG name=Kelvane parent=0",
      "callback KOBJ [Kelvane] size=296 -> 0 index=2 object=#3 type=CRSS name=A parent=0",
      "callback KOBJ [Kelvane] size=296 -> 0 index=3 object=#4 type=CRSS name=B parent=0",
      "callback KOBJ [Kelvane] size=296 -> 0 index=4 object=#5 type=CRSS name=C parent=0",
      "callback KOBJ [Kelvane] size=296 -> 0 index=5 object=#1 type=???? name= parent=0",
      "callback UOBJ [Kelvane] size=296 -> 0 index=0 object=#0 type=PLUG name=Kelvane parent=0",
      "callback TINF [Kelvane] size=56 -> 0 fps=25 total=10 current=0",
      "callback MMAL [Kelvane] size=24 -> 0 size=1728 old=null ptr=#6",
      "callback GCHI [Kelvane] size=64 -> 0 owner=2 ref=2000 id=0 type=REAL flag=1 keys=0",
      "callback GCHI [Kelvane] size=64 -> 0 owner=3 ref=2000 id=0 type=REAL flag=1 keys=0",
      "callback GCHI [Kelvane] size=64 -> 0 owner=4 ref=2000 id=0 type=REAL flag=1 keys=0",
      "callback GCHF [Kelvane] size=48 -> 0 owner=2 ref=2000 id=0 type=REAL frame=3 data=1.5",
      "callback GCHF [Kelvane] size=48 -> 0 owner=3 ref=2000 id=0 type=REAL frame=3 data=2",
      "callback GCHF [Kelvane] size=48 -> 0 owner=4 ref=2000 id=0 type=REAL frame=3 data=3",
      "callback GCHF [Kelvane] size=48 -> 0 owner=4 ref=2000 id=0 type=REAL frame=3 data=3",
      "callback ACHF [Kelvane] size=48 -> 0 owner=4 ref=2000 id=0 type=REAL frame=2 data=5",
      "callback GCHF [Kelvane] size=48 -> 0 owner=2 ref=2000 id=0 type=REAL frame=4 data=1.5",
      "callback GCHF [Kelvane] size=48 -> 0 owner=3 ref=2000 id=0 type=REAL frame=4 data=2",
      "callback GCHF [Kelvane] size=48 -> 0 owner=4 ref=2000 id=0 type=REAL frame=4 data=3",
      "callback GCHF [Kelvane] size=48 -> 0 owner=4 ref=2000 id=0 type=REAL frame=4 data=3",
      "callback ACHF [Kelvane] size=48 -> 0 owner=4 ref=2000 id=0 type=REAL frame=3 data=5",
      "callback MFRE [Kelvane] size=16 -> 0 ptr=#6",
      "callback SYNC [Kelvane] size=24 -> 0 type=1 frame=2",
    },
    {
      "callback UOBJ [Kelvane] size=296 -> 0 index=0 object=#0 type=PLUG name=Kelvane parent=0",
      "callback UOBJ [Kelvane] size=296 -> 0 index=0 object=#0 type=PLUG name=Kelvane parent=0",
      "callback UOBJ [Kelvane] size=296 -> 0 index=0 object=#0 type=PLUG name=Kelvane parent=0",
      "callback RSET [Kelvane] size=8 -> 0",
      "callback UOBJ [Kelvane] size=296 -> 0 index=0 object=#0 type=PLUG name=Kelvane parent=0",
      "callback UOBJ [Kelvane] size=296 -> 0 index=0 object=#0 type=PLUG name=Kelvane parent=0",
      "callback TINF [Kelvane] size=56 -> 0 fps=25 total=10 current=0.08",
      "callback MMAL [Kelvane] size=24 -> 0 size=1728 old=null ptr=#1",
      "callback GCHI [Kelvane] size=64 -> 0 owner=2 ref=2000 id=0 type=REAL flag=1 keys=0",
      "callback GCHI [Kelvane] size=64 -> 0 owner=3 ref=2000 id=0 type=REAL flag=1 keys=0",
      "callback GCHI [Kelvane] size=64 -> 0 owner=4 ref=2000 id=0 type=REAL flag=1 keys=0",
      "callback GCHF [Kelvane] size=48 -> 0 owner=2 ref=2000 id=0 type=REAL frame=4 data=1.5",
      "callback GCHF [Kelvane] size=48 -> 0 owner=3 ref=2000 id=0 type=REAL frame=4 data=2",
      "callback GCHF [Kelvane] size=48 -> 0 owner=4 ref=2000 id=0 type=REAL frame=4 data=5",
      "callback GCHF [Kelvane] size=48 -> 0 owner=4 ref=2000 id=0 type=REAL frame=4 data=5",
      "callback GCHF [Kelvane] size=48 -> 0 owner=2 ref=2000 id=0 type=REAL frame=5 data=1.5",
      "callback GCHF [Kelvane] size=48 -> 0 owner=3 ref=2000 id=0 type=REAL frame=5 data=2",
      "callback GCHF [Kelvane] size=48 -> 0 owner=4 ref=2000 id=0 type=REAL frame=5 data=3",
      "callback GCHF [Kelvane] size=48 -> 0 owner=4 ref=2000 id=0 type=REAL frame=5 data=3",
      "callback ACHF [Kelvane] size=48 -> 0 owner=4 ref=2000 id=0 type=REAL frame=4 data=5",
      "callback MFRE [Kelvane] size=16 -> 0 ptr=#1",
      "callback SYNC [Kelvane] size=24 -> 0 type=1 frame=3",
    },
  };
  int32_t frame = 2;
  for (const std::vector<std::string>& calls : expected) {
    SCOPED_TRACE(frame);
    host_->transcript().Clear();
    ASSERT_EQ(GenerateFrame(frame++), 0);
    EXPECT_EQ(PassCallbacks(host_->transcript()), calls);
  }
}

TEST_F(DriverTest, AValueThatDidNotChangeIsNotSent) {
  AddObject("Obj", 4.0);
  Start({"Obj.value = 4;", {{"Obj.value", "Obj"}}});
  ASSERT_EQ(GenerateFrame(2), 0);
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(ExpressionStatus(), 0);
}

TEST_F(DriverTest, KeyframesOptionWritesKeysAtTheFramesTimes) {
  const uint32_t obj = AddObject("Obj").handle;
  ControlDesc desc{"Obj.value = time;", {{"Obj.value", "Obj"}}};
  desc.keyframes = true;
  Start(desc);

  ASSERT_EQ(GenerateFrame(5), 0);
  EXPECT_TRUE(Writes("ACHF").empty());
  const auto keys = Writes("ACHK");
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_DOUBLE_EQ(keys[0].time, 5.0 / 25.0);
  EXPECT_DOUBLE_EQ(keys[1].time, 6.0 / 25.0);
  EXPECT_EQ(keys[0].owner, obj);
  EXPECT_EQ(keys[0].channel, kValueChannel);
  EXPECT_EQ(RealOf(host_->scene().Find(obj)->channels[1].keys.at(0).value), 0.2);
}

TEST_F(DriverTest, WriteProtectedPassSendsNothing) {
  AddObject("Obj");
  Start({"Obj.value = 9;", {{"Obj.value", "Obj"}}});
  static_cast<PluginDataRec*>(instance().pluginData)->writeProtect = 1;
  ASSERT_EQ(GenerateFrame(1), 0);
  EXPECT_TRUE(Writes("ACHF").empty());
  EXPECT_TRUE(Writes("ACHK").empty());
  EXPECT_EQ(ExpressionStatus(), 0);
}

// --- '#': every object of the name

TEST_F(DriverTest, NumberSignWritesTheSameValueToEveryObjectOfTheName) {
  const uint32_t a = AddObject("Cube", 1.0).handle;
  const uint32_t other = AddObject("Other", 1.0).handle;
  const uint32_t b = AddObject("Cube", 2.0).handle;
  const uint32_t c = AddObject("Cube", 3.0).handle;
  ControlDesc desc{"Cube#.value = 7; Cube#.color = vec(100, 0, 255);",
                   {{"Cube#.value", "Cube"}, {"Cube#.color", "Cube", kColorChannel}}};
  Start(desc);

  ASSERT_EQ(GenerateFrame(3), 0);
  std::vector<uint32_t> owners;
  for (const Write& w : Writes())
    if (w.frame == 3) owners.push_back(w.owner);
  EXPECT_EQ(owners, (std::vector<uint32_t>{a, b, c, a, b, c})) << "in the host's order, source by source";
  for (uint32_t o : {a, b, c}) EXPECT_EQ(ValueAt(o, kValueChannel, 3), 7.0);
  EXPECT_EQ(ValueAt(other, kValueChannel, 3), 1.0);
  int colours = 0;
  for (const Write& w : Writes()) {
    if (w.channel != kColorChannel || w.frame != 3) continue;
    EXPECT_EQ(w.data, "(25700, 0, 65535)");
    ++colours;
  }
  EXPECT_EQ(colours, 3);
}

TEST_F(DriverTest, FailedReadOfOneNumberSignObjectStillWritesItsValue) {
  const uint32_t a = AddObject("Cube", 1.0).handle;
  const uint32_t b = AddObject("Cube", 2.0).handle;
  const uint32_t c = AddObject("Cube", 3.0).handle;
  Start({"Cube#.value = 7;", {{"Cube#.value", "Cube"}}});
  // The read pass is the first "GCHF", the write-back reads a, b and c: b's fails.
  host_->faults().Refuse(fourcc("GCHF"), 4, 1, 2);

  ASSERT_EQ(GenerateFrame(3), 0);
  std::vector<uint32_t> owners;
  for (const Write& w : Writes()) owners.push_back(w.owner);
  // b's own data is unknown, not a's new value: its value is sent all the same.
  EXPECT_EQ(owners, (std::vector<uint32_t>{a, b, c}));
  EXPECT_EQ(ValueAt(b, kValueChannel, 3), 7.0);
  EXPECT_EQ(lastError().ID, 44);
  EXPECT_STREQ(lastError().explanationString, "could not read channel value: Cube#.value");
  EXPECT_EQ(ExpressionStatus(), 1);
}

// A source's current data is read again before its value is written; when that read
// fails, the value is compared with what this frame's read pass found.
struct RefusedRereadCase {
  const char* name;
  const char* text;
  bool sent;
};

class RefusedReread : public DriverTest, public ::testing::WithParamInterface<RefusedRereadCase> {};

TEST_P(RefusedReread, ComparesWithTheDataOfTheReadPass) {
  const uint32_t obj = AddObject("Obj", 5.0).handle;
  Start({GetParam().text, {{"Obj.value", "Obj"}}});
  // The read pass's "GCHF" goes through, the write-back's is refused.
  host_->faults().Refuse(fourcc("GCHF"), 4, 1, 1);

  ASSERT_EQ(GenerateFrame(3), 0);
  std::vector<int32_t> frames;
  for (const Write& w : Writes())
    if (w.owner == obj) frames.push_back(w.frame);
  EXPECT_EQ(frames.empty(), !GetParam().sent) << "frames written: " << frames.size();
  EXPECT_EQ(lastError().ID, 44);
  EXPECT_STREQ(lastError().explanationString, "could not read channel value: Obj.value");
}

INSTANTIATE_TEST_SUITE_P(Values, RefusedReread,
                         ::testing::Values(RefusedRereadCase{"Unchanged", "Obj.value = 5;", false},
                                           RefusedRereadCase{"Changed", "Obj.value = 7;", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- binding, reading and writing failures

struct FailureCase {
  const char* name;
  std::string text;
  std::vector<SourceDesc> sources;
  uint32_t refuse;  // a selector the host refuses, or 0
  int32_t id;
  std::string explanation;
  int32_t reads;  // "GCHF" calls of the pass
};

class PassFailure : public DriverTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PassFailure, EndsThePassWithItsErrorAndTurnsThePluginOff) {
  const FailureCase& c = GetParam();
  AddObject("Obj", 1.0);
  Start({c.text, c.sources});
  if (c.refuse != 0) host_->faults().Refuse(c.refuse, 5);

  ASSERT_EQ(GenerateFrame(4), 0) << "outside the renderer a failed pass is no command error";
  EXPECT_EQ(lastError().ID, c.id);
  EXPECT_STREQ(lastError().explanationString, c.explanation.c_str());
  EXPECT_EQ(int32_t(host_->transcript().CountCallbacks("GCHF")), c.reads);
  EXPECT_EQ(ExpressionStatus(), 1);

  ASSERT_EQ(host_->dialogRuns().size(), 1u);
  const host::DialogRun& dialog = host_->dialogRuns()[0];
  EXPECT_EQ(dialog.resourceId, 4715);
  EXPECT_EQ(dialog.title, "Kelvane");
  ASSERT_NE(ControlOf(dialog, 3), nullptr);
  EXPECT_EQ(ControlOf(dialog, 3)->text, "error in expression. Kelvane turned off");
  ASSERT_NE(ControlOf(dialog, 5), nullptr);
  EXPECT_FALSE(ControlOf(dialog, 5)->visible);
  EXPECT_EQ(dialog.extraData, static_cast<PluginDataRec*>(instance().pluginData)->permanentInfo);
  EXPECT_GE(host_->beeps(), 1);

  // The plug-in stays off: the next "GENM" runs no pass and shows nothing.
  host_->transcript().Clear();
  host_->faults().ClearAll();
  host_->AdvanceClock(1000);
  ASSERT_EQ(GenerateFrame(5), 0);
  EXPECT_EQ(host_->transcript().CountCallbacks("GCHF"), 0u);
  EXPECT_EQ(host_->dialogRuns().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PassFailure,
    ValuesIn(std::vector<FailureCase>{
        {"SourceObjectMissing", "Ghost.value = 1;", {{"Ghost.value", "Ghost"}}, 0, 37, "object not found: Ghost", 0},
        {"SourceChannelMissing", "Obj.nothing = 1;", {{"Obj.nothing", "Obj", 999}}, 0, 38,
         "channel not found: Obj.nothing", 0},
        {"SecondSourceMissingStopsBinding", "1;", {{"Obj.value", "Obj"}, {"Ghost.value", "Ghost"}}, 0, 37,
         "object not found: Ghost", 0},
        {"UnlinkedObjectInTheText", "Ghost.value = 1;", {}, 0, 37, "object not found: Ghost", 0},
        {"ReadRefused", "Obj.value = 2;", {{"Obj.value", "Obj"}}, fourcc("GCHF"), 44,
         "could not read channel value: Obj.value", 1},
        {"WriteRefused", "Obj.value = 2;", {{"Obj.value", "Obj"}}, fourcc("ACHF"), 45,
         "channel not animatable: Obj.value", 2},
        {"ChannelTakesNoValues", "Obj.still = 2;", {{"Obj.still", "Obj", kStillChannel}}, 0, 45,
         "channel not animatable: Obj.still", 2},
        {"EvaluationError", "Obj.value = 1 / 0;", {{"Obj.value", "Obj"}}, 0, 10, "division by zero", 1},
    }),
    [](const auto& info) { return std::string(info.param.name); });

// A damaged block whose name length byte claims more than its field: the next command
// resets it before anything reads the name (the sanitizer would see an overrun), and
// the pass runs nothing of it.
struct DamagedNameCase {
  const char* name;
  size_t lengthByte;  // offset of the length byte in the first source record
  std::string text;
  SourceDesc source;
  int32_t id;
  std::string explanation;
};

class DamagedName : public DriverTest, public ::testing::WithParamInterface<DamagedNameCase> {};

TEST_P(DamagedName, ResetsTheBlockBeforeItIsRead) {
  const DamagedNameCase& c = GetParam();
  AddObject("Obj", 1.0);
  Start({c.text, {c.source}});
  auto* block = static_cast<uint8_t*>(instance().controlData);
  block[sizeof(ControlDataRec) + c.lengthByte] = 250;

  ASSERT_EQ(GenerateFrame(0), 0);
  EXPECT_EQ(lastError().ID, 0) << lastError().explanationString;
  EXPECT_EQ(CountLines("a name is longer than its field"), 1);
  EXPECT_EQ(static_cast<ControlDataRec*>(instance().controlData)->__countsources, 0) << "reset to defaults";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedName,
    ValuesIn(std::vector<DamagedNameCase>{
        {"ObjectName", offsetof(ChannelRec, objectname), "Obj.value = 2;", {"Obj.value", "Obj"}, 37,
         "object not found: Obj"},
        {"VariableName", offsetof(ChannelRec, variablename), "Obj.still = 2;", {"Obj.still", "Obj", kStillChannel},
         45, "channel not animatable: Obj.still"},
    }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DriverTest, BindingFailureWritesItsTextAsADiagnosticLine) {
  Start({"Ghost.value = 1;", {{"Ghost.value", "Ghost"}}});
  ASSERT_EQ(GenerateFrame(0), 0);
  EXPECT_EQ(CountLines("object not found: Ghost"), 1);
  EXPECT_EQ(CountLines("KV: object not found"), 0) << "the explanation goes out without the prefix";
}

TEST_F(DriverTest, FailedEvaluationRecordsTheFrameCountedFromOne) {
  AddObject("Obj");
  Start({"Obj.value = 1 / (frame - 6);", {{"Obj.value", "Obj"}}});
  ASSERT_EQ(GenerateFrame(5), 0);  // frame 5 is fine, the extra frame 6 divides by 0
  EXPECT_EQ(lastError().ID, 10);
  EXPECT_EQ(lastError().frame, 7);
  EXPECT_EQ(WrittenFrames(), (std::vector<int32_t>{5}));
}

TEST_F(DriverTest, ReadFailureLetsTheReadPassFinishButSkipsTheEvaluation) {
  AddObject("A");
  AddObject("B");
  Start({"A.value = 1; B.value = 2;", {{"A.value", "A"}, {"B.value", "B"}}});
  host_->faults().Refuse(fourcc("GCHF"), 5, 1);
  ASSERT_EQ(GenerateFrame(0), 0);
  EXPECT_EQ(host_->transcript().CountCallbacks("GCHF"), 2u);
  EXPECT_TRUE(Writes().empty());
  EXPECT_STREQ(lastError().explanationString, "could not read channel value: A.value");
}

// A read that the expression asks for itself and the host refuses fails the frame with
// the read's error; nothing is written from the value the variable held before.
class RefusedReadInExpression : public DriverTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RefusedReadInExpression, FailsThePassWithoutWritingStaleValues) {
  AddObject("Obj", 3.0);
  Start({GetParam(), {{"Obj.value", "Obj"}}});
  host_->faults().Refuse(fourcc("GCHF"), 5, 1, 1);  // the read pass's own read goes through

  ASSERT_EQ(GenerateFrame(5), 0);
  EXPECT_EQ(lastError().ID, 44);
  EXPECT_STREQ(lastError().explanationString, "could not read channel value: Obj.value");
  EXPECT_EQ(lastError().frame, 6) << "counted from 1";
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(ExpressionStatus(), 1);
}

INSTANTIATE_TEST_SUITE_P(Reads, RefusedReadInExpression,
                         ::testing::Values("Obj.value = Obj.value[2] + 1;", "Obj.value = speed(Obj.value);",
                                           "Obj.value = delta(Obj.value);"));

TEST_F(DriverTest, RefusedWriteLetsTheOtherSourcesOfTheFrameBeWritten) {
  const uint32_t b = AddObject("B").handle;
  AddObject("A");
  Start({"A.still = 1; B.value = 2;", {{"A.still", "A", kStillChannel}, {"B.value", "B"}}});
  ASSERT_EQ(GenerateFrame(0), 0);
  EXPECT_EQ(lastError().ID, 45);
  EXPECT_EQ(ValueAt(b, kValueChannel, 0), 2.0);
  EXPECT_EQ(WrittenFrames(), (std::vector<int32_t>{0, 0})) << "the loop ends after the failing frame";
}

// --- Escape

TEST_F(DriverTest, EscapeBetweenFramesEndsThePassAndTellsTheUser) {
  AddObject("Obj");
  ControlDesc desc{"Obj.value = frame + 1;", {{"Obj.value", "Obj"}}};
  desc.allFrames = true;
  Start(desc, 50);
  host_->SetCallbackObserver([this](const host::Event& e) {
    if (e.kind == host::EventKind::Callback && e.selector == fourcc("ACHF")) host_->SetKeyDown(kv_hooks::kKeyEscape, true);
  });

  ASSERT_EQ(GenerateFrame(0), 0);
  host_->SetCallbackObserver(nullptr);
  host_->SetKeyDown(kv_hooks::kKeyEscape, false);
  EXPECT_EQ(WrittenFrames(), (std::vector<int32_t>{0}));
  EXPECT_EQ(lastError().ID, 1001);
  EXPECT_STREQ(lastError().explanationString, "calculation interrupted by user");
  ASSERT_EQ(host_->dialogRuns().size(), 1u);
  ASSERT_NE(ControlOf(host_->dialogRuns()[0], 3), nullptr);
  EXPECT_EQ(ControlOf(host_->dialogRuns()[0], 3)->text, "Kelvane disabled by user");
  EXPECT_EQ(ExpressionStatus(), 1);
}

// Escape held when a frame's evaluation starts: its first token looks at the key and
// the evaluation ends there, before it computes anything to write, also once the text
// runs the faster way it takes after its first frames.
TEST_F(DriverTest, EscapeHeldWhenAFrameStartsEndsItsEvaluationAtTheFirstToken) {
  AddObject("Obj");
  ControlDesc desc{"Obj.value = frame * 2 + 1; Obj.value = Obj.value - 1;", {{"Obj.value", "Obj"}}};
  desc.allFrames = true;
  Start(desc, 50);
  int reads = 0;
  // Each frame reads its source before it evaluates, and again before it writes.
  host_->SetCallbackObserver([&](const host::Event& e) {
    if (e.kind == host::EventKind::Callback && e.selector == fourcc("GCHF") && ++reads == 11)
      host_->SetKeyDown(kv_hooks::kKeyEscape, true);
  });
  ASSERT_EQ(GenerateFrame(0), 0);
  host_->SetCallbackObserver(nullptr);
  host_->SetKeyDown(kv_hooks::kKeyEscape, false);
  EXPECT_EQ(lastError().ID, 1001);
  EXPECT_EQ(WrittenFrames(), (std::vector<int32_t>{1, 2, 3, 4})) << "the frame read when Escape went down";
}

TEST_F(DriverTest, EscapeIsPolledAlsoAfterFramesOutsideTheRange) {
  AddObject("Obj");
  ControlDesc desc{"Obj.value = 1;", {{"Obj.value", "Obj"}}};
  desc.allFrames = true;
  desc.startFrame = 40;
  Start(desc, 50);
  host_->SetKeyDown(kv_hooks::kKeyEscape, true);
  ASSERT_EQ(GenerateFrame(0), 0);
  host_->SetKeyDown(kv_hooks::kKeyEscape, false);
  EXPECT_EQ(host_->transcript().CountCallbacks("GCHF"), 0u) << "stopped after pass frame 1";
  EXPECT_EQ(lastError().ID, 1001);
}

// --- timing

TEST_F(DriverTest, RefusedTimingKeepsTheRateOfSetup) {
  AddObject("Obj");
  ControlDesc desc{"Obj.value = time;", {{"Obj.value", "Obj"}}};
  desc.keyframes = true;
  Start(desc);
  host_->faults().Refuse(fourcc("TINF"), 5);
  ASSERT_EQ(GenerateFrame(5), 0);
  const auto keys = Writes("ACHK");
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_DOUBLE_EQ(keys[0].time, 0.2);
  EXPECT_DOUBLE_EQ(keys[1].time, 0.24);
}

TEST_F(DriverTest, RefusedTimingInAllFramesModeRunsNoUninitialisedRange) {
  const uint32_t obj = AddObject("Obj").handle;
  ControlDesc desc{"Obj.value = frame + 1;", {{"Obj.value", "Obj"}}};
  desc.allFrames = true;
  Start(desc, 30);
  host_->faults().Refuse(fourcc("TINF"), 5);
  ASSERT_EQ(GenerateFrame(0), 0);
  // Without a frame count the pass covers no frames but the one after them.
  EXPECT_EQ(WrittenFrames(), (std::vector<int32_t>{0}));
  EXPECT_EQ(ValueAt(obj, kValueChannel, 0), 1.0);
}

TEST_F(DriverTest, HostRateOfZeroKeepsTheRateOfSetup) {
  const uint32_t obj = AddObject("Obj").handle;
  ControlDesc desc{"Obj.value = time + fps;", {{"Obj.value", "Obj"}}};
  Start(desc, 10, 0.0);
  ASSERT_EQ(Setup(5, 25.0), 0);
  ASSERT_EQ(Generate(), 0);
  EXPECT_DOUBLE_EQ(ValueAt(obj, kValueChannel, 5), 0.2 + 25.0);
}

// --- the set-up phase

TEST_F(DriverTest, SetupPhaseSendsAssignmentsAtOnceAndEndsWithTheFrame) {
  AddObject("Obj");
  // No end_setup: the next frame must be able to open the phase again.
  Start({"begin_setup();\nObj.value = 5;", {{"Obj.value", "Obj"}}});
  ASSERT_EQ(GenerateFrame(2), 0);
  EXPECT_EQ(lastError().ID, 0) << lastError().explanationString;
  EXPECT_EQ(host_->transcript().CountCallbacks("SCHK"), 2u) << "one key per evaluated frame";
  EXPECT_TRUE(host_->dialogRuns().empty());
}

// --- linking during a pass

TEST_F(DriverTest, LinkingThatMovesTheBlocksEndsThePassSafely) {
  AddObject("Obj");
  Start({"this_kv.made = 3;", {{"Obj.value", "Obj"}}});
  const void* controlBefore = instance().controlData;
  const void* dataBefore = instance().pluginData;

  ASSERT_EQ(GenerateFrame(5), 0);
  EXPECT_GE(host_->transcript().CountCallbacks("ACHN"), 1u);
  EXPECT_NE(instance().controlData, controlBefore) << "the custom channel resized the control data";
  EXPECT_NE(instance().pluginData, dataBefore);
  // The pass read the moved blocks only: its failure is recorded there.
  EXPECT_NE(lastError().ID, 0);
  EXPECT_EQ(lastError().frame, 6);
  EXPECT_EQ(ExpressionStatus(), 1);
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(static_cast<PluginDataRec*>(instance().pluginData)->sourceValues, nullptr);
}

// --- passes one after another: what a pass takes over from the pass before

// The stored source and its text renamed in place, as an editor would leave them: the
// same lengths, so the block keeps its size and place.
void RenameInPlace(host::Instance& instance, char from, char to) {
  auto* block = static_cast<unsigned char*>(instance.controlData);
  const auto* control = reinterpret_cast<const ControlDataRec*>(block);
  auto* source = reinterpret_cast<ChannelRec*>(block + ChannelOffset(control->__counttempchannels));
  for (unsigned char* field : {source->variablename, source->objectname})
    std::replace(field + 1, field + 1 + field[0], static_cast<unsigned char>(from), static_cast<unsigned char>(to));
  source->chanID.object = 0;
  char* text = reinterpret_cast<char*>(block + ExpressionOffset(control->__counttempchannels, control->__countsources));
  std::replace(text, text + control->__expressionsize, from, to);
}

TEST_F(DriverTest, SourcesRenamedBetweenPassesAreBoundByTheirNewNames) {
  const uint32_t a = AddObject("A", 1.0).handle;
  const uint32_t b = AddObject("B", 2.0).handle;
  Start({"A.value = frame + 100;", {{"A.value", "A"}}});
  ASSERT_EQ(GenerateFrame(2), 0);
  EXPECT_EQ(ValueAt(a, kValueChannel, 2), 102.0);

  RenameInPlace(instance(), 'A', 'B');
  host_->transcript().Clear();
  ASSERT_EQ(GenerateFrame(4), 0);
  EXPECT_EQ(lastError().ID, 0) << lastError().explanationString;
  EXPECT_EQ(ValueAt(b, kValueChannel, 4), 104.0);
  EXPECT_EQ(ValueAt(b, kValueChannel, 5), 105.0);
  for (const Write& w : Writes()) EXPECT_EQ(w.owner, b);
}

TEST_F(DriverTest, ChannelWhoseTypeChangesBetweenPassesIsReadWithItsNewType) {
  const uint32_t obj = AddObject("Obj", 3.0).handle;
  Start({"Obj.value = Obj.value * 2;", {{"Obj.value", "Obj"}}});
  ASSERT_EQ(GenerateFrame(2), 0);
  EXPECT_EQ(ValueAt(obj, kValueChannel, 2), 6.0);

  // The host now keeps a position in that channel.
  host::Channel* channel = host::FindChannel(*host_->scene().Find(obj), kValueChannel);
  ASSERT_NE(channel, nullptr);
  channel->type = fourcc("CORD");
  channel->frames.Clear();
  channel->value.assign(24, 0);
  const double start[3] = {1, 2, 3};
  std::memcpy(channel->value.data(), start, sizeof start);

  ASSERT_EQ(GenerateFrame(5), 0);
  EXPECT_EQ(lastError().ID, 0) << lastError().explanationString;
  const host::Bytes written = host::ValueAt(*channel, 5, host_->scene().timing.fps);
  ASSERT_EQ(written.size(), 24u);
  double got[3];
  std::memcpy(got, written.data(), sizeof got);
  EXPECT_EQ(std::vector<double>(got, got + 3), (std::vector<double>{2, 4, 6}));
}

TEST_F(DriverTest, PassAfterAFailedOneEvaluatesAfresh) {
  const uint32_t obj = AddObject("Obj").handle;
  // Frame 2 fails deep inside a statement, with values on the evaluator's stacks.
  Start({"if (frame == 2) { v = vec(1, 2, 3 / 0); }\nObj.value = frame * 3;", {{"Obj.value", "Obj"}}});
  ASSERT_EQ(GenerateFrame(2), 0);
  ASSERT_EQ(lastError().ID, 10);
  ASSERT_EQ(ExpressionStatus(), 1);

  SetExpressionStatus(0);
  host_->AdvanceClock(1000);  // past the pause after an error
  host_->transcript().Clear();
  ASSERT_EQ(GenerateFrame(5), 0);
  EXPECT_EQ(lastError().ID, 0) << lastError().explanationString;
  EXPECT_EQ(ExpressionStatus(), 0);
  EXPECT_EQ(ValueAt(obj, kValueChannel, 5), 15.0);
  EXPECT_EQ(ValueAt(obj, kValueChannel, 6), 18.0);
}

// --- what a pass leaves of an earlier failure

// However a failure or the editor wrote into the error record, the next pass that
// succeeds leaves it as a fresh one, byte for byte: kvhost copies the record whole, the
// editor shows its texts, and a copied block carries all its bytes. Each case writes
// one field the way its writer does, the rest of the record left cleared.
struct LeftoverCase {
  const char* name;
  void (*write)(ExpressionErrorRec& e);
};

class LeftoverError : public DriverTest, public ::testing::WithParamInterface<LeftoverCase> {};

ExpressionErrorRec ClearedRecord() {
  ExpressionErrorRec e;
  std::memset(&e, 0, sizeof e);
  e.frame = -1;
  return e;
}

void PutText(unsigned char* field, const char* text) {
  field[0] = uint8_t(std::strlen(text));
  std::memcpy(field + 1, text, field[0]);
}

TEST_P(LeftoverError, IsGoneAfterAPassThatSucceeds) {
  const uint32_t obj = AddObject("Obj").handle;
  Start({"Obj.value = frame * 3;", {{"Obj.value", "Obj"}}});
  ExpressionErrorRec& e = static_cast<PluginDataRec*>(instance().pluginData)->lastCalculatorError;
  e = ClearedRecord();
  GetParam().write(e);

  ASSERT_EQ(GenerateFrame(5), 0);
  EXPECT_EQ(ExpressionStatus(), 0);
  EXPECT_EQ(ValueAt(obj, kValueChannel, 5), 15.0);
  const ExpressionErrorRec cleared = ClearedRecord();
  EXPECT_EQ(std::memcmp(&lastError(), &cleared, sizeof cleared), 0) << lastError().explanationString;
}

INSTANTIATE_TEST_SUITE_P(
    Writers, LeftoverError,
    ValuesIn(std::vector<LeftoverCase>{
        {"Id", [](ExpressionErrorRec& e) { e.ID = 35; }},
        {"Explanation", [](ExpressionErrorRec& e) { std::strcpy(e.explanationString, "(see compiler_output.txt)"); }},
        {"TickCount", [](ExpressionErrorRec& e) { e.tickCount = 1234; }},
        {"Start", [](ExpressionErrorRec& e) { e.textStartOfs = 3; }},
        {"End", [](ExpressionErrorRec& e) { e.textEndOfs = 5; }},
        {"Line", [](ExpressionErrorRec& e) { e.textLineNum = 2; }},
        {"Before", [](ExpressionErrorRec& e) { PutText(e.textExpressionBefore, "Obj.value = "); }},
        {"Middle", [](ExpressionErrorRec& e) { PutText(e.textExpressionMiddle, "frame"); }},
        {"After", [](ExpressionErrorRec& e) { PutText(e.textExpressionAfter, " * 3;"); }},
        {"Frame", [](ExpressionErrorRec& e) { e.frame = 7; }},
        {"ScriptName", [](ExpressionErrorRec& e) { std::strcpy(e.scriptname, "orbit.kvs"); }},
    }),
    [](const auto& info) { return std::string(info.param.name); });

// The same after a real failure: the engine's record with its texts, the frame the
// pass adds, the tick count of the report.
TEST_F(DriverTest, AFailedPassLeavesNothingOfItsErrorToTheNextOne) {
  AddObject("Obj");
  Start({"if (frame == 2) { v = vec(1, 2, 3 / 0); }\nObj.value = frame * 3;", {{"Obj.value", "Obj"}}});
  ASSERT_EQ(GenerateFrame(2), 0);
  ASSERT_EQ(lastError().ID, 10);
  ASSERT_NE(lastError().textExpressionMiddle[0], 0);

  SetExpressionStatus(0);
  host_->AdvanceClock(1000);  // past the pause after an error
  ASSERT_EQ(GenerateFrame(5), 0);
  const ExpressionErrorRec cleared = ClearedRecord();
  EXPECT_EQ(std::memcmp(&lastError(), &cleared, sizeof cleared), 0) << lastError().explanationString;
}

// --- timed updates

TEST_F(DriverTest, TimerTickGeneratesTheSetupFrameAndSynchronisesToTheCurrentTime) {
  const uint32_t obj = AddObject("Obj").handle;
  ControlDesc desc{"Obj.value = frame + 1;", {{"Obj.value", "Obj"}}};
  desc.autoUpdate = 6;  // mode 2, every second
  Start(desc);
  ASSERT_EQ(Setup(4), 0);
  ASSERT_EQ(host_->Send(instance(), fourcc("LCHN")), 0);
  ASSERT_EQ(host_->timers().RunningCount(), 1u);
  host_->transcript().Clear();

  host_->AdvanceClock(1000);
  EXPECT_EQ(WrittenFrames(), (std::vector<int32_t>{4, 5}));
  EXPECT_EQ(ValueAt(obj, kValueChannel, 4), 5.0);
  const auto syncs = host_->transcript().Callbacks("SYNC");
  ASSERT_EQ(syncs.size(), 1u);
  EXPECT_EQ(syncs[0]->Get("type"), "0");
}

TEST_F(DriverTest, FailedTimedPassStopsTheTimer) {
  AddObject("Obj");
  ControlDesc desc{"Obj.value = 1 / 0;", {{"Obj.value", "Obj"}}};
  desc.autoUpdate = 6;
  Start(desc);
  ASSERT_EQ(Setup(4), 0);
  ASSERT_EQ(host_->Send(instance(), fourcc("LCHN")), 0);
  ASSERT_EQ(host_->timers().RunningCount(), 1u);

  host_->AdvanceClock(1000);
  EXPECT_EQ(lastError().ID, 10);
  EXPECT_EQ(host_->timers().RunningCount(), 0u);
  EXPECT_EQ(host_->dialogRuns().size(), 1u);
}

// --- conditions of "GENM"

TEST_F(DriverTest, EmptyExpressionAsksTheHostNothingAndIsClean) {
  AddObject("Obj");
  Start({"", {{"Obj.value", "Obj"}}});
  SetExpressionStatus(2);
  ASSERT_EQ(GenerateFrame(1), 0);
  EXPECT_EQ(host_->transcript().CountCallbacks("GCHF"), 0u);
  EXPECT_EQ(host_->transcript().CountCallbacks("GCHI"), 0u);
  EXPECT_EQ(ExpressionStatus(), 0);
}

TEST_F(DriverTest, GenerateDoesNothingWithoutAnUpdateMode) {
  AddObject("Obj");
  ControlDesc desc{"Obj.value = 1;", {{"Obj.value", "Obj"}}};
  desc.autoUpdate = 0;
  Start(desc);
  ASSERT_EQ(GenerateFrame(1), 0);
  EXPECT_EQ(host_->transcript().CountCallbacks("GCHF"), 0u);
  EXPECT_EQ(host_->transcript().CountCallbacks("SYNC"), 0u);
}

TEST_F(DriverTest, GenerateWithinTheErrorPauseRunsNoPass) {
  AddObject("Obj");
  Start({"Obj.value = 1 / 0;", {{"Obj.value", "Obj"}}});
  ASSERT_EQ(GenerateFrame(1), 0);
  ASSERT_EQ(lastError().ID, 10);
  SetExpressionStatus(2);  // as the editor does after an edit
  host_->transcript().Clear();

  host_->AdvanceClock(50);
  ASSERT_EQ(GenerateFrame(1), 0);
  EXPECT_EQ(host_->transcript().CountCallbacks("GCHF"), 0u) << "within 120 ms of the error";

  host_->AdvanceClock(100);
  ASSERT_EQ(GenerateFrame(1), 0);
  EXPECT_EQ(host_->transcript().CountCallbacks("GCHF"), 1u);
}

// A name that fails its look-up in a branch the pass does not take is recorded, but the
// pass ends cleanly: it must not hold up the frames after it, however fast they come.
struct SkippedLookupCase {
  const char* name;
  const char* text;
  int32_t id;  // what the record keeps
};

void PrintTo(const SkippedLookupCase& c, std::ostream* os) { *os << c.name; }

class SkippedLookup : public DriverTest, public ::testing::WithParamInterface<SkippedLookupCase> {};

TEST_P(SkippedLookup, LeavesEveryLaterFrameWritten) {
  const SkippedLookupCase& c = GetParam();
  const uint32_t obj = AddObject("Obj").handle;
  Start({c.text, {{"Obj.value", "Obj"}}}, 12);
  host_->transcript().Mute(fourcc("GCHI"));  // a misspelt channel asks for every channel number
  std::vector<int32_t> expected;
  for (int32_t frame = 3; frame < 12; ++frame) {
    ASSERT_EQ(GenerateFrame(frame), 0);  // the clock stands still: no pause may follow
    EXPECT_EQ(lastError().ID, c.id) << "frame " << frame;
    EXPECT_EQ(ExpressionStatus(), 0) << "frame " << frame;
    expected.push_back(frame);
  }
  expected.push_back(12);  // the frame ahead of the last pass
  EXPECT_EQ(WrittenFrames(), expected);
  for (int32_t f : expected) EXPECT_EQ(ValueAt(obj, kValueChannel, f), f + 1.0) << "frame " << f;
  EXPECT_TRUE(host_->dialogRuns().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Branches, SkippedLookup,
    ::testing::Values(
        SkippedLookupCase{"MisspeltChannelBefore", "if (frame < 0) { y = Obj.valu; }\nObj.value = frame + 1;", 38},
        SkippedLookupCase{"UnknownObjectBefore", "if (frame < 0) { y = Ghost.value; }\nObj.value = frame + 1;", 37},
        SkippedLookupCase{"MisspeltChannelAfter", "Obj.value = frame + 1;\nif (frame < 0) { y = Obj.valu; }", 38},
        SkippedLookupCase{"ElseBranch", "if (frame >= 0) Obj.value = frame + 1; else y = Ghost.value;", 37}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DriverTest, GenerateWithoutSetupSynchronisesToTheCurrentTime) {
  AddObject("Obj");
  Start({"Obj.value = 1;", {{"Obj.value", "Obj"}}});
  ASSERT_EQ(Generate(), 0);
  const auto syncs = host_->transcript().Callbacks("SYNC");
  ASSERT_EQ(syncs.size(), 1u);
  EXPECT_EQ(syncs[0]->Get("type"), "0");
  EXPECT_EQ(CountLines("KV: error: DoGenerate: called by unknown function"), 1);
}

TEST_F(DriverTest, RendererWithoutRenderInCameraGeneratesNothing) {
  AddObject("Obj");
  host_->SetCreator(fourcc("EIAR"));
  Start({"Obj.value = 1;", {{"Obj.value", "Obj"}}});
  ASSERT_EQ(GenerateFrame(1), 0);
  EXPECT_EQ(host_->transcript().CountCallbacks("GCHF"), 0u);
  EXPECT_EQ(host_->transcript().CountCallbacks("SYNC"), 0u);
}

TEST_F(DriverTest, ShortGenerateRecordIsRefusedUntouched) {
  AddObject("Obj");
  Start({"Obj.value = 1;", {{"Obj.value", "Obj"}}});
  host::CommandRecord rec(fourcc("GENM"), sizeof(PluginModelGenerateRec) - 1);
  EXPECT_EQ(host_->Send(instance(), rec), 3);
  EXPECT_TRUE(host_->transcript().CallbackSelectors().empty());
}

}  // namespace
}  // namespace driver_test
