// Run-time of compiled expressions (KVprefix.h includes it ahead of the per-frame entry).
//
// Everything the language offers is declared here under the language's own names,
// with the interpreter's argument forms and results: the numerical kernels are the
// very ones the interpreter's built-ins call, so both give the same bits. What the
// language can do only in the interpreter (strings, aliases, scene object creation,
// the set-up phase, world positions) has no entry here, and a text that uses it is
// not built.
#ifndef KV_RUNTIME_PREFIX_H
#define KV_RUNTIME_PREFIX_H

#include <dlfcn.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "records/calculator_data.h"
#include "records/expression_error_record.h"
#include "engine/kernels/math_kernels.h"
#include "engine/kernels/noise_kernels.h"
#include "engine/kernels/number_text.h"
#include "engine/kernels/random_kernels.h"
#include "engine/kernels/vector_kernels.h"

#define KV_EXPORT __attribute__((visibility("default")))

namespace kv_run {

// ---------------------------------------------------------------------------
// Run state: the record of the frame being evaluated and the random generator,
// reseeded from the frame number before every frame as the interpreter does.

static CalculatorDataRec* current = nullptr;
static uint32_t nextrandom = 1;

// Where the operation that may fail next stands in the text: the span the
// interpreter reports its error over, set right before the operation runs.
struct kvPlace {
  uint32_t start = 0, end = 0;
  bool known = false;
};
static kvPlace kvFailingPlace;

// A run-time error ends the frame; `kelvation` reports its id as the result, and
// where it happened through the run's error callback.
struct failure {
  int32_t id;
  kvPlace at;
};
[[noreturn]] inline void fail(int32_t id) { throw failure{id, kvFailingPlace}; }

// The error's id and span in the record the interpreter reports errors in; the
// plug-in adds the text and the line.
inline void kvReportPlace(CalculatorDataRec* data, const failure& f) {
  if (!f.at.known || data->ErrorCallback == nullptr) return;
  ExpressionErrorRec record;
  std::memset(&record, 0, sizeof record);
  record.ID = f.id;
  record.textStartOfs = f.at.start;
  record.textEndOfs = f.at.end;
  record.frame = data->frame;
  data->ErrorCallback(data->theInfo, &record);
}

constexpr int32_t kDivisionByZero = 10;
constexpr int32_t kIndexBeforeFrame0 = 46;


// ---------------------------------------------------------------------------
// vec and vec4: the members are the language's component letters.

struct vec;
struct vec4;
// The number of an argument where a number goes: a vector's x.
inline double numberOf(double d) { return d; }
inline double numberOf(const vec& v);
inline double numberOf(const vec4& v);

struct vec {
  union {
    double X;
    double R;
    double H;
  };
  union {
    double Y;
    double G;
    double S;
  };
  union {
    double Z;
    double B;
    double V;
  };
  vec() : X(0), Y(0), Z(0) {}
  // Any three numbers, also comparisons and source variables: the expression's
  // vec(...) is built with braces, where a plain double parameter would refuse them.
  template <class A, class B, class C>
  vec(const A& x, const B& y, const C& z) : X(numberOf(x)), Y(numberOf(y)), Z(numberOf(z)) {}
  vec(DCoordinate c) : X(c.x), Y(c.y), Z(c.z) {}
  DCoordinate dc() const { return {X, Y, Z}; }

  vec& operator+=(const vec& o) { return *this = vec(X + o.X, Y + o.Y, Z + o.Z); }
  vec& operator+=(double d) { return *this = vec(X + d, Y + d, Z + d); }
  vec& operator-=(const vec& o) { return *this = vec(X - o.X, Y - o.Y, Z - o.Z); }
  vec& operator-=(double d) { return *this = vec(X - d, Y - d, Z - d); }
  vec& operator*=(double d) { return *this = vec(X * d, Y * d, Z * d); }
  vec& operator/=(double d);
};

struct vec4 {
  union {
    double X;
    double R;
    double H;
  };
  union {
    double Y;
    double G;
    double S;
  };
  union {
    double Z;
    double B;
    double V;
  };
  double A;
  vec4() : X(0), Y(0), Z(0), A(0) {}
  template <class P, class Q, class R, class T>
  vec4(const P& x, const Q& y, const R& z, const T& a)
      : X(numberOf(x)), Y(numberOf(y)), Z(numberOf(z)), A(numberOf(a)) {}

