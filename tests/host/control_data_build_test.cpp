// Control data built from the readable form of a scene file: readable -> bytes ->
// readable gives the same form, bytes -> readable -> bytes the same bytes, and bad
// readable input is refused with the faulty field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/control_data_build.h"
#include "host/control_data_view.h"
#include "host/scene_file.h"
#include "tests/core/control_data_builders.h"
#include "tests/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Resolves the examples folder from this source file's own path, two levels up from its folder, so
// the test depends on __FILE__ naming a path that still leads into the source tree when the test
// runs.
fs::path ExamplesFolder() { return fs::path(__FILE__).parent_path() / ".." / ".." / "examples"; }

// Turns whatever DescribeControlData returns into an nlohmann json value by way of its text, so it
// can be compared directly with readable forms parsed from files or written as literals.
json Describe(const Bytes& block) { return json::parse(host::DescribeControlData(block).dump()); }

// Every build in these tests passes the same second argument, "readable", to BuildControlData.
Bytes Build(const json& readable) { return host::BuildControlData(readable, "readable"); }

// A complete readable form: every key DescribeControlData writes.
json Full(const json& overrides = json::object()) {
  // The defaults match a freshly written block: converted options on, keyframes and
  // update-all-frames off, no channels, no sources and an empty expression.
  json j = {
      {"format", "version 13"},
      {"frames", {{"start", 0}, {"end", "open"}, {"every", 1}}},
      {"update", {{"mode", 2}, {"periodSeconds", 1}}},
      {"options",
       {{"compile", false},
        {"expressionStatus", "clean"},
        {"newChannelFormat", false},
        {"lazyObjectCache", true},
        {"renderInCamera", false},
        {"strictSyntax", false},
        {"keyframes", false},
        {"updateAllFrames", false},
        {"convertedOptions", false}}},
      {"customChannels", json::array()},
      {"sources", json::array()},
      {"expression", ""},
  };
  // merge_patch merges nested objects key by key, so an override such as {"frames": {"end": 0}}
  // keeps start 0 and every 1. A list given as an override replaces the whole list.
  j.merge_patch(overrides);
  return j;
}

// Checks each example scene three ways: its readable form describes back to itself, the bytes
// rebuilt from that description are unchanged, and the scene loader yields those bytes too.
TEST(ControlDataBuild, EveryExampleCarriesAReadableFormThatSurvivesTheRoundTrip) {
  size_t instances = 0;
  for (const auto& entry : fs::directory_iterator(ExamplesFolder())) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    const json scene = json::parse(in);
    for (const json& object : scene["objects"]) {
      if (!object.contains("instance")) continue;
      ++instances;
      const json& readable = object["instance"]["readable"];
      const Bytes bytes = Build(readable);
      EXPECT_EQ(Describe(bytes), readable) << entry.path();
      EXPECT_EQ(Build(Describe(bytes)), bytes) << entry.path();
      EXPECT_EQ(host::LoadSceneFile(entry.path().string()).instances.at(0).controlData, bytes) << entry.path();
    }
  }
  // Keeps the test from passing with nothing checked when the folder holds no example with an
  // instance.
  EXPECT_GT(instances, 0u);
}

