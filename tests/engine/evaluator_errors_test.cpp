// Texts and the errors they raise: id, message, span and line, as the editor selects
// them. Every structural error of the evaluator, every operator over the kinds it
// refuses, the calls and assignments, and the scanner's lexical errors.
#include <string>

#include "engine/symbol.h"
#include "engine_fixture.h"

namespace engine_test {
namespace {

// One registered function of each fixed form the cases call; t_twice takes one number and t_vec
// and t_vec4 build vectors from three or four numbers.
double twice(double x) { return 2 * x; }
DCoordinate make3(double a, double b, double c) { return {a, b, c}; }
DCoordinate4 make4(double a, double b, double c, double d) { return {a, b, c, d}; }
// Reports success without writing a result, so its call leaves the result slot empty; "a =
// t_any()" depends on this.
bool accept(value*, int32_t, calcDataRec*) { return true; }

// One text, the error it must end with, and the span as start and end offsets into the text. The
// line defaults to 1 because most texts have no line break.
struct ErrorCase {
  const char* text;
  int32_t id;
  const char* message;
  uint32_t start, end;
  uint32_t line = 1;
};

// Lets gtest show a failing case by its text instead of its bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.text; }

class Errors : public EngineTest, public ::testing::WithParamInterface<ErrorCase> {
 protected:
  // Registers the functions and binds the number source c with value 5, so c can be indexed while
  // plain names stay uninitialized.
  void SetUp() override {
    EngineTest::SetUp();
    registerSystemFunction(symbol_FFUNC1, "t_twice", &twice);
    registerSystemFunction(symbol_VFFUNC3, "t_vec", &make3);
    registerSystemFunction(symbol_V4FFUNC4, "t_vec4", &make4);
    registerSystemFunction(symbol_FUNCTION, "t_any", &accept);
    // A Source's value fields default to 0, so only x is given here.
    addSource({"c", 1, 5});
  }
};

TEST_P(Errors, ReportsIdMessageAndSpan) {
  const ErrorCase& c = GetParam();
  // Every case must fail; only the last error is checked, because an earlier one may come before
  // it.
  EXPECT_FALSE(run(c.text));
  ASSERT_FALSE(rec().errors.empty());
  const ExpressionErrorRec& e = lastError();
  EXPECT_EQ(e.ID, c.id);
  EXPECT_STREQ(e.explanationString, c.message);
  EXPECT_EQ(e.textStartOfs, c.start);
  EXPECT_EQ(e.textEndOfs, c.end);
  EXPECT_EQ(e.textLineNum, c.line);
  // run uses frame 0 by default, so every error must carry that frame.
  EXPECT_EQ(e.frame, 0);
}

// In "a = 1; 1 2" the span 9..10 covers the second operand "2". In "1, 2" the start and end are
// both 4, the text's length: an empty span at the end of the text.
INSTANTIATE_TEST_SUITE_P(
    Structure, Errors,
    ::testing::Values(
        ErrorCase{"1, 2", 52, "unexpected end of expression", 4, 4},
        ErrorCase{"a = 1; 1 2", 8, "operator expected", 9, 10},
        ErrorCase{"(1, 2)", 24, "function call expected", 1, 5},
        ErrorCase{"t_twice 1", 1, "( expected", 7, 9},
        ErrorCase{"x = t_twice;", 1, "( expected", 1, 11},
        // a lone function name: the span never reaches below the stack
        ErrorCase{"t_twice;", 1, "( expected", 0, 7},
        ErrorCase{"t_twice", 56, "expression ending on operator", 0, 7},
        ErrorCase{"a +", 56, "expression ending on operator", 0, 3},
        ErrorCase{"a = ;", 56, "expression ending on operator", 0, 1},
        ErrorCase{"a = 1; a + ;", 56, "expression ending on operator", 7, 8},
        ErrorCase{"-;", 56, "expression ending on operator", 1, 2},
        ErrorCase{"a + * b", 29, "operand expected", 4, 5},
        ErrorCase{"= 1", 29, "operand expected", 0, 1},
        ErrorCase{"]", 14, "unmatched ]", 0, 1},
        ErrorCase{"a b", 8, "operator expected", 2, 3},
        ErrorCase{"a = 1; a (1)", 8, "operator expected", 9, 10},
        ErrorCase{"(a", 2, ") expected", 2, 2},
        ErrorCase{"(1]", 14, "unmatched ]", 2, 3},
        ErrorCase{"a)", 7, "unmatched )", 1, 2},
        ErrorCase{"a]", 14, "unmatched ]", 1, 2},
        ErrorCase{"}", 6, "unmatched }", 0, 1},
        ErrorCase{"{ a = 1; } }", 6, "unmatched }", 11, 12},
        ErrorCase{"a = 1; (a + 1) = 3", 5, "variable expected", 8, 13},
        ErrorCase{"a = 1; a + 1 = 3", 5, "variable expected", 7, 12},
        ErrorCase{"3 = 1", 5, "variable expected", 0, 1},
        ErrorCase{"c[-1]", 46, "variable index before frame 0", 3, 4},
        ErrorCase{"c[1] = 3", 5, "variable expected", 0, 4},
        ErrorCase{"x = 1; x[1]", 18, "indexable variable expected", 7, 8},
        ErrorCase{"[1]", 18, "indexable variable expected", 1, 2},
        ErrorCase{"c[1)", 7, "unmatched )", 3, 4}, ErrorCase{"c[(1)", 17, "] expected", 5, 5},
        ErrorCase{"c[1", 17, "] expected", 3, 3},
        ErrorCase{"else x = 1;", 26, "ELSE without IF", 0, 4},
        // the first else belongs to the inner if, which leaves the second none
        ErrorCase{"x = 0; if (0) if (1) x = 1; else x = 2; else x = 3;", 26, "ELSE without IF", 40, 44},
        ErrorCase{"y = if (1) x = 2;", 22, "void functions cannot be called as operands", 4, 6},
        ErrorCase{"a = 1; b = a + if (1) c = 2;", 22, "void functions cannot be called as operands", 15, 17},
        ErrorCase{"a = 1; b = -while (0) a = 2;", 22, "void functions cannot be called as operands", 12, 17},
        ErrorCase{"x = 1;\r\r  x + @", 51, "bad character: @", 14, 14, 3}));

// The cases pin "1 % 0.5" as a division by zero: the results suite gives 7.9 % 2.5 as 1, the same
// as 7 % 2, so a divisor of 0.5 counts as 0. In binary cases the span runs from the left operand
// to the right one, as 0..7 in "1 / 0".
INSTANTIATE_TEST_SUITE_P(
    Operators, Errors,
    ::testing::Values(
        ErrorCase{"1 % 0.5", 10, "division by zero", 0, 7}, ErrorCase{"5 % 0", 10, "division by zero", 0, 5},
        ErrorCase{"1 / 0", 10, "division by zero", 0, 5},
        ErrorCase{"v = t_vec(1,2,3); v / 0", 10, "division by zero", 18, 23},
        ErrorCase{"v = t_vec(1,2,3); 1 / v", 48, "can only divide by double", 18, 23},
        ErrorCase{"\"s\" / 2", 32, "illegal combination of operands", 0, 7},
        ErrorCase{"u = t_vec(1,2,3); 1 + u", 32, "illegal combination of operands", 18, 23},
        ErrorCase{"u = t_vec(1,2,3); 1 - u", 32, "illegal combination of operands", 18, 23},
        ErrorCase{"t_vec(1,2,3) * t_vec4(1,2,3,4)", 32, "illegal combination of operands", 0, 30},
        ErrorCase{"\"a\" - \"b\"", 32, "illegal combination of operands", 0, 9},
        ErrorCase{"\"a\" * 2", 32, "illegal combination of operands", 0, 7},
        ErrorCase{"data d; 1 + d", 32, "illegal combination of operands", 8, 13},
        ErrorCase{"x + 1", 49, "uninitialized variable", 0, 1},
        ErrorCase{"1 + x", 49, "uninitialized variable", 4, 5},
        ErrorCase{"x / 0", 49, "uninitialized variable", 0, 1},
        ErrorCase{"1 % x", 49, "uninitialized variable", 4, 5},
        ErrorCase{"x ^ 2", 49, "uninitialized variable", 0, 1},
        ErrorCase{"\"a\" % 2", 13, "operation only defined for doubles", 0, 7},
        ErrorCase{"2 ^ \"a\"", 13, "operation only defined for doubles", 0, 7},
        ErrorCase{"t_vec(1,2,3) && 1", 13, "operation only defined for doubles", 0, 17},
        ErrorCase{"1 || \"a\"", 13, "operation only defined for doubles", 0, 8},
        ErrorCase{"x && 1", 49, "uninitialized variable", 0, 1},
        ErrorCase{"t_vec4(1,2,3,4) > 1", 33, "operation only defined for floats and vectors", 0, 19},
        ErrorCase{"\"a\" < \"b\"", 33, "operation only defined for floats and vectors", 0, 9},
        ErrorCase{"\"a\" >= \"b\"", 33, "operation only defined for floats and vectors", 0, 10},
        ErrorCase{"\"a\" <= \"b\"", 33, "operation only defined for doubles and vectors", 0, 10},
        ErrorCase{"x < 1", 49, "uninitialized variable", 0, 1},
        ErrorCase{"1 > x", 49, "uninitialized variable", 4, 5},
        ErrorCase{"t_vec4(1,2,3,4) == 1", 27, "can only compare items of same type", 0, 20},
        ErrorCase{"\"a\" == 1", 27, "can only compare items of same type", 0, 8},
        ErrorCase{"t_vec(1,2,3) != t_vec4(1,2,3,4)", 27, "can only compare items of same type", 0, 31},
        ErrorCase{"x == 1", 49, "uninitialized variable", 0, 1},
        ErrorCase{"!t_vec(1,2,3)", 13, "operation only defined for doubles", 1, 13},
        ErrorCase{"!x", 13, "operation only defined for doubles", 1, 2},
        ErrorCase{"-\"s\"", 33, "operation only defined for doubles and vectors", 1, 4},
        ErrorCase{"-x", 49, "uninitialized variable", 1, 2},
        ErrorCase{"3++", 5, "variable expected", 0, 1},
        ErrorCase{"++3", 5, "variable expected", 2, 3},
        ErrorCase{"s = \"a\"; s++", 58, "++ only defined for doubles", 9, 10},
        ErrorCase{"v = t_vec(1,2,3); --v", 58, "++ only defined for doubles", 20, 21},
        ErrorCase{"x++", 49, "uninitialized variable", 0, 1},
        ErrorCase{"v = t_vec(1,2,3); v.A", 60, "variable does not have that element", 18, 19},
        ErrorCase{"x = 1; x.X = 2", 60, "variable does not have that element", 7, 8},
        ErrorCase{"s = \"a\"; s.X", 60, "variable does not have that element", 9, 10},
        ErrorCase{"x.Y", 49, "uninitialized variable", 0, 1}));

// A wrong argument count spans only the function's name (0..7 for t_twice). Kind mismatches span
// the whole assignment and name both kinds in the message.
INSTANTIATE_TEST_SUITE_P(
    CallsAndAssignments, Errors,
    ::testing::Values(
        ErrorCase{"t_twice(1, 2)", 19, "function should take one argument", 0, 7},
        ErrorCase{"t_vec(1, 2)", 19, "function should take three arguments", 0, 5},
        ErrorCase{"t_vec4(1)", 19, "function should take four arguments", 0, 6},
        ErrorCase{"float a = 1.5; vec a;", 59, "variable has a type already", 19, 20},
        ErrorCase{"s = \"x\"; float s", 59, "variable has a type already", 15, 16},
        ErrorCase{"float 3", 5, "variable expected", 6, 7},
        ErrorCase{"s = \"a\"; s = 1", 57, "left side is string and right side is float", 9, 14},
        ErrorCase{"f = 1; f = \"s\"", 57, "left side is float and right side is string", 7, 14},
        ErrorCase{"v = t_vec(1,2,3); v.X = t_vec(1,1,1)", 57, "left side is float and right side is vec", 18,
                  36},
        ErrorCase{"q = t_vec4(1,2,3,4); q = t_vec(1,2,3)", 57, "left side is vec4 and right side is vec", 21,
                  37},
        ErrorCase{"data d; d = 1", 57, "left side is data and right side is float", 8, 13},
        ErrorCase{"a = b", 49, "uninitialized variable", 4, 5},
        ErrorCase{"a = t_any()", 49, "uninitialized variable", 4, 11},
        ErrorCase{"2 += 1", 5, "variable expected", 0, 6},
        ErrorCase{"x = 1; x /= 0", 10, "division by zero", 7, 13}));

// A built-in reads numbers from its arguments' slots: a text or an empty value holds
// none, only what the slot held before («sqrt(49)» left 49 where «"up"» now stands).
INSTANTIATE_TEST_SUITE_P(
    BuiltinArguments, Errors,
    ::testing::Values(
        ErrorCase{"a = sqrt(49); b = abs(\"up\")", 13, "operation only defined for doubles", 22, 26},
        ErrorCase{"vec(\"a\", \"b\", \"c\")", 13, "operation only defined for doubles", 4, 7},
        ErrorCase{"a = max(3, 8); length(\"v\")", 33, "operation only defined for doubles and vectors", 22, 25},
        ErrorCase{"s = \"x\"; sin(s)", 13, "operation only defined for doubles", 13, 14},
        ErrorCase{"abs(height)", 49, "uninitialized variable", 4, 10},
        ErrorCase{"max(1, \"a\")", 33, "operation only defined for doubles and vectors", 7, 10},
        ErrorCase{"string(\"a\")", 13, "operation only defined for doubles", 7, 10},
        ErrorCase{"random(1, \"a\")", 33, "operation only defined for doubles and vectors", 10, 13},
        // «max()» has no argument and leaves its slot empty
        ErrorCase{"a = max()", 49, "uninitialized variable", 4, 9}));

// C's statements that the language lacks are errors wherever they stand, also in a
// branch that is not taken, never names read as variables.
INSTANTIATE_TEST_SUITE_P(
    MissingStatements, Errors,
    ::testing::Values(
        ErrorCase{"for (i = 0; i < 10; i++) { if (i == 3) break; t = i; }", 25,
                  "syntax error: the language has no break statement", 39, 44},
        ErrorCase{"if (0) return;", 25, "syntax error: the language has no return statement", 7, 13},
        ErrorCase{"x = 1; if (x) x = 2; else continue;", 25, "syntax error: the language has no continue statement",
                  26, 34},
        ErrorCase{"do { a = 1; } while (a < 3);", 25, "syntax error: the language has no do statement", 0, 2},
        ErrorCase{"x = 1; switch (x) { case 1: x = 2; }", 25, "syntax error: the language has no switch statement", 7,
                  13},
        ErrorCase{"x = 1; while (x < 3) { x++; if (x > 1) { goto end; } }", 25,
                  "syntax error: the language has no goto statement", 41, 45}));

// Eight keywords, three texts each, with and without strict syntax: every combination must raise
// error 25 naming the keyword, and its middle excerpt must be exactly the keyword.
TEST_F(EngineTest, EveryMissingStatementIsNamedWithOrWithoutStrictSyntax) {
  for (const bool strict : {false, true}) {
    rec().strict = strict;
    for (const std::string keyword : {"break", "continue", "return", "switch", "case", "default", "goto", "do"}) {
      // Also where a declaration would make a new name, and with a member after it.
      for (const std::string& text : {"float x = 1; " + keyword + ";", "float " + keyword, keyword + ".X = 1"}) {
        // Cleared per text so lastError belongs to this text and not to the previous one.
        rec().errors.clear();
        EXPECT_FALSE(run(text)) << text;
        ASSERT_FALSE(rec().errors.empty()) << text;
        EXPECT_EQ(lastError().ID, 25) << text;
        EXPECT_EQ(std::string(lastError().explanationString),
                  "syntax error: the language has no " + keyword + " statement");
        EXPECT_EQ(middle(), keyword) << text;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scanner, Errors,
    ::testing::Values(
        ErrorCase{"@", 51, "bad character: @", 0, 0}, ErrorCase{"a = 'x'", 51, "bad character: '", 4, 4},
        ErrorCase{"a = 1 ~ 2", 51, "bad character: ~", 6, 6},
        ErrorCase{"a = 1 & 2", 40, "use && instead of & for logical AND", 6, 7},
        ErrorCase{"a | b", 41, "use || instead of | for logical OR", 2, 3},
        ErrorCase{"v = t_vec(1,2,3); v.x", 60, "unknown member", 19, 21},
        ErrorCase{".5", 60, "unknown member", 0, 2}, ErrorCase{"a = 1; a.", 34, "variable is not linked: a.", 7, 9},
        ErrorCase{"a = 1; (a).", 60, "unknown member", 10, 11},
        ErrorCase{"a = 1; a .xy", 34, "variable not linked", 9, 11},
        ErrorCase{"x.yz", 34, "variable is not linked: x.yz", 0, 4},
        ErrorCase{"cube.position.X = 1", 34, "variable is not linked: cube.position.X", 0, 13},
        ErrorCase{"a = 1 +\r b.q.r", 34, "variable is not linked: b.q.r", 9, 12, 2}));

// A plain fixture with no registered functions and no sources.
class NamedErrors : public EngineTest {};

TEST_F(NamedErrors, NamesOf127CharactersAreTheLimit) {
  // 127 characters is the longest allowed name; 128 fails.
  const std::string ok(127, 'n'), tooLong(128, 'n');
  ASSERT_TRUE(run(ok + " = 1"));
  EXPECT_FALSE(run(tooLong + " = 1"));
  EXPECT_EQ(lastError().ID, 35);
  EXPECT_STREQ(lastError().explanationString, "variablename longer than 127 chars");
  EXPECT_EQ(lastError().textStartOfs, 0u);
  // For the 128-character name the span covers the whole name.
  EXPECT_EQ(lastError().textEndOfs, 128u);
  // Assembly stops at 129 characters: the rest is not part of the span.
  EXPECT_FALSE(run(std::string(400, 'm')));
  EXPECT_EQ(lastError().ID, 35);
  EXPECT_EQ(lastError().textEndOfs, 129u);
}

TEST_F(NamedErrors, ExcerptsOfTheOffendingLine) {
  EXPECT_FALSE(run("x = 1;\r  b = @ + 2\rnext line"));
  const ExpressionErrorRec& e = lastError();
  EXPECT_EQ(e.ID, 51);
  EXPECT_EQ(e.textLineNum, 2u);
  auto pstr = [](const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); };
  EXPECT_EQ(pstr(e.textExpressionBefore), "b = ");
  EXPECT_EQ(pstr(e.textExpressionMiddle), "");
  EXPECT_EQ(pstr(e.textExpressionAfter), "@ + 2");
  EXPECT_STREQ(e.scriptname, "");

  // An operator error spans the whole expression, so all of it is in the middle excerpt and
  // nothing comes before it.
  EXPECT_FALSE(run("\"a\" < 1"));
  EXPECT_EQ(pstr(lastError().textExpressionBefore), "");
  EXPECT_EQ(pstr(lastError().textExpressionMiddle), "\"a\" < 1");
  EXPECT_EQ(lastError().textLineNum, 1u);
}

TEST_F(NamedErrors, LongSpansKeepTheFirst255Characters) {
  const std::string s(300, 's');
  EXPECT_FALSE(run("\"" + s + "\" < 1"));
  // The excerpt's length byte caps it at 255: the opening quote plus the first 254 s.
  EXPECT_EQ(lastError().textExpressionMiddle[0], 255);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(lastError().textExpressionMiddle + 1), 255),
            "\"" + s.substr(0, 254));
  EXPECT_FALSE(run("x = 1;" + std::string(300, ' ') + "@"));
  EXPECT_EQ(lastError().textExpressionBefore[0], 0);  // 255 blanks, all stripped
}

TEST_F(NamedErrors, ErrorsCarryTheFrame) {
  // The frame given to run reaches the error record unchanged.
  EXPECT_FALSE(run("@", 42));
  EXPECT_EQ(lastError().frame, 42);
}

TEST_F(NamedErrors, WithoutAnErrorCallbackNothingIsReportedAndTheRunStillFails) {
  // Calls calc directly with only formel set, so no error callback is installed; calc must still
  // return false, and the recorder stays empty.
  auto state = std::make_unique<calcDataRec>();
  CalculatorDataRec run{};
  char text[] = "1 +";
  run.formel = text;
  state->CalcData = &run;
  EXPECT_FALSE(calc(state.get()));
  EXPECT_TRUE(rec().errors.empty());
}

}  // namespace
}  // namespace engine_test