  vec4& operator+=(const vec4& o) { return *this = vec4(X + o.X, Y + o.Y, Z + o.Z, A + o.A); }
  vec4& operator+=(double d) { return *this = vec4(X + d, Y + d, Z + d, A + d); }
  vec4& operator-=(const vec4& o) { return *this = vec4(X - o.X, Y - o.Y, Z - o.Z, A - o.A); }
  vec4& operator-=(double d) { return *this = vec4(X - d, Y - d, Z - d, A - d); }
  vec4& operator*=(double d) { return *this = vec4(X * d, Y * d, Z * d, A * d); }
  vec4& operator/=(double d);
};

inline double numberOf(const vec& v) { return v.X; }
inline double numberOf(const vec4& v) { return v.X; }

inline double lengthOf(const vec& v) { return kvk::Length(v.dc()); }
inline double lengthOf(const vec4& v) { return std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z + v.A * v.A); }

// The arithmetic the language defines; combinations it refuses are not declared.
inline vec operator+(const vec& a, const vec& b) { return vec(a.X + b.X, a.Y + b.Y, a.Z + b.Z); }
inline vec operator+(const vec& a, double d) { return vec(a.X + d, a.Y + d, a.Z + d); }
inline vec operator-(const vec& a, const vec& b) { return vec(a.X - b.X, a.Y - b.Y, a.Z - b.Z); }
inline vec operator-(const vec& a, double d) { return vec(a.X - d, a.Y - d, a.Z - d); }
inline double operator*(const vec& a, const vec& b) { return kvk::dot(a.dc(), b.dc()); }
inline vec operator*(const vec& a, double d) { return vec(a.X * d, a.Y * d, a.Z * d); }
inline vec operator*(double d, const vec& a) { return vec(d * a.X, d * a.Y, d * a.Z); }
inline vec operator/(const vec& a, double d) {
  if (d == 0) fail(kDivisionByZero);
  return vec(a.X / d, a.Y / d, a.Z / d);
}
inline vec operator-(const vec& a) { return vec(a.X * -1, a.Y * -1, a.Z * -1); }
inline vec operator+(const vec& a) { return a; }
inline vec& vec::operator/=(double d) { return *this = *this / d; }

inline vec4 operator+(const vec4& a, const vec4& b) { return vec4(a.X + b.X, a.Y + b.Y, a.Z + b.Z, a.A + b.A); }
inline vec4 operator+(const vec4& a, double d) { return vec4(a.X + d, a.Y + d, a.Z + d, a.A + d); }
inline vec4 operator-(const vec4& a, const vec4& b) { return vec4(a.X - b.X, a.Y - b.Y, a.Z - b.Z, a.A - b.A); }
inline vec4 operator-(const vec4& a, double d) { return vec4(a.X - d, a.Y - d, a.Z - d, a.A - d); }
inline double operator*(const vec4& a, const vec4& b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z + a.A * b.A; }
inline vec4 operator*(const vec4& a, double d) { return vec4(a.X * d, a.Y * d, a.Z * d, a.A * d); }
inline vec4 operator*(double d, const vec4& a) { return vec4(d * a.X, d * a.Y, d * a.Z, d * a.A); }
inline vec4 operator/(const vec4& a, double d) {
  if (d == 0) fail(kDivisionByZero);
  return vec4(a.X / d, a.Y / d, a.Z / d, a.A / d);
}
inline vec4 operator-(const vec4& a) { return vec4(a.X * -1, a.Y * -1, a.Z * -1, a.A * -1); }
inline vec4 operator+(const vec4& a) { return a; }
inline vec4& vec4::operator/=(double d) { return *this = *this / d; }

