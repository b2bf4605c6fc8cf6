// The firewall at every function another module calls by address: the host's Main and
// the functions of the tables the plug-in and its editor module hand each other. An
// exception (memory that ran out, above all) must not unwind into a caller built
// without them; it is told to a report function and the call answers its failure.
#pragma once

#include <exception>
#include <type_traits>

namespace entry_guard {

// Takes the exception's text.
using Report = void (*)(const char* what);

// A report that fails in turn (memory is still short) is given up.
inline void Tell(Report report, const char* what) noexcept {
  try {
    report(what);
  } catch (...) {
  }
}

// Runs `fn` and answers what it answers; when it throws, answers `failure` after
// telling `report`.
template <class R, class Fn>
R Firewall(R failure, Report report, Fn&& fn) noexcept {
  try {
    return fn();
  } catch (const std::exception& e) {
    Tell(report, e.what());
  } catch (...) {
    Tell(report, "an exception of no known kind");
  }
  return failure;
}

template <class Fn>
void Firewall(Report report, Fn&& fn) noexcept {
  try {
    fn();
  } catch (const std::exception& e) {
    Tell(report, e.what());
  } catch (...) {
    Tell(report, "an exception of no known kind");
  }
}

// A table function's answer when it failed: nothing, false, null, an empty value, or
// `number` for the codes and counts (the out-of-memory code, where a caller knows it).
template <class R, long number>
R FailureValue() noexcept {
  if constexpr (std::is_arithmetic_v<R>)
    return R(number);
  else
    return R{};
}

// Guarded<F, report>::Call: F behind the firewall, of F's own type but noexcept, for a
// table. A failed call answers FailureValue<R, number>().
template <auto F, Report report, long number = 1>
struct Guarded;

template <class R, class... A, R (*F)(A...), Report report, long number>
struct Guarded<F, report, number> {
  static R Call(A... args) noexcept {
    if constexpr (std::is_void_v<R>)
      Firewall(report, [&] { F(args...); });
    else
      return Firewall(FailureValue<R, number>(), report, [&]() -> R { return F(args...); });
  }
};

// A function that cannot throw needs no firewall.
template <class R, class... A, R (*F)(A...) noexcept, Report report, long number>
struct Guarded<F, report, number> {
  static R Call(A... args) noexcept { return F(args...); }
};

}  // namespace entry_guard
