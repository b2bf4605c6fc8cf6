// A text runs from its recorded form once it was read. The fixture holds every run
// against the token-by-token reading; these cases make sure the form is really run, and
// that what it must leave exactly as scanning would (slots read later, errors in the
// middle, the Escape count, a loop whose variable changes its kind) comes out the same.
#include <string>

#include "engine_fixture.h"
#include "engine/token_cache.h"

namespace engine_test {
namespace {

class RecordedForms : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    addSource({"a", 1, 1.5});
    addSource({"b", 1, 30});
    addSource({"c", 1, -2});
    addSource({"x", 1, 0});
    addSource({"v", 2, 1, 2, 3});
  }

  // Runs the text; true when a recorded form ran.
  bool runTaken(const std::string& text, int32_t frame = 0) {
    const uint64_t before = runContext().formReplays;
    run(text, frame);
    return runContext().formReplays > before;
  }
};

struct Case {
  const char* text;
};

class RecordedFormTexts : public RecordedForms, public ::testing::WithParamInterface<Case> {};

TEST_P(RecordedFormTexts, GiveWhatTheStepsGive) {
  rec().escapeAfterPolls = 400;
  EXPECT_TRUE(runTaken(GetParam().text)) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RecordedFormTexts,
    ::testing::Values(
        Case{"x = a*sin(b)+c*0.5;"}, Case{"x = (a+b)*(c-a)/(b+1.0)+a*c;"}, Case{"x = -a + +b - -c; x = !x + !0;"},
        Case{"x = (a < b) + (a >= b)*2 + (a == a)*4 + (a != b)*8 + (a && 0)*16 + (a || 0)*32;"},
        Case{"x = a ^ 2 + b % 7 + c ^ 0.5;"}, Case{"x = a; x += 2; x *= b; x -= c; x /= 4; x ^= 2; x %= 5;"},
        Case{"x = a++; x = x + a--; x = ++a + --a; x = a;"}, Case{"(x) = a; ((x)) += 1;"},
        // Errors in the middle: the same spans, the same slots behind them.
        Case{"x = 1; x = a / (b - b); x = 2;"}, Case{"x = 1; x = a % 0;"}, Case{"x = b; x /= 0;"},
        // A division by zero inside a loop's condition once a pass changed the name.
        Case{"y = 1; for (i = 0; y / y && i < 3; i++) { y = 0; }"},
        // What an expression left in the bottom slot is read by an empty statement after it,
        // and the empty argument of a call comes after it.
        Case{"x = a + 1; ;"}, Case{"x = a + 1;;;"}, Case{"x = a * 2; x = string();"}, Case{"x = a * 2; {}"},
        // A statement between expressions.
        Case{"x = a; if (x > 1) x = b; else x = c; x = x + 1;"}, Case{"x = a; if (x > 100) x = b; x = x * 2"},
        // Loops: the parts check their names once.
        Case{"s = 0; for (i = 0; i < 20; i++) { s = s + sin(i) * a; } x = s;"},
        Case{"s = 0; for (i = 0; i < 20; i++) s += a*i; x = s;"}, Case{"i = 0; while (i < 7) i++; x = i;"},
        Case{"i = 0; while (i < 7) { i = i + 1; } x = i;"},
        Case{"s = 0; for (i = 0; i < 5; i++) { s = s + 1 / (i - 3); } x = s;"},
        Case{"for (i = 0; i < 5; i++) { if (i == 2) i = vec(0, 0, 0); }"},
        Case{"for (i = 0; i < 5; i++) { if (i == 2) i = \"t\"; }"},
        // What the parts checked stops holding when something else ran in the loop.
        Case{"j = 10; for (i = 0; i < 5; i++) { if (i == 2) alias(i, j); } x = i + j;"},
        Case{"for (i = 0; i < 3; if (i > 0) x = x + 1) i++;"},
        Case{"for (i = 0; i < 3; for (j = 0; j < 2; j++) x = x + 1) i++;"},
        Case{"for (i = 0; i < 4; i++) { for (j = 0; j < 3; j++) x = x + i * j; }"},
        Case{"for (i = 0; i < 4; i += 1) { x = x + i; }"}, Case{"for (i = 0; i < 4; i = i + 1) x += i;"},
        Case{"s = 0; for (i = 0; i < 400; i++) s = s + i;"},  // Escape ends it
        // A branch that ran once is passed over by its form after: each way of ending it.
        Case{"for (i = 0; i < 6; i++) { if (i % 2) x = x + a; else x = x - b; } y = x;"},
        Case{"for (i = 0; i < 6; i++) { if (i % 2) { x = x + a; } else { x = x - b; c; } }"},
        Case{"for (i = 0; i < 6; i++) if (i % 3) x = x + (a * (i - 1)); else x = -x;"},
        Case{"for (i = 0; i < 6; i = i + 1) if (i % 2) x = x + 1, x = x * 2;"},
        Case{"for (i = 0; i < 6; if (i % 2) x = x + i) i++;"},
        // A branch that ends at the enclosing ")" leaves it for the loop's header, where
        // it ran at another frame.
        Case{"y = 0; for (i = 0; if (frame == 1) y = 1) y = 2; x = 5 + y;"},
        Case{"for (i = 0; i < 6; i++) { if (i % 2) if (i > 2) x = 1; else x = 2; else x = \"s\" + 3; }"},
        Case{"for (i = 0; i < 6; i++) { if (i % 2) x = a; else x = b; } if (1) t = \"s\" + 1;"},
        // A statement after the loop works in the loop's state: a text pushed there keeps
        // the number the loop left in its slot, and the variable takes both.
        Case{"for (i = 0; i < 3; i++) { x = x + i * 2; } if (1) { t = \"s\" + 1; }"},
        Case{"for (i = 0; i < 3; i++) x = x + i * 2; if (1) t = \"s\" + 1;"},
        // Other kinds: the general rules behind each operation's number case.
        Case{"x = v.X + 1;"}, Case{"y = v * 2; x = y.Y;"}, Case{"t = \"a\" + 1;"}));

