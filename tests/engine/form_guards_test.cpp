// A name spelled through a variable's text ("$n") is read again by the scanner at every
// run of a recorded form, wherever the form meets it: in arithmetic, as a loop's part or
// its variable, as what an assignment stores into, as a function, in a branch passed
// over. The text it names may change from one frame or pass to the next, so nothing
// kept for it may stand for the next read. The fixture holds every run against the
// token-by-token reading.
#include <string>

#include "engine_fixture.h"

namespace engine_test {
namespace {

class NamesSpelledByText : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    addSource({"a", 1, 1.5});
    addSource({"b", 1, 30});
    addSource({"x", 1, 0});
    addSource({"Ball.val", 1, 2});
    addSource({"Box.val", 1, 7});
  }
};

// With a test's poll every token is met; without it, arithmetic runs without meeting
// its tokens one by one and a loop's passes run at once from what the first pass found
// for each name, which a name spelled through a text never is.
TEST_F(NamesSpelledByText, ReadAsTheTextNamesThemAtEveryFrameAndPass) {
  for (const bool testsPoll : {true, false}) {
    if (!testsPoll) setEscapePoll(nullptr);
    for (const char* text : {
             "$o = \"Ball\"; x = $o.val * 2 + b;",
             "if (frame == 1) $o = \"Box\"; else $o = \"Ball\"; x = $o.val * 2 + 1;",
             "$n = 2; x = sin($n * b) + $n * a;",
             "$n = a; $n += b * 2; x = $n;",
             "$o = \"Ball\"; s = 0; for (i = 0; i < 60; i++) { if (i == 30) $o = \"Box\"; s += $o.val * i; } x = s;",
             "$o = \"Ball\"; s = 0; for (i = 0; i < 60; i++) s += $o.val * i; x = s;",
             "s = 0; for ($i = 0; $i < 50; $i++) s += a * $i; x = s;",
             "$s = 0; for (i = 0; i < 50; i++) $s += b * i; x = $s;",
             "$o = \"Ball\"; for (i = 0; i < 6; i++) { if (i == 3) $o = \"Box\"; if (i % 2) x += $o.val; else x--; }",
         }) {
      const uint64_t before = runContext().formReplays;
      for (int32_t frame = 0; frame < 3; ++frame) run(text, frame);
      EXPECT_GT(runContext().formReplays, before) << text << (testsPoll ? "" : " (no poll)");
      state_.reset();
    }
  }
}

}  // namespace
}  // namespace engine_test