TEST(ControlDataBuild, HandWrittenReadableFormsSurviveTheRoundTrip) {
  // The cases cover the range limits of frames and update, an "end" other than "open", every
  // option flag, a status given as a bare number, the older format, the longest names and a
  // non-ASCII expression.
  const json cases[] = {
      Full(),
      Full({{"frames", {{"start", 5}, {"end", 65534}, {"every", 255}}}, {"update", {{"mode", 3}, {"periodSeconds", 63}}}}),
      Full({{"frames", {{"end", 0}}}, {"update", {{"mode", 0}, {"periodSeconds", 0}}}}),
      Full({{"options",
             {{"compile", true},
              {"expressionStatus", "changed"},
              {"newChannelFormat", true},
              {"lazyObjectCache", false},
              {"renderInCamera", true},
              {"strictSyntax", true},
              {"keyframes", true},
              {"updateAllFrames", true},
              {"convertedOptions", true}}}}),
      // Not yet converted: the two settings live in their legacy bytes.
      Full({{"options", {{"keyframes", true}, {"updateAllFrames", true}}}}),
      Full({{"options", {{"expressionStatus", "failed"}}}}),
      Full({{"options", {{"expressionStatus", "3"}}}}),
      Full({{"format", "version 12"}}),
      Full({{"customChannels",
             {{{"name", "speed"}, {"number", 2000}, {"type", "number"}, {"id", 1}},
              {{"name", std::string(31, 'c')}, {"number", 2001}, {"type", "vector"}, {"id", 2}},
              {{"name", "label"}, {"number", 2002}, {"type", "string"}, {"id", 4}},
              {{"name", "tint"}, {"number", 2003}, {"type", "colour"}, {"id", 3}},
              {{"name", ""}, {"number", -1}, {"type", "colour with alpha"}, {"id", 0}}}}}),
      Full({{"sources",
             {{{"variable", "Cube.Position"}, {"object", "Cube"}, {"channel", 101}},
              {{"variable", std::string(127, 'v')}, {"object", std::string(31, 'o')}, {"channel", 2000}}}},
            {"expression", "// two lines\nCube.Position = vec(1, 2, 3);"}}),
      Full({{"customChannels", {{{"name", "speed"}, {"number", 2000}, {"type", "number"}, {"id", 1}}}},
            {"sources", {{{"variable", "Kelvane.speed"}, {"object", "Kelvane"}, {"channel", 2000}}}},
            {"expression", "\n\nKelvane.speed = frame;\n"}}),
      Full({{"expression", "text = \"caf\xC3\xA9\";"}}),
  };
  // Only readable -> bytes -> readable is checked here; bytes -> readable -> bytes is checked in
  // the next test.
  for (const json& readable : cases) {
    const Bytes bytes = Build(readable);
    EXPECT_EQ(Describe(bytes), readable) << readable.dump();
  }
}

// Blocks are assembled by the test builder rather than by BuildControlData, so this checks bytes
// that Describe and Build did not produce themselves.
TEST(ControlDataBuild, BytesBuiltFromADescribedBlockEqualTheBlock) {
  BlockPlan typical;
  typical.startFrame = 2;
  typical.endFrame = 40;
  typical.nthFrame = 3;
  // The update mode sits in the low two bits and the period above them: mode 2 with period 4 gives
  // 2 | 16 = 18.
  typical.autoUpdate = 2 | (4 << 2);
  // Includes the converted-options bit 0x8000 and the keyframes bit 0x0080.
  typical.options = 0x8000 | 0x0080 | 0x0010 | 0x0004 | 0x0001;
  typical.temps = {{"speed", 2000, 1, 1}, {"tint", 2001, 5, 2}};
  typical.sources = {{"Cube.position", "Cube", 101, 0}, {"Kelvane.speed", "Kelvane", 2000, 0}};
  typical.text = "a = 1;\rCube.position = vec(a, 0, 0);";
  BlockPlan fresh;
  // A block with no option bits set at all, not even the converted one, so its settings must come
  // from the legacy bytes, both zero here.
  fresh.options = 0;
  BlockPlan unconverted;
  // Not converted, so keyframes and update-all-frames are carried in the legacy header bytes
  // rather than in the option bits.
  unconverted.options = 0x0040;
  unconverted.legacyKeyframes = 1;
  unconverted.legacyAllFrames = 1;
  BlockPlan version12 = typical;
  version12.version = kControlVersion12;
  BlockPlan longNames;
  // 127 and 31 bytes are the longest variable and object names the builder accepts, as the error
  // table below shows.
  longNames.sources = {{std::string(127, 'x'), std::string(31, 'y'), 101, 0}};
  longNames.temps = {{std::string(31, 'z'), 2000, 2, 1}};
  const struct {
    const char* name;
    BlockPlan plan;
  } cases[] = {{"typical", typical}, {"fresh", fresh},       {"unconverted", unconverted},
               {"version 12", version12}, {"long names", longNames}};
  for (const auto& c : cases) {
    const Bytes block = BuildBlock(c.plan);
    EXPECT_EQ(Build(Describe(block)), block) << c.name;
  }
}

