/*
 * Tests the scan that turns dotted names in expression text into buffered source records, and into
 * custom channels when the name is on the plug-in's own object. LinkingTest calls autolink the way
 * the editor does and reads the results from two places: the sources array in the plugin data and
 * the temp channel list in the control data. LinkDuringRunTest keeps those helpers but links
 * through GenerateFrame. Every check on failure reads the error record's ID, its text and its
 * selection offsets into the expression text. Tests that call Start more than once call Finish
 * between the calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "records/control_data.h"
#include "core/generation/linking.h"
#include "core/scene/own_object.h"
#include "core/editor_link/source_buffer.h"
#include "tests/scene/scene_fixture.h"

namespace scene_test {
namespace {

// One buffered source as the tests compare it. The object handle is left out because Buffered
// requires it to be zero.
struct Source {
  std::string variable;
  std::string object;
  int32_t channel;
  bool operator==(const Source&) const = default;
};
// Lets gtest print a Source when an EXPECT_EQ on vectors of them fails.
std::ostream& operator<<(std::ostream& os, const Source& s) {
  return os << "{" << s.variable << ", " << s.object << ", " << s.channel << "}";
}

class LinkingTest : public SceneTest {
 protected:
  // Cube and Ball exist in every test, so their dotted names resolve. Ghost is never added and
  // stands for an unknown object.
  void SetUp() override {
    SceneTest::SetUp();
    AddObject("Cube");
    AddObject("Ball");
  }

  // Runs autolink on the instance's blocks as the editor would hand them over.
  bool Autolink() {
    // autolink receives the addresses of both block pointers so that it can hand back blocks the
    // host moved while channels were added.
    PluginInfoRec& info = Info();
    ControlDataRec* control = static_cast<ControlDataRec*>(info.theControlData);
    PluginDataRec* data = static_cast<PluginDataRec*>(info.thePluginData);
    transcript().Mute(fourcc("GCHI"));
    const bool ok = autolink(&info, &control, &data);
    // The pointers handed back are the blocks the host holds now.
    EXPECT_EQ(instance().controlData, control);
    EXPECT_EQ(instance().pluginData, data);
    return ok;
  }

  // Reads the sources in buffer order. Each record must hold handle 0, because the buffer keeps
  // names and channel numbers only.
  std::vector<Source> Buffered() {
    std::vector<Source> out;
    const PluginDataRec* data = Data();
    for (int i = 0; i < data->_countsources; ++i) {
      const ChannelRec& r = data->sources[i];
      EXPECT_EQ(0u, r.chanID.object);
      out.push_back({Text(r.variablename), Text(r.objectname), r.chanID.channelnum});
    }
    return out;
  }

  // Lists the temp channels as "name:type", for example "speed:1".
  std::vector<std::string> CustomChannels() {
    std::vector<std::string> out;
    const TempChannelRec* t = GetTempChannelPtr(Control());
    for (int i = 0; i < Control()->__counttempchannels; ++i)
      out.push_back(Text(t[i].channelname) + ":" + std::to_string(t[i].channeltype));
    return out;
  }
};

TEST_F(LinkingTest, LinksDottedNamesOutsideCommentsAndStrings) {
  Start(
      "// Ghost.value in a line comment\n"
      "/* Ghost.value in a block comment */\n"
      "x = \"Ghost.value\" + Cube.value + \"Ghost.value\";\n"
      "y = sin(x) + Ball.Position.X;\n"
      "z = Ball.Position;");
  EXPECT_TRUE(Autolink()) << LastErrorText();
  EXPECT_EQ((std::vector<Source>{{"Ball.Position", "Ball", 101}, {"Ball.Position.X", "Ball", 101},
                                 {"Cube.value", "Cube", kValueChannel}}),
            Buffered());

  // Everything is a source already: nothing more is added.
  EXPECT_TRUE(Autolink());
  // A second pass finds every name already buffered, so the count stays at 3.
  EXPECT_EQ(3u, Buffered().size());
}

TEST_F(LinkingTest, AnUnterminatedCommentOrStringEndsTheScan) {
  for (const char* text : {"Cube.value; /* Ball.value", "Cube.value; \"Ball.value"}) {
    Start(text);
    EXPECT_TRUE(Autolink()) << text;
    EXPECT_EQ((std::vector<Source>{{"Cube.value", "Cube", kValueChannel}}), Buffered()) << text;
    Finish();
  }
}

