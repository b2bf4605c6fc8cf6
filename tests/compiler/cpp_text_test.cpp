// The generated C++ files byte for byte: one source, the two-source tree, no sources,
// shared leaves, and the source names that cannot be spelled as C++ names. Every name
// a scene supplies is written in its private spelling.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/compile/cpp_text.h"
#include "core/compile/expression_translation.h"
#include "core/compile/private_names.h"
#include "records/control_data.h"
#include "records/kv_types.h"

namespace {

// Lines joined with a lone CR after each, as the generated files end their lines.
std::string Lines(const std::vector<std::string>& lines) {
  // Every element, the last one included, gets a CR after it, so {"a", "b"} gives "a\rb\r". An
  // empty element gives a lone CR, the blank lines of the expected text.
  std::string s;
  for (const std::string& l : lines) s += l + "\r";
  return s;
}

// kOpen is a slash and 89 stars, and kClose is a space, 88 stars and a slash, so both are 90
// characters. They are the banner lines around the expression.
const std::string kOpen = "/" + std::string(89, '*');
const std::string kClose = " " + std::string(88, '*') + "/";

TEST(CppText, OneSourceGivesTheExampleHeaderAndSource) {
  uint8_t digest[16];
  // i * 17 runs 0, 17, ..., 255, so every byte differs and the largest still fits a uint8_t. The
  // header prints them in order as decimals and ends the 17-element array with a 0.
  for (int i = 0; i < 16; ++i) digest[i] = uint8_t(i * 17);  // 0 ... 255
  // A CORD source is declared as indexed_vec, and as the first source it loads from and saves to
  // sourceValues[0].
  const std::vector<CppSource> sources = {{"ball.position", fourcc("CORD")}};
  const std::string expression = "ball.position = vec(0,frame,0);";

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
                   "typedef struct kvT0_ball",
                   "{",
                   "     indexed_vec kvS_position;",
                   "} kvT0_ball;",
                   "kvT0_ball kvS_ball;",
                   "",
                   "",
                   "/*",
                   " * Loading Channelvalues",
                   " */",
                   "",
                   "kvS_ball.kvS_position.load_value(&(kelvation_data->sourceValues[0]));",
                   "",
                   kOpen,
                   " *",
                   " *          expression starts here",
                   " *",
                   kClose}));

  const ExpressionTranslation translation =
      TranslateExpression(expression.data(), uint32_t(expression.size()), sources);
  // ASSERT ends the test when translation fails and prints its reason, so the block below is only
  // compared after a successful build.
  ASSERT_TRUE(translation.built) << translation.reason;
  // The translated statement ends in CR LF before the closing brace, unlike the lone CR of every
  // other line. The literal 0 appears in hexadecimal float form, 0x0p+0.
  EXPECT_EQ(SourceFileText(translation.block, sources),
            Lines({"{kvSet(kvS_ball.kvS_position, kvVal(kvCall(kvF_vec, kvArgs{kvVal(kvL(0x0p+0)), kvVal(kvV_frame), "
                   "kvVal(kvL(0x0p+0))})));\r\n}",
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
                   "kvS_ball.kvS_position.save_value(&(kelvation_data->sourceValues[0]));",
                   "",
                   "#include \"KVsuffix.h\""}));
}

// Each depth indents five more spaces. The inner group arm.hand becomes kvT1_hand inside kvT0_arm,
// REAL declares indexed_double, and a blank line follows the nested group's member.
TEST(CppText, TwoSourcesBuildTheGroupTree) {
  std::string out;
  CreateCppObjects(out, {{"ball.position", fourcc("CORD")}, {"arm.hand.rotation", fourcc("REAL")}});
  EXPECT_EQ(out, Lines({"", "/*", " * Sceneobjects defined here", " */", "",
                        "typedef struct kvT0_ball",
                        "{",
                        "     indexed_vec kvS_position;",
                        "} kvT0_ball;",
                        "kvT0_ball kvS_ball;",
                        "",
                        "typedef struct kvT0_arm",
                        "{",
                        "     typedef struct kvT1_hand",
                        "     {",
                        "          indexed_double kvS_rotation;",
                        "     } kvT1_hand;",
                        "     kvT1_hand kvS_hand;",
                        "",
                        "} kvT0_arm;",
                        "kvT0_arm kvS_arm;",
                        ""}));
}