// Without a test's poll, a for loop whose condition and body are arithmetic and whose
// step part steps one variable runs its passes at once. Each text must give what the
// steps give: where a later pass divides by zero in any part, where the variable
// assigned holds another kind at one frame, where the body assigns the loop's own
// variable or one the condition reads, and where a statement after the loop works in
// the slots it left.
TEST_F(RecordedForms, LoopPassesRunAtOnceGiveWhatTheStepsGive) {
  setEscapePoll(nullptr);
  for (const char* text : {
           "s = 0; for (i = 0; i < 300; i++) s += a*i; x = s;",
           "s = 0; for (i = 0; i < 200; i++) { s = s + sin(i) * a; } x = s;",
           "s = 0; for (i = 100; i > 0; --i) s -= b*i; x = s;",
           "s = 0; for (i = 0; i < 100; i++) s = s + 1 / (i - 70);",
           "s = 0; for (i = 0; i < 100; i++) s = s + 1 % (i - 70);",
           "s = 0; for (i = -70; i < 30; i++) s = s + a / i;",
           "s = 0; for (i = -70; i < 30; i++) s = s + 7 % i;",
           "s = 1; for (i = 0; i < 100; i++) s /= 70 - i;",
           "y = 50; s = 0; for (i = 0; i < 100 / (y - i); i++) s += a*i;",
           "if (frame == 1) s = vec(1, 2, 3); else s = 0; for (i = 0; i < 80; i++) s += a*i; x = s.X;",
           "for (i = 0; i < 90; i++) i = i * 1 + 1; x = i;",
           "s = 0; for (i = 0; s < 900; i++) s += a*i; x = i;",
           "s = 0; for (i = 0; i < 80; i++) s = s * 0.5 + i; if (1) { t = \"s\" + 1; }",
           "s = 0; for (i = 0; i < 80; i++) s += c*i - a; if (1) t = 2 + \"s\";",
           "s = 0; for (j = 0; j < 5; j++) { for (i = 0; i < 40; i++) s += i*j; } x = s;",
           "s = 0; for (i = 0; i <= 250; i++) s += a*i - b; x = s;",
           // Parts too long to resolve on the stack.
           "s = 0; for (i = 0; i < 200; i++) s += a*i + b*i + c*i + a*b*i + b*c*i + c*a*i + a*i*i + b*i*i + c*i*i;",
           // A text pushed by a statement after the loop keeps the number the last pass's
           // body left in that slot, and the variable assigned the text takes it: the number
           // read of the loop's variable or of the one the body assigns, which that pass
           // changed after reading it (the slot of "i" in "s += a*i"), or of a name that
           // nothing changes.
           "s = 0; for (i = 0; i < 300; i++) s += a*i; if (1) u = t = \"s\";",
           "s = 0; for (i = 0; i < 300; i++) s += i*i; if (1) u = t = \"s\";",
           "s = 1; for (i = 0; i < 300; i++) s = a + s; if (1) u = t = \"s\";",
           "s = 0; for (i = 0; i < 300; i++) s -= i*a + c; if (1) u = t = \"s\";",
       }) {
    const uint64_t before = runContext().passesAtOnce;
    for (int32_t frame = 0; frame < 3; ++frame) run(text, frame);
    EXPECT_GT(runContext().passesAtOnce, before) << text;
    state_.reset();
  }
}

