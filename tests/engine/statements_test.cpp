// if, else, for and while with taken and untaken branches, the passing over of
// statements that are not run, statement mode, nesting limits and Escape.
#include <cstdio>
#include <string>

#include "engine/evaluator.h"
#include "engine/symbol.h"
#include "engine_fixture.h"

namespace engine_test {
namespace {

// Adds two readers of the run's variables to the engine fixture, so each case can check what a
// text left behind after `run`.
class Statements : public EngineTest {
 protected:
  // Returns -12345 when `var` finds no variable, a number no case expects, so a missing variable
  // fails the comparison instead of crashing.
  double num(const char* name) {
    value* v = var(name);
    return v ? v->getFloat() : -12345;
  }
  // True only when the variable exists and does not hold none; the cases use it to show that a
  // statement after the point where a run ended never ran.
  bool defined(const char* name) {
    value* v = var(name);
    return v && !v->isNone();
  }
};

// One parameter: the text to run, the variable read afterwards, and the number it must hold.
struct BranchCase {
  const char* text;
  const char* variable;
  double expected;
};
// Lets gtest print a case as its text, so a failure names the text that ran.
void PrintTo(const BranchCase& c, std::ostream* os) { *os << c.text; }

class Branches : public Statements, public ::testing::WithParamInterface<BranchCase> {};

// The failure message reads `lastError()` only when an error was recorded; with no errors it
// prints an empty string.
TEST_P(Branches, LeaveTheVariable) {
  const BranchCase& c = GetParam();
  ASSERT_TRUE(run(c.text)) << c.text << ": " << (rec().errors.empty() ? "" : lastError().explanationString);
  EXPECT_DOUBLE_EQ(num(c.variable), c.expected) << c.text;
}

// A condition holds from 0.5 up: 0.5 runs the branch, while 0.49 and -1 do not. In "if (0) if (b)
// x = 1; else x = 2;" the else goes with the inner if, so both are passed over and x stays 0 while
// z still becomes 5.
INSTANTIATE_TEST_SUITE_P(
    If, Branches,
    ::testing::Values(BranchCase{"x = 0; if (0.5) x = 1;", "x", 1}, BranchCase{"x = 0; if (0.49) x = 1;", "x", 0},
                      BranchCase{"x = 0; if (-1) x = 1;", "x", 0}, BranchCase{"x = 0; if (0/1 - 1) x = 1;", "x", 0},
                      BranchCase{"a = 1; if (a) x = 1; else x = 2;", "x", 1},
                      BranchCase{"a = 0; if (a) x = 1; else x = 2;", "x", 2},
                      BranchCase{"a = 1; if (a) { x = 1; y = 2; } else { x = 3; } x + y", "x", 1},
                      BranchCase{"a = 0; y = 0; if (a) { x = 1; y = 2; } else { x = 3; }", "x", 3},
                      BranchCase{"a = 0; y = 0; if (a) { x = 1; y = 2; } else { x = 3; }", "y", 0},
                      BranchCase{"b = 1; x = 0; if (0) if (b) x = 1; else x = 2; z = 5;", "x", 0},
                      BranchCase{"b = 1; x = 0; if (0) if (b) x = 1; else x = 2; z = 5;", "z", 5},
                      BranchCase{"x = 0; if (1) if (0) x = 1; else x = 2;", "x", 2},
                      BranchCase{"x = 0; if (true) x = 7;", "x", 7},
                      BranchCase{"x = 0; if (1) { if (0) { x = 1; } else { x = 3; } }", "x", 3},
                      BranchCase{"x = 0; if (0) { x = 1; if (1) { x = 2; } } x = x + 10;", "x", 10},
                      BranchCase{"x = 0; if ((1)) x = 4;", "x", 4},
                      BranchCase{"x = 0; if (0) x = 1; else if (0) x = 2; else x = 3;", "x", 3},
                      BranchCase{"x = 0; if (0) x = 1; else if (1) x = 2; else x = 3;", "x", 2},
                      BranchCase{"x = 1; if (x == 1) x = x + 1; if (x == 2) x = x + 1;", "x", 3}));

// The loop variable ends at the value that failed the condition (i is 3 after i < 3). In "i++,
// j++" j stays 0 while i reaches 3. An empty condition runs the body no times, so n stays 0.
INSTANTIATE_TEST_SUITE_P(
    Loops, Branches,
    ::testing::Values(BranchCase{"n = 0; for (i = 0; i < 3; i++) n = n + 1;", "n", 3},
                      BranchCase{"n = 0; for (i = 0; i < 3; i++) n = n + 1;", "i", 3},
                      BranchCase{"n = 0; for (i = 0; i < 0; i++) n = n + 1; m = 4;", "m", 4},
                      BranchCase{"n = 0; for (i = 0; i < 0; i++) n = n + 1; m = 4;", "n", 0},
                      BranchCase{"j = 0; for (i = 0; i < 3; i++, j++) n = 1;", "j", 0},
                      BranchCase{"j = 0; for (i = 0; i < 3; i++, j++) n = 1;", "i", 3},
                      BranchCase{"n = 0; for (i = 0; i < 3; i++) { n = n + 1; n = n + 1; }", "n", 6},
                      BranchCase{"n = 0; for (i = 0; i < 3; i++) for (j = 0; j < 2; j++) n = n + 1;", "n", 6},
                      BranchCase{"i = 0; while (i < 3) i++;", "i", 3},
                      BranchCase{"i = 0; n = 0; while (i < 4) { i++; n += 2; }", "n", 8},
                      BranchCase{"i = 5; while (i < 3) i++; m = 1;", "i", 5},
                      BranchCase{"i = 5; while (i < 3) { i++; } m = 1;", "m", 1},
                      BranchCase{"n = 0; for (i = 0; ; i++) n = 1; m = 2;", "n", 0},
                      // loops that are not run are passed over whole, header and body
                      BranchCase{"n = 0; if (0) for (i = 0; i < 3; i++) n = n + 1; m = 2;", "m", 2},
                      BranchCase{"n = 0; if (0) for (i = 0; i < 3; i++) n = n + 1; m = 2;", "n", 0},
                      BranchCase{"n = 0; if (0) while (1) n = 1; else n = 5;", "n", 5},
                      BranchCase{"n = 0; if (0) for (i = 0; i < 3; i++) { n = 9; } else n = 5;", "n", 5},
                      BranchCase{"n = 0; while (0) for (;;) n = 1; m = 3;", "m", 3},
                      BranchCase{"n = 0; if (0) { for (i = 0; i < 3; i++) n = 1; } m = 3;", "m", 3},
                      BranchCase{"n = 0; for (i = 0; i < 2; i++) if (i == 1) n = 5; else n = 2;", "n", 5}));

// Values computed inside loop bodies and conditions, exact to the sign of a zero: a
// loop runs its parts many times, and each pass must compute as the first.
class LoopValues : public Statements, public ::testing::WithParamInterface<BranchCase> {
 protected:
  // The source v holds (1, 5, 9). Compared with a number, its length sqrt(107), about 10.34, is
  // used: v < 4 gives 0, v > 4 gives 1, and v < 10.5 gives 1.
  void SetUp() override {
    Statements::SetUp();
    addSource({"v", 2, 1, 5, 9});
  }
};

// The numbers are compared as `%a` hex text so that -0.0 and 0.0 differ, which `EXPECT_DOUBLE_EQ`
// would count as equal; 40 characters hold any double in this form.
TEST_P(LoopValues, AreExact) {
  const BranchCase& c = GetParam();
  ASSERT_TRUE(run(c.text)) << c.text << ": " << (rec().errors.empty() ? "" : lastError().explanationString);
  char got[40], want[40];
  std::snprintf(got, sizeof(got), "%a", num(c.variable));
  std::snprintf(want, sizeof(want), "%a", c.expected);
  EXPECT_STREQ(got, want) << c.text;
}

// Traced: x is reset to 5 each pass, so s + x-- adds 5 three times for 15, --x adds 4 for 12, and
// ++x adds 6 for 18. For the 0.5 conditions: x = 0 gives 1.5, x = 1 gives exactly 0.5 and holds, x
// = 2 gives 0, so n is 2. With 0.49, x = 1 gives 0.49 and fails, so n is 1.
INSTANTIATE_TEST_SUITE_P(Bodies, LoopValues,
                         ::testing::Values(
                             // a post-decrement and a post-increment answer the old value
                             BranchCase{"s = 0; for (i = 0; i < 3; i++) { x = 5; s = s + x--; }", "s", 15},
                             BranchCase{"s = 0; for (i = 0; i < 3; i++) { x = 5; s = s + x--; }", "x", 4},
                             BranchCase{"s = 0; for (i = 0; i < 3; i++) { x = 5; s = s + x++; }", "s", 15},
                             BranchCase{"s = 0; for (i = 0; i < 3; i++) { x = 5; s = s + x++; }", "x", 6},
                             BranchCase{"s = 0; for (i = 0; i < 3; i++) { x = 5; s = s + --x; }", "s", 12},
                             BranchCase{"s = 0; for (i = 0; i < 3; i++) { x = 5; s = s + ++x; }", "s", 18},
                             // a vector read inside the body compares by its length
                             BranchCase{"n = 5; for (i = 0; i < 3; i++) n = v < 4;", "n", 0},
                             BranchCase{"n = 0; for (i = 0; i < 3; i++) n = v > 4;", "n", 1},
                             BranchCase{"n = 0; for (i = 0; i < 3; i++) n = v < 10.5;", "n", 1},
                             // a negated zero stays negative
                             BranchCase{"x = 0; for (i = 0; i < 3; i++) y = -x;", "y", -0.0},
                             BranchCase{"x = 0; i = 0; while (i < 3) { y = -x; i++; }", "y", -0.0},
                             // a condition of exactly 0.5 holds
                             BranchCase{"n = 0; for (x = 0; 0.5 * (x < 2) + (x < 1); x++) n = n + 1;", "n", 2},
                             BranchCase{"n = 0; x = 0; while (0.5 * (x < 2) + (x < 1)) { x++; n = n + 1; }", "n", 2},
                             BranchCase{"n = 0; for (x = 0; 0.49 * (x < 2) + (x < 1); x++) n = n + 1;", "n", 1}));

// The offsets mark the token where the missing bracket was expected. In "a = 1; if a) x = 1;" the
// `a` at offset 10 spans 10 to 11. The comma at offset 19 is where ")" was due. A stray else spans
// its whole word, 7 to 11. A while header missing its ")" reports ID 8, not 2.
TEST_F(Statements, HeaderErrors) {
  EXPECT_FALSE(run("a = 1; if a) x = 1;"));
  EXPECT_EQ(lastError().ID, 1);
  EXPECT_STREQ(lastError().explanationString, "( expected");
  EXPECT_EQ(lastError().textStartOfs, 10u);
  EXPECT_EQ(lastError().textEndOfs, 11u);

  EXPECT_FALSE(run("a = 1; b = 1; if (a, b) x = 1;"));
  EXPECT_EQ(lastError().ID, 2);
  EXPECT_STREQ(lastError().explanationString, ") expected");
  EXPECT_EQ(lastError().textStartOfs, 19u);

  EXPECT_FALSE(run("for i = 0; i < 3; i++) n = 1;"));
  EXPECT_EQ(lastError().ID, 1);
  EXPECT_FALSE(run("i = 0; while (i < 3 i++;"));
  EXPECT_EQ(lastError().ID, 8);
  EXPECT_FALSE(run("x = 1; else x = 2;"));
  EXPECT_EQ(lastError().ID, 26);
  EXPECT_STREQ(lastError().explanationString, "ELSE without IF");
  EXPECT_EQ(lastError().textStartOfs, 7u);
  EXPECT_EQ(lastError().textEndOfs, 11u);
}

// Statements before the failing one keep their effect (x is 1), and the x = 5 after it never runs.
// An unknown name gives 49; a text times a number inside a loop gives 32.
TEST_F(Statements, ErrorsInsideABranchEndTheRun) {
  EXPECT_FALSE(run("x = 0; if (1) { x = 1; y = x + q; } x = 5;"));
  EXPECT_EQ(lastError().ID, 49);
  EXPECT_DOUBLE_EQ(num("x"), 1);
  EXPECT_FALSE(run("n = 0; for (i = 0; i < 3; i++) n = n + \"s\" * 2;"));
  EXPECT_EQ(lastError().ID, 32);
}

// The tokens of an untaken branch are still read, so a character the reader rejects fails the run
// even though nothing there runs.
TEST_F(Statements, ABadCharacterInAnUntakenBranchFailsTheRun) {
  EXPECT_FALSE(run("x = 0; if (0) { x = 'a'; }"));
  EXPECT_EQ(lastError().ID, 51);
  EXPECT_STREQ(lastError().explanationString, "bad character: '");
}

// A name that is not linked yet is linked and reported as 34 even when its branch is passed over,
// but the run still succeeds and x becomes 2.
TEST_F(Statements, UnlinkedNamesInUntakenBranchesAreLinkedAndPassedOver) {
  ASSERT_TRUE(run("x = 0; if (0) { cube.position = 1; } x = 2;"));
  EXPECT_DOUBLE_EQ(num("x"), 2);
  ASSERT_EQ(rec().linked.size(), 1u);
  EXPECT_EQ(rec().linked[0], "cube.position");
  EXPECT_EQ(lastError().ID, 34);  // reported all the same
}

// When linking moves the text, the run stops at once: x keeps 0 and y is never defined, whether
// the name sits in an untaken branch, an unrun loop or after a taken if. With Escape polled as
// down at that moment, exactly one more report is added, the 34, and no interrupt error.
TEST_F(Statements, LinkingThatMovesTheTextEndsTheRun) {
  rec().linkMovesText = true;
  EXPECT_FALSE(run("x = 0; if (0) { cube.position = 1; } x = 2; y = 3;"));
  EXPECT_EQ(lastError().ID, 34);
  EXPECT_EQ(rec().linked.size(), 1u);
  EXPECT_DOUBLE_EQ(num("x"), 0);
  EXPECT_FALSE(defined("y"));
  // In a loop that is not run, and behind an if's branch, the same.
  EXPECT_FALSE(run("while (0) { a.b.c = 1; } y = 3;"));
  EXPECT_FALSE(defined("y"));
  EXPECT_FALSE(run("if (1) x = 1; a.bc; y = 3;"));
  EXPECT_EQ(lastError().ID, 34);
  EXPECT_FALSE(defined("y"));
  // Escape down at that moment reports nothing more: the text may be gone.
  rec().escapeAfterPolls = 0;
  const size_t reports = rec().errors.size();
  EXPECT_FALSE(run("a.bc = 1"));
  EXPECT_EQ(rec().errors.size(), reports + 1);
  EXPECT_EQ(lastError().ID, 34);
}

// With strict set, an undeclared name in an untaken branch is still reported (61), but the run
// goes on. A declaration in an untaken branch is passed over while its else runs.
TEST_F(Statements, StrictSyntaxInUntakenBranches) {
  rec().strict = true;
  // Skipping empties the stacks before every token: an undeclared name there is
  // reported without looking below them, and the run goes on.
  ASSERT_TRUE(run("float x = 0; if (0) { y = 1; } x = 2;"));
  EXPECT_EQ(lastError().ID, 61);
  EXPECT_DOUBLE_EQ(num("x"), 2);
  ASSERT_TRUE(run("float x = 0; if (0) float z = 1; else x = 3;"));
  EXPECT_DOUBLE_EQ(num("x"), 3);
}

// Escape comes after 500 polls with ID 1001. `polls` is reset before each later run so its count
// starts again from zero; an empty body or an empty statement still polls.
TEST_F(Statements, EscapeEndsAnEndlessLoop) {
  rec().escapeAfterPolls = 500;
  EXPECT_FALSE(run("x = 0; while (1) x = x;"));
  EXPECT_EQ(lastError().ID, 1001);
  EXPECT_STREQ(lastError().explanationString, "calculation interrupted by user");
  rec().polls = 0;
  EXPECT_FALSE(run("for (;1;) ;"));
  EXPECT_EQ(lastError().ID, 1001);
  rec().polls = 0;
  EXPECT_FALSE(run("while (1) { }"));
  EXPECT_EQ(lastError().ID, 1001);
}

// With IsCamera set, no poll happens even though Escape would be down at the first one. The text
// is a local array that lives for the whole `calc` call.
TEST_F(Statements, InsideTheRendererEscapeIsNotPolled) {
  rec().escapeAfterPolls = 0;
  calcData().IsCamera = 1;
  // run() rebuilds the record, so set the flag through a source-free run of our own.
  auto state = std::make_unique<calcDataRec>();
  CalculatorDataRec r{};
  char text[] = "x = 1; x + 1";
  r.formel = text;
  r.IsCamera = 1;
  r.ErrorCallback = &ErrorCallback;
  state->CalcData = &r;
  EXPECT_TRUE(calc(state.get()));
  EXPECT_EQ(rec().polls, 0);
}

// Nesting depth is checked for taken statements, for statements passed over under if (0), and for
// loops, each ending with 54. In the skipped case y never gets defined. A depth of 100 is within
// the limit.
TEST_F(Statements, DeepNestingIsRefusedWithAnError) {
  std::string deep;
  for (int i = 0; i < 10000; ++i) deep += "if (1) ";
  EXPECT_FALSE(run(deep + "x = 1;"));
  EXPECT_EQ(lastError().ID, 54);
  EXPECT_STREQ(lastError().explanationString, "statements nested too deeply");

  std::string skipped = "if (0) ";
  for (int i = 0; i < 10000; ++i) skipped += "if (1) ";
  EXPECT_FALSE(run(skipped + "x = 1; y = 2;"));
  EXPECT_EQ(lastError().ID, 54);
  EXPECT_FALSE(defined("y"));

  std::string loops;
  for (int i = 0; i < 5000; ++i) loops += "while (i < 1) ";
  EXPECT_FALSE(run("i = 0; " + loops + "i++;"));
  EXPECT_EQ(lastError().ID, 54);

  // Up to the limit statements nest as deep as wanted.
  std::string fine;
  for (int i = 0; i < 100; ++i) fine += "if (1) ";
  ASSERT_TRUE(run(fine + "x = 1;"));
  EXPECT_DOUBLE_EQ(num("x"), 1);
}

// Parentheses and brackets overflow the operator stack (53), but braces do not. Open braces left
// unclosed at the end of the text are not an error.
TEST_F(Statements, DeepParenthesesAndBracesEndWithErrors) {
  EXPECT_FALSE(run(std::string(10000, '(') + "1" + std::string(10000, ')')));
  EXPECT_EQ(lastError().ID, 53);
  EXPECT_TRUE(run(std::string(10000, '{') + "x = 1;"));  // open braces end with the text
  ASSERT_TRUE(run(std::string(10000, '{') + "x = 1;" + std::string(10000, '}')));
  EXPECT_DOUBLE_EQ(num("x"), 1);
  EXPECT_FALSE(run(std::string(10000, '[')));
  EXPECT_EQ(lastError().ID, 53);
}

// 63 open parentheses plus the bottom marker fill all 64 entries. The 64th "(" at offset 63
// overflows, and the error spans just that character.
TEST_F(Statements, TheOperatorStackHolds64EntriesWithItsBottomMarker) {
  ASSERT_TRUE(run(std::string(63, '(') + "1" + std::string(63, ')')));
  EXPECT_DOUBLE_EQ(number(), 1);
  EXPECT_FALSE(run(std::string(64, '(') + "1" + std::string(64, ')')));
  EXPECT_EQ(lastError().ID, 53);
  EXPECT_STREQ(lastError().explanationString, "operator stack overflow");
  EXPECT_EQ(lastError().textStartOfs, 63u);
  EXPECT_EQ(lastError().textEndOfs, 64u);
}

// "1" plus 63 "^1" is 127 characters holding 64 numbers. The extra value after the space starts at
// offset 128, so the overflow error spans 128 to 129, whether that value is a number, a text or a
// name.
TEST_F(Statements, TheValueStackHolds64Values) {
  std::string power = "1";
  for (int i = 0; i < 63; ++i) power += "^1";
  ASSERT_TRUE(run(power));  // 64 values, 64 operators
  EXPECT_FALSE(run(power + " 1"));
  EXPECT_EQ(lastError().ID, 50);
  EXPECT_STREQ(lastError().explanationString, "value stack overflow");
  EXPECT_EQ(lastError().textStartOfs, 128u);
  EXPECT_EQ(lastError().textEndOfs, 129u);
  EXPECT_FALSE(run(power + " \"s\""));
  EXPECT_EQ(lastError().ID, 50);
  EXPECT_FALSE(run(power + " name"));
  EXPECT_EQ(lastError().ID, 50);
}

// Statement mode, as the statements call the evaluator.
class StatementMode : public Statements {
 protected:
  // Builds a fresh state and record on each call. `textBuffer_` keeps the text alive while
  // `evaluate` reads it, and `true` selects statement mode.
  bool part(const char* text) {
    textBuffer_ = text;
    state_ = std::make_unique<calcDataRec>();
    calcData_ = CalculatorDataRec{};
    calcData_.ErrorCallback = &ErrorCallback;
    state_->CalcData = &calcData_;
    return evaluate(state_.get(), textBuffer_.data(), true);
  }
  // The offset in the text where the last `evaluate` stopped.
  uint32_t pos() const { return state_->pos; }
};

// Traced: "a = 1; b = 2" stops at 6, just past the ";" at 5. The brace block stops at 17, past the
// "}" at 16. A ")" at 5 or a "," at 5 stops the run on itself, leaving it for the caller. "1 + 2"
// of length 5 stops at 6, one past its end.
TEST_F(StatementMode, StopsAfterOnePart) {
  ASSERT_TRUE(part("a = 1; b = 2"));
  EXPECT_EQ(pos(), 6u);
  EXPECT_DOUBLE_EQ(num("a"), 1);
  EXPECT_FALSE(defined("b"));

  ASSERT_TRUE(part("{ a = 1; b = 2; } c = 3"));
  EXPECT_EQ(pos(), 17u);
  EXPECT_DOUBLE_EQ(num("b"), 2);
  EXPECT_FALSE(defined("c"));

  ASSERT_TRUE(part("x = 5; x > 3) y"));
  EXPECT_EQ(pos(), 6u);
  ASSERT_TRUE(part("x > 3) y"));
  EXPECT_EQ(pos(), 5u);
  EXPECT_DOUBLE_EQ(state_->result.getFloat(), 1);

  ASSERT_TRUE(part("1 + 2, 3"));
  EXPECT_EQ(pos(), 5u);
  ASSERT_TRUE(part("1 + 2"));
  EXPECT_EQ(pos(), 6u);
  EXPECT_DOUBLE_EQ(state_->result.getFloat(), 3);
}

}  // namespace
}  // namespace engine_test
