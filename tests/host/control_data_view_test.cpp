// Control data in scene files: readable beside the exact bytes, which alone are read
// back; and "kvhost info".
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/control_data_view.h"
#include "host/kvhost_cli.h"
#include "host/scene_file.h"
#include "tests/core/control_data_builders.h"
#include "tests/build_paths.h"

namespace {

// A block in the current format with every field set away from its default, so that each part of
// the readable form can be checked against a known value.
BlockPlan Typical() {
  BlockPlan plan;
  plan.startFrame = 2;
  plan.endFrame = 40;
  plan.nthFrame = 3;
  // Puts update mode 2 in the low two bits and 4 above them; the readable form reports these as
  // mode 2 with a period of 4 seconds.
  plan.autoUpdate = 2 | (4 << 2);
  // These bits make the readable form show keyframes on, the lazy object cache off and the
  // expression status "changed".
  plan.options = 0x8000 | 0x0080 | 0x0010 | 0x0004;
  plan.temps = {{"speed", 2000, 1, 1}, {"tint", 2001, 5, 2}};
  plan.sources = {{"Cube.position", "Cube", 101, 0x1234}};
  // The stored text separates lines with a CR, and the readable form gives each one back as a
  // newline.
  plan.text = "a = 1;\rCube.position = vec(a, 0, 0);";
  return plan;
}

TEST(ControlDataView, ReadableFormOfACurrentBlock) {
  // DescribeControlData is given only the bytes, so each expectation below also checks where
  // BuildBlock put that field.
  const nlohmann::ordered_json j = host::DescribeControlData(BuildBlock(Typical()));
  EXPECT_EQ(j["format"], "version 13");
  EXPECT_EQ(j["frames"]["start"], 2);
  EXPECT_EQ(j["frames"]["end"], 40);
  EXPECT_EQ(j["frames"]["every"], 3);
  EXPECT_EQ(j["update"]["mode"], 2);
  EXPECT_EQ(j["update"]["periodSeconds"], 4);
  EXPECT_EQ(j["options"]["keyframes"], true);
  EXPECT_EQ(j["options"]["lazyObjectCache"], false);
  EXPECT_EQ(j["options"]["expressionStatus"], "changed");
  EXPECT_EQ(j["customChannels"][1]["name"], "tint");
  EXPECT_EQ(j["customChannels"][1]["type"], "colour with alpha");
  EXPECT_EQ(j["customChannels"][1]["number"], 2001);
  EXPECT_EQ(j["sources"][0]["variable"], "Cube.position");
  EXPECT_EQ(j["sources"][0]["channel"], 101);
  EXPECT_EQ(j["expression"], "a = 1;\nCube.position = vec(a, 0, 0);");
}

TEST(ControlDataView, BlocksThatAreNoCurrentControlDataSaySo) {
  Bytes good = BuildBlock(Typical());
  // These 40 bytes begin like a version 11 block and are zero after that; the view names the older
  // version instead of reading the block.
  Bytes v11(40, 0);
  std::memcpy(v11.data(), "SRVK\x0B", 5);
  const struct {
    const char* name;
    Bytes block;
    const char* format;
  } cases[] = {
      {"none", {}, "none"},
      {"a few bytes", Bytes(10, 1), "too short to be control data"},
      {"cut short", Bytes(good.begin(), good.end() - 1), "shorter than its counts say"},
      {"big-endian", BuildBigEndianBlock(Typical()), "big-endian, converted when the instance starts"},
      {"version 11", v11, "version 11, converted when the instance starts"},
      {"junk", Bytes(64, 0x41), "not control data"},
  };
  // Each malformed or older block gets only a format line; none of them may show an expression,
  // since the text of such a block is not read.
  for (const auto& c : cases) {
    const nlohmann::ordered_json j = host::DescribeControlData(c.block);
    EXPECT_EQ(j["format"], c.format) << c.name;
    EXPECT_FALSE(j.contains("expression")) << c.name;
  }
}

TEST(ControlDataView, SceneFileKeepsTheBytesExactAndIgnoresTheReadableForm) {
  host::Scene scene;
  host::Object own;
  own.handle = 3;
  own.type = fourcc("PLUG");
  own.name = "Kelvane";
  scene.objects.push_back(own);
  const Bytes bytes = BuildBlock(Typical());
  // The instance sits on handle 3, the plug-in object added above.
  scene.instances.push_back({3, bytes});
  nlohmann::json j = host::SceneToJson(scene);
  const nlohmann::json& instance = j["objects"][0]["instance"];
  ASSERT_TRUE(instance.contains("readable"));
  EXPECT_EQ(instance["readable"]["expression"], "a = 1;\nCube.position = vec(a, 0, 0);");

  // Editing the readable form must not reach the bytes: ParseScene reads the instance back from
  // the exact bytes, so the hand edit is dropped.
  j["objects"][0]["instance"]["readable"]["expression"] = "edited by hand";
  const host::Scene back = host::ParseScene(j);
  ASSERT_EQ(back.instances.size(), 1u);
  EXPECT_EQ(back.instances[0].controlData, bytes);
}

TEST(KvhostInfo, PrintsWhatThePluginAnswers) {
  const std::string plugin = build_paths::Plugin();
  // Output goes to temporary files so that the test can read back exactly what KvhostMain printed.
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  std::string pluginArg = plugin;
  char a0[] = "kvhost", a1[] = "info", a2[] = "--plugin";
  char* argv[] = {a0, a1, a2, pluginArg.data(), nullptr};
  // argc is 4, because the terminating null in argv is not counted.
  EXPECT_EQ(host::KvhostMain(4, argv, out, err), 0);
  // After writing, the file position sits at the end, so the file is rewound before reading.
  std::rewind(out);
  std::string text;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, out)) text += buffer;
  std::fclose(out);
  std::fclose(err);
  // Each field name is padded to a fixed column, so these searches also pin the layout of the
  // printed table.
  EXPECT_NE(text.find("type         KVRS\n"), std::string::npos) << text;
  EXPECT_NE(text.find("version      13 (plug-in version)\n"), std::string::npos) << text;
  EXPECT_NE(text.find("name         Kelvane\n"), std::string::npos) << text;
  EXPECT_NE(text.find("description  Expressions plugin\n"), std::string::npos) << text;
  EXPECT_NE(text.find("permission   0x4000000F\n"), std::string::npos) << text;
}

}  // namespace