TEST_F(RecordedForms, TheReferenceRunsNone) {
  runContext().scanningOnly = true;
  const uint64_t before = runContext().formReplays;
  runFrame("x = a*sin(b)+c*0.5;", 0);
  runFrame("x = a*sin(b)+c*0.5;", 1);
  EXPECT_EQ(runContext().formReplays, before);
  runContext().scanningOnly = false;
}

// Without a test's poll the platform's key state is looked at once every few dozen
// tokens: a form that meets its tokens without reading them must leave the count where the
// steps leave it, also when an error ends it early.
TEST_F(RecordedForms, TheEscapeCountEndsWhereTheStepsLeaveIt) {
  setEscapePoll(nullptr);
  for (const char* text :
       {"x = a*sin(b)+c*0.5; x = x + 1; x = x * 2;", "s = 0; for (i = 0; i < 100; i++) s = s + i * a; x = s;",
        "s = 0; for (i = 0; i < 50; i++) { s = s + 1 / (i - 40); }", "x = a; x = 1 / (a - a);",
        // Arithmetic longer than the tokens between two looks, and arithmetic that stops
        // at a division by zero once the look was passed.
        "x = a + b*c - a/b + c*a - b + a*c + b - c*a + b*2 + c + a*b*c - a/c + b*b - c + a*a + b/c - a + "
        "c*c*b + a - b*a + c;",
        "x = a + b*c - a/b + c*a - b + a*c + b - c*a + b*2 + c + a*b*c - a/c + b*b - c + a / (b - b);"}) {
    runContext().scanningOnly = true;
    runFrame(text, 0);
    runContext().scanningOnly = false;
    const uint32_t reference = runContext().tokensUntilEscapeLook;
    const uint64_t before = runContext().formReplays;
    for (int pass = 0; pass < 3; ++pass) {
      runFrame(text, 0);
      EXPECT_EQ(runContext().tokensUntilEscapeLook, reference) << text << " pass " << pass;
    }
    EXPECT_GT(runContext().formReplays, before) << text;
    state_.reset();
  }
}

// Without a test's poll, arithmetic on numbers runs without meeting its tokens one by
// one: it must still give what the steps give where a name holds another kind at one
// frame, where it divides by zero, where a function is handed a vector, and where a text
// pushed later reads the slots it used.
TEST_F(RecordedForms, ArithmeticWithoutATestsPollGivesWhatTheStepsGive) {
  setEscapePoll(nullptr);
  for (const char* text : {"x = (a+b)*(c-a)/(b+1.0)+a*c;",
                           "if (frame == 1) y = vec(1, 2, 3); else y = 2; x = a*y + b*c;", "x = a*b + c / (a - a) + 1;",
                           "x = a*sin(b) + cos(c*a) - sin(v);", "x = a*b - c*c; t = 1 + (2 + \"s\"); x = x + t;",
                           "for (i = 0; i < 3; i++) { x = x + i * 2; } if (1) { t = \"s\" + 1; }",
                           "s = 0; for (i = 0; i < 5; i++) s = s + a*i - b/(i + 1); x = s;"}) {
    for (int32_t frame = 0; frame < 3; ++frame) run(text, frame);
    state_.reset();
  }
}