// Kelvane.speed names the plug-in's object by its name, and this_kv names the same object.
TEST_F(LinkingTest, NamesOnThePluginsOwnObjectBecomeCustomChannels) {
  Start("Kelvane.speed = 1; this_kv.direction.X = 2; this_kv.speed = 3;");
  GetMyName(&Info());  // as every "GENM" does: the plug-in object's name
  EXPECT_TRUE(Autolink()) << LastErrorText();
  // A one-character member makes a vector channel, none a number channel; a name
  // used twice makes one channel.
  ASSERT_EQ((std::vector<std::string>{"speed:1", "direction:2"}), CustomChannels());
  // Source channel numbers are the ones the temp channels were given. Kelvane.speed and
  // this_kv.speed both land on t[0].
  const TempChannelRec* t = GetTempChannelPtr(Control());
  EXPECT_EQ((std::vector<Source>{{"Kelvane.speed", "Kelvane", t[0].channelnum},
                                 {"this_kv.direction.X", "Kelvane", t[1].channelnum},
                                 {"this_kv.speed", "Kelvane", t[0].channelnum}}),
            Buffered());
  // One ACHN callback for each new channel. The repeated speed does not add a third.
  EXPECT_EQ(2u, transcript().CountCallbacks("ACHN"));
  // The host moved both blocks; the permanent record copy follows them.
  const PluginInfoRec* permanent = Data()->permanentInfo;
  ASSERT_NE(nullptr, permanent);
  EXPECT_EQ(instance().controlData, permanent->theControlData);
  EXPECT_EQ(instance().controlDataSize, permanent->theControlDataSize);
  EXPECT_EQ(instance().pluginData, permanent->thePluginData);
}

// The name is "this_kv." (8 characters) plus length − 8 letters. The prefix "a = 1; " is 7
// characters, so the selection starts at 7. For 128 the selection ends at 135; for 200 it ends at
// 136, because reading stops at 129 characters.
TEST_F(LinkingTest, ANameOfMoreThan127CharactersStopsWithError35) {
  for (size_t length : {127u, 128u, 200u}) {
    // A dotted name on the plug-in's object that is exactly `length` characters long.
    const std::string name = "this_kv." + std::string(length - 8, 'n');
    const std::string text = "a = 1; " + name + " = 2; Cube.value = 3;";
    Start(text);
    const bool ok = Autolink();
    if (length <= 127) {
      EXPECT_TRUE(ok) << length;
    } else {
      EXPECT_FALSE(ok) << length;
      const ExpressionErrorRec& e = Data()->lastCalculatorError;
      EXPECT_EQ(35, e.ID);
      EXPECT_STREQ("variablename longer than 127 chars", e.explanationString);
      EXPECT_EQ(7u, e.textStartOfs);
      EXPECT_EQ(7u + std::min<size_t>(length, 129), e.textEndOfs);  // reading stops after 129 characters
      // "a" is not dotted and Cube.value comes after the long name, so nothing is buffered.
      EXPECT_TRUE(Buffered().empty()) << "the scan stopped at the long name";
    }
    Finish();
  }
}

// "Cube.value = 1;\n" is 16 characters, so the selection starts at Ghost (16) and ends at 27 = 16
// + 11, covering the whole dotted name. Ball.value after it is never reached.
TEST_F(LinkingTest, AnUnknownObjectStopsTheScanWithTheSelectionOnItsName) {
  Start("Cube.value = 1;\nGhost.value = 2;\nBall.value = 3;");
  EXPECT_FALSE(Autolink());
  const ExpressionErrorRec& e = Data()->lastCalculatorError;
  EXPECT_EQ(37, e.ID);
  EXPECT_STREQ("object not found: Ghost", e.explanationString);
  EXPECT_EQ(16u, e.textStartOfs);
  EXPECT_EQ(27u, e.textEndOfs);
  // What was linked before the failure stays linked.
  EXPECT_EQ((std::vector<Source>{{"Cube.value", "Cube", kValueChannel}}), Buffered());
}

