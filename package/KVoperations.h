// The language's operations as translated expressions call them (KVruntime.h includes
// it at its end). The translator writes every operand through kvVal and every
// operation through one of the objects here, so what a unit computes is the
// interpreter's: results are the run-time's number and vectors, never a C++ bool,
// int or double; operands and arguments are evaluated from left to right, as the
// interpreter reads them (C++ fixes that order only inside braces, hence kvArgs);
// comparisons, "!", "&&" and "||" answer 1 or 0; "^" is the power.
#ifndef KV_OPERATIONS_H
#define KV_OPERATIONS_H

#include <tuple>
#include <utility>

#include "engine/runtime_names.h"

namespace kv_run {

constexpr int32_t kInterrupted = 1001;

// A literal: the double the language's scanner reads, written exactly.
constexpr number kvL(double d) { return number(d); }
// A literal beyond the double range.
constexpr number kvLInfinity() { return number(__builtin_inf()); }

// ---------------------------------------------------------------------------
// Values as the language hands them on: a copy, taken where the operand is read.

inline number kvVal(const number& n) { return n; }
inline number kvVal(const indexed_double& s) { return number(double(s)); }
inline vec kvVal(const vec& v) { return vec(v.X, v.Y, v.Z); }
inline vec4 kvVal(const vec4& v) { return vec4(v.X, v.Y, v.Z, v.A); }
inline const char* kvVal(const char* s) { return s; }

inline number kvNumbered(double d) { return number(d); }
inline number kvNumbered(const number& n) { return n; }
inline vec kvNumbered(const vec& v) { return kvVal(v); }
inline vec4 kvNumbered(const vec4& v) { return kvVal(v); }

// Operands and arguments, evaluated in the order they are written.
template <class... T>
struct kvArgs {
  std::tuple<T...> values;
  kvArgs(T... v) : values(std::move(v)...) {}
};
template <class... T>
kvArgs(T...) -> kvArgs<T...>;

template <class F, class... T>
inline auto kvCall(const F& f, kvArgs<T...>&& args) {
  return std::apply(f, std::move(args.values));
}

// An operation that may fail, at its span of the text: its operands are computed
// (and their own places set) before it notes its own.
inline void kvPlaceAt(uint32_t start, uint32_t end) { kvFailingPlace = {start, end, true}; }
template <class F, class... T>
inline auto kvCallAt(uint32_t start, uint32_t end, const F& f, kvArgs<T...>&& args) {
  kvPlaceAt(start, end);
  return std::apply(f, std::move(args.values));
}

// ---------------------------------------------------------------------------
// Components: X, R, H are the first; Y, G, S the second; Z, B, V the third; A the
// fourth, which only a four-component vector has.

template <int I>
inline double& slotOf(vec& v) {
  static_assert(I >= 0 && I <= 2, "a vector has no fourth component");
  if constexpr (I == 0) return v.X;
  else if constexpr (I == 1) return v.Y;
  else return v.Z;
}
template <int I>
inline double& slotOf(vec4& v) {
  if constexpr (I == 0) return v.X;
  else if constexpr (I == 1) return v.Y;
  else if constexpr (I == 2) return v.Z;
  else return v.A;
}

// A component of a variable: read as a number, and stored into the variable (a
// source then counts as assigned).
template <int I, class Owner>
class kvComponent {
 public:
  explicit kvComponent(Owner& o) : owner_(o) {}
  number get() const {
    auto copy = kvVal(owner_);
    return slotOf<I>(copy);
  }
  void set(double d) const {
    auto copy = kvVal(owner_);
    slotOf<I>(copy) = d;
    owner_ = copy;
  }
  Owner& owner() const { return owner_; }

