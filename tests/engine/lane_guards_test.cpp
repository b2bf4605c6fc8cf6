// Where a recorded form stops standing for the text: arithmetic run in registers that
// must leave to the operations, and the skip over a loop's step part that must leave
// the text's skip to read what it cannot. The fixture holds every run against the
// token-by-token reading; each case here reaches a place where the fast way must give
// up or write exactly what the scan leaves.
#include <string>

#include "engine/builtins/builtin_entry.h"
#include "engine_fixture.h"

namespace engine_test {
namespace {

class LaneGuards : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    addSource({"a", 1, 1.5});
    addSource({"b", 1, 30});
    addSource({"c", 1, -2});
  }
};

// A branch passed over at one frame by the form its run made at another: where the
// form holds a name that only the scanner reads (one built from a "$" part, here a
// channel not linked at the frame the branch is passed over) or a statement, whose
// names are not the form's, the text's skip must read them and report what they read.
// (The variable the branches assign is there at every frame, so that the form's own
// names hold.)
TEST_F(LaneGuards, ABranchReadingANameTheFormDoesNotHoldIsPassedOverByTheText) {
  addSource({"Ball.val", 1, 7});
  for (const char* text : {
           "x = 0; if (frame == 1) $n = \"val\"; else $n = \"zzz\"; if (frame == 1) x = Ball.$n; else x = 2;",
           "x = 0; if (frame == 1) $n = \"val\"; else $n = \"zzz\";"
           "if (frame == 1) { if (1) x = Ball.$n; 5; } else x = 2;",
       }) {
    rec() = Recorder{};
    run(text, 0);
    ASSERT_FALSE(rec().errors.empty()) << text;
    EXPECT_EQ(rec().errors[0].ID, 34) << text;
    rec() = Recorder{};
    EXPECT_TRUE(run(text, 1)) << text;
    EXPECT_EQ(var("x")->getFloat(), 7) << text;
  }
}

// A condition that a statement ends at a comma ends there, false, at the pass where
// the statement's branch runs: the step part then starts elsewhere than where its form
// was made, and its skip must read the text from there (here up to a "}" where the
// loop's ")" is missing).
TEST_F(LaneGuards, AStepPartStartingElsewhereIsSkippedByTheText) {
  const char* const text = "for (i = 0; { if (i == 1) x = 1, 0; i < 3 } i++) y = i;";
  EXPECT_FALSE(run(text));
  EXPECT_EQ(lastError().ID, 2);
}

// Arithmetic stops in registers where a name no longer holds a plain number (here a
// vector at the frame run second): the slots its computations popped before that stop
// keep the numbers pushed there, as a string pushed later into one shows.
TEST_F(LaneGuards, SlotsPoppedBeforeAStopInTheArithmeticKeepTheirNumbers) {
  const char* const text =
      "if (frame == 1) d = vec(1, 2, 3); else d = 2; a*(b*c) * d; q = t = \"s\";"
      "(a + b*(c - a*(b + c))) * d; q2 = r2 = t2 = u2 = \"s\";";
  for (int32_t frame = 0; frame < 3; ++frame) EXPECT_TRUE(run(text, frame)) << lastError().ID;
}

// Calls of a one-number function run in registers; other calls whose arguments are
// arithmetic are the operations' (each text holds a lane starting at an argument).
TEST_F(LaneGuards, CallsOfOtherFormsAroundArithmeticGiveWhatTheStepsGive) {
  for (const char* text : {"x = max(a, b*c) + 1;", "x = max(a*b, c) - pow(a + b, c*0.5) * fmod(b*c, a);",
                           "x = vec(a, b*c, c + a).Y;", "x = sin(a*b) + cos(max(a, b));"}) {
    for (int32_t frame = 0; frame < 2; ++frame) EXPECT_TRUE(run(text, frame)) << text;
  }
}

double twice(double x) { return 2 * x; }

// A one-number function registered again without its handler: the call is invalid
// (error 23), also where arithmetic around it ran in registers at an earlier frame.
TEST_F(LaneGuards, AFunctionLosingItsHandlerIsAnInvalidCall) {
  const BuiltinEntry withHandler[] = {Builtin("twice", &twice)};
  const BuiltinEntry without[] = {Builtin("twice", static_cast<FFunc1>(nullptr))};
  const char* const text = "x = 0; x = a * twice(b) + 1;";
  registerBuiltinEntries(withHandler);
  ASSERT_TRUE(runFrame(text, 0));
  ASSERT_TRUE(runFrame(text, 1));
  EXPECT_EQ(var("x")->getFloat(), 1.5 * 60 + 1);
  registerBuiltinEntries(without);
  rec() = Recorder{};
  EXPECT_FALSE(runFrame(text, 2));
  ASSERT_EQ(rec().errors.size(), 1u);
  EXPECT_EQ(lastError().ID, 23);
}

}  // namespace
}  // namespace engine_test
