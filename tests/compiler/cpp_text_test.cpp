// The generated C++ files byte for byte: one source, the two-source tree, no sources,
// the vector brackets, shared leaves, and the names that would not be C++.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compiler/cpp_text.h"
#include "core/control_data.h"
#include "engine/kv_types.h"

namespace {

// Lines joined with a lone CR after each, as the generated files end their lines.
std::string Lines(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r";
  return s;
}

const std::string kOpen = "/" + std::string(89, '*');
const std::string kClose = " " + std::string(88, '*') + "/";

TEST(CppText, OneSourceGivesTheExampleHeaderAndSource) {
  uint8_t digest[16];
  for (int i = 0; i < 16; ++i) digest[i] = uint8_t(i * 17);  // 0 ... 255
  const std::vector<CppSource> sources = {{"ball.position", fourcc("CORD")}};
  const std::string expression = "ball.position = <<0,frame,0>>;";

  EXPECT_EQ(PrefixHeaderText(digest, sources),
            Lines({"/*",
                   " *          Kelvane generated C++ Code",
                   " */",
                   "",
                   "unsigned char kelvation_md5[17]={0,17,34,51,68,85,102,119,136,153,170,187,204,221,238,255,0};",
                   "extern \"C\" unsigned char kelvation_md5[17];",
                   "#include \"KVprefix.h\"",
                   "",
                   "",
                   "/*",
                   " * Sceneobjects defined here",
                   " */",
                   "",
                   "typedef struct ball_type",
                   "{",
                   "     indexed_vec position;",
                   "} ball_type;",
                   "ball_type ball;",
                   "",
                   "",
                   "/*",
                   " * Loading Channelvalues",
                   " */",
                   "",
                   "ball.position.load_value(&(kelvation_data->sourceValues[0]));",
                   "",
                   kOpen,
                   " *",
                   " *          expression starts here",
                   " *",
                   kClose}));

  EXPECT_EQ(SourceFileText(expression.data(), uint32_t(expression.size()), sources),
            Lines({"ball.position = vec(0,frame,0);",
                   kOpen,
                   " *",
                   " *          expression ends here",
                   " *",
                   kClose,
                   "",
                   "",
                   "/*",
                   " * Saving Channelvalues",
                   " */",
                   "",
                   "ball.position.save_value(&(kelvation_data->sourceValues[0]));",
                   "",
                   "#include \"KVsuffix.h\""}));
}

TEST(CppText, TwoSourcesBuildTheGroupTree) {
  std::string out;
  CreateCppObjects(out, {{"ball.position", fourcc("CORD")}, {"arm.hand.rotation", fourcc("REAL")}});
  EXPECT_EQ(out, Lines({"", "/*", " * Sceneobjects defined here", " */", "",
                        "typedef struct ball_type",
                        "{",
                        "     indexed_vec position;",
                        "} ball_type;",
                        "ball_type ball;",
                        "",
                        "typedef struct arm_type",
                        "{",
                        "     typedef struct hand_type",
                        "     {",
                        "          indexed_double rotation;",
                        "     } hand_type;",
                        "     hand_type hand;",
                        "",
                        "} arm_type;",
                        "arm_type arm;",
                        ""}));
}

TEST(CppText, NoSourcesLeaveEmptySections) {
  const uint8_t digest[16] = {};
  const std::string header = PrefixHeaderText(digest, {});
  EXPECT_NE(header.find("={0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0};\r"), std::string::npos);
  EXPECT_NE(header.find("\r\r/*\r * Sceneobjects defined here\r */\r\r\r/*\r * Loading Channelvalues\r */\r\r\r" + kOpen),
            std::string::npos);
  EXPECT_EQ(SourceFileText("", 0, {}),
            Lines({"", kOpen, " *", " *          expression ends here", " *", kClose, "", "", "/*",
                   " * Saving Channelvalues", " */", "", "", "#include \"KVsuffix.h\""}));
}

TEST(CppText, VectorBracketsAreRewrittenEverywhere) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"a = <<1,2,3>>;", "a = vec(1,2,3);"},
      {"if (a < b) c = d > e;", "if (a < b) c = d > e;"},
      {"<<<", "vec(<"},
      {">>>", ")>"},
      {"// <<in a comment>>\r\n\"<<\"", "// vec(in a comment)\r\n\"vec(\""},
      {"x <", "x <"},
  };
  for (const Case& c : cases) {
    std::string out;
    CopyText(out, c.in.data(), uint32_t(c.in.size()));
    EXPECT_EQ(out, c.out) << c.in;
  }
  // The length bounds the copy: a pair split by it is not rewritten.
  std::string out;
  CopyText(out, "a<<", 2);
  EXPECT_EQ(out, "a<");
}

TEST(CppText, MembersShareOneLeafAndEachSourceKeepsItsIndex) {
  std::string objects, load, save;
  const std::vector<CppSource> sources = {{"ball.position", fourcc("CORD")}, {"ball.position", fourcc("REAL")},
                                          {"Ball.size", 0}, {"ball.tag", fourcc("STRG")}};
  CreateCppObjects(objects, sources);
  WriteVariablesLoad(load, sources);
  WriteVariablesSave(save, sources);
  // One leaf position (the first type stays), a second group Ball, "indexed_" + type text.
  EXPECT_NE(objects.find("typedef struct ball_type\r{\r     indexed_vec position;\r     indexed_STRG tag;\r} ball_type;"),
            std::string::npos);
  EXPECT_NE(objects.find("typedef struct Ball_type\r{\r     indexed_ size;\r} Ball_type;"), std::string::npos);
  EXPECT_NE(load.find("ball.position.load_value(&(kelvation_data->sourceValues[0]));\r"
                      "ball.position.load_value(&(kelvation_data->sourceValues[1]));\r"),
            std::string::npos);
  EXPECT_NE(save.find("ball.tag.save_value(&(kelvation_data->sourceValues[3]));\r"), std::string::npos);
}

ChannelRec Source(const std::string& name) {
  ChannelRec r{};
  r.variablename[0] = uint8_t(name.size());
  std::memcpy(r.variablename + 1, name.data(), name.size());
  return r;
}

TEST(CppText, VariableNamesAreCutAndChecked) {
  EXPECT_EQ(CutVariableName(Source("ball.position.x")), "ball.position");
  EXPECT_EQ(CutVariableName(Source("ball.position")), "ball.position");
  EXPECT_EQ(CutVariableName(Source("a.bc")), "a.bc");

  struct Case {
    const char* name;
    bool ok;
  } cases[] = {
      {"ball.position", true}, {"_a.b_2", true},        {"arm.hand.rotation", true},
      {"ball.for", false},     {"class.x1", false},     {"ball.2d", false},
      {"obj#.position", false}, {"it's.position", false}, {"ball..position", false},
      {"ball.", false},        {"b\xE4ll.position", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsCppVariableName(c.name), c.ok) << c.name;
}

}  // namespace
