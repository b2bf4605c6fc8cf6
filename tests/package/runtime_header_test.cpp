// The run-time of compiled code, compiled straight into the test: source variables,
// vector arithmetic and the console line, without building a library.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "package/KVruntime.h"

namespace {

NamedValueRec Record(int8_t type, double x, double y = 0, double z = 0, double a = 0) {
  NamedValueRec r{};
  r.type = type;
  r.value[0] = x, r.value[1] = y, r.value[2] = z, r.value[3] = a;
  return r;
}

TEST(RuntimeSources, OnlyAnAssignedOrAlteredSourceIsHandedBack) {
  NamedValueRec rec = Record(2, 1, 2, 3);
  {
    kv_run::indexed_vec v;
    v.load_value(&rec);
    const kv_run::vec read = v * 2;  // reading changes nothing
    EXPECT_EQ(read.Y, 4);
    v.save_value(&rec);
    EXPECT_EQ(rec.changed, 0);
  }
  {
    kv_run::indexed_vec v;
    v.load_value(&rec);
    v = kv_run::vec(1, 2, 3);  // the same value, but assigned
    v.save_value(&rec);
    EXPECT_EQ(rec.changed, 1);
  }
  rec.changed = 0;
  {
    kv_run::indexed_vec v;
    v.load_value(&rec);
    v.Y = 9;  // a component stored in place
    v.save_value(&rec);
    EXPECT_EQ(rec.changed, 1);
    EXPECT_EQ(rec.value[1], 9);
    EXPECT_EQ(rec.value[3], 0) << "a vector channel's fourth value is not touched";
  }
}

// A change is told by the bits, as the interpreter's stored value would show it: a
// NaN left alone is no change, and -0 stored over 0 is one.
TEST(RuntimeSources, AChangeInPlaceIsToldByItsBits) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    double loaded;
    double stored;
    bool leftAlone;
    bool handedBack;
  };
  const Case cases[] = {
      {"a NaN left alone", nan, 0, true, false},
      {"-0 stored over 0", 0.0, -0.0, false, true},
      {"the same value stored in place", 2.5, 2.5, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NamedValueRec vector = Record(2, 1, c.loaded, 3), colour = Record(3, 1, 2, 3, c.loaded);
    kv_run::indexed_vec v;
    kv_run::indexed_vec4 w;
    v.load_value(&vector);
    w.load_value(&colour);
    if (!c.leftAlone) v.Y = c.stored, w.A = c.stored;
    v.save_value(&vector);
    w.save_value(&colour);
    EXPECT_EQ(vector.changed, c.handedBack);
    EXPECT_EQ(colour.changed, c.handedBack);
    EXPECT_EQ(std::signbit(vector.value[1]), std::signbit(c.leftAlone ? c.loaded : c.stored));
  }
}

TEST(RuntimeSources, TwoRecordsOnOneVariableBothGetTheChange) {
  NamedValueRec x = Record(1, 5), y = Record(1, 6);
  kv_run::indexed_double v;
  v.load_value(&x);
  v.load_value(&y);  // the later record's value wins
  EXPECT_EQ(double(v), 6);
  v += 1;
  v.save_value(&x);
  v.save_value(&y);
  EXPECT_EQ(x.value[0], 7);
  EXPECT_EQ(y.value[0], 7);
  EXPECT_EQ(x.changed + y.changed, 2);
}

TEST(RuntimeSources, IncrementsReturnWhatTheLanguageReturns) {
  NamedValueRec rec = Record(1, 1);
  kv_run::indexed_double v;
  v.load_value(&rec);
  EXPECT_EQ(v++, 1);
  EXPECT_EQ(double(v), 2);
  EXPECT_EQ(double(++v), 3);
  v.save_value(&rec);
  EXPECT_EQ(rec.value[0], 3);
}

TEST(RuntimeVectors, ArithmeticFollowsTheLanguage) {
  using kv_run::vec;
  const vec u(1, 2, 3), w(4, 5, 6);
  EXPECT_EQ(u * w, 32);
  const vec twice = 2 * u, plusOne = u + 1;
  EXPECT_EQ(twice.Z, 6);
  EXPECT_EQ(plusOne.X, 2);
  EXPECT_TRUE(vec(3, 4, 0) > 4);
  EXPECT_TRUE(vec(3, 4, 0) == 5);
  EXPECT_FALSE(u == w);
  const vec negated = -u;
  EXPECT_EQ(negated.Y, -2);
  // The colour letters name the same components.
  EXPECT_EQ(u.R, u.X);
  EXPECT_EQ(u.S, u.Y);
  EXPECT_EQ(u.B, u.Z);
  EXPECT_THROW(u / 0, kv_run::failure);
}

TEST(RuntimeConsole, WritesTheInterpretersLine) {
  kv_run::lineText line;
  line.add("v=");
  line.add(kv_run::vec(1, 2.5, 0));
  line.add(3.0);
  line.add(kv_run::vec4(1, 2, 3, 4));
  line.add(-0.0);
  EXPECT_STREQ(line.text, "KV: v=<<1,2.5,0>>30");

  kv_run::lineText longLine;
  for (int i = 0; i < 40; ++i) longLine.add("0123456789");
  EXPECT_EQ(std::strlen(longLine.text), 255u);
}