// Arithmetic ends in an assignment into the variable read before it: the assignment
// must give what the steps give where that variable is of another kind or not there yet
// at one frame, where a compound assignment divides by zero, and where later text reads
// the slots the arithmetic and the assignment left.
TEST_F(RecordedForms, AnAssignmentOfArithmeticGivesWhatTheStepsGive) {
  // With a test's poll at every token, then with the platform's look every few dozen.
  for (const bool poll : {true, false}) {
    if (!poll) setEscapePoll(nullptr);
    for (const char* text : {// Of another kind at one frame: a kind error over both sides, or the
                             // general rule of the compound assignment.
                             "if (frame == 1) y = vec(1, 2, 3); y = a*b + c; x = y;",
                             "if (frame == 2) y = \"s\"; else y = 2; y = a*b + c; x = 1;",
                             "if (frame == 1) y = vec(1, 2, 3); else y = 2; y *= a + b; x = 1;",
                             "if (frame == 2) y = \"t\"; else y = 2; y += a*b; x = 1;",
                             "if (frame == 1) v.Y = 7; v.X = a*b; x = v.X + v.Y;",
                             // Made by the assignment, or by the scan when the arithmetic's look-up of
                             // the name fails.
                             "y = a*b; x = y; z = y*2 + x;",
                             // Into what is not a variable: the general rule's error.
                             "x = 1; 2 = a*b; x = 3;", "x = 1; (a + 1) = b*c;",
                             // A compound assignment dividing by zero, with the text behind it.
                             "x = b; x /= a - a; x = 2;", "x = b; x %= c + 2; x = 3;",
                             // What the assignment leaves in its slots, read by later text.
                             "x = a*b + c*2; ;", "x = a*b + c*2; t = 1 + (2 + (3 + \"s\")); x = x + t;",
                             "y = a + b*c; t = 1 + (\"s\" + 1); x = y;"}) {
      for (int32_t frame = 0; frame < 3; ++frame) EXPECT_TRUE(runTaken(text, frame)) << text;
      state_.reset();
    }
  }
}

// A loop's step counts a plain-number variable by the number case of "++" and "--", and
// the skip over the step part at each pass goes by the part's form: they must give what
// the steps give where the variable holds another kind at a later pass, where the step
// counts down, and where the step part reads more names than the stack has slots.
TEST_F(RecordedForms, ALoopsStepGivesWhatTheStepsGive) {
  const std::string manyNames =
      "for (i = 0; i < 3; i = i + 1 + "
      "0*(a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+"
      "a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a)) x = x + i; y = x;";
  // With a test's poll at every token, then with the platform's look every few dozen.
  for (const bool poll : {true, false}) {
    if (!poll) setEscapePoll(nullptr);
    for (const std::string& text : {std::string("s = 0; for (i = 5; i > 0; i--) s += a*i; x = s;"),
                                    std::string("for (i = 0; i < 5; ++i) { if (i == 3) i = \"t\"; } x = 1;"),
                                    std::string("for (i = 0; i < 5; i++) { if (i == 2) i = vec(1, 2, 3); } x = 1;"),
                                    std::string("for (i = 9; i > 0; --i) { if (i < 4) alias(i, x); } y = i;"),
                                    std::string("for (i = 0; i < 3; i++) x = x + i; ; t = \"s\" + 1;"), manyNames}) {
      for (int32_t frame = 0; frame < 3; ++frame) EXPECT_TRUE(runTaken(text, frame)) << text;
      state_.reset();
    }
  }
}

