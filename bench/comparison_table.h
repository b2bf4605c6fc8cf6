// The comparison benchmarks note their time per evaluation here; after the run the
// table of times and ratios is printed (bench/main.cpp).
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>

namespace comparison {

// The thread's processor time: other work on a busy machine does not count.
struct Clock {
  using duration = std::chrono::nanoseconds;
  using time_point = std::chrono::time_point<Clock, duration>;
  static time_point now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return time_point(duration(int64_t(t.tv_sec) * 1000000000 + t.tv_nsec));
  }
};

// Keeps the time per evaluation of one engine on one case; the last (longest) run of
// a benchmark is the one kept.
void note(const char* caseName, const char* engine, Clock::duration elapsed, int64_t evaluations);

// Prints the table: ns per evaluation of every engine and the interpreter's ratios.
void printTable();

}  // namespace comparison