TEST(RuntimeRandom, FrameZeroDrawsTheInterpretersFirstNumbers) {
  kvk::reseedForFrame(kv_run::nextrandom, 0);
  EXPECT_EQ(kv_run::random(32767.0), 21468);
  EXPECT_EQ(kv_run::random(32767.0), 9988);
  EXPECT_EQ(kv_run::random(32767.0), 22117);
}

}  // namespace

namespace {

// What the number keywords declare: a double whose "%" is the language's remainder,
// also on the results of arithmetic.
TEST(RuntimeNumbers, RemainderIsTheLanguages) {
  using kv_run::number;
  struct Case {
    double left, right, remainder;
  };
  const Case cases[] = {{7, 3, 1}, {-7, 3, 2}, {7, -3, 1}, {-7, -3, 2}, {7.9, 2.5, 1}};
  for (const Case& c : cases) {
    const number l = c.left;
    EXPECT_EQ(double(l % c.right), c.remainder) << c.left << " % " << c.right;
    EXPECT_EQ(double((l + 0) % number(c.right)), c.remainder) << "on a result";
  }
  number m = 9;
  m %= 4;
  EXPECT_EQ(double(m), 1);
  EXPECT_THROW(number(5) % 0.5, kv_run::failure);
  EXPECT_THROW(number(5) % 0, kv_run::failure);
  number fresh;
  EXPECT_EQ(double(fresh), 0);
}

TEST(RuntimeNumbers, DivisionByZeroIsAnError) {
  using kv_run::number;
  EXPECT_EQ(double(number(1) / 4), 0.25);
  EXPECT_THROW(number(1) / 0, kv_run::failure);
  EXPECT_THROW(1 / (number(2) - 2), kv_run::failure);
  number n = 3;
  EXPECT_THROW(n /= 0, kv_run::failure);
}

// A condition holds from 0.5 up; "!", "&&" and "||" take a value as true when it
// truncates to a whole number other than 0. Both for declared numbers and sources.
TEST(RuntimeNumbers, TruthIsTheInterpreters) {
  using kv_run::number;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double value;
    bool condition;  // if, while, for
    bool logic;      // !, &&, ||
  };
  const Case cases[] = {
      {0.3, false, false},   {0.5, true, false},  {0.49999, false, false}, {-0.3, false, false},
      {0.99999, true, false}, {1, true, true},    {-1, false, true},       {-0.99, false, false},
      {-2147483649.0, false, true}, {1e300, true, true}, {nan, false, false}, {-0.0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    NamedValueRec rec = Record(1, c.value);
    kv_run::indexed_double source;
    source.load_value(&rec);
    const number n = c.value;
    bool taken = false;
    if (n) taken = true;
    EXPECT_EQ(taken, c.condition);
    EXPECT_EQ(static_cast<bool>(source), c.condition);
    int rounds = 0;
    for (number v = n; v; ++rounds) v = 0;
    EXPECT_EQ(rounds, c.condition ? 1 : 0);

    EXPECT_EQ(double(!n), c.logic ? 0 : 1);
    EXPECT_EQ(double(!source), c.logic ? 0 : 1);
    EXPECT_EQ(double(n && 1), c.logic ? 1 : 0);
    EXPECT_EQ(double(1.0 && source), c.logic ? 1 : 0);
    EXPECT_EQ(double(n || 0), c.logic ? 1 : 0);
    EXPECT_EQ(double(source || false), c.logic ? 1 : 0);
  }
}

// Between numbers "&&" and "||" evaluate both sides, left first, as the interpreter
// does; their answer is a number, so that it divides as one.
TEST(RuntimeNumbers, LogicEvaluatesBothSidesInOrder) {
  using kv_run::number;
  number n = 0, order = 0;
  const number zero = 0, one = 1;
  EXPECT_EQ(double(zero && (n = 5)), 0);
  EXPECT_EQ(double(n), 5);
  EXPECT_EQ(double(one || (n = 6)), 1);
  EXPECT_EQ(double(n), 6);
  const auto step = [&order](int digit) { return order = order * 10 + digit; };
  (void)(step(1) && step(2));
  (void)(step(3) || step(4));
  EXPECT_EQ(double(order), 1234);
  EXPECT_EQ(double((one && one) / 2), 0.5);
  EXPECT_EQ(double(!zero / 4), 0.25);
}

// Giving numbers a truth of their own changes no other operation's types.
static_assert(std::is_same_v<decltype(kv_run::number(1) + 1), kv_run::number>);
static_assert(std::is_same_v<decltype(kv_run::number(1) < 1), bool>);
static_assert(std::is_same_v<decltype(kv_run::number(1) == kv_run::number(1)), bool>);
static_assert(std::is_convertible_v<kv_run::number, double>);
static_assert(std::is_same_v<decltype(kv_run::random(kv_run::number(1))), kv_run::number>);
static_assert(std::is_same_v<decltype(kv_run::vec(kv_run::number(1), true, 2) * kv_run::number(2)), kv_run::vec>);

}  // namespace