// Order compares lengths; equality compares components, or a number with a length.
inline bool operator<(const vec& a, const vec& b) { return lengthOf(a) < lengthOf(b); }
inline bool operator<(const vec& a, double d) { return lengthOf(a) < d; }
inline bool operator<(double d, const vec& b) { return d < lengthOf(b); }
inline bool operator>(const vec& a, const vec& b) { return lengthOf(a) > lengthOf(b); }
inline bool operator>(const vec& a, double d) { return lengthOf(a) > d; }
inline bool operator>(double d, const vec& b) { return d > lengthOf(b); }
inline bool operator<=(const vec& a, const vec& b) { return lengthOf(a) <= lengthOf(b); }
inline bool operator<=(const vec& a, double d) { return lengthOf(a) <= d; }
inline bool operator<=(double d, const vec& b) { return d <= lengthOf(b); }
inline bool operator>=(const vec& a, const vec& b) { return lengthOf(a) >= lengthOf(b); }
inline bool operator>=(const vec& a, double d) { return lengthOf(a) >= d; }
inline bool operator>=(double d, const vec& b) { return d >= lengthOf(b); }
inline bool operator==(const vec& a, const vec& b) { return a.X == b.X && a.Y == b.Y && a.Z == b.Z; }
inline bool operator==(const vec& a, double d) { return lengthOf(a) == d; }
inline bool operator==(double d, const vec& b) { return d == lengthOf(b); }
inline bool operator!=(const vec& a, const vec& b) { return !(a == b); }
inline bool operator!=(const vec& a, double d) { return !(a == d); }
inline bool operator!=(double d, const vec& b) { return !(d == b); }

inline bool operator<(const vec4& a, const vec4& b) { return lengthOf(a) < lengthOf(b); }
inline bool operator>(const vec4& a, const vec4& b) { return lengthOf(a) > lengthOf(b); }
inline bool operator<=(const vec4& a, const vec4& b) { return lengthOf(a) <= lengthOf(b); }
inline bool operator>=(const vec4& a, const vec4& b) { return lengthOf(a) >= lengthOf(b); }
inline bool operator==(const vec4& a, const vec4& b) {
  return a.X == b.X && a.Y == b.Y && a.Z == b.Z && a.A == b.A;
}
inline bool operator!=(const vec4& a, const vec4& b) { return !(a == b); }

// ---------------------------------------------------------------------------
// number: what the language's number keywords declare. A double in all but the
// operators C++ lacks for doubles: "%" is the language's remainder.

inline double remainderOf(double a, double b) {
  double r;
  if (!kvk::languageRemainder(a, b, r)) fail(kDivisionByZero);
  return r;
}

// "/" of numbers: division by 0 is an error, as in the interpreter.
inline double quotientOf(double a, double b) {
  if (b == 0) fail(kDivisionByZero);
  return a / b;
}

class number {
 public:
  constexpr number() = default;
  constexpr number(double d) : v_(d) {}
  constexpr operator double() const { return v_; }
  // A condition (if, while, for) holds from 0.5 up, as in the interpreter; without
  // this, the conversion to double would make any value but 0 true.
  constexpr explicit operator bool() const { return v_ >= 0.5; }

  number& operator=(double d) { return v_ = d, *this; }
  number& operator+=(double d) { return v_ += d, *this; }
  number& operator-=(double d) { return v_ -= d, *this; }
  number& operator*=(double d) { return v_ *= d, *this; }
  number& operator/=(double d) { return v_ = quotientOf(v_, d), *this; }
  number& operator%=(double d) { return v_ = remainderOf(v_, d), *this; }
  number& operator++() { return v_ += 1, *this; }
  number& operator--() { return v_ -= 1, *this; }
  number operator++(int) { return v_++; }
  number operator--(int) { return v_--; }
  number operator-() const { return -v_; }
  number operator+() const { return v_; }