// The message names only the bend segment, but the selection runs from 0 to 16 and covers the
// whole "Cube.Deform.bend".
TEST_F(LinkingTest, AnUnknownChannelNamesTheChannelSegment) {
  Start("Cube.Deform.bend = 1;");
  EXPECT_FALSE(Autolink());
  EXPECT_EQ(38, Data()->lastCalculatorError.ID);
  EXPECT_EQ("channel not found: bend (objectname: Cube)", LastErrorText());
  EXPECT_EQ(0u, Data()->lastCalculatorError.textStartOfs);
  EXPECT_EQ(16u, Data()->lastCalculatorError.textEndOfs);
}

// P builds a length-prefixed name, so 4 bytes copy the length byte and the three characters of
// "b.x". wxAddChannel returns true when it adds a record and false for a name already present.
// Handle 77 is dropped when the record is stored.
TEST_F(LinkingTest, AddingASourceTwiceKeepsOneRecord) {
  Start();
  ChannelRec rec{};
  std::memcpy(rec.variablename, P("b.x").data(), 4);
  rec.chanID.channelnum = 200;
  rec.chanID.object = 77;
  EXPECT_TRUE(wxAddChannel(&Info(), rec));
  EXPECT_FALSE(wxAddChannel(&Info(), rec));
  ASSERT_EQ(1, Data()->_countsources);
  EXPECT_EQ(0u, Data()->sources[0].chanID.object) << "buffered records hold no handle";
}

// DoInterface 1 marks the editor as open. The filter values are set only so that the later reset
// can be seen.
TEST_F(LinkingTest, WhileTheEditorIsOpenTheBufferStaysSortedIgnoringCase) {
  Start();
  Data()->DoInterface = 1;
  Data()->lastSourceTypeFilterLow = 100;
  Data()->lastSourceTypeFilterHigh = 199;
  Data()->lastSourceNameFilter[0] = 1;
  Data()->lastSourceNameFilter[1] = 'Z';
  // The names are added in the order b.x, A.x, a.y and come out sorted with case ignored, so "A.x"
  // sorts before "a.y".
  for (const char* name : {"b.x", "A.x", "a.y"}) {
    ChannelRec rec{};
    std::memcpy(rec.variablename, P(name).data(), 1 + std::strlen(name));
    EXPECT_TRUE(wxAddChannel(&Info(), rec)) << name;
  }
  std::vector<std::string> names;
  for (int i = 0; i < Data()->_countsources; ++i) names.push_back(Text(Data()->sources[i].variablename));
  EXPECT_EQ((std::vector<std::string>{"A.x", "a.y", "b.x"}), names);

  // A repeated name resets both list filters so that its row can be shown.
  ChannelRec again{};
  std::memcpy(again.variablename, P("a.y").data(), 4);
  EXPECT_FALSE(wxAddChannel(&Info(), again));
  EXPECT_EQ(-1000, Data()->lastSourceTypeFilterLow);
  EXPECT_EQ(1000000, Data()->lastSourceTypeFilterHigh);
  EXPECT_EQ(0, Data()->lastSourceNameFilter[0]);
  Data()->DoInterface = 0;
}

// A single MMAL refusal makes the resize fail. The buffer pointer, the count and the first record
// stay as they were, and a fatal line is logged.
TEST_F(LinkingTest, ABufferThatCannotGrowKeepsItsSourcesAndReportsFailure) {
  Start();
  ChannelRec rec{};
  std::memcpy(rec.variablename, P("a.x").data(), 4);
  ASSERT_TRUE(wxAddChannel(&Info(), rec));
  const ChannelRec* before = Data()->sources;
  host_->faults().Refuse(fourcc("MMAL"), 1);
  std::memcpy(rec.variablename, P("b.x").data(), 4);
  EXPECT_FALSE(wxAddChannel(&Info(), rec)) << "nothing was added";
  host_->faults().ClearAll();
  EXPECT_EQ(before, Data()->sources);
  ASSERT_EQ(1, Data()->_countsources);
  EXPECT_EQ("a.x", Text(Data()->sources[0].variablename));
  const auto& lines = host_->debugLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "KV: fatal: AddChannel: could not add channel (error with realloc)"),
            lines.end());

  // Only the resize refused: a new block takes the buffer over, nothing is lost.
  host_->faults().Refuse(fourcc("MMAL"), 1, 1);
  EXPECT_TRUE(wxAddChannel(&Info(), rec));
  host_->faults().ClearAll();
  // a.x was carried into the new block, and b.x follows it.
  ASSERT_EQ(2, Data()->_countsources);
  EXPECT_EQ("a.x", Text(Data()->sources[0].variablename));
  EXPECT_EQ("b.x", Text(Data()->sources[1].variablename));
}

}  // namespace
}  // namespace scene_test

