/*
 * Tests the core's scene lookups, called directly with the record Info() returns. They cover
 * counting objects by probing, finding an object by name with and without the object cache, and
 * picking the nth object of a name. They also cover asking for a channel's type and resolving
 * variable names such as "Cube.Deform.Bend" into a channel record. The transcript shows which host
 * callbacks each lookup made and with what arguments.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/scene/object_cache.h"
#include "core/scene/scene_lookup.h"
#include "tests/scene/scene_fixture.h"

namespace scene_test {
namespace {

// Turns a host handle number into the ObjectHandle form the core returns.
ObjectHandle H(uint32_t handle) { return reinterpret_cast<ObjectHandle>(uintptr_t(handle)); }

class SceneLookupTest : public SceneTest {};

// The count is always the last probed index, a multiple of 100. For example, 249 added objects
// plus the plug-in's own give probes at 100, 200 and 300 and a count of 300.
TEST_F(SceneLookupTest, CountObjectsProbesEveryHundredUntilTheListEnds) {
  const struct {
    int objects;  // besides the plug-in's own object
    int32_t count;
    std::vector<std::string> probes;
  } cases[] = {
      {0, 100, {"100"}},
      {249, 300, {"100", "200", "300"}},
      {99, 200, {"100", "200"}},
  };
  for (const auto& c : cases) {
    // Keeps only the plug-in's own object, so each row starts from the same scene.
    scene_.objects.resize(1);
    for (int i = 0; i < c.objects; ++i) AddObject("o" + std::to_string(i));
    Start();
    transcript().Clear();
    EXPECT_EQ(c.count, CountObjects(&Info())) << c.objects;
    std::vector<std::string> probes;
    for (const host::Event* e : transcript().Callbacks("KOBJ")) probes.push_back(e->Get("index"));
    EXPECT_EQ(c.probes, probes) << c.objects;
    Finish();
  }
}

TEST_F(SceneLookupTest, FindObjectGivesTheHostsFirstObjectOfTheNameWithOrWithoutTheCache) {
  // The first "Cube" is a bone with no value channel; the second "Cube" is a camera that comes
  // earlier in the cache. FindObject must still return the host's first one.
  const uint32_t firstCube = AddObject("Cube", fourcc("BONE"), 0, false).handle;
  AddObject("Cube", fourcc("CAMA"));  // ranks before the bone in the cache
  const uint32_t spaced = AddObject("my obj").handle;
  Start();

  for (bool cached : {false, true}) {
    if (cached) CacheObjects(&Info());
    ASSERT_EQ(cached, cachedObjectsFilled);
    EXPECT_EQ(H(firstCube), FindObject(&Info(), P("Cube").data())) << cached;
    // Object names match after normalisation on both sides.
    EXPECT_EQ(H(spaced), FindObject(&Info(), P("my_obj").data())) << cached;
    EXPECT_EQ(nullptr, FindObject(&Info(), P("Sphere").data())) << cached;
  }
  // Only checks the cache order when a cache exists.
  if (cachedObjects != nullptr) {
    EXPECT_EQ(fourcc("CAMA"), cachedObjects[0].type);
  }
}

// The index counts only objects of that name, so the "Sphere" between the two cubes is skipped;
// index 2 finds nothing.
TEST_F(SceneLookupTest, FindObjectNumCountsObjectsOfTheNameInHostOrder) {
  const uint32_t a = AddObject("Cube").handle;
  AddObject("Sphere");
  const uint32_t b = AddObject("Cube").handle;
  Start();
  EXPECT_EQ(H(a), FindObjectNum(&Info(), P("Cube").data(), 0));
  EXPECT_EQ(H(b), FindObjectNum(&Info(), P("Cube").data(), 1));
  EXPECT_EQ(nullptr, FindObjectNum(&Info(), P("Cube").data(), 2));
}

// The test expects channel 999's query to be recorded with ref "9990" and id 0.
TEST_F(SceneLookupTest, GetChannelTypeAsksTheHostAndAnswersZeroForAMissingChannel) {
  const uint32_t cube = AddObject("Cube").handle;
  Start();
  EXPECT_EQ(fourcc("REAL"), GetChannelType(&Info(), H(cube), kValueChannel));
  EXPECT_EQ(fourcc("CORD"), GetChannelType(&Info(), H(cube), 101));
  EXPECT_EQ(0u, GetChannelType(&Info(), H(cube), 999));
  const host::Event* last = transcript().Callbacks("GCHI").back();
  EXPECT_EQ("9990", last->Get("ref"));
  EXPECT_EQ("0", last->Get("id"));
}

// A scene object whose channels exercise the variable-name syntax.
class ChannelByNameTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // Created without a value channel, so that channel 200 can be added here in a chosen order.
    host::Object& cube = AddObject("Cube", fourcc("GRUP"), 0, false);
    // X-Form (a bad parent name) holds Position (101) and the rotations.
    cube.channels.push_back(MakeChannel(200, "value", fourcc("REAL")));
    cube.channels.push_back(MakeChannel(210, "X", fourcc("REAL")));
    cube.channels.push_back(MakeChannel(300, "Deform", fourcc("LABL")));
    cube.channels.push_back(MakeChannel(301, "Bend", fourcc("REAL"), 300));
    cube.channels.push_back(MakeChannel(310, "Light.shd", fourcc("LABL"), 300));
    cube.channels.push_back(MakeChannel(311, "Glow", fourcc("REAL"), 310));
    // Two skipped groups that name each other as parents.
    cube.channels.push_back(MakeChannel(400, "Material", fourcc("LABL"), 410));
    cube.channels.push_back(MakeChannel(410, "Special", fourcc("LABL"), 400));
    cube.channels.push_back(MakeChannel(401, "Loop", fourcc("REAL"), 400));
    // A 40-character name, used by the test that checks names are cut.
    AddObject(std::string(40, 'L'));
    Start();
    // Each lookup scans 100900 channel numbers; keep them out of the transcript.
    transcript().Mute(fourcc("GCHI"));
  }
};

TEST_F(ChannelByNameTest, ResolvesNamesToObjectAndChannel) {
  const struct {
    const char* variable;
    int32_t channel;
    const char* objectName;
  } cases[] = {
      {"Cube.Position", 101, "Cube"},          // X-Form may be left out
      {"Cube.X_Form.Position", 101, "Cube"},   // or named, normalised
      {"Cube.Position.X", 101, "Cube"},        // a one-character last segment is a member
      {"Cube#.value", 200, "Cube"},            // stored without the number sign
      {"Cube.value", 200, "Cube"},
      {"Cube.Bend", 301, "Cube"},              // no parent named: any chain will do
      {"Cube.Deform.Bend", 301, "Cube"},
      {"Cube.Deform.Light.Glow", 311, "Cube"},  // ".shd" is dropped from group names
      {"Cube.Glow", 311, "Cube"},
  };
  for (const auto& c : cases) {
    ChannelRec rec;
    // Filling with 0xCD shows which fields the lookup writes; the variable name and chanID.object
    // must keep the fill value.
    std::memset(&rec, 0xCD, sizeof rec);
    const uint8_t untouched = rec.variablename[0];
    ASSERT_TRUE(FindChannelByName(&Info(), P(c.variable).data(), &rec)) << c.variable << ": " << LastErrorText();
    EXPECT_EQ(c.channel, rec.chanID.channelnum) << c.variable;
    EXPECT_EQ(c.objectName, Text(rec.objectname)) << c.variable;
    EXPECT_EQ(untouched, rec.variablename[0]) << "the variable name is the caller's";
    EXPECT_EQ(0xCDCDCDCDu, rec.chanID.object) << "the handle is the caller's";
  }
}

TEST_F(ChannelByNameTest, ReportsWhatItCouldNotFind) {
  const struct {
    const char* variable;
    int32_t id;
    const char* text;
  } cases[] = {
      {"Cube", 36, "no dot in variablename"},
      {"Ghost.value", 37, "object not found: Ghost"},
      {"Ghost#.value", 37, "object not found: Ghost"},
      {"Cube.Nope.Position", 38, "channel not found: Position (objectname: Cube)"},
      {"Cube.Other.Bend", 38, "channel not found: Bend (objectname: Cube)"},
      // The only segment after the object is a member: no parent chain can match.
      {"Cube.X", 38, "channel not found: X (objectname: Cube)"},
      // Skipped groups that loop: the walk ends at the first group seen twice.
      {"Cube.Top.Loop", 38, "channel not found: Loop (objectname: Cube)"},
  };
  for (const auto& c : cases) {
    // Zeroed so each row starts from the same record.
    ChannelRec rec{};
    transcript().Clear();
    EXPECT_FALSE(FindChannelByName(&Info(), P(c.variable).data(), &rec)) << c.variable;
    EXPECT_EQ(c.id, Data()->lastCalculatorError.ID) << c.variable;
    EXPECT_EQ(c.text, LastErrorText()) << c.variable;
    // The bound of 100 name queries per lookup must hold even for the looping groups 400 and 410.
    EXPECT_LT(transcript().CountCallbacks("NCHI"), 100u) << c.variable;
  }
}

// The object name is cut to 31 characters in the record's field, while the handle the caller put
// in stays as it was.
TEST_F(ChannelByNameTest, ALongObjectNameIsCutToTheRecordsField) {
  const std::string name(40, 'L');
  ChannelRec rec;
  std::memset(&rec, 0, sizeof rec);
  rec.chanID.object = 0x5A5A5A5A;
  ASSERT_TRUE(FindChannelByName(&Info(), P(name + ".value").data(), &rec)) << LastErrorText();
  EXPECT_EQ(name.substr(0, 31), Text(rec.objectname));
  EXPECT_EQ(kValueChannel, rec.chanID.channelnum);
  EXPECT_EQ(0x5A5A5A5Au, rec.chanID.object);
}

}  // namespace
}  // namespace scene_test