TEST(ControlDataBuild, FieldsLeftOutTakeTheValuesOfAFreshBlock) {
  // A block written today: the converted option set, so "INIT" has nothing to convert.
  BlockPlan fresh;
  fresh.options = 0x8000;
  // An empty options object counts the same as leaving options out.
  EXPECT_EQ(Build(json::object()), BuildBlock(fresh));
  EXPECT_EQ(Build({{"options", json::object()}}), BuildBlock(fresh));
  // 30 bytes with no channels, no sources and an empty expression: the header, then the
  // expression's terminating NUL and one spare byte.
  EXPECT_EQ(Build(json::object()).size(), 30u);

  BlockPlan expected = fresh;
  expected.endFrame = 20;
  // Only the mode was given, so the low two bits become 1 and the period bits keep the value they
  // have in kDefaultAutoUpdate.
  expected.autoUpdate = 1 | (kDefaultAutoUpdate & ~3);
  // updateAllFrames is option bit 8, 0x0100, set next to the converted bit.
  expected.options = 0x8000 | 0x0100;
  expected.text = "x = 1;";
  EXPECT_EQ(Build({{"frames", {{"end", 20}}},
                   {"update", {{"mode", 1}}},
                   {"options", {{"updateAllFrames", true}, {"convertedOptions", true}}},
                   {"expression", "x = 1;"}}),
            BuildBlock(expected));
}

TEST(ControlDataBuild, SettingsOfABlockNotYetConvertedGoWhereTheInstanceStartReadsThem) {
  // Without the converted option, "INIT" takes keyframes and update-all-frames from
  // header bytes 15 and 17 and drops option bits 7 and 8.
  const Bytes block = Build({{"options", {{"keyframes", true}, {"convertedOptions", false}}}});
  ControlDataRec h;
  // Copies the header bytes into the record with memcpy instead of casting the buffer, so no
  // alignment or aliasing rule is broken.
  std::memcpy(&h, block.data(), sizeof h);
  EXPECT_EQ(h.__unused1, 1);
  EXPECT_EQ(h.__unused3, 0);
  // Bits 7 and 8, mask 0x0180, would be dropped by INIT anyway; the builder leaves them clear
  // along with the converted bit.
  EXPECT_EQ(h.options & 0x0180, 0);
  EXPECT_EQ(h.options & 0x8000, 0);

  // Said or left out, the converted option puts the settings in the option bits.
  for (const json& options : {json{{"keyframes", true}, {"convertedOptions", true}}, json{{"keyframes", true}}}) {
    const Bytes converted = Build({{"options", options}});
    std::memcpy(&h, converted.data(), sizeof h);
    EXPECT_EQ(h.__unused1, 0) << options;
    // 0x8000 for converted plus 0x0080 for keyframes; the legacy byte stays 0.
    EXPECT_EQ(h.options, 0x8080) << options;
  }
}

TEST(ControlDataBuild, LineEndsOfAnyKindAreStoredAsCR) {
  // LF, CRLF and lone CR each become a single CR. The 28-byte input stores as 27 bytes, since the
  // CRLF shrinks by one, so the block is 57 bytes.
  const Bytes block = Build({{"expression", "a = 1;\nb = 2;\r\nc = 3;\rd = 4;"}});
  const std::string stored = "a = 1;\rb = 2;\rc = 3;\rd = 4;";
  ASSERT_EQ(block.size(), 30 + stored.size());
  // With no sources or channels, the text starts right after the 28-byte header and stops before
  // the final NUL and spare byte.
  EXPECT_EQ(std::string(block.begin() + 28, block.end() - 2), stored);
  EXPECT_EQ(block[block.size() - 2], 0);  // the NUL
  EXPECT_EQ(block[block.size() - 1], 0);  // the spare byte
}

// The stored bytes are the characters of their own numbers, as the editor shows them:
// the readable form shows "\xE9" as "é", and "é" written there is stored as that one
// byte. A character no byte stands for keeps its UTF-8 bytes, as the editor shows them.
TEST(ControlDataBuild, TheExpressionReadsAsTheEditorShowsIt) {
  // Each case gives the readable text, the bytes it is stored as, and what Describe shows again.
  const struct {
    const char* readable;  // UTF-8, as a scene file holds it
    std::string stored;
    const char* readBack;
  } cases[] = {
      {R"(caf\u00e9 = 1; // \u00ff)", "caf\xE9 = 1; // \xFF", R"(caf\u00e9 = 1; // \u00ff)"},
      {R"(// \u2713)", "// \xE2\x9C\x93", R"(// \u00e2\u009c\u0093)"},
      {R"(// \u00e2\u009c\u0093)", "// \xE2\x9C\x93", R"(// \u00e2\u009c\u0093)"},
  };
  for (const auto& c : cases) {
    const json readable = json::parse(std::string("{\"expression\": \"") + c.readable + "\"}");
    const Bytes block = Build(readable);
    EXPECT_EQ(std::string(block.begin() + 28, block.end() - 2), c.stored) << c.readable;
    EXPECT_EQ(Describe(block)["expression"], json::parse(std::string("\"") + c.readBack + "\"")) << c.readable;
    // The third case shows that what Describe returns for an unmappable character rebuilds the
    // same bytes, so a block is stable after one trip.
    EXPECT_EQ(Build(Describe(block)), block) << c.readable;
  }
}