 private:
  double v_ = 0;
};

class indexed_double;
template <class T>
concept languageNumber = std::is_same_v<T, number> || std::is_same_v<T, indexed_double>;

// Arithmetic with a number stays a number, so that "%" applies to its results too.
// The operators match both operands exactly and so win over C++'s own operators,
// which reach a number only by conversion.
template <class L, class R>
concept numberOperands = (languageNumber<L> || languageNumber<R>) && std::is_convertible_v<const L&, double> &&
                         std::is_convertible_v<const R&, double>;

template <class L, class R>
  requires numberOperands<L, R>
inline number operator+(const L& a, const R& b) {
  return double(a) + double(b);
}
template <class L, class R>
  requires numberOperands<L, R>
inline number operator-(const L& a, const R& b) {
  return double(a) - double(b);
}
template <class L, class R>
  requires numberOperands<L, R>
inline number operator*(const L& a, const R& b) {
  return double(a) * double(b);
}
template <class L, class R>
  requires numberOperands<L, R>
inline number operator/(const L& a, const R& b) {
  return quotientOf(double(a), double(b));
}
template <class L, class R>
  requires numberOperands<L, R>
inline number operator%(const L& a, const R& b) {
  return remainderOf(double(a), double(b));
}

// "!", "&&" and "||" take a number as true when it truncates to a whole number other
// than 0 (so 0.5 is false here, unlike in a condition), and answer 1 or 0 as a number.
// Declared for the language's numbers, "&&" and "||" evaluate both operands, left
// first, as the interpreter does; between plain C++ values they still stop early.
inline bool truthOfLogic(double d) { return kvk::truncToInt32Saturated(d) != 0; }

template <class T>
  requires languageNumber<T>
inline number operator!(const T& a) {
  return truthOfLogic(double(a)) ? 0 : 1;
}
template <class L, class R>
  requires numberOperands<L, R>
inline number operator&&(const L& a, const R& b) {
  return truthOfLogic(double(a)) && truthOfLogic(double(b)) ? 1 : 0;
}
template <class L, class R>
  requires numberOperands<L, R>