namespace scene_test {
namespace {

// Runs that meet a dotted name no source binds link it for the next run.
class LinkDuringRunTest : public LinkingTest {
 protected:
  // Returns GenerateFrame's result. The tests read lastCalculatorError instead.
  int32_t Run(const std::string& text) {
    Start(text);
    transcript().Mute(fourcc("GCHI"));
    return GenerateFrame(0);
  }
};

TEST_F(LinkDuringRunTest, ANameFoundInTheSceneBecomesASource) {
  const struct {
    const char* text;
    Source linked;
  } cases[] = {
      {"Cube.value = 5;", {"Cube.value", "Cube", kValueChannel}},
      {"x = Ball.Position.X;", {"Ball.Position", "Ball", 101}},  // a member is not part of the source
      {"Ball#.value = 1;", {"Ball#.value", "Ball", kValueChannel}},
  };
  for (const auto& c : cases) {
    Run(c.text);
    EXPECT_EQ(34, Data()->lastCalculatorError.ID) << c.text << ": " << LastErrorText();
    EXPECT_EQ((std::vector<Source>{c.linked}), Buffered()) << c.text;
    Finish();
  }
}

// The run buffers a source while DoInterface is still 0. After FINI, no host block of that
// instance may still be live.
TEST_F(LinkDuringRunTest, SourcesBufferedWhileTheEditorIsClosedAreFreedWhenTheInstanceEnds) {
  Run("Cube.value = 5;");
  ASSERT_NE(nullptr, Data()->sources);
  const host::Instance& ending = instance();
  Send(fourcc("FINI"));
  EXPECT_EQ(0u, host_->LiveBlocks(ending)) << "no host memory outlives the instance";
  host_->SetScene(host::Scene{});
}

// Neither a source nor a temp channel is created.
TEST_F(LinkDuringRunTest, ANameThatResolvesNowhereLinksNothingAndSaysWhy) {
  Run("Ghost.value = 1;");
  EXPECT_EQ(37, Data()->lastCalculatorError.ID);
  EXPECT_EQ("object not found: Ghost", LastErrorText());
  EXPECT_TRUE(Buffered().empty());
  EXPECT_EQ(0, Control()->__counttempchannels);
}

// Linked during a run, speed becomes a channel of type 2. The same name linked by autolink above
// became type 1.
TEST_F(LinkDuringRunTest, ANameOnThePluginsOwnObjectMakesAVectorChannelThere) {
  Run("this_kv.speed = 1;");
  // The scene lookup's error replaces "not linked", so the editor stops repeating.
  EXPECT_EQ(37, Data()->lastCalculatorError.ID);
  EXPECT_EQ("object not found: this_kv", LastErrorText());
  ASSERT_EQ((std::vector<std::string>{"speed:2"}), CustomChannels());
  EXPECT_EQ((std::vector<Source>{{"this_kv.speed", "Kelvane", GetTempChannelPtr(Control())[0].channelnum}}),
            Buffered());
  // The control data and plugin data moved during the run; the permanent copy and
  // the host's blocks agree.
  const PluginInfoRec* permanent = Data()->permanentInfo;
  ASSERT_NE(nullptr, permanent);
  EXPECT_EQ(instance().controlData, permanent->theControlData);
  EXPECT_EQ(instance().pluginData, permanent->thePluginData);
  EXPECT_EQ(instance().controlDataSize, permanent->theControlDataSize);
}

// A 40-character object name is cut to its first 31 characters, the same length the object cache
// keeps for names.
TEST_F(LinkDuringRunTest, ALongPluginObjectNameIsCutToTheSourceRecordsField) {
  const std::string longName(40, 'K');
  scene_.objects[0].name = longName;
  Run("this_kv.speed = 1;");
  const std::vector<Source> linked = Buffered();
  ASSERT_EQ(1u, linked.size());
  EXPECT_EQ(longName.substr(0, 31), linked[0].object);
  EXPECT_EQ(GetTempChannelPtr(Control())[0].channelnum, linked[0].channel);
}

}  // namespace
}  // namespace scene_test
