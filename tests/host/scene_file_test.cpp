/*
 * Tests that a scene keeps every field through JSON text, through a file, and through a save that
 * follows the key order of the document it was read from, and that the save's text equals the
 * whole JSON document laid out in one piece. A parameterised table feeds faulty texts to
 * ParseSceneText and checks that each error names the field at fault; further tests cover the
 * nesting limit and the file name and line in errors. The last group checks ValueAt, which gives a
 * channel's value at a frame: a value set for that frame first, then the keys, then the channel's
 * plain value. MakeChannel and RichScene build the channels and the scene most tests start from.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "host/byte_text.h"
#include "host/fourcc_text.h"
#include "host/json_layout.h"
#include "host/scene_file.h"
#include "host/scene_json_parse.h"
#include "host_test_support.h"

using namespace host;
using host_test::Coord;
using host_test::Double;

namespace {

// Builds one channel named "channel N" from its number. The type must be a code ParseFourcc
// accepts, since its result is dereferenced. Every type but LABL is marked animatable; LABL
// channels are the groups that other channels name as their parent, and they hold no value.
Channel MakeChannel(int32_t number, const char* type, Bytes value, int32_t parent = 0) {
  Channel c;
  c.number = number;
  c.name = "channel " + std::to_string(number);
  c.type = *ParseFourcc(type);
  c.parent = parent;
  c.animatable = c.type != fourcc("LABL");
  c.value = std::move(value);
  return c;
}

// One channel of every data type, frames, keys, a locked channel, a custom channel, a
// parent placed after its child and an instance with arbitrary bytes.
Scene RichScene() {
  Scene scene;
  scene.timing = {25.0, 250, 12};
  Object child;
  child.handle = 7;
  child.name = "Child";
  child.type = fourcc("BONE");
  // The child names the root as parent although the root comes after it in the list, so reading
  // must resolve parents once all objects are known. The handle is near the top of the 32-bit
  // range, which ids may still use.
  child.parent = 0xFFFFFFF0u;
  Object root;
  root.handle = 0xFFFFFFF0u;
  // Quotes inside a name must be escaped on save and restored on load.
  root.name = "Root \"quoted\" name";
  root.type = fourcc("XYZW");
  root.channels.push_back(MakeChannel(100, "LABL", {}));
  // The tiny 1e-300 must come back exactly through text, and parent 100 is the LABL group added
  // just above.
  Channel position = MakeChannel(101, "CORD", Coord(1.5, -2.25, 1e-300), 100);
  position.frames.Set(0, Coord(1, 2, 3));
  position.frames.Set(99, Coord(-1, -2, -3));
  // Keys at 0 and 0.5 seconds and frames at 0 and 99 are stored alongside the plain value; all
  // three must round-trip.
  position.keys = {{0.0, Coord(0, 0, 0)}, {0.5, Coord(0.1, 0.2, 0.3)}};
  root.channels.push_back(position);
  Channel real = MakeChannel(102, "REAL", Double(0.1));
  // The locked channel: its animatable flag, cleared here, must survive the round trip.
  real.animatable = false;
  root.channels.push_back(real);
  // Values are compared as bytes, so negative zero must keep its sign through text.
  root.channels.push_back(MakeChannel(103, "UREL", Double(-0.0)));
  // A BOOL byte of 2 is neither true nor false and must be saved as its byte, as the BOOL test
  // further down spells out.
  root.channels.push_back(MakeChannel(104, "BOOL", {2}));
  root.channels.push_back(MakeChannel(105, "BOOL", {1}));
  // Integer channels at the edges of their 32-bit ranges.
  root.channels.push_back(MakeChannel(106, "SINT", {0x00, 0x00, 0x00, 0x80}));
  root.channels.push_back(MakeChannel(107, "UINT", {0xFF, 0xFF, 0xFF, 0xFF}));
  root.channels.push_back(MakeChannel(108, "CRGB", {0x01, 0x02, 0x03, 0x04, 0xFF, 0xFF}));
  root.channels.push_back(MakeChannel(109, "AHSV", {1, 0, 2, 0, 3, 0, 4, 0}));
  // A PSTR value is 256 bytes: a length byte, here 5, then the text, then zeros to the end.
  Bytes text(256, 0);
  text[0] = 5;
  std::memcpy(text.data() + 1, "hello", 5);
  root.channels.push_back(MakeChannel(110, "PSTR", text));
  // A channel with a custom id, past the numbers of the built-in channels.
  Channel custom = MakeChannel(2000, "ARGB", Bytes(8, 0x11));
  custom.customId = 3;
  root.channels.push_back(custom);
  scene.objects.push_back(child);
  scene.objects.push_back(root);
  InstanceSetup setup;
  setup.object = root.handle;
  // 300 bytes of i * 7, wrapping past 255, so control data covers arbitrary byte values and is
  // longer than 256 bytes.
  for (int i = 0; i < 300; ++i) setup.controlData.push_back(uint8_t(i * 7));
  scene.instances.push_back(setup);
  return scene;
}

// Scene equality covers every field, so any field lost or altered by SceneToText or ParseSceneText
// fails the first check.
TEST(SceneFile, RoundTripKeepsEveryField) {
  const Scene scene = RichScene();
  const Scene again = ParseSceneText(SceneToText(scene));
  EXPECT_EQ(again, scene);
  // And the text is stable: saving what was read gives the same text.
  EXPECT_EQ(SceneToText(again), SceneToText(scene));
}

// The save must also leave no file named path plus ".saving" behind once it is done.
TEST(SceneFile, SaveAndLoadThroughAFile) {
  host_test::TempFolder temp;
  const std::string path = temp / "scene.json";
  SaveSceneFile(RichScene(), path);
  EXPECT_EQ(LoadSceneFile(path), RichScene());
  EXPECT_FALSE(std::filesystem::exists(path + ".saving"));
}

// Loading with a document pointer fills it with the JSON as read; saving against it keeps the
// user's key order, appends fields the user left out ("current", "version") at the end, writes
// doubles with a decimal point (25 becomes 25.0) and keeps short records and lists on one line.
TEST(SceneFile, ASaveKeepsTheUsersOrderAndShortListsOnOneLine) {
  host_test::TempFolder temp;
  const std::string path = temp / "scene.json";
  // The unnamed ofstream is closed at the end of this statement, so the file is complete before it
  // is loaded.
  std::ofstream(path) << R"({"objects": [
    {"name": "Cube", "type": "GRUP", "id": 1,
     "channels": [{"type": "CORD", "number": 101, "name": "Position", "value": [1, 2, 3]}]}],
  "timing": {"frames": 2, "fps": 25}})";
  nlohmann::ordered_json document;
  const Scene scene = LoadSceneFile(path, &document);
  SaveSceneFile(scene, path, &document);
  std::ifstream in(path);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text,
            "{\n"
            "  \"objects\": [\n"
            "    {\n"
            "      \"name\": \"Cube\",\n"
            "      \"type\": \"GRUP\",\n"
            "      \"id\": 1,\n"
            "      \"channels\": [\n"
            "        {\"type\": \"CORD\", \"number\": 101, \"name\": \"Position\", \"value\": [1.0, 2.0, 3.0]}\n"
            "      ]\n"
            "    }\n"
            "  ],\n"
            "  \"timing\": {\"frames\": 2, \"fps\": 25.0, \"current\": 0},\n"
            "  \"version\": 1\n"
            "}\n");
  // The rewritten file must still load as the same scene.
  EXPECT_EQ(LoadSceneFile(path), scene);
}

// A BOOL channel is written as people write it where it holds 0 or 1, and as its
// byte otherwise; each reads back as the byte it was.
TEST(SceneFile, BoolChannelsAreSavedAsTrueFalseOrTheirByte) {
  // Bytes 0 and 1 are saved as false and true; 2 and 255 stay numbers. Each reads back as the same
  // single byte.
  const struct {
    uint8_t byte;
    nlohmann::json saved;
  } cases[] = {{0, false}, {1, true}, {2, 2}, {255, 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.byte));
    Scene scene;
    Object o;
    o.handle = 1;
    o.name = "o";
    o.type = fourcc("GRUP");
    o.channels.push_back(MakeChannel(101, "BOOL", {c.byte}));
    scene.objects.push_back(o);
    const std::string text = SceneToText(scene);
    // Compared as parsed JSON, so spacing does not matter here, only the value's form.
    EXPECT_EQ(nlohmann::json::parse(text)["objects"][0]["channels"][0]["value"], c.saved) << text;
    EXPECT_EQ(ParseSceneText(text).objects.at(0).channels.at(0).value, Bytes{c.byte});
  }
}

// The example file must exist under the test's example scenes; its one instance must point at an
// object of type PLUG.
TEST(SceneFile, ExampleSceneHasObjectsAndOneInstance) {
  const Scene scene = LoadSceneFile(host_test::ExampleScene("default.json"));
  ASSERT_EQ(scene.instances.size(), 1u);
  const Object* own = scene.Find(scene.instances[0].object);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->type, fourcc("PLUG"));
  // A control data block with the owner type "KVRS", version 13.
  const Bytes& cd = scene.instances[0].controlData;
  ASSERT_GE(cd.size(), 30u);
  uint32_t owner;
  int32_t version;
  // The first eight bytes of control data are read as an owner code then a version, in host byte
  // order.
  std::memcpy(&owner, cd.data(), 4);
  std::memcpy(&version, cd.data() + 4, 4);
  EXPECT_EQ(owner, fourcc("KVRS"));
  EXPECT_EQ(version, 13);
  // Counts objects whose position channel is a CORD; FindChannel returns null when the object
  // lacks the channel.
  int withTransform = 0;
  for (const Object& o : scene.objects)
    if (FindChannel(o, kPositionChannel) && FindChannel(o, kPositionChannel)->type == fourcc("CORD")) ++withTransform;
  EXPECT_GE(withTransform, 3);
}

// The text a save writes is the whole document laid out as one piece, though the
// save hands the lists of frames and keys over one record at a time: byte for byte,
// in the user's order of keys (also inside each frame and key record), over lists
// long enough to be handed on in several pieces, and through a file.
std::string LaidOutWhole(const Scene& scene, const nlohmann::ordered_json* original) {
  // The reference text: the whole document built, put in the original's key order when there is
  // one, then laid out in one call.
  nlohmann::ordered_json document = SceneToJson(scene);
  if (original != nullptr) FollowKeyOrder(document, *original);
  return LayOutJson(document);
}

// Puts 1500 frames and keys on the root's position channel. Keys go at f / 25 seconds, so f = 0
// replaces the key at 0, while the key at 0.5 stays, since 0.5 * 25 = 12.5 is never a whole f.
Scene LongRun() {
  Scene scene = RichScene();
  Channel& position = scene.objects[1].channels[1];
  for (int32_t f = 0; f < 1500; ++f) {
    position.frames.Set(f, Coord(f * 0.1, -f / 3.0, 1e-7 * f));
    SetKey(position, f / 25.0, Coord(f, f * 0.5, -0.25 * f));
  }
  return scene;
}

// The last case's original has keys as an object and a bare number among the frames, so following
// its key order must cope with lists it cannot match.
TEST(SceneFile, SavedTextIsTheWholeDocumentLaidOut) {
  const struct {
    const char* name;
    Scene scene;
    const char* original;  // the file as read, or null
  } cases[] = {
      {"rich", RichScene(), nullptr},
      {"long run", LongRun(), nullptr},
      {"keys and frames in the user's order", LongRun(), R"({"objects": [
        {"id": 7, "name": "Child", "type": "BONE"},
        {"channels": [{"number": 100},
          {"keys": [{"value": [0, 0, 0], "time": 0}, {"time": 0.5, "value": [0, 0, 0]},
                    {"value": [0, 0, 0], "time": 1}],
           "frames": [{"value": [1, 2, 3], "frame": 0}], "number": 101, "type": "CORD"}],
         "type": "XYZW", "name": "Root", "id": 4294967280}],
        "timing": {"frames": 250}})"},
      {"lists the original has in another form", LongRun(), R"({"objects": [{}, {"channels": [{"number": 100},
          {"number": 101, "keys": {"time": 0}, "frames": [7, {"frame": 0}]}]}]})"},
  };
  // Text is handed on some 64 KB at a time.
  ASSERT_GT(LaidOutWhole(cases[1].scene, nullptr).size(), size_t(3) << 16);
  // 3 << 16 is 196608 bytes, so the long run is handed on in at least four pieces of some 64 KB.
  host_test::TempFolder temp;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::ordered_json original;
    if (c.original != nullptr) original = nlohmann::ordered_json::parse(c.original);
    const nlohmann::ordered_json* from = c.original != nullptr ? &original : nullptr;
    const std::string whole = LaidOutWhole(c.scene, from);
    // EXPECT_TRUE instead of EXPECT_EQ, so a failure does not print hundreds of kilobytes of text.
    EXPECT_TRUE(SceneToText(c.scene, from) == whole);
    const std::string path = temp / "scene.json";
    SaveSceneFile(c.scene, path, from);
    // Read in binary mode so the bytes compare exactly as written.
    std::ifstream in(path, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), {});
    EXPECT_TRUE(saved == whole) << "saved " << saved.size() << " bytes, laid out whole " << whole.size();
    EXPECT_EQ(ParseSceneText(saved), c.scene);
  }
}

// Every example as saved after reading it, in the order its author wrote.
TEST(SceneFile, ExamplesSaveAsTheirWholeDocumentLaidOut) {
  // Each example is read with its document kept, so the save follows the order its author wrote.
  for (const char* name : {"bounce.json", "compiled.json", "default.json", "follow.json", "lamps.json", "orbit.json"}) {
    SCOPED_TRACE(name);
    nlohmann::ordered_json original;
    const Scene scene = LoadSceneFile(host_test::ExampleScene(name), &original);
    EXPECT_EQ(SceneToText(scene, &original), LaidOutWhole(scene, &original));
  }
}

// Given ids are taken first and the rest get the lowest free ones in list order: "a" gets 2, since
// "b" holds 1, and "c" gets 3. Parents refer to the given ids.
TEST(SceneFile, ObjectsWithoutIdGetFreeOnes) {
  const Scene scene = ParseSceneText(R"({"objects": [
      {"name": "a", "type": "GRUP"}, {"id": 1, "name": "b", "type": "GRUP"}, {"name": "c", "type": "GRUP", "parent": 1}]})");
  ASSERT_EQ(scene.objects.size(), 3u);
  EXPECT_EQ(scene.objects[0].handle, 2u);
  EXPECT_EQ(scene.objects[1].handle, 1u);
  EXPECT_EQ(scene.objects[2].handle, 3u);
  EXPECT_EQ(scene.objects[2].parent, 1u);
}

// Both encodings of the same five bytes, including 0x00, 0x80 and 0xFF, must yield equal scenes.
TEST(SceneFile, HexAndBase64ControlDataAgree) {
  const Bytes bytes = {0x00, 0xFF, 0x10, 0x80, 0x7F};
  const Scene a = ParseSceneText(R"({"objects": [{"id": 1, "name": "k", "type": "PLUG",
      "instance": {"controlData": {"hex": ")" + EncodeHex(bytes) + R"("}}}]})");
  const Scene b = ParseSceneText(R"({"objects": [{"id": 1, "name": "k", "type": "PLUG",
      "instance": {"controlData": {"base64": ")" + EncodeBase64(bytes) + R"("}}}]})");
  ASSERT_EQ(a.instances.size(), 1u);
  EXPECT_EQ(a.instances[0].controlData, bytes);
  EXPECT_EQ(a, b);
}

// One faulty scene text with the part of the error message it must produce.
struct BadScene {
  std::string name;
  std::string text;
  std::string message;  // part of the error's text
};

// Lets gtest print a case by its name rather than its full text, some of which is 150000
// characters long.
void PrintTo(const BadScene& b, std::ostream* os) { *os << b.name; }

class SceneFileErrors : public ::testing::TestWithParam<BadScene> {};

// Passes only if parsing throws a SceneFileError whose text contains the expected part; any other
// exception escapes and fails the test.
TEST_P(SceneFileErrors, AreRefusedWithTheFaultyField) {
  try {
    ParseSceneText(GetParam().text);
    FAIL() << "accepted";
  } catch (const SceneFileError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
}

// A scene of one object whose channel list is `channels`.
std::string WithChannels(const std::string& channels) {
  return R"({"objects": [{"id": 1, "name": "a", "type": "GRUP", "channels": [)" + channels + "]}]}";
}

// Each case's name becomes its test name, so names must stay unique and valid as identifiers. The
// fps cases sit on the doubles next to 0.1 and 1000, so both ends are inclusive; keys at 1 and
// 1.0000000001 count as one time; in LoopAboveTheChain object 1 is outside the loop of 2 and 3 yet
// is refused because its chain of parents reaches it.
INSTANTIATE_TEST_SUITE_P(
    Table, SceneFileErrors,
    ::testing::Values(
        BadScene{"NotJson", "{\"objects\": [", "parse error at line 1"},
        BadScene{"NumberBeyondDouble", R"({"timing": {"fps": 1e400}})", "number overflow parsing '1e400'"},
        BadScene{"UnknownTopField", R"({"objcts": []})", "unknown field \"objcts\""},
        BadScene{"WrongVersion", R"({"version": 2})", "version"},
        BadScene{"ZeroFps", R"({"timing": {"fps": 0}})", "timing.fps"},
        BadScene{"TinyFps", R"({"timing": {"fps": 5e-324}})",
                 "timing.fps: expected a rate from 0.1 to 1000 frames per second"},
        BadScene{"FpsJustBelowATenth", R"({"timing": {"fps": 0.09999999999999999}})",
                 "timing.fps: expected a rate from 0.1 to 1000 frames per second"},
        BadScene{"FpsJustAbove1000", R"({"timing": {"fps": 1000.0000000000001}})",
                 "timing.fps: expected a rate from 0.1 to 1000 frames per second"},
        BadScene{"FramesZero", R"({"timing": {"frames": 0}})", "timing.frames"},
        BadScene{"FramesPastTheLargest", R"({"timing": {"frames": 2147483648}})", "timing.frames"},
        BadScene{"TopKeyTwice", R"({"version": 1, "version": 1})", "scene: \"version\" given twice"},
        BadScene{"ObjectKeyTwice", R"({"objects": [{"name": "a", "type": "GRUP", "name": "b"}]})",
                 "objects[0]: \"name\" given twice"},
        BadScene{
            "ChannelKeyTwice",
            WithChannels(R"({"number": 1, "type": "REAL"}, {"number": 2, "type": "REAL", "value": 1, "value": 2})"),
            "objects[0].channels[1]: \"value\" given twice"},
        BadScene{"UnknownChannelType", WithChannels(R"({"number": 101, "type": "VEC3"})"),
                 "channels[0].type: unknown channel type \"VEC3\""},
        BadScene{"CurrentPastEnd", R"({"timing": {"frames": 10, "current": 10}})", "timing.current"},
        BadScene{"ObjectsNotAList", R"({"objects": {}})", "objects: expected a list"},
        BadScene{"MissingName", R"({"objects": [{"type": "GRUP"}]})", "objects[0]: missing \"name\""},
        BadScene{"ShortTypeCode", R"({"objects": [{"name": "a", "type": "GRP"}]})", "objects[0].type"},
        BadScene{"ZeroId", R"({"objects": [{"id": 0, "name": "a", "type": "GRUP"}]})", "objects[0].id"},
        BadScene{"IdTooLarge", R"({"objects": [{"id": 4294967296, "name": "a", "type": "GRUP"}]})", "objects[0].id"},
        BadScene{"DuplicateId",
                 R"({"objects": [{"id": 4, "name": "a", "type": "GRUP"}, {"id": 4, "name": "b", "type": "GRUP"}]})",
                 "objects[1].id: id 4 given twice"},
        BadScene{"MissingParent", R"({"objects": [{"id": 1, "name": "a", "type": "GRUP", "parent": 9}]})",
                 "no object with id 9"},
        BadScene{"OwnParent", R"({"objects": [{"id": 1, "name": "a", "type": "GRUP", "parent": 1}]})", "own parent"},
        BadScene{"ParentLoop",
                 R"({"objects": [{"id": 1, "name": "a", "type": "GRUP", "parent": 2},
                                 {"id": 2, "name": "b", "type": "GRUP", "parent": 1}]})",
                 "loop"},
        BadScene{"LoopAboveTheChain",
                 R"({"objects": [{"id": 1, "name": "a", "type": "GRUP", "parent": 2},
                                 {"id": 2, "name": "b", "type": "GRUP", "parent": 3},
                                 {"id": 3, "name": "c", "type": "GRUP", "parent": 2}]})",
                 "objects[0].parent: parents form a loop"},
        BadScene{"LongName", R"({"objects": [{"name": ")" + std::string(256, 'x') + R"(", "type": "GRUP"}]})",
                 "objects[0].name: longer than 255"},
        BadScene{"NulInObjectName", R"({"objects": [{"name": "Ba\u0000ll", "type": "GRUP"}]})",
                 "objects[0].name: holds a NUL character"},
        BadScene{"NulInChannelName", WithChannels(R"({"number": 101, "type": "REAL", "name": "x\u0000"})"),
                 "channels[0].name: holds a NUL character"},
        BadScene{"ChannelWithoutType", WithChannels(R"({"number": 101})"), "channels[0]: missing \"type\""},
        BadScene{"ChannelNumberZero", WithChannels(R"({"number": 0, "type": "REAL"})"), "channels[0].number"},
        BadScene{"ChannelNumberOverflows", WithChannels(R"({"number": 214748365, "type": "REAL"})"),
                 "channels[0].number"},
        BadScene{"DuplicateChannel", WithChannels(R"({"number": 5, "type": "REAL"}, {"number": 5, "type": "REAL"})"),
                 "channel 5 given twice"},
        BadScene{"MissingGroup", WithChannels(R"({"number": 101, "type": "REAL", "parent": 100})"), "no group 100"},
        BadScene{"GroupNotLabl",
                 WithChannels(R"({"number": 100, "type": "REAL"}, {"number": 101, "type": "REAL", "parent": 100})"),
                 "no \"LABL\" group"},
        BadScene{
            "GroupLoop",
            WithChannels(
                R"({"number": 100, "type": "LABL", "parent": 200}, {"number": 200, "type": "LABL", "parent": 100})"),
            "loop"},
        BadScene{"CordNeedsThree", WithChannels(R"({"number": 101, "type": "CORD", "value": [1, 2]})"),
                 "channels[0].value: expected a list of 3"},
        BadScene{"RealNeedsNumber", WithChannels(R"({"number": 101, "type": "REAL", "value": "1"})"),
                 "channels[0].value: expected a number"},
        BadScene{"SintRange", WithChannels(R"({"number": 101, "type": "SINT", "value": 2147483648})"),
                 "channels[0].value"},
        BadScene{"ColourWordRange", WithChannels(R"({"number": 101, "type": "CRGB", "value": [0, 65536, 0]})"),
                 "channels[0].value[1]"},
        BadScene{"BoolFraction", WithChannels(R"({"number": 101, "type": "BOOL", "value": 0.5})"), "whole number"},
        BadScene{"LongText",
                 WithChannels(R"({"number": 101, "type": "PSTR", "value": ")" + std::string(256, 'y') + R"("})"),
                 "longer than 255"},
        BadScene{"GroupWithValue", WithChannels(R"({"number": 100, "type": "LABL", "value": 1})"), "holds no value"},
        BadScene{"NegativeFrame",
                 WithChannels(R"({"number": 101, "type": "REAL", "frames": [{"frame": -1, "value": 1}]})"),
                 "frames[0].frame"},
        BadScene{
            "FrameTwice",
            WithChannels(
                R"({"number": 101, "type": "REAL", "frames": [{"frame": 3, "value": 1}, {"frame": 3, "value": 2}]})"),
            "frame 3 given twice"},
        BadScene{"KeysAtOneTime",
                 WithChannels(
                     R"({"number": 101, "type": "REAL", "keys": [{"time": 1, "value": 1}, {"time": 1, "value": 2}]})"),
                 "two keys at one time"},
        BadScene{
            "KeysOutOfOrderNearlyAtOneTime",
            WithChannels(R"({"number": 101, "type": "REAL", "keys": [{"time": 2, "value": 1}, {"time": 1, "value": 2},
                                                                        {"time": 1.0000000001, "value": 3}]})"),
            "keys[2].time: two keys at one time"},
        BadScene{"UnknownChannelField", WithChannels(R"({"number": 101, "type": "REAL", "vaule": 1})"),
                 "unknown field \"vaule\""},
        BadScene{"BadBase64",
                 R"({"objects": [{"name": "k", "type": "PLUG", "instance": {"controlData": {"base64": "QUJ"}}}]})",
                 "not valid base64"},
        BadScene{"BadHex",
                 R"({"objects": [{"name": "k", "type": "PLUG", "instance": {"controlData": {"hex": "0g"}}}]})",
                 "not valid hexadecimal"},
        BadScene{"NestedPastTheLimit",
                 R"({"objects": [{"name": "k", "type": "PLUG", "instance": {"readable": )" + std::string(300, '[') +
                     std::string(300, ']') + "}}]}",
                 "objects[0].instance.readable[0][0][0][0][0][0][0][0][0][0]...: nested deeper than 256 levels"},
        BadScene{"NestedFarPastTheLimit", std::string(150000, '['), "[0][0]...: nested deeper than 256 levels"},
        BadScene{
            "BothEncodings",
            R"({"objects": [{"name": "k", "type": "PLUG", "instance": {"controlData": {"hex": "", "base64": ""}}}]})",
            "either"}),
    [](const ::testing::TestParamInfo<BadScene>& info) { return info.param.name; });

// The limit itself is still read; one level more is refused before anything else
// looks at the text.
TEST(SceneFile, NestingIsReadUpToItsLimit) {
  // One level below, at and above kMaxSceneNesting; only the level above is refused.
  const struct {
    size_t levels;
    bool read;
  } cases[] = {{kMaxSceneNesting - 1, true}, {kMaxSceneNesting, true}, {kMaxSceneNesting + 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.levels);
    // Nested empty lists, so nesting is the only thing that can fail; ParseSceneJson checks the
    // JSON alone, without the scene's fields.
    const std::string text = std::string(c.levels, '[') + std::string(c.levels, ']');
    if (c.read) {
      EXPECT_NO_THROW(ParseSceneJson(text));
    } else {
      EXPECT_THROW(ParseSceneJson(text), SceneFileError);
    }
  }
}

// The message names the path and appends the system's text for a missing file, so the expected
// string is built with strerror(ENOENT).
TEST(SceneFile, MissingFileIsNamed) {
  try {
    LoadSceneFile("/nonexistent/scene.json");
    FAIL();
  } catch (const SceneFileError& e) {
    EXPECT_EQ(e.what(), "scene file /nonexistent/scene.json: cannot be opened: " + std::string(std::strerror(ENOENT)));
  }
}

TEST(SceneFile, ErrorInAFileNamesFileAndLine) {
  host_test::TempFolder temp;
  const std::string path = temp / "bad.json";
  // The error, a name with no value, is on the text's third line, which the message must name
  // after the file path.
  std::ofstream(path) << "{\n  \"objects\": [\n    {\"name\": }\n]}";
  try {
    LoadSceneFile(path);
    FAIL();
  } catch (const SceneFileError& e) {
    const std::string what = e.what();
    EXPECT_EQ(what.rfind("scene file " + path + ": ", 0), 0u) << what;
    EXPECT_NE(what.find("line 3"), std::string::npos) << what;
  }
}

// --- values at frames

TEST(ChannelValues, FrameValueBeatsKeysAndKeysBeatTheValue) {
  // With no keys and no frames, every frame reads the plain value 5.
  Channel c = MakeChannel(101, "REAL", Double(5));
  EXPECT_EQ(host_test::ReadDouble(ValueAt(c, 3, 10).data()), 5.0);
  SetKey(c, 0.0, Double(0));
  SetKey(c, 1.0, Double(10));
  c.frames.Set(3, Double(-1));
  struct Case {
    int32_t frame;
    double expected;
  } cases[] = {{0, 0.0}, {5, 5.0}, {3, -1.0}, {10, 10.0}, {25, 10.0}};
  for (const Case& k : cases)
    EXPECT_DOUBLE_EQ(host_test::ReadDouble(ValueAt(c, k.frame, 10).data()), k.expected) << "frame " << k.frame;
}

// SINT keys are not blended: frame 0 lies before the first key and takes its value, and frame 15,
// between the keys, holds the earlier one.
TEST(ChannelValues, KeysBeforeTheFirstHoldItAndOthersHoldTheEarlierKey) {
  Channel c = MakeChannel(101, "SINT", {0, 0, 0, 0});
  SetKey(c, 1.0, {10, 0, 0, 0});
  SetKey(c, 2.0, {20, 0, 0, 0});
  EXPECT_EQ(ValueAt(c, 0, 10)[0], 10);   // before the first key
  EXPECT_EQ(ValueAt(c, 15, 10)[0], 10);  // integers are not blended
  EXPECT_EQ(ValueAt(c, 20, 10)[0], 20);
}

// A key at a time already keyed replaces that key, and keys stay sorted by time, so 0.25 comes
// first.
TEST(ChannelValues, SettingAKeyAtTheSameTimeReplacesIt) {
  Channel c = MakeChannel(101, "REAL", Double(0));
  SetKey(c, 0.5, Double(1));
  SetKey(c, 0.25, Double(2));
  SetKey(c, 0.5, Double(3));
  ASSERT_EQ(c.keys.size(), 2u);
  EXPECT_EQ(c.keys[0].time, 0.25);
  EXPECT_EQ(c.keys[1].value, Double(3));
}

// A LABL group has no value at any frame, so ValueAt returns no bytes.
TEST(ChannelValues, GroupsHaveNoValue) { EXPECT_TRUE(ValueAt(MakeChannel(100, "LABL", {}), 0, 30).empty()); }

}  // namespace