inline number operator||(const L& a, const R& b) {
  return truthOfLogic(double(a)) || truthOfLogic(double(b)) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Source channel variables, declared by the generated scene-object section.
// load_value takes the frame's value, save_value hands back what the expression
// assigned; indexing by a frame reads the channel at that frame from the host.

// The channel's value at another frame, into values (left as they are on failure).
inline void valueAtFrame(NamedValueRec* src, double index, double values[4]) {
  if (std::trunc(index) < 0) fail(kIndexBeforeFrame0);
  if (current == nullptr || current->IndexedVariableDLL == nullptr || src == nullptr) return;
  current->IndexedVariableDLL(0, current->theInfo, src, kvk::truncToInt32Saturated(index), values);
}

// A source is changed when the expression assigned it, or changed a component of
// it in place (which only the value can tell). The bits are compared, so that -0 for
// 0 or a NaN counts as a change; compared as numbers rather than as memory, a source
// that the expression never touched folds away at build time with its save line.
inline bool differs(double a, double b) { return std::bit_cast<uint64_t>(a) != std::bit_cast<uint64_t>(b); }
inline bool differs(const vec& a, const vec& b) { return differs(a.X, b.X) | differs(a.Y, b.Y) | differs(a.Z, b.Z); }
inline bool differs(const vec4& a, const vec4& b) {
  return differs(a.X, b.X) | differs(a.Y, b.Y) | differs(a.Z, b.Z) | differs(a.A, b.A);
}

inline void storeBack(NamedValueRec* nv, double x, double y, double z, double a) {
  nv->changed = 1;
  switch (nv->type) {
    case 1: nv->value[0] = x; break;
    case 2: nv->value[0] = x, nv->value[1] = y, nv->value[2] = z; break;
    case 3: nv->value[0] = x, nv->value[1] = y, nv->value[2] = z, nv->value[3] = a; break;
    default: break;
  }
}

class indexed_double {
 public:
  indexed_double() = default;
  indexed_double(const indexed_double&) = delete;
  operator double() const { return v_; }
  explicit operator bool() const { return v_ >= 0.5; }

  indexed_double& operator=(double d) { return set(d); }
  indexed_double& operator=(const indexed_double& o) { return set(o.v_); }
  indexed_double& operator+=(double d) { return set(v_ + d); }
  indexed_double& operator-=(double d) { return set(v_ - d); }
  indexed_double& operator*=(double d) { return set(v_ * d); }
  indexed_double& operator/=(double d) { return set(quotientOf(v_, d)); }
  indexed_double& operator%=(double d) { return set(remainderOf(v_, d)); }
  indexed_double& operator++() { return set(v_ + 1); }
  indexed_double& operator--() { return set(v_ - 1); }
  number operator++(int) {
    const double old = v_;
    set(v_ + 1);
    return old;
  }
  number operator--(int) {
    const double old = v_;
    set(v_ - 1);
    return old;
  }
  number operator-() const { return -v_; }
  number operator+() const { return v_; }

  number operator[](double frame) const {
    double values[4] = {v_, 0, 0, 0};
    valueAtFrame(src_, frame, values);
    return values[0];
  }

  void load_value(NamedValueRec* nv) {
    src_ = nv;
    if (nv->type >= 1 && nv->type <= 3) v_ = nv->value[0];
    loaded_ = v_;
    assigned_ = false;
  }
  void save_value(NamedValueRec* nv) const {
    if (assigned_ || differs(v_, loaded_)) storeBack(nv, v_, 0, 0, 0);
  }
  NamedValueRec* source() const { return src_; }

 private:
  indexed_double& set(double d) {
    v_ = d;
    assigned_ = true;
    return *this;
  }
  double v_ = 0;
  double loaded_ = 0;
  NamedValueRec* src_ = nullptr;
  bool assigned_ = false;
};

class indexed_vec : public vec {
 public:
  indexed_vec() = default;
  indexed_vec(const indexed_vec&) = delete;

  indexed_vec& operator=(const vec& v) { return set(v); }
  indexed_vec& operator=(const indexed_vec& o) { return set(o); }
  indexed_vec& operator+=(const vec& o) { return set(*this + o); }
  indexed_vec& operator+=(double d) { return set(*this + d); }
  indexed_vec& operator-=(const vec& o) { return set(*this - o); }
  indexed_vec& operator-=(double d) { return set(*this - d); }
  indexed_vec& operator*=(double d) { return set(*this * d); }
  indexed_vec& operator/=(double d) { return set(*this / d); }

  vec operator[](double frame) const {
    double values[4] = {X, Y, Z, 0};
    valueAtFrame(src_, frame, values);
    return vec(values[0], values[1], values[2]);
  }

  void load_value(NamedValueRec* nv) {
    src_ = nv;
    if (nv->type == 1) static_cast<vec&>(*this) = vec(nv->value[0], 0, 0);
    if (nv->type == 2 || nv->type == 3) static_cast<vec&>(*this) = vec(nv->value[0], nv->value[1], nv->value[2]);
    loaded_ = *this;
    assigned_ = false;
  }
  void save_value(NamedValueRec* nv) const {
    if (assigned_ || differs(*this, loaded_)) storeBack(nv, X, Y, Z, nv->value[3]);
  }
  NamedValueRec* source() const { return src_; }

 private:
  indexed_vec& set(const vec& v) {
    static_cast<vec&>(*this) = v;
    assigned_ = true;
    return *this;
  }
  vec loaded_;
  NamedValueRec* src_ = nullptr;
  bool assigned_ = false;
};

class indexed_vec4 : public vec4 {
 public:
  indexed_vec4() = default;
  indexed_vec4(const indexed_vec4&) = delete;

  indexed_vec4& operator=(const vec4& v) { return set(v); }
  indexed_vec4& operator=(const indexed_vec4& o) { return set(o); }
  indexed_vec4& operator+=(const vec4& o) { return set(*this + o); }
  indexed_vec4& operator+=(double d) { return set(*this + d); }
  indexed_vec4& operator-=(const vec4& o) { return set(*this - o); }
  indexed_vec4& operator-=(double d) { return set(*this - d); }
  indexed_vec4& operator*=(double d) { return set(*this * d); }
  indexed_vec4& operator/=(double d) { return set(*this / d); }

  vec4 operator[](double frame) const {
    double values[4] = {X, Y, Z, A};
    valueAtFrame(src_, frame, values);
    return vec4(values[0], values[1], values[2], values[3]);
  }

  void load_value(NamedValueRec* nv) {
    src_ = nv;
    if (nv->type == 1) static_cast<vec4&>(*this) = vec4(nv->value[0], 0, 0, 0);
    if (nv->type == 2) static_cast<vec4&>(*this) = vec4(nv->value[0], nv->value[1], nv->value[2], A);
    if (nv->type == 3) {
      static_cast<vec4&>(*this) = vec4(nv->value[0], nv->value[1], nv->value[2], nv->value[3]);
    }
    loaded_ = *this;
    assigned_ = false;
  }
  void save_value(NamedValueRec* nv) const {
    if (assigned_ || differs(*this, loaded_)) storeBack(nv, X, Y, Z, A);
  }
  NamedValueRec* source() const { return src_; }

 private:
  indexed_vec4& set(const vec4& v) {
    static_cast<vec4&>(*this) = v;
    assigned_ = true;
    return *this;
  }
  vec4 loaded_;
  NamedValueRec* src_ = nullptr;
  bool assigned_ = false;
};

// The host's channel data types by their own names.
using indexed_REAL = indexed_double;
using indexed_UREL = indexed_double;
using indexed_BOOL = indexed_double;
using indexed_SINT = indexed_double;
using indexed_UINT = indexed_double;
using indexed_CORD = indexed_vec;
using indexed_CRGB = indexed_vec;
using indexed_CHSV = indexed_vec;
using indexed_ARGB = indexed_vec4;
using indexed_AHSV = indexed_vec4;

// A source compiled code cannot hold (a string channel), or whose channel the scene
// no longer has (no type at all): declared so that its generated lines compile, and
// never read or written. A text that names such a source is not built.
struct unheld_channel {
  void load_value(NamedValueRec*) {}
  void save_value(NamedValueRec*) const {}
};
using indexed_PSTR = unheld_channel;
using indexed_ = unheld_channel;

// ---------------------------------------------------------------------------
// Built-in functions, under the language's names.

inline number abs(double x) { return kvk::rt_fabs(x); }
inline number ceil(double x) { return kvk::rt_ceil(x); }
inline number floor(double x) { return kvk::rt_floor(x); }
inline number trunc(double x) { return kvk::rt_trunc(x); }
inline number round(double x) { return kvk::rt_round(x); }
inline number exp(double x) { return kvk::rt_exp(x); }
inline number log(double x) { return kvk::rt_log(x); }
inline number log10(double x) { return kvk::rt_log10(x); }
inline number fmod(double x, double y) { return kvk::rt_fmod(x, y); }
inline number pow(double x, double y) { return kvk::rt_pow(x, y); }

inline number fact(double x) { return kvk::_factorial(x); }
inline number sign(double x) { return kvk::sign(x); }
inline number sqrt(double x) { return kvk::_sqrtl(x); }
inline number sqr(double x) { return kvk::_sqrl(x); }
inline number sin(double x) { return kvk::_sinl(x); }
inline number cos(double x) { return kvk::_cosl(x); }
inline number tan(double x) { return kvk::_tanl(x); }
inline number asin(double x) { return kvk::_asinl(x); }
inline number acos(double x) { return kvk::_acosl(x); }
inline number atan(double x) { return kvk::_atanl(x); }
inline number sinh(double x) { return kvk::_sinhl(x); }
inline number cosh(double x) { return kvk::_coshl(x); }
inline number tanh(double x) { return kvk::_tanhl(x); }
inline number clamp(double min, double max, double x) { return kvk::clamp(min, max, x); }
inline number rad(double x) { return kvk::rad(x); }
inline number deg(double x) { return kvk::deg(x); }

// A number argument where a vector goes holds the number in x (y and z are 0).
inline number random(double x) { return kvk::scaledDraw(nextrandom, x); }
inline vec random(const vec& v) { return vec(kvk::scaledDraw(nextrandom, v.dc())); }
inline number random(double a, double b) { return kvk::_rand(nextrandom, a, b); }
inline vec random(const vec& a, const vec& b) { return vec(kvk::_rand(nextrandom, a.dc(), b.dc())); }
inline vec random(const vec& a, double b) { return vec(kvk::_rand(nextrandom, a.dc(), DCoordinate{b, 0, 0})); }
inline number random(double a, const vec& b) { return kvk::_rand(nextrandom, a, b.X); }
inline number rand(double x) { return random(x); }
inline vec rand(const vec& v) { return random(v); }
inline number rand(double a, double b) { return random(a, b); }
inline vec rand(const vec& a, const vec& b) { return random(a, b); }
inline vec rand(const vec& a, double b) { return random(a, b); }
inline number rand(double a, const vec& b) { return random(a, b); }
inline number seed(double x) { return kvk::myseed(nextrandom, x); }

inline number length(const vec& v) { return kvk::Length(v.dc()); }
inline vec unit(const vec& v) { return vec(kvk::_unitvector(v.dc())); }
inline number distance(const vec& a, const vec& b) { return kvk::Distance(a.dc(), b.dc()); }
inline number angle(const vec& a, const vec& b) { return kvk::Angle(a.dc(), b.dc()); }
inline vec cross(const vec& a, const vec& b) { return vec(kvk::Cross(a.dc(), b.dc())); }
inline number spat(const vec& a, const vec& b, const vec& c) { return kvk::Spat(a.dc(), b.dc(), c.dc()); }

inline number noise(double x) { return kvk::PerlinNoise_1D(x); }
inline number noise2d(const vec& v) { return kvk::PerlinNoise_2D(v.dc()); }
inline number noise3d(const vec& v) { return kvk::PerlinNoise_3D(v.dc()); }
inline number noise4d(const vec& v, double w) { return kvk::PerlinNoise_4D(v.X, v.Y, v.Z, w); }
inline vec dnoise(const vec& v) { return vec(kvk::PerlinNoiseVector(v.dc())); }

inline number linstep(double a, double b, double x) { return kvk::_linstep(a, b, x); }
inline number smoothstep(double a, double b, double x) { return kvk::_smoothstep(a, b, x); }
inline number hermite(double s, double e, double ts, double te, double t) {
  return kvk::hermiteNumber(s, e, ts, te, t);
}
inline vec hermite(const vec& s, const vec& e, const vec& ts, const vec& te, double t) {
  return vec(kvk::hermiteVector(s.dc(), e.dc(), ts.dc(), te.dc(), t));
}

// "av", "min" and "max": over numbers, or per component when the first is a vector.
inline vec componentsOf(double d) { return vec(d, 0, 0); }
inline vec componentsOf(const vec& v) { return v; }

template <class... T>
inline number av(double first, const T&... rest) {
  double sum = kvk::averageStart(first);
  ((sum = kvk::averageStep(sum, numberOf(rest))), ...);
  return kvk::averageFinish(sum, int32_t(1 + sizeof...(T)));
}
template <class... T>
inline vec av(const vec& first, const T&... rest) {
  double x = kvk::averageStart(first.X), y = kvk::averageStart(first.Y), z = kvk::averageStart(first.Z);
  ((x = kvk::averageStep(x, componentsOf(rest).X), y = kvk::averageStep(y, componentsOf(rest).Y),
    z = kvk::averageStep(z, componentsOf(rest).Z)),
   ...);
  const int32_t n = int32_t(1 + sizeof...(T));
  return vec(kvk::averageFinish(x, n), kvk::averageFinish(y, n), kvk::averageFinish(z, n));
}
template <class... T>
inline number min(double first, const T&... rest) {
  double m = first;
  ((m = kvk::minStep(m, numberOf(rest))), ...);
  return m;
}
template <class... T>
inline vec min(const vec& first, const T&... rest) {
  vec m = first;
  ((m = vec(kvk::minStep(m.X, componentsOf(rest).X), kvk::minStep(m.Y, componentsOf(rest).Y),
            kvk::minStep(m.Z, componentsOf(rest).Z))),
   ...);
  return m;
}
template <class... T>
inline number max(double first, const T&... rest) {
  double m = first;
  ((m = kvk::maxStep(m, numberOf(rest))), ...);
  return m;
}
template <class... T>
inline vec max(const vec& first, const T&... rest) {
  vec m = first;
  ((m = vec(kvk::maxStep(m.X, componentsOf(rest).X), kvk::maxStep(m.Y, componentsOf(rest).Y),
            kvk::maxStep(m.Z, componentsOf(rest).Z))),
   ...);
  return m;
}

// The frame-sampling built-ins take a source variable itself, at the current and
// the previous frame.
template <class Indexed>
inline auto changeSincePreviousFrame(const Indexed& source, int32_t lowestFrame) {
  const int32_t f = current != nullptr ? current->frame : 0;
  if (f < lowestFrame) fail(kIndexBeforeFrame0);
  return source[f] - source[f - 1];
}
inline number speed(const indexed_double& s) { return changeSincePreviousFrame(s, 1) * current->fps; }
inline vec speed(const indexed_vec& s) { return changeSincePreviousFrame(s, 1) * current->fps; }
inline number vspeed(const indexed_double& s) { return speed(s); }
inline vec vspeed(const indexed_vec& s) { return speed(s); }
inline number delta(const indexed_double& s) { return changeSincePreviousFrame(s, 1); }
inline vec delta(const indexed_vec& s) { return changeSincePreviousFrame(s, 1); }

// Diagnostics and the bell reach the host's capture when it offers one, as the
// plug-in's own do.
inline void debugLine(const char* line) {
  using DebugLineFn = void (*)(const char*);
  static const auto hook = reinterpret_cast<DebugLineFn>(dlsym(RTLD_DEFAULT, "KVHostDebugLine"));
  if (hook != nullptr) return hook(line);
  const char* wanted = std::getenv("KV_DEBUG");
  if (wanted != nullptr && *wanted != '\0') std::fprintf(stderr, "%s\n", line);
}

struct lineText {
  char text[256] = "KV: ";
  size_t n = 4;
  void add(const char* s, size_t len) {
    const size_t room = sizeof text - 1 - n;
    if (len > room) len = room;
    std::memcpy(text + n, s, len);
    n += len;
    text[n] = '\0';
  }
  void add(const char* s) { add(s, std::strlen(s)); }
  void add(double d) {
    char t[256];
    add(t, kvk::floatText(d, t));
  }
  void add(const vec& v) {
    add("<<");
    add(v.X);
    add(",");
    add(v.Y);
    add(",");
    add(v.Z);
    add(">>");
  }
  void add(const vec4&) {}  // a four-component vector adds nothing
};

template <class... T>
inline double console(const T&... parts) {
  lineText line;
  (line.add(parts), ...);
  debugLine(line.text);
  return 0;
}

template <class... T>
inline double beep(const T&...) {
  using BeepFn = void (*)();
  static const auto hook = reinterpret_cast<BeepFn>(dlsym(RTLD_DEFAULT, "KVHostBeep"));
  if (hook != nullptr) hook();
  return 0;
}

}  // namespace kv_run

#include "KVoperations.h"

#endif  // KV_RUNTIME_PREFIX_H