// The smallest scene ParseSceneText is given here: one PLUG object whose instance holds only the
// readable form passed in.
std::string SceneWithReadable(const std::string& readable) {
  return R"({"objects": [{"name": "Kelvane", "type": "PLUG", "instance": {"readable": )" + readable + "}}]}";
}

// name labels the generated test, readable is the JSON text of the form, and message is the
// expected error text after the readable form's path.
struct BadReadable {
  const char* name;
  std::string readable;
  std::string message;
};

class ControlDataBuildErrors : public ::testing::TestWithParam<BadReadable> {};

// Errors are reported with a JSON path starting at the scene root, so each expected message is
// appended to "objects[0].instance.readable".
TEST_P(ControlDataBuildErrors, AreRefusedWithTheFaultyField) {
  const BadReadable& c = GetParam();
  try {
    host::ParseSceneText(SceneWithReadable(c.readable));
    FAIL() << "accepted";
  } catch (const host::SceneFileError& e) {
    EXPECT_EQ(std::string(e.what()), "objects[0].instance.readable" + c.message);
  }
}

// Builds JSON array text of n copies of item. With 65536 copies of "0" the expected error is about
// the count, not about the entries, which are not valid sources.
std::string Many(const std::string& item, size_t n) {
  std::string s = "[";
  for (size_t i = 0; i < n; ++i) s += (i ? "," : "") + item;
  return s + "]";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ControlDataBuildErrors,
    ::testing::Values(
        BadReadable{"not an object", "[]", ": expected an object"},
        BadReadable{"unknown key", R"({"expresion": ""})", ": unknown field \"expresion\""},
        BadReadable{"unknown option", R"({"options": {"fast": true}})", ".options: unknown field \"fast\""},
        BadReadable{"unknown frames key", R"({"frames": {"first": 1}})", ".frames: unknown field \"first\""},
        BadReadable{"unknown source key", R"({"sources": [{"variable": "a", "object": "b", "channel": 1, "x": 0}]})",
                    ".sources[0]: unknown field \"x\""},
        BadReadable{"other format", R"({"format": "version 11"})", ".format: expected \"version 13\""},
        BadReadable{"option not a flag", R"({"options": {"compile": 1}})", ".options.compile: expected true or false"},
        BadReadable{"unknown status", R"({"options": {"expressionStatus": "dirty"}})",
                    ".options.expressionStatus: expected \"clean\", \"failed\" or \"changed\""},
        BadReadable{"start as text", R"({"frames": {"start": "0"}})", ".frames.start: expected a whole number"},
        BadReadable{"start too big", R"({"frames": {"start": 65536}})",
                    ".frames.start: expected a number from 0 to 65535"},
        BadReadable{"end as other text", R"({"frames": {"end": "never"}})",
                    ".frames.end: expected a frame number or \"open\""},
        BadReadable{"every 0", R"({"frames": {"every": 0}})", ".frames.every: expected a number from 1 to 255"},
        BadReadable{"mode 4", R"({"update": {"mode": 4}})", ".update.mode: expected a number from 0 to 3"},
        BadReadable{"period 64", R"({"update": {"periodSeconds": 64}})",
                    ".update.periodSeconds: expected a number from 0 to 63"},
        BadReadable{"sources not a list", R"({"sources": {}})", ".sources: expected a list"},
        BadReadable{"variable too long", R"({"sources": [{"variable": ")" + std::string(128, 'v') +
                                             R"(", "object": "b", "channel": 1}]})",
                    ".sources[0].variable: longer than 127 bytes"},
        BadReadable{"object too long", R"({"sources": [{"variable": "a", "object": ")" + std::string(32, 'o') +
                                           R"(", "channel": 1}]})",
                    ".sources[0].object: longer than 31 bytes"},
        BadReadable{"source without channel", R"({"sources": [{"variable": "a", "object": "b"}]})",
                    ".sources[0]: missing \"channel\""},
        BadReadable{"channel beyond 32 bits", R"({"sources": [{"variable": "a", "object": "b", "channel": 2147483648}]})",
                    ".sources[0].channel: expected a number from -2147483648 to 2147483647"},
        BadReadable{"variable with NUL", R"({"sources": [{"variable": "a\u0000b", "object": "b", "channel": 1}]})",
                    ".sources[0].variable: holds a NUL character"},
        BadReadable{"custom name with NUL",
                    R"({"customChannels": [{"name": "c\u0000", "number": 2000, "type": "number", "id": 1}]})",
                    ".customChannels[0].name: holds a NUL character"},
        BadReadable{"custom name too long", R"({"customChannels": [{"name": ")" + std::string(32, 'c') +
                                                R"(", "number": 2000, "type": "number", "id": 1}]})",
                    ".customChannels[0].name: longer than 31 bytes"},
        BadReadable{"custom type unknown", R"({"customChannels": [{"name": "c", "number": 2000, "type": "unknown", "id": 1}]})",
                    ".customChannels[0].type: expected \"number\", \"vector\", \"string\", \"colour\" or \"colour with alpha\""},
        BadReadable{"more sources than fit", R"({"sources": )" + Many("0", 65536) + "}",
                    ".sources: more than 65535 entries"},
        BadReadable{"expression not a text", R"({"expression": ["a"]})", ".expression: expected a text"},
        BadReadable{"expression with NUL", R"({"expression": "a\u0000b"})", ".expression: holds a NUL character"}),
    [](const ::testing::TestParamInfo<BadReadable>& info) {
      std::string name;
      // Parameter names may hold only letters, digits and underscores, so anything else becomes
      // '_': "not an object" becomes "not_an_object". The unsigned char cast keeps isalnum defined
      // for bytes above 127.
      for (char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

// Loading from a file puts "scene file <path>: " in front of the same path-qualified message that
// parsing from text gives.
TEST(ControlDataBuild, ARefusalNamesTheSceneFile) {
  const test_support::TempFolder temp;
  const fs::path path = temp / "readable.json";
  // Every accepts 1 to 255, so 300 is refused.
  std::ofstream(path) << SceneWithReadable(R"({"frames": {"every": 300}})");
  try {
    host::LoadSceneFile(path.string());
    FAIL() << "accepted";
  } catch (const host::SceneFileError& e) {
    EXPECT_EQ(std::string(e.what()), "scene file " + path.string() +
                                         ": objects[0].instance.readable.frames.every: expected a number from 1 to 255");
  }
}

// When an instance carries both hex controlData and a readable form, the bytes are used and the
// readable form, whose expression differs, is ignored.
TEST(ControlDataBuild, WhereBothAreGivenTheBytesHold) {
  const Bytes bytes = Build({{"expression", "from the bytes"}});
  json scene = json::parse(SceneWithReadable(R"({"expression": "from the readable form"})"));
  json& instance = scene["objects"][0]["instance"];
  std::string hex;
  // Two lowercase hex digits per byte, high nibble first: 0x3a becomes "3a".
  for (unsigned char b : bytes) {
    static const char digits[] = "0123456789abcdef";
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  instance["controlData"] = {{"hex", hex}};
  EXPECT_EQ(host::ParseScene(scene).instances.at(0).controlData, bytes);
}

TEST(ControlDataBuild, ASavedSceneLoadsAgainFromItsReadableFormAlone) {
  // The newline in the expression is stored as CR, so the comparison below also covers line-end
  // conversion through a save.
  host::Scene scene = host::ParseSceneText(SceneWithReadable(Full({{"expression", "a = 1;\nb = a;"}}).dump()));
  json saved = host::SceneToJson(scene);
  // SceneToJson writes the control data bytes next to the readable form; erasing them leaves only
  // the readable form to rebuild the same bytes from.
  saved["objects"][0]["instance"].erase("controlData");
  EXPECT_EQ(host::ParseScene(saved).instances.at(0).controlData, scene.instances.at(0).controlData);
}

}  // namespace