 private:
  Owner& owner_;
};

template <int I>
inline kvComponent<I, vec> kvM(vec& v) {
  return kvComponent<I, vec>(v);
}
template <int I>
inline kvComponent<I, indexed_vec> kvM(indexed_vec& v) {
  return kvComponent<I, indexed_vec>(v);
}
template <int I>
inline kvComponent<I, vec4> kvM(vec4& v) {
  return kvComponent<I, vec4>(v);
}
template <int I>
inline kvComponent<I, indexed_vec4> kvM(indexed_vec4& v) {
  return kvComponent<I, indexed_vec4>(v);
}
// A component of a value that is no variable.
template <int I>
inline number kvM(const vec& v) {
  vec copy = kvVal(v);
  return slotOf<I>(copy);
}
template <int I>
inline number kvM(const vec4& v) {
  vec4 copy = kvVal(v);
  return slotOf<I>(copy);
}

template <int I, class Owner>
inline number kvVal(const kvComponent<I, Owner>& c) {
  return c.get();
}

// ---------------------------------------------------------------------------
// Assignments store a value of the variable's own kind. "=" answers the variable's
// whole new value (also when it stored a component); the compound forms answer what
// they stored.

inline number kvSet(number& l, const number& r) { return l = r, l; }
inline number kvSet(indexed_double& l, const number& r) { return l = double(r), kvVal(l); }
inline vec kvSet(vec& l, const vec& r) { return l = kvVal(r), kvVal(l); }
inline vec kvSet(indexed_vec& l, const vec& r) { return l = r, kvVal(l); }
inline vec4 kvSet(vec4& l, const vec4& r) { return l = kvVal(r), kvVal(l); }
inline vec4 kvSet(indexed_vec4& l, const vec4& r) { return l = r, kvVal(l); }
template <int I, class Owner>
inline auto kvSet(const kvComponent<I, Owner>& c, const number& r) {
  c.set(double(r));
  return kvVal(c.owner());
}

template <class L, class R>
inline auto kvSetC(L& l, const R& r) {
  return kvSet(l, r);
}
template <int I, class Owner>
inline number kvSetC(const kvComponent<I, Owner>& c, const number& r) {
  c.set(double(r));
  return r;
}

// A declaration gives the variable its kind's zero.
inline number& kvDeclare(number& x) { return x = 0, x; }
inline vec& kvDeclare(vec& x) { return x = vec(), x; }
inline vec4& kvDeclare(vec4& x) { return x = vec4(), x; }

// "++" and "--" on numbers: the prefix forms answer the new number, the postfix forms
// the old one.
template <class L>
inline number kvStep(L& l, double by, bool answerOld) {
  const number old = kvVal(l);
  kvSet(l, number(double(old) + by));
  return answerOld ? old : number(double(old) + by);
}
template <int I, class Owner>
inline number kvStep(const kvComponent<I, Owner>& c, double by, bool answerOld) {
  const number old = c.get();
  c.set(double(old) + by);
  return answerOld ? old : number(double(old) + by);
}
template <class L>
inline number kvPreInc(L&& l) {
  return kvStep(l, 1, false);
}
template <class L>
inline number kvPreDec(L&& l) {
  return kvStep(l, -1, false);
}
template <class L>
inline number kvPostInc(L&& l) {
  return kvStep(l, 1, true);
}
template <class L>
inline number kvPostDec(L&& l) {
  return kvStep(l, -1, true);
}

// A source at another frame; a frame before 0 fails over the index's span.
inline number kvAt(uint32_t start, uint32_t end, const indexed_double& s, const number& frame) {
  return kvPlaceAt(start, end), s[double(frame)];
}
inline vec kvAt(uint32_t start, uint32_t end, const indexed_vec& s, const number& frame) {
  return kvPlaceAt(start, end), s[double(frame)];
}
inline vec4 kvAt(uint32_t start, uint32_t end, const indexed_vec4& s, const number& frame) {
  return kvPlaceAt(start, end), s[double(frame)];
}
// A built-in that samples a source at the previous frame, which fails before frame 1.
template <class F, class Source>
inline auto kvSampleAt(uint32_t start, uint32_t end, const F& f, const Source& s) {
  kvPlaceAt(start, end);
  return f(s);
}

// A condition (if, while, for) holds from 0.5 up.
inline bool kvTrue(const number& n) { return double(n) >= 0.5; }

// ---------------------------------------------------------------------------
// The operators, each over the kinds the interpreter accepts; any other combination
// has no overload, so a text that needs one is not built.

inline number kvTruth(bool b) { return number(b ? 1 : 0); }

struct kvO_add_t {
  number operator()(double a, double b) const { return a + b; }
  vec operator()(const vec& a, const vec& b) const { return a + b; }
  vec operator()(const vec& a, double b) const { return a + b; }
  vec4 operator()(const vec4& a, const vec4& b) const { return a + b; }
  vec4 operator()(const vec4& a, double b) const { return a + b; }
};
struct kvO_sub_t {
  number operator()(double a, double b) const { return a - b; }
  vec operator()(const vec& a, const vec& b) const { return a - b; }
  vec operator()(const vec& a, double b) const { return a - b; }
  vec4 operator()(const vec4& a, const vec4& b) const { return a - b; }
  vec4 operator()(const vec4& a, double b) const { return a - b; }
};
struct kvO_mul_t {
  number operator()(double a, double b) const { return a * b; }
  number operator()(const vec& a, const vec& b) const { return a * b; }
  vec operator()(const vec& a, double b) const { return a * b; }
  vec operator()(double a, const vec& b) const { return a * b; }
  vec4 operator()(double a, const vec4& b) const { return a * b; }
  number operator()(const vec4& a, const vec4& b) const { return a * b; }
  vec4 operator()(const vec4& a, double b) const { return a * b; }
};
struct kvO_div_t {
  number operator()(double a, double b) const { return quotientOf(a, b); }
  vec operator()(const vec& a, double b) const { return a / b; }
  vec4 operator()(const vec4& a, double b) const { return a / b; }
};
struct kvO_mod_t {
  number operator()(double a, double b) const { return remainderOf(a, b); }
};
struct kvO_pow_t {
  number operator()(double a, double b) const { return std::pow(a, b); }
};

// Order compares numbers, lengths of vectors, or a number with a vector's length.
template <class Holds>
struct kvOrder {
  number operator()(double a, double b) const { return kvTruth(Holds()(a, b)); }
  number operator()(const vec& a, const vec& b) const { return kvTruth(Holds()(lengthOf(a), lengthOf(b))); }
  number operator()(double a, const vec& b) const { return kvTruth(Holds()(a, lengthOf(b))); }
  number operator()(const vec& a, double b) const { return kvTruth(Holds()(lengthOf(a), b)); }
  number operator()(const vec4& a, const vec4& b) const { return kvTruth(Holds()(lengthOf(a), lengthOf(b))); }
};
struct kvLess {
  bool operator()(double a, double b) const { return a < b; }
};
struct kvLessEqual {
  bool operator()(double a, double b) const { return a <= b; }
};
struct kvGreater {
  bool operator()(double a, double b) const { return a > b; }
};
struct kvGreaterEqual {
  bool operator()(double a, double b) const { return a >= b; }
};
using kvO_lt_t = kvOrder<kvLess>;
using kvO_le_t = kvOrder<kvLessEqual>;
using kvO_gt_t = kvOrder<kvGreater>;
using kvO_ge_t = kvOrder<kvGreaterEqual>;

// Equality compares components, or a number with a vector's length.
inline bool kvEqual(double a, double b) { return a == b; }
inline bool kvEqual(const vec& a, const vec& b) { return a.X == b.X && a.Y == b.Y && a.Z == b.Z; }
inline bool kvEqual(double a, const vec& b) { return a == lengthOf(b); }
inline bool kvEqual(const vec& a, double b) { return lengthOf(a) == b; }
inline bool kvEqual(const vec4& a, const vec4& b) { return a.X == b.X && a.Y == b.Y && a.Z == b.Z && a.A == b.A; }
struct kvO_eq_t {
  template <class A, class B>
  auto operator()(const A& a, const B& b) const -> decltype(kvEqual(a, b), number()) {
    return kvTruth(kvEqual(a, b));
  }
};
struct kvO_ne_t {
  template <class A, class B>
  auto operator()(const A& a, const B& b) const -> decltype(kvEqual(a, b), number()) {
    return kvTruth(!kvEqual(a, b));
  }
};

// "&&" and "||" take a number as true when it truncates to a whole number other than
// 0; both operands are always evaluated.
struct kvO_and_t {
  number operator()(double a, double b) const { return kvTruth(truthOfLogic(a) && truthOfLogic(b)); }
};
struct kvO_or_t {
  number operator()(double a, double b) const { return kvTruth(truthOfLogic(a) || truthOfLogic(b)); }
};
struct kvO_not_t {
  number operator()(double a) const { return kvTruth(!truthOfLogic(a)); }
};
struct kvO_neg_t {
  number operator()(double a) const { return -a; }
  vec operator()(const vec& a) const { return -a; }
  vec4 operator()(const vec4& a) const { return -a; }
};
struct kvO_pos_t {
  number operator()(const number& a) const { return a; }
  vec operator()(const vec& a) const { return kvVal(a); }
  vec4 operator()(const vec4& a) const { return kvVal(a); }
};

inline constexpr kvO_add_t kvO_add{};
inline constexpr kvO_sub_t kvO_sub{};
inline constexpr kvO_mul_t kvO_mul{};
inline constexpr kvO_div_t kvO_div{};
inline constexpr kvO_mod_t kvO_mod{};
inline constexpr kvO_pow_t kvO_pow{};
inline constexpr kvO_lt_t kvO_lt{};
inline constexpr kvO_le_t kvO_le{};
inline constexpr kvO_gt_t kvO_gt{};
inline constexpr kvO_ge_t kvO_ge{};
inline constexpr kvO_eq_t kvO_eq{};
inline constexpr kvO_ne_t kvO_ne{};
inline constexpr kvO_and_t kvO_and{};
inline constexpr kvO_or_t kvO_or{};
inline constexpr kvO_not_t kvO_not{};
inline constexpr kvO_neg_t kvO_neg{};
inline constexpr kvO_pos_t kvO_pos{};

// ---------------------------------------------------------------------------
// The built-in functions and constants, one object per row of the names table.

#define KV_FUNCTION_OBJECT(name, how)                                                      \
  struct kvF_##name##_t {                                                                  \
    template <class... A>                                                                  \
    auto operator()(const A&... a) const -> decltype(kvNumbered(kv_run::name(a...))) {     \
      return kvNumbered(kv_run::name(a...));                                               \
    }                                                                                      \
  };                                                                                       \
  inline constexpr kvF_##name##_t kvF_##name{};
