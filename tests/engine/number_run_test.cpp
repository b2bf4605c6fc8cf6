// Stretches of a text that compute on numbers run from registers once their form is
// known. The fixture holds every run against the token-by-token reading; these cases
// make sure the faster way is really taken where it should be, and that what it must
// leave exactly as the steps would (slots read later, errors in the middle, the Escape
// count, a loop whose variable changes its kind) comes out the same.
#include <string>

#include "engine_fixture.h"
#include "engine/token_cache.h"

namespace engine_test {
namespace {

class NumberRuns : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    addSource({"a", 1, 1.5});
    addSource({"b", 1, 30});
    addSource({"c", 1, -2});
    addSource({"x", 1, 0});
    addSource({"v", 2, 1, 2, 3});
  }

  // Runs the text; true when a stretch ran on numbers in one of the fast ways.
  bool runTaken(const std::string& text, int32_t frame = 0) {
    const uint64_t before = runContext().numberRuns;
    run(text, frame);
    return runContext().numberRuns > before;
  }
};

struct Case {
  const char* text;
  bool taken;  // a stretch runs on numbers
};

class NumberRunTexts : public NumberRuns, public ::testing::WithParamInterface<Case> {};

TEST_P(NumberRunTexts, GiveWhatTheStepsGive) {
  rec().escapeAfterPolls = 400;
  EXPECT_EQ(runTaken(GetParam().text), GetParam().taken) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NumberRunTexts,
    ::testing::Values(
        Case{"x = a*sin(b)+c*0.5;", true},
        Case{"x = (a+b)*(c-a)/(b+1.0)+a*c;", true},
        Case{"x = -a + +b - -c; x = !x + !0;", true},
        Case{"x = (a < b) + (a >= b)*2 + (a == a)*4 + (a != b)*8 + (a && 0)*16 + (a || 0)*32;", true},
        Case{"x = a ^ 2 + b % 7 + c ^ 0.5;", true},
        Case{"x = a; x += 2; x *= b; x -= c; x /= 4; x ^= 2; x %= 5;", true},
        Case{"x = a++; x = x + a--; x = ++a + --a; x = a;", true},
        Case{"(x) = a; ((x)) += 1;", true},
        // Errors in the middle: the same spans, the same slots behind them.
        Case{"x = 1; x = a / (b - b); x = 2;", true},
        Case{"x = 1; x = a % 0;", true},
        Case{"x = b; x /= 0;", true},
        // What a stretch left in the bottom slot is read by an empty statement after it,
        // and the empty argument of a call comes after it.
        Case{"x = a + 1; ;", true},
        Case{"x = a + 1;;;", true},
        Case{"x = a * 2; x = string();", true},
        Case{"x = a * 2; {}", true},
        // A statement between stretches.
        Case{"x = a; if (x > 1) x = b; else x = c; x = x + 1;", true},
        Case{"x = a; if (x > 100) x = b; x = x * 2", true},
        // Loops: the parts check their names once.
        Case{"s = 0; for (i = 0; i < 20; i++) { s = s + sin(i) * a; } x = s;", true},
        Case{"s = 0; for (i = 0; i < 20; i++) s += a*i; x = s;", true},
        Case{"i = 0; while (i < 7) i++; x = i;", true},
        Case{"i = 0; while (i < 7) { i = i + 1; } x = i;", true},
        Case{"s = 0; for (i = 0; i < 5; i++) { s = s + 1 / (i - 3); } x = s;", true},
        Case{"for (i = 0; i < 5; i++) { if (i == 2) i = vec(0, 0, 0); }", true},
        Case{"for (i = 0; i < 5; i++) { if (i == 2) i = \"t\"; }", true},
        // What the parts checked stops holding when something else ran in the loop.
        Case{"j = 10; for (i = 0; i < 5; i++) { if (i == 2) alias(i, j); } x = i + j;", true},
        Case{"for (i = 0; i < 3; if (i > 0) x = x + 1) i++;", true},
        Case{"for (i = 0; i < 3; for (j = 0; j < 2; j++) x = x + 1) i++;", true},
        Case{"for (i = 0; i < 4; i++) { for (j = 0; j < 3; j++) x = x + i * j; }", true},
        Case{"for (i = 0; i < 4; i += 1) { x = x + i; }", true},
        Case{"for (i = 0; i < 4; i = i + 1) x += i;", true},
        Case{"s = 0; for (i = 0; i < 400; i++) s = s + i;", true},  // Escape ends it
        // A statement after the loop works in the loop's state: a text pushed there keeps
        // the number the loop left in its slot, and the variable takes both.
        Case{"for (i = 0; i < 3; i++) { x = x + i * 2; } if (1) { t = \"s\" + 1; }", true},
        Case{"for (i = 0; i < 3; i++) x = x + i * 2; if (1) t = \"s\" + 1;", true},
        // What no stretch takes: other kinds, the text's own names made afresh.
        Case{"x = v.X + 1;", false},
        Case{"y = v * 2; x = y.Y;", false},
        Case{"t = \"a\" + 1;", false}));

TEST_F(NumberRuns, TheReferenceRunsNone) {
  runContext().scanningOnly = true;
  const uint64_t before = runContext().numberRuns;
  runFrame("x = a*sin(b)+c*0.5;", 0);
  runFrame("x = a*sin(b)+c*0.5;", 1);
  EXPECT_EQ(runContext().numberRuns, before);
  runContext().scanningOnly = false;
}

// Without a test's poll the platform's key state is looked at once every few dozen
// tokens: a stretch that counts its tokens off at once must leave the count where the
// steps leave it, also when an error ends it early.
TEST_F(NumberRuns, TheEscapeCountEndsWhereTheStepsLeaveIt) {
  setEscapePoll(nullptr);
  for (const char* text : {"x = a*sin(b)+c*0.5; x = x + 1; x = x * 2;",
                           "s = 0; for (i = 0; i < 100; i++) s = s + i * a; x = s;",
                           "s = 0; for (i = 0; i < 50; i++) { s = s + 1 / (i - 40); }", "x = a; x = 1 / (a - a);"}) {
    runContext().scanningOnly = true;
    runFrame(text, 0);
    runContext().scanningOnly = false;
    const uint32_t reference = runContext().tokensUntilEscapeLook;
    const uint64_t before = runContext().numberRuns;
    for (int pass = 0; pass < 3; ++pass) {
      runFrame(text, 0);
      EXPECT_EQ(runContext().tokensUntilEscapeLook, reference) << text << " pass " << pass;
    }
    EXPECT_GT(runContext().numberRuns, before) << text;
    state_.reset();
  }
}

// Escape at each token of a loop in turn: every place inside a stretch ends the run
// with the same error, the same variables and the same result.
TEST_F(NumberRuns, EscapeAtEveryTokenOfALoop) {
  for (int polls = 30; polls < 110; ++polls) {
    rec() = Recorder{};
    rec().escapeAfterPolls = polls;
    run("s = 0; for (i = 0; i < 9; i++) { s = s + sin(i) * a; } x = s;");
  }
}

}  // namespace
}  // namespace engine_test