// Passing over a branch is a statement level of its own: at the limit the text's skip
// refuses it, also where the branch's form could stand for it.
TEST_F(RecordedForms, ABranchPassedOverAtTheDepthLimitIsRefused) {
  for (const int enclosing : {125, 126}) {
    std::string text;
    for (int i = 0; i < enclosing; ++i) text += "if (1) ";
    text += "for (i = 0; i < 2; i++) if (i == 0) x = 1;";
    rec() = Recorder{};
    EXPECT_EQ(run(text), enclosing == 125) << enclosing;
    if (enclosing == 126) {
      EXPECT_EQ(lastError().ID, 54);
    }
  }
}

// In the set-up pass an assignment into a channel's variable sends the key, also where
// the assignment ends arithmetic; a compound assignment sends none.
TEST_F(RecordedForms, ArithmeticAssignedToAChannelSendsItsKeyInTheSetUpPass) {
  global_setup_phase = true;
  EXPECT_TRUE(runTaken("x = a*2 + b; x += c*a;"));
  global_setup_phase = false;
  ASSERT_EQ(rec().keys.size(), 1u);
  EXPECT_EQ(rec().keyValues[0][0], 1.5 * 2 + 30);
}

// A loop assigning a channel's variable sends a key at every pass of the set-up pass,
// in the order of the passes, also once the loop's parts run from their forms.
TEST_F(RecordedForms, ALoopAssigningAChannelSendsAKeyEveryPassInTheSetUpPass) {
  setEscapePoll(nullptr);
  for (int32_t frame = 0; frame < 3; ++frame) {
    rec() = Recorder{};
    global_setup_phase = true;
    run("for (i = 0; i < 40; i++) x = a*i;", frame);
    global_setup_phase = false;
    ASSERT_EQ(rec().keys.size(), 40u) << frame;
    for (size_t k = 0; k < rec().keys.size(); ++k) EXPECT_EQ(rec().keyValues[k][0], 1.5 * double(k)) << frame;
  }
}

// Escape at each token of a loop in turn: every place inside a form ends the run
// with the same error, the same variables and the same result.
TEST_F(RecordedForms, EscapeAtEveryTokenOfALoop) {
  for (int polls = 30; polls < 110; ++polls) {
    rec() = Recorder{};
    rec().escapeAfterPolls = polls;
    run("s = 0; for (i = 0; i < 9; i++) { s = s + sin(i) * a; } x = s;");
  }
}

// Only a step part that is "++" or "--" of one variable, and nothing more, stands for
// its passes run at once: a channel's variable counted, and every other step part (a
// compound step, one computing more after the step, an operator that is no step),
// must give what the steps give. So must a body assigning into a variable of another
// kind, whose passes the general rule finishes.
TEST_F(RecordedForms, StepPartsOfEveryShapeGiveWhatTheStepsGive) {
  setEscapePoll(nullptr);
  for (const char* text : {
           "s = 0; for (i = 0; i < 60; ++i) s += a*i; y = s;",
           "s = 0; for (i = 60; i > 0; i--) s -= a*i; y = s;",
           "s = 0; for (i = 0; i < 60; (i)++) s += a*i; y = s;",
           "s = 0; for (x = 0; x < 60; x++) s += a*x; y = s;",
           "s = 0; for (i = 0; i < 60; i += 1) s += a*i; y = s;",
           "s = 0; m = 0; for (i = 0; i*i < 2500; i++ + (m += 1)*0) s += a*i; y = s + m;",
           "s = 0; for (i = 1; s < 100 && i > 0 - 50; -i) s += a*i; y = s + i;",
           "s = 0; for (i = 1; s < 100 && i > 0 - 50; !i) s += a*i; y = s + i;",
           "s = \"t\"; for (i = 0; i < 60; i++) s += a*i;",
           "s = vec(1, 2, 3); for (i = 0; i < 60; i++) s *= 1 + a*i; y = s.Z;",
       }) {
    for (int32_t frame = 0; frame < 2; ++frame) run(text, frame);
    state_.reset();
  }
}

}  // namespace
}  // namespace engine_test
