// Texts and the values they evaluate to where a fixture is needed (functions of every
// fixed form registered by the test): literals, every operator over the kinds it
// accepts, strings, comparisons, calls. Plain texts and their values live in the
// language corpus (tests/language/cases).
#include <cmath>

#include "engine/symbol.h"
#include "engine_fixture.h"

namespace engine_test {
namespace {

// Functions of every fixed form the engine can call, registered by name in Evaluate::SetUp.
double twice(double x) { return 2 * x; }
double sum2(double a, double b) { return a + b; }
double sum3(double a, double b, double c) { return a + b + c; }
DCoordinate negate(DCoordinate v) { return {-v.x, -v.y, -v.z}; }
DCoordinate addv(DCoordinate a, DCoordinate b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
double vx(DCoordinate v) { return v.x; }
double dot(DCoordinate a, DCoordinate b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Adds only the x components, so t_count3(1, 2, 3) gives 6 when each number reads as (n, 0, 0).
double count3(DCoordinate a, DCoordinate b, DCoordinate c) { return a.x + b.x + c.x; }
DCoordinate make3(double a, double b, double c) { return {a, b, c}; }
DCoordinate4 make4(double a, double b, double c, double d) { return {a, b, c, d}; }
// Writes the number of arguments it received, 99 for a first argument that is empty.
bool argcount(value* args, int32_t argc, calcDataRec*) {
  // args[0] is the result slot and args[1] the first argument. "t_argc()" gives 100: the call
  // still passes one argument, and it is empty, so the result is 99 + 1.
  args[0].setFloat(argc >= 1 && args[1].isNone() ? 99 + argc : argc);
  return true;
}

// Registers one function per fixed form, plus t_argc as a free-form function that reports how
// arguments arrive.
class Evaluate : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    registerSystemFunction(symbol_FFUNC1, "t_twice", &twice);
    registerSystemFunction(symbol_FFUNC2, "t_sum2", &sum2);
    registerSystemFunction(symbol_FFUNC3, "t_sum3", &sum3);
    registerSystemFunction(symbol_VVFUNC1, "t_neg", &negate);
    registerSystemFunction(symbol_VVFUNC2, "t_addv", &addv);
    registerSystemFunction(symbol_FVFUNC1, "t_vx", &vx);
    registerSystemFunction(symbol_FVFUNC2, "t_dot", &dot);
    registerSystemFunction(symbol_FVFUNC3, "t_count3", &count3);
    registerSystemFunction(symbol_VFFUNC3, "t_vec", &make3);
    registerSystemFunction(symbol_V4FFUNC4, "t_vec4", &make4);
    registerSystemFunction(symbol_FUNCTION, "t_argc", &argcount);
  }
};

// A text and the number its last expression must give; NaN means any NaN is accepted.
struct NumberCase {
  const char* text;
  double expected;
};
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.text; }

class NumberResults : public Evaluate, public ::testing::WithParamInterface<NumberCase> {};

// run must succeed, and the failure message shows the last error's text. The result must be a
// number, compared with EXPECT_DOUBLE_EQ.
TEST_P(NumberResults, EvaluatesTo) {
  const NumberCase& c = GetParam();
  ASSERT_TRUE(run(c.text)) << c.text << ": " << (rec().errors.empty() ? "" : lastError().explanationString);
  EXPECT_TRUE(result().isFloat()) << c.text;
  // NaN never compares equal, so an expected NaN is checked with isnan.
  if (std::isnan(c.expected)) {
    EXPECT_TRUE(std::isnan(number())) << c.text;
  } else {
    EXPECT_DOUBLE_EQ(number(), c.expected) << c.text;
  }
}

// The first case shows that a leading zero reads as octal when the digits allow it and as decimal
// otherwise: 010 is 8, 0x10 is 16, 08 is 8 and 1e2 is 100, which totals 132.
INSTANTIATE_TEST_SUITE_P(
    Literals, NumberResults,
    ::testing::Values(NumberCase{"x = 010 + 0x10 + 08 + 1e2", 132}, NumberCase{"1.5", 1.5},
                      NumberCase{"2e3", 2000}, NumberCase{"2E-1", 0.2}, NumberCase{"0x1F", 31},
                      NumberCase{"0X1f", 31}, NumberCase{"007", 7}, NumberCase{"09.5", 9.5},
                      NumberCase{"1.", 1}, NumberCase{"4294967296", 4294967296.0},
                      // no hexadecimal floats: "0x1p3" is 0x1 followed by the name p3
                      NumberCase{"p3 = 0; 0x1", 1}, NumberCase{"a=1;//c\nb=2; a+b", 3},
                      NumberCase{"a=1;/* b=7; */ a", 1}, NumberCase{"1 /* unterminated", 1},
                      NumberCase{"2 // comment at the end", 2}, NumberCase{"\t\r\n 7 \x0b\x0c", 7}));

// The remainder is non-negative whatever the signs: -7 % 3 and -7 % -3 are both 2, and 7 % -3 is
// 1. Comparing a vector with a number uses its length, so v = (3, 4, 0) equals 5 and is greater
// than 4. Logical operators treat 0.5 as false.
INSTANTIATE_TEST_SUITE_P(
    Arithmetic, NumberResults,
    ::testing::Values(NumberCase{"7 % 3", 1}, NumberCase{"-7 % 3", 2}, NumberCase{"7 % -3", 1},
                      NumberCase{"-7 % -3", 2}, NumberCase{"7.9 % 2.5", 1},
                      NumberCase{"-2147483648 % -1", 0}, NumberCase{"1e300 % 7", 1},
                      NumberCase{"-1e300 % 7", 5}, NumberCase{"u = t_vec(1,2,3); w = t_vec(4,5,6); u * w", 32},
                      NumberCase{"t_vec4(1,2,3,4) * t_vec4(1,1,1,1)", 10}, NumberCase{"(-8)^(1/3)", NAN},
                      NumberCase{"v = t_vec(3,4,0); v > 4", 1}, NumberCase{"v = t_vec(3,4,0); v == 5", 1},
                      NumberCase{"v = t_vec(3,4,0); 5 == v", 1}, NumberCase{"v = t_vec(3,4,0); 6 > v", 1},
                      NumberCase{"t_vec(1,0,0) < t_vec(0,2,0)", 1}, NumberCase{"t_vec(1,2,3) == t_vec(1,2,3)", 1},
                      NumberCase{"t_vec(1,2,3) != t_vec(1,2,4)", 1},
                      NumberCase{"t_vec4(1,2,3,4) == t_vec4(1,2,3,4)", 1},
                      NumberCase{"t_vec4(1,2,3,4) >= t_vec4(4,3,2,1)", 1}, NumberCase{"\"a\" == \"a\"", 1},
                      NumberCase{"\"a\" == \"A\"", 0}, NumberCase{"\"ab\" != \"a\"", 1},
                      NumberCase{"256 && 1", 1}, NumberCase{"0.5 && 1", 0}, NumberCase{"-1 || 0", 1},
                      NumberCase{"!0.5", 1}, NumberCase{"!2", 0}, NumberCase{"v = t_vec(1,5,2); v.Y > 3", 1},
                      NumberCase{"v = t_vec(1,5,2); (v.Y > 3) + 1", 2}, NumberCase{"v = t_vec(1,5,2); v.G", 5},
                      NumberCase{"v = t_vec(1,5,2); v.V * 2", 4}, NumberCase{"q = t_vec4(1,2,3,4); q.A", 4},
                      NumberCase{"1e400 > 1", 1},
                      // plain numbers at the boundary of every comparison
                      NumberCase{"1 >= 1", 1}, NumberCase{"2 <= 2", 1}, NumberCase{"1 > 1", 0}, NumberCase{"2 < 2", 0},
                      NumberCase{"1 >= 1.5", 0}, NumberCase{"2 <= 1.5", 0}, NumberCase{"-3 >= -3", 1},
                      NumberCase{"0.1 <= 0.1", 1}, NumberCase{"1 == 1", 1}, NumberCase{"1 != 1", 0}));

// Passing a vector where a number is expected reads its x: t_twice(t_vec(5,1,1)) is 10. Both cases
// after the comment check that 7 arrives whole.
INSTANTIATE_TEST_SUITE_P(
    CallsOfEveryForm, NumberResults,
    ::testing::Values(NumberCase{"t_twice(4)", 8}, NumberCase{"t_sum2(1, 2)", 3}, NumberCase{"t_sum3(1, 2, 3)", 6},
                      NumberCase{"t_vx(t_neg(t_vec(1,2,3)))", -1},
                      NumberCase{"t_dot(t_addv(t_vec(1,0,0), t_vec(0,1,0)), t_vec(1,1,0))", 2},
                      NumberCase{"t_count3(1, 2, 3)", 6},  // numbers passed as vectors read as (n, 0, 0)
                      NumberCase{"t_vx(t_vec(7, 8, 9))", 7}, NumberCase{"t_twice(t_vec(5,1,1))", 10},
                      NumberCase{"t_argc()", 100},
                      // a literal in a slot that last held a component selection is a whole number
                      NumberCase{"v = t_vec(1,2,3); a = v.Y; t_vx(7)", 7},
                      NumberCase{"v = t_vec(1,2,3); a = v.Z; t_count3(7, 1, 1)", 9}, NumberCase{"t_argc(1, 2, 3)", 3},
                      NumberCase{"t_argc() + 1", 101}, NumberCase{"t_twice((1 + 2))", 6},
                      NumberCase{"pi", 3.141592653589793}, NumberCase{"true + false", 1},
                      NumberCase{"deg_per_rad", 57.2958}, NumberCase{"frame", 0}, NumberCase{"fps", 25},
                      NumberCase{"childgroups", 3}, NumberCase{"isanimator - iscamera", 1}));

// A text and the string its last expression must give.
struct TextCase {
  const char* text;
  const char* expected;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.text; }

class StringResults : public Evaluate, public ::testing::WithParamInterface<TextCase> {};

// The result must be a string, compared through its length-prefixed bytes.
TEST_P(StringResults, EvaluatesTo) {
  const TextCase& c = GetParam();
  ASSERT_TRUE(run(c.text)) << c.text << ": " << (rec().errors.empty() ? "" : lastError().explanationString);
  EXPECT_TRUE(result().isString()) << c.text;
  EXPECT_EQ(text(), c.expected) << c.text;
}

// Numbers join in a short decimal form: 1/3 becomes 0.3333333333 and -1e-11 becomes 0. Joining a
// vector or vector4 adds nothing, so "x" stays "x".
INSTANTIATE_TEST_SUITE_P(
    Strings, StringResults,
    ::testing::Values(TextCase{"2.5 + \"x\"", "2.5x"}, TextCase{"\"x\" + 1/3", "x0.3333333333"},
                      TextCase{"\"x\" + 100", "x100"}, TextCase{"\"x\" + -0.00000000001", "x0"},
                      TextCase{"\"x\" + t_vec(1,2,3)", "x"}, TextCase{"\"x\" + t_vec4(1,2,3,4)", "x"},
                      TextCase{"\"ab\" + \"cd\"", "abcd"}, TextCase{"\"\"", ""}, TextCase{"\"a;b\"", "a;b"},
                      TextCase{"\"unterminated", "unterminated"}, TextCase{"\"x\" + 12.5e3", "x12500"},
                      TextCase{"v = t_vec(1,2,3); \"y\" + v.Z", "y3"}, TextCase{"s = \"q\"; s += 1; s", "q1"},
                      TextCase{"string s; s", ""}, TextCase{"\"p\" + 1e20", "p100000000000000000000"}));

// Joined strings are cut at 255 characters: 200 a plus 55 b. A single 300-character literal keeps
// 255 characters, and 250 d plus 123456789 keeps only 12345.
TEST_F(Evaluate, JoinedStringsStopAt255Characters) {
  const std::string a(200, 'a'), b(200, 'b');
  ASSERT_TRUE(run("\"" + a + "\" + \"" + b + "\""));
  EXPECT_EQ(text(), a + std::string(55, 'b'));
  ASSERT_TRUE(run("\"" + std::string(300, 'c') + "\""));
  EXPECT_EQ(text(), std::string(255, 'c'));
  ASSERT_TRUE(run("\"" + std::string(250, 'd') + "\" + 123456789"));
  EXPECT_EQ(text(), std::string(250, 'd') + "12345");
}

TEST_F(Evaluate, HugeNumbersJoinAsAtMost255Characters) {
  // Cut digits would give another number: the exponent form reads back exactly.
  ASSERT_TRUE(run("\"\" + 1e300"));
  EXPECT_EQ(text(), "1e+300");
}

// Vector results: the kind, three components, and a fourth component that is checked only for
// value_VECTOR4.
struct VectorCase {
  const char* text;
  t_value kind;
  double x, y, z, a = 0;
};
void PrintTo(const VectorCase& c, std::ostream* os) { *os << c.text; }

class VectorResults : public Evaluate, public ::testing::WithParamInterface<VectorCase> {};

TEST_P(VectorResults, EvaluatesTo) {
  const VectorCase& c = GetParam();
  ASSERT_TRUE(run(c.text)) << c.text << ": " << (rec().errors.empty() ? "" : lastError().explanationString);
  EXPECT_EQ(result().tag, c.kind) << c.text;
  // Member 0 means the result is the whole vector, not one of its components.
  EXPECT_EQ(result().member, 0) << c.text;
  EXPECT_DOUBLE_EQ(result().floatval.x, c.x) << c.text;
  EXPECT_DOUBLE_EQ(result().floatval.y, c.y) << c.text;
  EXPECT_DOUBLE_EQ(result().floatval.z, c.z) << c.text;
  if (c.kind == value_VECTOR4) {
    EXPECT_DOUBLE_EQ(result().floatval_a, c.a) << c.text;
  }
}

// Assigning a component gives the whole vector, as with v.X = 9, which gives (9, 2, 3). Negating a
// component in a statement of its own leaves v unchanged. Declaring a vector again resets it to
// zeros.
INSTANTIATE_TEST_SUITE_P(
    Vectors, VectorResults,
    ::testing::Values(VectorCase{"u = t_vec(1,2,3); 2 * u", value_VECTOR, 2, 4, 6},
                      VectorCase{"u = t_vec(1,2,3); u * 2", value_VECTOR, 2, 4, 6},
                      VectorCase{"u = t_vec(1,2,3); u + 1", value_VECTOR, 2, 3, 4},
                      VectorCase{"u = t_vec(1,2,3); u - 1", value_VECTOR, 0, 1, 2},
                      VectorCase{"t_vec(1,2,3) + t_vec(1,1,1)", value_VECTOR, 2, 3, 4},
                      VectorCase{"t_vec(1,2,3) - t_vec(1,1,1)", value_VECTOR, 0, 1, 2},
                      VectorCase{"t_vec(2,4,6) / 2", value_VECTOR, 1, 2, 3},
                      VectorCase{"-t_vec(1,2,3)", value_VECTOR, -1, -2, -3},
                      VectorCase{"+t_vec(1,2,3)", value_VECTOR, 1, 2, 3},
                      VectorCase{"t_neg(t_vec(1,2,3))", value_VECTOR, -1, -2, -3},
                      VectorCase{"v = t_vec(1,2,3); v.X = 9", value_VECTOR, 9, 2, 3},
                      VectorCase{"v = t_vec(1,2,3); v.Z += 1; v", value_VECTOR, 1, 2, 4},
                      VectorCase{"v = t_vec(1,2,3); -v.Y; v", value_VECTOR, 1, 2, 3},
                      VectorCase{"vec v; v", value_VECTOR, 0, 0, 0},
                      VectorCase{"vec v = t_vec(1,1,1); vec v; v", value_VECTOR, 0, 0, 0},
                      VectorCase{"t_vec4(1,2,3,4) + 1", value_VECTOR4, 2, 3, 4, 5},
                      VectorCase{"t_vec4(1,2,3,4) - t_vec4(1,1,1,1)", value_VECTOR4, 0, 1, 2, 3},
                      VectorCase{"2 * t_vec4(1,2,3,4)", value_VECTOR4, 2, 4, 6, 8},
                      VectorCase{"t_vec4(2,4,6,8) / 2", value_VECTOR4, 1, 2, 3, 4},
                      VectorCase{"-t_vec4(1,2,3,4)", value_VECTOR4, -1, -2, -3, -4},
                      VectorCase{"q = t_vec4(1,2,3,4); q.A = 7", value_VECTOR4, 1, 2, 3, 7},
                      VectorCase{"vec4 q; q", value_VECTOR4, 0, 0, 0, 0},
                      VectorCase{"t_vec(1,2,3) * 0.5 + t_vec(1,1,1) * 2", value_VECTOR, 2.5, 3, 3.5}));

// Empty texts, bare semicolons, blanks and comments all succeed and leave an empty result.
TEST_F(Evaluate, EmptyTextsGiveAnEmptyResult) {
  for (const char* t : {"", ";", ";;;", "  \r ", "// only a comment", "/**/"}) {
    ASSERT_TRUE(run(t)) << t;
    EXPECT_TRUE(result().isNone()) << t;
  }
}

// Declaring a variable again resets it to 0, even right after "= 1.5". Every C-style type name
// declares a number, so d + i + l + b is 2 + 3 + 4 + 1 = 10.
TEST_F(Evaluate, AssignmentsAndDeclarations) {
  ASSERT_TRUE(run("(a) = 3"));
  EXPECT_DOUBLE_EQ(var("a")->getFloat(), 3);
  ASSERT_TRUE(run("float a; float a; a"));
  EXPECT_DOUBLE_EQ(number(), 0);
  ASSERT_TRUE(run("float a = 1.5; float a; a"));
  EXPECT_DOUBLE_EQ(number(), 0);
  ASSERT_TRUE(run("double d = 2; int i = 3; long l = 4; bool b = 1; d + i + l + b"));
  EXPECT_DOUBLE_EQ(number(), 10);
  ASSERT_TRUE(run("data d; d"));
  EXPECT_TRUE(result().isData());
  EXPECT_EQ(result().dataTag, kEmptyDataTag);
  ASSERT_TRUE(run("v = t_vec(1,2,3); v.Y = 7; x = v.Y"));
  EXPECT_DOUBLE_EQ(var("x")->getFloat(), 7);
  EXPECT_TRUE(var("x")->isFloat());
  EXPECT_EQ(var("x")->member, 0);
  // The compound assignment takes the result's kind, with no kind check.
  ASSERT_TRUE(run("v = t_vec(1,2,3); w = t_vec(1,1,1); v *= w; v"));
  EXPECT_TRUE(result().isFloat());
  EXPECT_DOUBLE_EQ(number(), 6);
  // A typed declaration of a member resets only that component: x becomes 0 and y stays 2.
  ASSERT_TRUE(run("v = t_vec(1,2,3); float v.X; v"));
  EXPECT_TRUE(result().isVector());
  EXPECT_DOUBLE_EQ(result().floatval.x, 0);
  EXPECT_DOUBLE_EQ(result().floatval.y, 2);
}

// Both sides run even when the left side decides the result: b is set to 2 although a = 1 is
// already true, and again after a = 0 under &&.
TEST_F(Evaluate, LogicalOperatorsEvaluateBothSides) {
  ASSERT_TRUE(run("(a = 1) || (b = 2)"));
  EXPECT_DOUBLE_EQ(var("a")->getFloat(), 1);
  EXPECT_DOUBLE_EQ(var("b")->getFloat(), 2);
  ASSERT_TRUE(run("(a = 0) && (b = 2)"));
  EXPECT_DOUBLE_EQ(var("b")->getFloat(), 2);
}

TEST_F(Evaluate, ConstantsAreVariablesThatOutliveTheFrame) {
  // The assignment lands on the system symbol, so the next run still reads 3 even though the user
  // table is emptied first. true still reads 1.
  ASSERT_TRUE(run("pi = 3"));
  ASSERT_TRUE(run("pi"));
  EXPECT_DOUBLE_EQ(number(), 3);
  ASSERT_TRUE(run("true"));
  EXPECT_DOUBLE_EQ(number(), 1);
}

TEST_F(Evaluate, UserVariablesHideSystemSymbolsAndNamesAreCaseSensitive) {
  // Pi and PI are new user variables, and pi still reads the system constant: 2 + 5 + π.
  ASSERT_TRUE(run("Pi = 2; PI = 5; Pi + PI + pi"));
  EXPECT_DOUBLE_EQ(number(), 7 + 3.141592653589793);
}

TEST_F(Evaluate, DataValuesGetBlocksOfTheirOwn) {
  // A variable assigned from another data variable holds its own copy, also when it is
  // assigned itself (no use of a released block).
  ASSERT_TRUE(run("data d; e = d; d = d; e = e; d"));
  EXPECT_TRUE(result().isData());
}

}  // namespace
}  // namespace engine_test
