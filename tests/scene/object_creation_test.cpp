/*
 * Tests the expression builtins that create scene objects and the setup-phase builtins, each run
 * as a real instance on the substitute host. Each test starts the instance with an expression,
 * runs frame 0 and the extra frame, then reads the host's transcript of callbacks: "AOBJ" for
 * creations, "SCHK" for keys, "DCHF" for deleted frames and "ACHF" for channel writes. It also
 * checks the plug-in's object cache and its last calculator error. Run must come before Keys and
 * SinkWrites, because it clears the transcript after "INIT" so that only the frames' callbacks are
 * left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/scene/object_cache.h"
#include "host/host_codes.h"
#include "tests/scene/scene_fixture.h"

namespace scene_test {
namespace {

// A scene with a "Sink" whose value channel the expressions write their results to,
// and a "Base" to create objects under.
class ObjectCreationTest : public SceneTest {
 protected:
  // Both handles are kept because the transcript names owners and parents by handle number, not by
  // name.
  void SetUp() override {
    SceneTest::SetUp();
    sink_ = AddObject("Sink").handle;
    base_ = AddObject("Base").handle;
  }

  // Runs the expression over frame 0 and the extra frame 1 that every "GENM" adds.
  int32_t Run(const std::string& text) {
    // Binds the expression variable "Sink.value" to the Sink's "REAL" value channel, which is the
    // SourceSpec default.
    Start(text, {{"Sink.value", "Sink"}});
    // Clearing after "INIT" leaves only the callbacks the frames make, so the counts below are per
    // frame.
    transcript().Clear();
    // Returns "SETM"'s result if it failed, otherwise "GENM"'s result.
    return GenerateFrame(0);
  }

  // The keys sent as "ref=data", in order.
  std::vector<std::string> Keys() {
    std::vector<std::string> out;
    // Each key appears as, for example, "1010=(1, 2, 3)", in the order the host received them.
    for (const host::Event* e : transcript().Callbacks("SCHK")) out.push_back(e->Get("ref") + "=" + e->Get("data"));
    return out;
  }
  // Values written to Sink.value as "frame=data".
  std::vector<std::string> SinkWrites() {
    std::vector<std::string> out;
    // Only writes owned by the Sink's handle count, so each entry looks like "0=11".
    for (const host::Event* e : transcript().Callbacks("ACHF"))
      if (e->Get("owner") == std::to_string(sink_)) out.push_back(e->Get("frame") + "=" + e->Get("data"));
    return out;
  }
  // Searches the host's live scene rather than scene_, so it sees objects that the plug-in
  // created.
  const host::Object* Created(const std::string& name) {
    for (const host::Object& o : host_->scene().objects)
      if (o.name == name) return &o;
    return nullptr;
  }

  uint32_t sink_ = 0;
  uint32_t base_ = 0;
};

// One builtin call per row. The placeholders P and R in the call are replaced by the position and
// rotation vectors, underBase says whether "Base" is expected as the parent, and keys lists the
// expected "SCHK" keys in the order they are sent.
struct CreateCase {
  const char* call;
  const char* type;
  const char* worldSize;
  bool underBase;
  std::vector<std::string> keys;
  std::vector<std::string> deletedFrames;  // "DCHF" as "ref@frame"
};

// Each row runs on a fresh instance, because Finish at the end of the loop removes the previous
// one before the next Start.
TEST_F(ObjectCreationTest, EachBuiltinCreatesItsObjectAndKeysIt) {
  const std::string pos = "vec(1,2,3)";
  const std::string rot = "vec(10,20,30)";
  const CreateCase cases[] = {
      {"create_cross(\"o\", \"\", P, R)", "CRSS", "(0, 0, 0)", false, {"1010=(1, 2, 3)", "1120=10", "1130=20", "1140=30"}, {}},
      {"create_cross(\"o\", \"Base\", P, R)", "CRSS", "(0, 0, 0)", true, {"1120=10", "1130=20", "1140=30"}, {}},
      {"create_box(\"o\", \"Base\", P, R, vec(4,5,6))", "EFFR", "(4, 5, 6)", true, {"1120=10", "1130=20", "1140=30"}, {}},
      {"create_joint(\"o\", \"\", P, R, vec(7,8,9))", "JOIN", "(7, 8, 9)", false,
       {"1010=(1, 2, 3)", "1120=10", "1130=20", "1140=30"}, {}},
      {"create_bone(\"o\", \"\", P, R, 2)", "BONE", "(0, 0, -2)", false,
       {"1010=(1, 2, 3)", "1120=10", "1130=20", "1140=30", "2010=2"}, {"2010@0"}},
      {"create_camera(\"o\", \"\", P, vec(0,0,9), 45)", "CAMA", "(0, 0, 0)", false, {"1010=(1, 2, 3)", "1110=45", "1100=(0, 0, 9)"}, {}},
      {"create_cameralight(\"o\", \"\", P, vec(0,0,9))", "CLTE", "(0, 0, 0)", false, {"1010=(1, 2, 3)", "1100=(0, 0, 9)"}, {}},
      {"create_parallellight(\"o\", \"Base\", P, vec(0,0,9))", "PLTE", "(0, 0, 0)", true, {"1100=(0, 0, 9)"}, {}},
      {"create_radiallight(\"o\", \"\", P)", "RLTE", "(0, 0, 0)", false, {"1010=(1, 2, 3)"}, {}},
      {"create_radiallight(\"o\", \"Base\", P)", "RLTE", "(0, 0, 0)", true, {}, {}},
      {"create_radiallight(\"o\", \"Nowhere\", P)", "RLTE", "(0, 0, 0)", false, {"1010=(1, 2, 3)"}, {}},
      {"create_ambientlight(\"o\", \"\", P)", "ALTE", "(0, 0, 0)", false, {"1010=(1, 2, 3)"}, {}},
      {"create_spotlight(\"o\", \"\", P, vec(0,0,9))", "SLTE", "(0, 0, 0)", false, {"1010=(1, 2, 3)", "1100=(0, 0, 9)"}, {}},
      {"create_tubelight(\"o\", \"\", P, vec(0,0,9))", "TLTE", "(0, 0, 0)", false, {"1010=(1, 2, 3)", "1100=(0, 0, 9)"}, {}},
      {"create_radialdomeilluminator(\"o\", \"\", P, R)", "ILMD", "(0, 0, 0)", false,
       {"1010=(1, 2, 3)", "1120=10", "1130=20", "1140=30"}, {}},
      {"create_radialboxilluminator(\"o\", \"Base\", P, R)", "ILMB", "(0, 0, 0)", true, {"1120=10", "1130=20", "1140=30"}, {}},
  };
  for (const CreateCase& c : cases) {
    std::string call = c.call;
    // Replaces every ", P" until none is left; the replacement text holds no ", P", so the loop
    // ends. For example, create_cross("o", "", P, R) becomes create_cross("o", "", vec(1,2,3),
    // vec(10,20,30)) after both loops.
    for (size_t at; (at = call.find(", P")) != std::string::npos;) call.replace(at, 3, ", " + pos);
    for (size_t at; (at = call.find(", R")) != std::string::npos;) call.replace(at, 3, ", " + rot);
    // The added 10 makes the builtin's own result show up in the Sink write: a result of 1 becomes
    // 11.
    ASSERT_EQ(0, Run("Sink.value = " + call + " + 10;")) << call;
    ASSERT_EQ(0, Data()->lastCalculatorError.ID) << call << ": " << LastErrorText();

    const auto creations = transcript().Callbacks("AOBJ");
    ASSERT_EQ(1u, creations.size()) << call << ": the extra frame finds the object in the cache";
    const host::Event& a = *creations[0];
    EXPECT_EQ("o", a.Get("name")) << call;
    EXPECT_EQ(c.type, a.Get("type")) << call;
    EXPECT_EQ(c.worldSize, a.Get("worldSize")) << call;
    // With a found parent the position goes into parentOffset and no "1010" key is sent; the
    // "Nowhere" row has no such parent, so it is treated like an empty parent name, with parent 0
    // and a "1010" key.
    EXPECT_EQ(c.underBase ? std::to_string(base_) : "0", a.Get("parent")) << call;
    EXPECT_EQ(c.underBase ? "(1, 2, 3)" : "(0, 0, 0)", a.Get("parentOffset")) << call;
    EXPECT_EQ("(0, 0, 0)", a.Get("parentRotation")) << call;
    EXPECT_EQ("(1, 1, 1)", a.Get("parentScale")) << call;
    EXPECT_EQ("(0, 0, 0)", a.Get("localOffset")) << call;
    // These three values are the same for every builtin in the table.
    EXPECT_EQ("3", a.Get("flag")) << call;
    EXPECT_EQ("0", a.Get("hierarchy")) << call;
    EXPECT_EQ("5", a.Get("rotationOrder")) << call;

    EXPECT_EQ(c.keys, Keys()) << call;
    // Every key is addressed to the object the host just created, and all keys share the same key
    // part, sub-part and index.
    for (const host::Event* k : transcript().Callbacks("SCHK")) {
      EXPECT_EQ(a.Get("object"), k->Get("owner")) << call;
      EXPECT_EQ("0", k->Get("id")) << call;
      EXPECT_EQ("10", k->Get("keyPart")) << call;
      EXPECT_EQ("CPAL", k->Get("keySubPart")) << call;
      EXPECT_EQ("1", k->Get("keyIndex")) << call;
    }
    // Only the create_bone row expects a deletion, "2010@0".
    std::vector<std::string> deleted;
    for (const host::Event* d : transcript().Callbacks("DCHF")) deleted.push_back(d->Get("ref") + "@" + d->Get("frame"));
    EXPECT_EQ(c.deletedFrames, deleted) << call;

    // 1 for the frame that created it, 0 for the one that found it.
    EXPECT_EQ((std::vector<std::string>{"0=11", "1=10"}), SinkWrites()) << call;
    // Finish sends "FINI" and empties the host's instances, so the next row's Start is not
    // affected by the cache of this row.
    Finish();
  }
}

// v.Y selects 6 from vec(5,6,7), and 6 is the value keyed as "1110".
TEST_F(ObjectCreationTest, ACameraRollWithAComponentSelectedUsesThatComponent) {
  ASSERT_EQ(0, Run("v = vec(5,6,7); create_camera(\"cam\", \"\", vec(0,0,0), vec(1,1,1), v.Y);"));
  EXPECT_EQ((std::vector<std::string>{"1010=(0, 0, 0)", "1110=6", "1100=(1, 1, 1)"}), Keys());
}

// The 40-character name is cut to its first 31 characters before the lookup. Because of that, the
// later frames match the stored name and create no second object.
TEST_F(ObjectCreationTest, ALongNameIsCutBeforeItIsLookedForSoNoDuplicateIsMade) {
  const std::string name = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";  // 40 characters
  const std::string text = "create_cross(\"" + name + "\", \"Base\", vec(0,0,0), vec(0,0,0));";
  ASSERT_EQ(0, Run(text));
  ASSERT_EQ(1u, transcript().CountCallbacks("AOBJ"));
  EXPECT_EQ(name.substr(0, 31), transcript().Callbacks("AOBJ")[0]->Get("name"));
  // Later frames, also after the cache was rebuilt from the host, find it.
  ASSERT_EQ(0, GenerateFrame(3));
  // Rebuilds the cache from the host's scene, so frame 5 has to match the name as the host stored
  // it.
  CacheObjects(&Info());
  ASSERT_EQ(0, GenerateFrame(5));
  EXPECT_EQ(1u, transcript().CountCallbacks("AOBJ"));
  int copies = 0;
  // Counts host objects carrying the cut name; a second one would mean the lookup had used the
  // uncut name.
  for (const host::Object& o : host_->scene().objects) copies += o.name == name.substr(0, 31);
  EXPECT_EQ(1, copies);
}

// The cache entry must carry the host's handle, the type and Base as parent; at 0 it also comes
// before the "GRUP" objects Sink and Base.
TEST_F(ObjectCreationTest, TheNewObjectEntersTheCacheAtItsRank) {
  ASSERT_EQ(0, Run("create_spotlight(\"spot\", \"Base\", vec(0,0,0), vec(0,0,1));"));
  const host::Object* spot = Created("spot");
  ASSERT_NE(nullptr, spot);
  const cachedObjectRec* entry = nullptr;
  int32_t at = -1;
  // If several entries were named "spot", the last one would be kept; the test expects exactly
  // one.
  for (int32_t i = 0; i < countCachedObjects; ++i)
    if (Text(cachedObjects[i].name) == "spot") entry = &cachedObjects[at = i];
  ASSERT_NE(nullptr, entry);
  EXPECT_EQ(fourcc("SLTE"), entry->type);
  EXPECT_EQ(reinterpret_cast<ObjectHandle>(uintptr_t(spot->handle)), entry->object);
  EXPECT_EQ(reinterpret_cast<ObjectHandle>(uintptr_t(base_)), entry->parent);
  EXPECT_EQ(0, entry->namecount);
  EXPECT_EQ(0, at) << "a light ranks before the groups";
}

// The fault is installed after "INIT" and before the clear, so only the frames meet the refusal.
TEST_F(ObjectCreationTest, AHostThatRefusesTheObjectIsNoError) {
  Start("Sink.value = create_cross(\"c\", \"\", vec(0,0,0), vec(0,0,0)) + 10;", {{"Sink.value", "Sink"}});
  host_->faults().Refuse(fourcc("AOBJ"), host::kHostRefused);
  transcript().Clear();
  ASSERT_EQ(0, GenerateFrame(0));
  EXPECT_EQ(0, Data()->lastCalculatorError.ID);
  // With no object cached, the builtin result is 0 on both frames, which SinkWrites shows as
  // "0=10" and "1=10".
  EXPECT_EQ(2u, transcript().CountCallbacks("AOBJ")) << "nothing cached: each frame asks again";
  EXPECT_EQ(0u, transcript().CountCallbacks("SCHK"));
  EXPECT_EQ((std::vector<std::string>{"0=10", "1=10"}), SinkWrites());
}

// The start and end offsets are positions in the text, with the end excluded. For example, in
// create_cross("", ...) the empty name's two quotes sit at 13 and 14, so the span is 13 to 15. In
// "begin_setup(); begin_setup();" the second call covers 15 to 26.
TEST_F(ObjectCreationTest, WrongArgumentCountsAndSetupPhaseErrors) {
  const struct {
    const char* text;
    int32_t id;
    const char* message;
    uint32_t start, end;
  } cases[] = {
      {"create_box(\"b\", \"\", vec(0,0,0), vec(0,0,0));", 19, "function takes 5 arguments", 0, 10},
      {"x = create_cross(\"b\", \"\", vec(0,0,0));", 19, "function takes 4 arguments", 4, 16},
      {"create_radiallight(\"b\", \"\", vec(0,0,0), 1);", 19, "function takes 3 arguments", 0, 18},
      // An unnamed object could never be found again: each run would make another.
      {"create_cross(\"\", \"\", vec(0,0,0), vec(0,0,0));", -1, "object name is empty", 13, 15},
      {"x = create_box(\"\", \"Base\", vec(0,0,0), vec(0,0,0), vec(1,1,1));", -1, "object name is empty", 15, 17},
      {"create_radiallight(5, \"\", vec(0,0,0));", -1, "name must be a string", 19, 20},
      {"begin_setup(); begin_setup();", 62, "begin_setup called twice", 15, 26},
      {"end_setup();", 63, "end_setup without begin_setup", 0, 9},
      {"begin_setup(); end_setup(); end_setup();", 63, "end_setup without begin_setup", 28, 37},
  };
  for (const auto& c : cases) {
    // The frame's return value is not checked: each case is judged only by lastCalculatorError.
    Start(c.text);
    GenerateFrame(0);
    const ExpressionErrorRec& e = Data()->lastCalculatorError;
    EXPECT_EQ(c.id, e.ID) << c.text;
    EXPECT_STREQ(c.message, e.explanationString) << c.text;
    EXPECT_EQ(c.start, e.textStartOfs) << c.text;
    EXPECT_EQ(c.end, e.textEndOfs) << c.text;
    // No failing call reaches the host's object creation.
    EXPECT_EQ(0u, transcript().CountCallbacks("AOBJ")) << c.text;
    Finish();
  }
}

// If the phase stayed open from frame 0, frame 1's begin_setup would fail with error 62, "called
// twice".
TEST_F(ObjectCreationTest, EveryFrameStartsWithTheSetupPhaseClosed) {
  // Frame 0 and the extra frame both open the phase once: no error.
  ASSERT_EQ(0, Run("begin_setup();"));
  EXPECT_EQ(0, Data()->lastCalculatorError.ID) << LastErrorText();
}

TEST_F(ObjectCreationTest, AssignmentsInTheSetupPhaseAreSentAsKeys) {
  // Only the assignment of 4, which lies inside the phase, becomes a key; the 5 assigned after
  // end_setup does not.
  ASSERT_EQ(0, Run("begin_setup(); Sink.value = 4; end_setup(); Sink.value = 5;"));
  const auto keys = transcript().Callbacks("SCHK");
  ASSERT_EQ(2u, keys.size()) << "one per frame, for the assignment inside the phase";
  for (const host::Event* k : keys) {
    EXPECT_EQ(std::to_string(sink_), k->Get("owner"));
    EXPECT_EQ("2000", k->Get("ref"));
    EXPECT_EQ("2000", k->Get("id"));
    EXPECT_EQ("REAL", k->Get("type"));
    EXPECT_EQ("4", k->Get("data"));
  }
}

}  // namespace
}  // namespace scene_test
