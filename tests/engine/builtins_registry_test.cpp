// Every built-in function name with its calling form, probed through the handler
// the table holds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "engine/dcoordinate_ops.h"
#include "engine/builtins/aggregates.h"
#include "engine/builtins/alias_builtin.h"
#include "engine/builtins/coord_builtin.h"
#include "engine/builtins/diagnostic_builtins.h"
#include "engine/builtins/frame_sampling.h"
#include "engine/builtins/hermite_builtin.h"
#include "engine/builtins/noise.h"
#include "engine/builtins/noise_builtin.h"
#include "engine/builtins/random_builtin.h"
#include "engine/builtins/registry.h"
#include "engine/builtins/string_builtin.h"
#include "engine/symbol_tables.h"

using namespace builtins;

namespace {

class BuiltinsRegistry : public ::testing::Test {
 protected:
  // Deleting first clears any table left by an earlier test before the builtins are registered
  // anew. TearDown deletes again so nothing carries into the next test.
  void SetUp() override {
    symbol::delete_hash_tableSystem();
    symbol::init_hash_tableSystem();
    registerBuiltinFunctions();
  }
  void TearDown() override { symbol::delete_hash_tableSystem(); }

  // Records a failure for a missing name but still returns null, so callers choose whether to skip
  // or stop.
  static symbol* find(const char* name) {
    symbol* s = findSystemSymbol(name);
    EXPECT_NE(s, nullptr) << name;
    return s;
  }
};

// Marks probes whose expected result is NaN, which EXPECT_NEAR cannot compare.
constexpr double kNaN = __builtin_nan("");

// One call of a numeric builtin. form decides how many of a, b and c are passed: one, two or
// three.
struct NumberProbe {
  const char* name;
  t_symbol form;
  double a, b, c;
  double expected;  // NaN: expect NaN
};

// Expected values are what each handler returns for these inputs, including out-of-range ones:
// sqrt(-16) gives 4, acos(-7) gives 180, log(-1) gives NaN, and round(-2.5) rounds away from zero
// to -3.
const NumberProbe kNumberProbes[] = {
    {"abs", symbol_FFUNC1, -2.5, 0, 0, 2.5},
    {"ceil", symbol_FFUNC1, -1.5, 0, 0, -1},
    {"deg", symbol_FFUNC1, 3.141592653589793, 0, 0, 180},
    {"exp", symbol_FFUNC1, 0, 0, 0, 1},
    {"fact", symbol_FFUNC1, 5, 0, 0, 120},
    {"floor", symbol_FFUNC1, -1.5, 0, 0, -2},
    {"fmod", symbol_FFUNC2, -7, 3, 0, -1},
    {"linstep", symbol_FFUNC3, 0, 10, 2.5, 0.25},
    {"log", symbol_FFUNC1, -1, 0, 0, kNaN},
    {"log10", symbol_FFUNC1, 100, 0, 0, 2},
    {"noise", symbol_FFUNC1, 0, 0, 0, PerlinNoise_1D(0)},
    {"pow", symbol_FFUNC2, 2, 3, 0, 8},
    {"rad", symbol_FFUNC1, 180, 0, 0, 3.141592653589793},
    {"round", symbol_FFUNC1, -2.5, 0, 0, -3},
    {"seed", symbol_FFUNC1, 4.5, 0, 0, 4.5},
    {"sign", symbol_FFUNC1, -3, 0, 0, -1},
    {"smoothstep", symbol_FFUNC3, 0, 1, 0.25, 0.15625},
    {"sqr", symbol_FFUNC1, -3, 0, 0, 9},
    {"sqrt", symbol_FFUNC1, -16, 0, 0, 4},
    {"trunc", symbol_FFUNC1, -1.7, 0, 0, -1},
    {"sin", symbol_FFUNC1, 90, 0, 0, 1},
    {"acos", symbol_FFUNC1, -7, 0, 0, 180},
    {"asin", symbol_FFUNC1, 2, 0, 0, 90},
    {"atan", symbol_FFUNC1, 100, 0, 0, 45},
    {"clamp", symbol_FFUNC3, 0, 1, 1.5, 1},
    {"cos", symbol_FFUNC1, 180, 0, 0, -1},
    {"cosh", symbol_FFUNC1, 0, 0, 0, 180 / 3.141592653589793},
    {"sinh", symbol_FFUNC1, 0, 0, 0, 0},
    {"tan", symbol_FFUNC1, 0, 0, 0, 0},
    {"tanh", symbol_FFUNC1, 1000, 0, 0, 57.29577951308232},
};

}  // namespace

TEST_F(BuiltinsRegistry, NumberFunctionsHaveTheirFormAndHandler) {
  for (const NumberProbe& p : kNumberProbes) {
    symbol* s = find(p.name);
    // find has already recorded the failure for a missing name; the loop goes on to probe the
    // rest.
    if (s == nullptr) continue;
    ASSERT_EQ(s->tag, p.form) << p.name;
    double r = 0;
    switch (p.form) {
      case symbol_FFUNC1: r = s->function<FFunc1>()(p.a); break;
      case symbol_FFUNC2: r = s->function<FFunc2>()(p.a, p.b); break;
      // Every other probe is declared with the three-argument form.
      default: r = s->function<FFunc3>()(p.a, p.b, p.c); break;
    }
    if (std::isnan(p.expected)) {
      EXPECT_TRUE(std::isnan(r)) << p.name;
    } else {
      EXPECT_NEAR(r, p.expected, 1e-12) << p.name;
    }
  }
}

