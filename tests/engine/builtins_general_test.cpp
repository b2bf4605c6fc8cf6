// The argument-list built-ins: noise4d, console, beep, av, min, max, hermite,
// string and alias, with their kinds, results and errors.
#include "builtins_fixture.h"

#include <cmath>

#include "engine/builtins/aggregates.h"
#include "engine/builtins/alias_builtin.h"
#include "engine/builtins/diagnostic_builtins.h"
#include "engine/builtins/hermite_builtin.h"
#include "engine/builtins/noise.h"
#include "engine/builtins/noise_builtin.h"
#include "engine/builtins/string_builtin.h"

using namespace builtins;

namespace {

using Handler = bool (*)(value*, int32_t, calcDataRec*);

// Adds a call of any handler with this signature, and a way to read the line that consoleLine
// builds from the stack's arguments.
class BuiltinsGeneralCall : public BuiltinCall {
 protected:
  bool call(Handler h, int argc) { return h(args(), argc, data_.get()); }
  std::string console(int argc) {
    char line[256];
    // The buffer is filled with '#' first, so the returned text ends only at the terminator that
    // consoleLine writes.
    std::memset(line, '#', sizeof line);
    consoleLine(args(), argc, line);
    return line;
  }
};

}  // namespace

// ---- noise4d ----

TEST_F(BuiltinsGeneralCall, Noise4dOfAVectorAndANumber) {
  vec(1, 0.5, 0.25, 0.75);
  num(2, 0.1);
  ASSERT_TRUE(call(PerlinNoise_4D_wrap, 2));
  expectNoError();
  EXPECT_TRUE(arg(0).isFloat());
  // The value is pinned to eleven decimals for these inputs, so any change to the noise shows
  // here.
  EXPECT_NEAR(arg(0).getFloat(), -0.009601670195, 1e-11);

  // The number may be a selected component.
  vec(1, 0.5, 0.25, 0.75);
  // The Y of (7, 0.1, 9) is 0.1, the same number as before, so the result must not change.
  component(2, 7, 0.1, 9, member_Y);
  ASSERT_TRUE(call(PerlinNoise_4D_wrap, 2));
  EXPECT_NEAR(arg(0).getFloat(), -0.009601670195, 1e-11);
}