TEST(CppText, NoSourcesLeaveEmptySections) {
  const uint8_t digest[16] = {};
  // With no sources the header keeps every section heading but has nothing under them, and the
  // digest array still has seventeen elements.
  const std::string header = PrefixHeaderText(digest, {});
  EXPECT_NE(header.find("={0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0};\r"), std::string::npos);
  EXPECT_NE(header.find("\r\r/*\r * Sceneobjects defined here\r */\r\r\r/*\r * Loading Channelvalues\r */\r\r\r" + kOpen),
            std::string::npos);
  // An empty block still gives the leading empty line, then the closing banner and an empty saving
  // section.
  EXPECT_EQ(SourceFileText("", {}),
            Lines({"", kOpen, " *", " *          expression ends here", " *", kClose, "", "", "/*",
                   " * Saving Channelvalues", " */", "", "", "#include \"KVsuffix.h\""}));
}

// A group may hold a part of its own name at any depth: the group types carry their
// depth, so that no struct holds a member named as itself.
TEST(CppText, AGroupMayHoldAPartOfItsOwnName) {
  std::string out;
  // For a.a.b the outer group is kvT0_a and the inner one is kvT1_a, so the member kvS_a of kvT0_a
  // is not named as the struct that holds it.
  CreateCppObjects(out, {{"a.a.b", fourcc("REAL")}});
  EXPECT_NE(out.find("typedef struct kvT0_a\r{\r     typedef struct kvT1_a\r"), std::string::npos) << out;
}

TEST(CppText, MembersShareOneLeafAndEachSourceKeepsItsIndex) {
  std::string objects, load, save;
  // Four cases: two sources with the same name, a name that differs only in case, type 0, and
  // STRG, which has no type text of its own.
  const std::vector<CppSource> sources = {{"ball.position", fourcc("CORD")}, {"ball.position", fourcc("REAL")},
                                          {"Ball.size", 0}, {"ball.tag", fourcc("STRG")}};
  CreateCppObjects(objects, sources);
  WriteVariablesLoad(load, sources);
  WriteVariablesSave(save, sources);
  // One leaf position (the first type stays), a second group Ball, "indexed_" + type text.
  EXPECT_NE(objects.find("typedef struct kvT0_ball\r{\r     indexed_vec kvS_position;\r     indexed_STRG kvS_tag;\r} kvT0_ball;"),
            std::string::npos) << objects;
  // Names are case-sensitive, so Ball becomes its own group. Type 0 leaves the type text empty and
  // gives "indexed_" alone.
  EXPECT_NE(objects.find("typedef struct kvT0_Ball\r{\r     indexed_ kvS_size;\r} kvT0_Ball;"), std::string::npos);
  // Both ball.position sources load into the one leaf, each from its own index, 0 and 1.
  EXPECT_NE(load.find("kvS_ball.kvS_position.load_value(&(kelvation_data->sourceValues[0]));\r"
                      "kvS_ball.kvS_position.load_value(&(kelvation_data->sourceValues[1]));\r"),
            std::string::npos);
  // The tag is the fourth source, so it saves to index 3, though it is the second member of its
  // group.
  EXPECT_NE(save.find("kvS_ball.kvS_tag.save_value(&(kelvation_data->sourceValues[3]));\r"), std::string::npos);
}

// Builds a ChannelRec with only the length-prefixed variablename set. The single length byte holds
// the name's size, so names passed here must stay under 256 characters.
ChannelRec Source(const std::string& name) {
  ChannelRec r{};
  r.variablename[0] = uint8_t(name.size());
  std::memcpy(r.variablename + 1, name.data(), name.size());
  return r;
}

TEST(CppText, VariableNamesAreCutAndChecked) {
  // Only the first two dot-separated parts are kept: ball.position.x loses .x, and a two-part name
  // comes back whole.
  EXPECT_EQ(CutVariableName(Source("ball.position.x")), "ball.position");
  EXPECT_EQ(CutVariableName(Source("ball.position")), "ball.position");
  EXPECT_EQ(CutVariableName(Source("a.bc")), "a.bc");

  // Some names are accepted because every part is written with a prefix: keywords such as for and
  // class, library names such as errno and MB_CUR_MAX, and a part starting with a digit.
  // Punctuation, an empty part, a trailing dot, a space, a non-ASCII byte and $ are refused.
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {
      {"ball.position", true}, {"_a.b_2", true},        {"arm.hand.rotation", true},
      {"ball.for", true},      {"class.x1", true},      {"ball.2d", true},
      {"errno.MB_CUR_MAX", true}, {"obj#.position", false}, {"it's.position", false},
      {"ball..position", false}, {"ball.", false},      {"b\xE4ll.position", false},
      {"a b.c", false},        {"$x.y", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSpellableSourceName(c.name), c.ok) << c.name;
}

}  // namespace