KV_RUNTIME_FUNCTIONS(KV_FUNCTION_OBJECT)
#undef KV_FUNCTION_OBJECT

// Ordinary variables in the interpreter; a text that assigns one is not built.
#define KV_CONSTANT_OBJECT(name, value) [[maybe_unused]] static const number kvC_##name = value;
KV_RUNTIME_CONSTANTS(KV_CONSTANT_OBJECT)
#undef KV_CONSTANT_OBJECT

// ---------------------------------------------------------------------------
// The interrupt, asked as the interpreter asks it: at the frame's start and then in
// every pass of a loop, looking at the key state once every few dozen asks; never
// inside the renderer. The host offers the key state to the libraries it runs
// (kvhost: Ctrl-C acts as Escape).

static int32_t pollsUntilLook = 0;
constexpr int32_t kPollsPerLook = 64;

inline void kvPoll() {
  if (pollsUntilLook-- != 0) return;
  pollsUntilLook = kPollsPerLook - 1;
  if (current == nullptr || current->IsCamera != 0) return;
  using KeyDownFn = int32_t (*)(int32_t);
  static const auto hook = reinterpret_cast<KeyDownFn>(dlsym(RTLD_DEFAULT, "KVHostKeyDown"));
  // Escape stops the frame wherever it is, at no operation of the text.
  if (hook != nullptr && hook(0) != 0) throw failure{kInterrupted, {}};
}

}  // namespace kv_run

#endif  // KV_OPERATIONS_H