TEST_F(BuiltinsRegistry, VectorFunctionsHaveTheirFormAndHandler) {
  const DCoordinate ex{1, 0, 0}, ey{0, 1, 0}, ez{0, 0, 1};
  struct Case {
    const char* name;
    t_symbol form;
  } forms[] = {{"angle", symbol_FVFUNC2},   {"cross", symbol_VVFUNC2},  {"distance", symbol_FVFUNC2},
               {"dnoise", symbol_VVFUNC1},  {"length", symbol_FVFUNC1}, {"noise2d", symbol_FVFUNC1},
               {"noise3d", symbol_FVFUNC1}, {"spat", symbol_FVFUNC3},   {"unit", symbol_VVFUNC1},
               {"vec", symbol_VFFUNC3},     {"vec4", symbol_V4FFUNC4}};
  for (const Case& c : forms) {
    symbol* s = find(c.name);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->tag, c.form) << c.name;
  }
  // The handler table stores each function in the type its tag names, so calling through the
  // matching function type checks that tag and handler agree.
  EXPECT_NEAR(find("angle")->function<FVFunc2>()(ex, ey), 90, 1e-12);
  EXPECT_EQ(find("cross")->function<VVFunc2>()(ex, ey), ez);
  EXPECT_EQ(find("distance")->function<FVFunc2>()({1, 1, 1}, {4, 5, 1}), 5);
  EXPECT_EQ(find("dnoise")->function<VVFunc1>()({0.5, 0.5, 0.5}).y, PerlinNoise_1D(0.5));
  EXPECT_EQ(find("length")->function<FVFunc1>()({3, 0, 4}), 5);
  EXPECT_EQ(find("noise2d")->function<FVFunc1>()({0.5, 0.25, 0}), PerlinNoise_2D({0.5, 0.25, 0}));
  EXPECT_EQ(find("noise3d")->function<FVFunc1>()({0.5, 0.25, 0.75}), PerlinNoise_3D({0.5, 0.25, 0.75}));
  EXPECT_EQ(find("spat")->function<FVFunc3>()(ex, ey, ez), 1);
  EXPECT_EQ(find("unit")->function<VVFunc1>()({3, 0, 4}).z, 0.8);
  EXPECT_EQ(find("vec")->function<VFFunc3>()(1, 2, 3), (DCoordinate{1, 2, 3}));
  EXPECT_EQ(find("vec4")->function<V4FFunc4>()(1, 2, 3, 4).a, 4);
}

// Argument-list builtins all share the symbol_FUNCTION tag. The handler pointer is compared
// directly, which also shows that random and rand, and speed and vspeed, share one handler.
TEST_F(BuiltinsRegistry, ArgumentListFunctionsAndSharedHandlers) {
  struct Case {
    const char* name;
    FunctionHandler handler;
  } cases[] = {
      {"alias", _alias},     {"av", _average},   {"beep", _beep},       {"console", _consolemsg},
      {"coord", _coord},     {"delta", _delta},  {"hermite", _hermite}, {"max", _max},
      {"min", _min},         {"noise4d", PerlinNoise_4D_wrap},          {"random", _random},
      {"rand", _random},     {"speed", _speed},  {"vspeed", _speed},    {"string", _num2str},
  };
  for (const Case& c : cases) {
    symbol* s = find(c.name);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->tag, symbol_FUNCTION) << c.name;
    EXPECT_EQ(s->function<FunctionHandler>(), c.handler) << c.name;
  }
}

// Walks each hash bucket's chain. Every registered entry must appear once, be unchanged, point to
// itself as its real symbol, hold a function and have no channel.
TEST_F(BuiltinsRegistry, EveryNameOnceAndEveryEntryFresh) {
  std::multiset<std::string> names;
  int count = 0;
  for (symbol* head : symbol::hash_tableSystem) {
    for (symbol* s = head; s; s = s->next) {
      ++count;
      names.insert(s->name);
      EXPECT_FALSE(s->changed) << s->name;
      EXPECT_EQ(s->real_symbol, s) << s->name;
      EXPECT_NE(s->func, nullptr) << s->name;
      EXPECT_EQ(s->channelRec, nullptr) << s->name;
    }
  }
  for (const std::string& n : names) EXPECT_EQ(names.count(n), 1u) << n;
  // Numbers, vectors and argument lists above; statements and the object-creating
  // built-ins are registered elsewhere.
  EXPECT_EQ(count, int(std::size(kNumberProbes)) + 11 + 15);
}

TEST(BuiltinsRegistryWholeTable, NoNameTwiceAmongStatementsFunctionsAndConstants) {
  // Builds the whole system table outside the fixture, so statements, functions and constants are
  // checked together for clashing names. freeSystemVars releases it at the end.
  initSystemVars();
  std::multiset<std::string> names;
  for (symbol* head : symbol::hash_tableSystem) {
    for (symbol* s = head; s; s = s->next) names.insert(s->name);
  }
  for (const std::string& n : names) EXPECT_EQ(names.count(n), 1u) << n;
  for (const char* statement : {"if", "else", "for", "while"}) {
    symbol* s = findSystemSymbol(statement);
    ASSERT_NE(s, nullptr) << statement;
    EXPECT_EQ(s->tag, symbol_STRUCTFUNC);
  }
  for (const char* constant : {"pi", "true", "false", "deg_per_rad"}) {
    symbol* s = findSystemSymbol(constant);
    ASSERT_NE(s, nullptr) << constant;
    EXPECT_EQ(s->tag, symbol_VARIABLE);
  }
  // The constant is stored rounded to 57.2958, so it compares exactly with that literal, not with
  // 180 / pi.
  EXPECT_EQ(findSystemSymbol("deg_per_rad")->val.getFloat(), 57.2958);
  freeSystemVars();
}
