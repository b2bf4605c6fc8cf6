// Names normalised into variable names, and the comparisons built on them.
#include "core/strings/names.h"

#include <gtest/gtest.h>

#include <string>

#include "core/strings/pstrings.h"
#include "tests/core/pstring_helpers.h"

namespace {

using Normaliser = void (*)(unsigned char*);

// One input name and the exact text the normaliser must leave in its place.
struct Case {
  std::string in, out;
};

// Each input is built into a 256-byte PBuf and rewritten in place by the normaliser, then read
// back. The trace names the normaliser and the bracketed input, so blanks stay visible in a
// failure.
void Check(Normaliser f, const char* name, std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(name) + ": [" + c.in + "]");
    PBuf p(c.in);
    f(p.p());
    EXPECT_EQ(p.str(), c.out);
  }
}

// Each of these characters becomes one underscore, so the variable's length stays the same.
const std::string kIllegal = "!#$%&()*+,-/:;<=>[]^{}";

TEST(Names, CorrectPStringVariable) {
  Check(CorrectPStringVariable, "variable",
        {{"my channel.x", "my_channel.x"},
         {"a\"b'c", "a_b'c"},
         {kIllegal, std::string(kIllegal.size(), '_')},
         {"keep|~?@\\`.'", "keep|~?@\\`.'"},
         {"", ""}});
}

// A leading digit gains an underscore in front, and spaces and dots become underscores. A ".plm"
// ending and whatever follows it goes. At 255 characters, the added underscore pushes the last
// character out.
TEST(Names, CorrectPStringObject) {
  Check(CorrectPStringObject, "object",
        {{"3D Model.plm Group", "_3D_Model"},
         {"a.b", "a_b"},
         {"Kelvane.plm", "Kelvane"},
         {"x.plm.plm", "x_plm"},
         {"9", "_9"},
         {"Light 1", "Light_1"},
         {std::string(254, '1') + "x", "_" + std::string(254, '1')},  // cut to make room
         {"", ""}});
}

// Spaces go, except a leading one, and dots and dashes become underscores. ".shd", ".img" and
// ".image" endings are dropped, and in "pic.img.shd" both endings go.
TEST(Names, MakeGoodParentName) {
  Check(MakeGoodParentName, "parent",
        {{"#Light.shd", "#Light"},
         {"My Group", "MyGroup"},
         {"a.b-c", "a_b_c"},
         {" lead", " lead"},
         {"pic.img.shd", "pic"},
         {"tex.image", "tex"},
         {"x", "x"},
         {"", ""}});
}

// Dots between members stay. ".shd" endings go, spaces are removed and a dash becomes an
// underscore.
TEST(Names, ReplaceIllegalChannelChars) {
  Check(ReplaceIllegalChannelChars, "channel",
        {{"#Light.shd", "#Light"}, {"pos.x y", "pos.xy"}, {"a-b.c", "a_b.c"}, {"(", "("}});
}

// Objects match when they normalise alike, for example "My Light" and "My-Light". Parents match
// after trailing underscores or a ".shd" ending are ignored.
TEST(Names, ObjectAndParentComparisons) {
  struct Pair {
    std::string a, b;
    bool objectsMatch, parentsMatch;
  };
  const Pair pairs[] = {
      {"My Light", "My-Light", true, false},
      {"Cube.plm Group", "Cube", true, false},
      {"Group__", "Group", false, true},
      {"Group.shd", "Group", false, true},
      {"a", "b", false, false},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.a + " / " + p.b);
    PBuf a(p.a), b(p.b);
    EXPECT_EQ(PStrCompareObject(a.p(), b.p()) == 0, p.objectsMatch);
    EXPECT_EQ(PStrCompareParent(a.p(), b.p()) == 0, p.parentsMatch);
    EXPECT_EQ(a.str(), p.a);  // the arguments stay as they were
  }
}

// The check is case-sensitive: "Material" is refused but "material" passes. "Arm" is refused under
// "Robot.Arm" and accepted under "Robot.Leg".
TEST(Names, GoodParentName) {
  struct GoodCase {
    std::string name, path;
    bool good;
  };
  const GoodCase cases[] = {
      {"Material", "", false}, {"Material", "obj.other", false}, {"Geometry", "x", false},
      {"material", "", true},  {"Arm", "Robot.Arm", false},        {"Arm", "Robot.Leg", true},
  };
  for (const GoodCase& c : cases) {
    SCOPED_TRACE(c.name + " in " + c.path);
    EXPECT_EQ(GoodParentName(PBuf(c.name).p(), PBuf(c.path).p()), c.good);
  }
  for (const char* bad : badParentNames) EXPECT_FALSE(GoodParentName(PS(bad), PBuf("").p())) << bad;
}

// The normalisers may be handed scratch results; they must not take scratch buffers
// of their own and overwrite them.
TEST(Names, ScratchArgumentsSurvive) {
  // Nineteen more results after path use up the rest of the 20-buffer ring. The next scratch
  // buffer taken is therefore the one holding path.
  unsigned char* path = PS("Robot.Leg");
  for (int i = 0; i < 19; ++i) PS("filler");
  EXPECT_TRUE(GoodParentName(PBuf("Arm").p(), path));
  EXPECT_EQ(PText(path), "Robot.Leg");

  // "3D.plm Group" passes through both normalisers in turn. The expected "_3D" shows that each
  // works on the caller's bytes and not on a scratch copy.
  unsigned char* name = PS("3D.plm Group");
  for (int i = 0; i < 19; ++i) PS("filler");
  CorrectPStringObject(name);
  MakeGoodParentName(name);
  EXPECT_EQ(PText(name), "_3D");
}

}  // namespace