// Errors are checked in the order count, first argument, second argument: the "three arguments"
// row has a number first, yet it reports the count. A count error spans from slot 0's start, 0, to
// the last argument's end, 10*argc + 5. A kind error spans only the offending slot.
TEST_F(BuiltinsGeneralCall, Noise4dErrorsInOrder) {
  struct Case {
    const char* what;
    int argc;
    void (*prepare)(BuiltinsGeneralCall*);
    const char* message;
    uint32_t start, end;
  } cases[] = {
      {"one argument", 1, [](BuiltinsGeneralCall* t) { t->vec(1, 0, 0, 0); }, "2 arguments needed", 0, 15},
      {"three arguments", 3, [](BuiltinsGeneralCall* t) { t->num(1, 1); }, "2 arguments needed", 0, 35},
      {"number first", 2, [](BuiltinsGeneralCall* t) { t->num(1, 1), t->num(2, 1); }, "Vector expected", 10, 15},
      {"selection first", 2, [](BuiltinsGeneralCall* t) { t->component(1, 1, 2, 3, member_X), t->num(2, 1); },
       "Vector expected", 10, 15},
      {"vector second", 2, [](BuiltinsGeneralCall* t) { t->vec(1, 0, 0, 0), t->vec(2, 0, 0, 0); }, "Float expected", 20,
       25},
      {"string second", 2, [](BuiltinsGeneralCall* t) { t->vec(1, 0, 0, 0), t->str(2, "a"); }, "Float expected", 20, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // expectError wants exactly one report, so the count restarts for each row.
    errors_ = 0;
    c.prepare(this);
    EXPECT_FALSE(call(PerlinNoise_4D_wrap, c.argc));
    expectError(-1, c.message, c.start, c.end);
  }
}

// ---- console and beep ----

TEST_F(BuiltinsGeneralCall, ConsoleJoinsArgumentTextsWithoutSeparators) {
  str(1, "v=");
  vec(2, 1, 2.5, 0);
  num(3, 3);
  // "KV: " comes first, then a string as it is, a vector as <<x,y,z>> and a number in its shortest
  // form.
  EXPECT_EQ(console(3), "KV: v=<<1,2.5,0>>3");

  vec4(1, 1, 2, 3, 4);  // a four-component vector appends nothing
  component(2, 1, 2, 3, member_Z);
  arg(3).clear();       // nor does an empty argument
  num(4, -0.0);
  // The Z of (1, 2, 3) adds 3 and -0.0 adds 0, hence "30".
  EXPECT_EQ(console(4), "KV: 30");
  // With no arguments, only the prefix is left.
  EXPECT_EQ(console(0), "KV: ");
}

TEST_F(BuiltinsGeneralCall, ConsoleLineIsBoundedWhateverItsArguments) {
  const std::string long200(200, 'a');
  str(1, long200);
  str(2, long200);
  const std::string line = console(2);
  // The 4 + 400 characters are cut to 255.
  EXPECT_EQ(line.size(), 255u);
  EXPECT_EQ(line, ("KV: " + long200 + long200).substr(0, 255));

  // Every slot of the stack full of long texts and huge numbers.
  for (int i = 1; i < kSlots; ++i) {
    if (i % 3 == 0) {
      vec(i, 1e300, -1e300, 1e-300);
    } else if (i % 3 == 1) {
      str(i, std::string(255, 'b'));
    } else {
      num(i, -1.7976931348623157e308);
    }
  }
  // After 63 slots of long texts and huge numbers, the line still stops at 255 characters.
  EXPECT_EQ(console(kSlots - 1).size(), 255u);
}

TEST_F(BuiltinsGeneralCall, ConsoleAndBeepAnswerZero) {
  for (Handler h : {Handler(_consolemsg), Handler(_beep)}) {
    str(1, "hello");
    // A vector in the result slot shows that the whole stored value is reset, y included, and not
    // only its kind.
    arg(0).setVector({1, 2, 3});
    ASSERT_TRUE(call(h, 1));
    EXPECT_TRUE(arg(0).isFloat());
    EXPECT_EQ(arg(0).getFloat(), 0);
    EXPECT_EQ(arg(0).getVectorY(), 0);
  }
  expectNoError();
}

// ---- av, min, max ----

TEST_F(BuiltinsGeneralCall, AggregatesOverNumbers) {
  struct Case {
    Handler h;
    const char* name;
    std::vector<double> in;
    double expected;
  } cases[] = {
      {_average, "av", {1, 2, 6}, 3},
      {_average, "av", {5}, 5},
      {_min, "min", {3, 1, 1}, 1},
      {_max, "max", {3, 7, -1}, 7},
      {_min, "min", {2, std::nan(""), 1}, 1},  // NaN never replaces
      {_max, "max", {2, std::nan(""), 1}, 2},
  };
  // A comparison with NaN is false, so a NaN later in the list never wins.
  for (const Case& c : cases) {
    for (size_t i = 0; i < c.in.size(); ++i) num(int(i) + 1, c.in[i]);
    ASSERT_TRUE(call(c.h, int(c.in.size()))) << c.name;
    EXPECT_TRUE(arg(0).isFloat()) << c.name;
    EXPECT_EQ(arg(0).getFloat(), c.expected) << c.name;
  }
  // A NaN first stays: nothing is strictly smaller than NaN.
  num(1, std::nan(""));
  num(2, 1);
  // With NaN first, 1 < NaN is false, so the first value stays.
  ASSERT_TRUE(call(_min, 2));
  EXPECT_TRUE(std::isnan(arg(0).getFloat()));
  expectNoError();
}

TEST_F(BuiltinsGeneralCall, MinKeepsTheFirstOfEqualValues) {
  // The first 1 is a selected component whose whole vector differs from the second.
  num(1, 3);
  // The selected Y, 1, is what is compared and returned, not the vector's x of 9.
  component(2, 9, 1, 9, member_Y);
  num(3, 1);
  ASSERT_TRUE(call(_min, 3));
  EXPECT_EQ(arg(0).getFloat(), 1);
}

TEST_F(BuiltinsGeneralCall, AggregatesOverVectorsPerComponent) {
  vec(1, 0, 0, 0);
  vec(2, 2, 4, 6);
  ASSERT_TRUE(call(_average, 2));
  ASSERT_TRUE(arg(0).isVector());
  // Each component is averaged on its own: (0+2)/2, (0+4)/2 and (0+6)/2.
  EXPECT_EQ(arg(0).getVector(), (DCoordinate{1, 2, 3}));

  vec(1, 1, 5, 0);
  vec(2, 4, 2, 0);
  ASSERT_TRUE(call(_max, 2));
  // max takes the larger value of each component separately: 4 from the second vector and 5 from
  // the first.
  EXPECT_EQ(arg(0).getVector(), (DCoordinate{4, 5, 0}));
  ASSERT_TRUE(call(_min, 2));
  EXPECT_EQ(arg(0).getVector(), (DCoordinate{1, 2, 0}));

  // Later arguments count with their stored x, y, z whatever their kind.
  vec(1, 1, 1, 1);
  // A number stores 3 in x and 0 in y and z, so the average is (2, 0.5, 0.5). With a vector first,
  // the result is a vector.
  num(2, 3);
  ASSERT_TRUE(call(_average, 2));
  EXPECT_EQ(arg(0).getVector(), (DCoordinate{2, 0.5, 0.5}));
}

TEST_F(BuiltinsGeneralCall, AggregatesWithoutArgumentsLeaveTheResult) {
  for (Handler h : {Handler(_average), Handler(_min), Handler(_max)}) {
    arg(0).setFloat(42);
    // With argc 0 the result slot is left as it was, still 42.
    ASSERT_TRUE(call(h, 0));
    EXPECT_EQ(arg(0).getFloat(), 42);
  }
}

// ---- hermite ----

TEST_F(BuiltinsGeneralCall, HermiteOfNumbersAndVectors) {
  // P = (0, 1, 1, 1) at t = 0.5 gives 0.5, as in the curves tests.
  for (int i = 1; i <= 4; ++i) num(i, std::vector<double>{0, 1, 1, 1}[i - 1]);
  num(5, 0.5);
  ASSERT_TRUE(call(_hermite, 5));
  EXPECT_TRUE(arg(0).isFloat());
  EXPECT_DOUBLE_EQ(arg(0).getFloat(), 0.5);

  vec(1, 0, 0, 0);
  vec(2, 1, 0, 0);
  vec(3, 1, 0, 0);
  vec(4, 1, 0, 0);
  // The Y of (7, 0.5, 7) gives the parameter t = 0.5.
  component(5, 7, 0.5, 7, member_Y);  // a selected component is a number
  ASSERT_TRUE(call(_hermite, 5));
  ASSERT_TRUE(arg(0).isVector());
  EXPECT_DOUBLE_EQ(arg(0).getVectorX(), 1.25);
  expectNoError();
}

// A count other than five spans 0 to 10*argc + 5, that is 45 or 65. A mix of kinds, or five
// vectors, gets the first message. A first argument that is neither a number nor a three-component
// vector gets the second. Both kind errors span from slot 1's start, 10, to slot 5's end, 55.
TEST_F(BuiltinsGeneralCall, HermiteErrors) {
  const char* kinds = "arguments must be (vec,vec,vec,vec,double) or (double,double,double,double,double)";
  const char* unknown = "arguments must be (vec,vec,vec,vec,float) or (fl,fl,fl,fl,fl)";
  struct Case {
    const char* what;
    int argc;
    void (*prepare)(BuiltinsGeneralCall*);
    const char* message;
    uint32_t start, end;
  } cases[] = {
      {"four arguments", 4, [](BuiltinsGeneralCall* t) { for (int i = 1; i <= 4; ++i) t->num(i, 0); },
       "function needs 5 arguments", 0, 45},
      {"six arguments", 6, [](BuiltinsGeneralCall* t) { for (int i = 1; i <= 6; ++i) t->num(i, 0); },
       "function needs 5 arguments", 0, 65},
      {"vector then number", 5,
       [](BuiltinsGeneralCall* t) { t->vec(1, 0, 0, 0), t->num(2, 0), t->vec(3, 0, 0, 0), t->vec(4, 0, 0, 0), t->num(5, 0); },
       kinds, 10, 55},
      {"vectors with a vector parameter", 5,
       [](BuiltinsGeneralCall* t) { for (int i = 1; i <= 5; ++i) t->vec(i, 0, 0, 0); }, kinds, 10, 55},
      {"number then vector", 5,
       [](BuiltinsGeneralCall* t) { t->num(1, 0), t->num(2, 0), t->num(3, 0), t->vec(4, 0, 0, 0), t->num(5, 0); }, kinds,
       10, 55},
      {"string first", 5,
       [](BuiltinsGeneralCall* t) { t->str(1, "s"); for (int i = 2; i <= 5; ++i) t->num(i, 0); }, unknown, 10, 55},
      {"four-component vector first", 5,
       [](BuiltinsGeneralCall* t) { t->vec4(1, 0, 0, 0, 0); for (int i = 2; i <= 5; ++i) t->num(i, 0); }, unknown, 10, 55},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    errors_ = 0;
    c.prepare(this);
    EXPECT_FALSE(call(_hermite, c.argc));
    expectError(-1, c.message, c.start, c.end);
  }
}

// ---- string ----

TEST_F(BuiltinsGeneralCall, StringOfANumber) {
  // Numbers are written with at most ten decimals and without trailing zeros. So 0.00000000016
  // becomes 0.0000000002, -0.00000000001 becomes "0", and -0.0 loses its sign.
  struct Case {
    double x;
    const char* text;
  } cases[] = {
      {2.50, "2.5"}, {-0.0, "0"}, {12, "12"}, {1.25, "1.25"}, {-0.00000000001, "0"}, {0.5, "0.5"},
      {-3.75, "-3.75"}, {1e15, "1000000000000000"}, {0.00000000016, "0.0000000002"},
  };
  for (const Case& c : cases) {
    num(1, c.x);
    // The test sets slot 0's var to a non-null address so that it can see _num2str clear it.
    arg(0).var = reinterpret_cast<symbol*>(this);  // must be cleared
    ASSERT_TRUE(call(_num2str, 1));
    EXPECT_TRUE(arg(0).isString());
    EXPECT_EQ(arg(0).getMember(), 0);
    EXPECT_EQ(arg(0).var, nullptr);
    EXPECT_EQ(resultText(), c.text) << c.x;
  }
}

// Huge numbers must fit in 255 characters and read back exactly with stod.
TEST_F(BuiltinsGeneralCall, StringOfHugeNumbersStaysWithinItsLength) {
  for (double x : {1e300, -1.7976931348623157e308, 1e250}) {
    num(1, x);
    ASSERT_TRUE(call(_num2str, 1));
    EXPECT_LE(resultText().size(), 255u);
    EXPECT_EQ(std::stod(resultText()), x);
  }
  // 1e200 must come out in full, with no exponent and no decimal point.
  num(1, 1e200);  // short enough for ten decimals: written out in full
  ASSERT_TRUE(call(_num2str, 1));
  EXPECT_GE(resultText().size(), 200u);
  EXPECT_EQ(resultText().find_first_of("e."), std::string::npos);
}

TEST_F(BuiltinsGeneralCall, StringOfAComponentAndOfNothing) {
  // The Z of (1, 2, 3) gives "3"; with no arguments the result is an empty string.
  component(1, 1, 2, 3, member_Z);
  ASSERT_TRUE(call(_num2str, 1));
  EXPECT_EQ(resultText(), "3");
  ASSERT_TRUE(call(_num2str, 0));
  EXPECT_TRUE(arg(0).isString());
  EXPECT_EQ(resultText(), "");
}

// ---- alias ----

TEST_F(BuiltinsGeneralCall, AliasPointsTheFirstVariableAtTheSecond) {
  // Slot 1 (y) is redirected to slot 2 (x), while x's real_symbol stays itself. The result slot is
  // left empty.
  symbol x, y;
  x.tag = symbol_VARIABLE;
  y.tag = symbol_VARIABLE;
  arg(1).var = &y;
  arg(2).var = &x;
  ASSERT_TRUE(call(_alias, 2));
  expectNoError();
  EXPECT_EQ(y.real_symbol, &x);
  EXPECT_EQ(x.real_symbol, &x);
  EXPECT_TRUE(arg(0).isNone());
}

// Every refusal has id -1 and the same text. Its span runs from 0 to the last argument's end,
// 10*argc + 5: that is 15, 35 or 25.
TEST_F(BuiltinsGeneralCall, AliasNeedsTwoVariablesAndAPlainFirstOne) {
  symbol plain, channel, target;
  plain.tag = symbol_VARIABLE;
  channel.tag = symbol_INDEXEDVARIABLE;
  target.tag = symbol_VARIABLE;
  struct Case {
    const char* what;
    int argc;
    symbol* first;
    symbol* second;
    uint32_t end;
  } cases[] = {
      {"one argument", 1, &plain, nullptr, 15},
      {"three arguments", 3, &plain, &target, 35},
      {"a literal second", 2, &plain, nullptr, 25},
      {"a literal first", 2, nullptr, &target, 25},
      {"a channel variable first", 2, &channel, &target, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    errors_ = 0;
    num(1, 1);
    num(2, 2);
    num(3, 3);
    arg(1).var = c.first;
    arg(2).var = c.second;
    // Slot 3 always holds a variable, so the three-argument row fails on its count alone.
    arg(3).var = &target;
    EXPECT_FALSE(call(_alias, c.argc));
    expectError(-1, "link works only with 2 symbols", 0, c.end);
    // After every refusal, neither candidate first variable has been redirected.
    EXPECT_EQ(plain.real_symbol, &plain);
    EXPECT_EQ(channel.real_symbol, &channel);
  }
}
