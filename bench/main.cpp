/*
 * Gathers the processor time per evaluation that benchmarks report through note(), keyed by case
 * and engine, and prints comparison tables once Google Benchmark has run them all. The state is
 * shared through rows(), a map from case to its engine times, and order(), which keeps case names
 * in the order their first note arrived. printTable prints the general engine table and then the
 * step, pass and job tables. Each table skips cases that lack its columns and prints "-" for a
 * missing value or an unusable ratio. main runs every benchmark first, so all notes are in before
 * any table is printed.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "bench/comparison_table.h"

namespace comparison {
namespace {
// One case's times, in nanoseconds per evaluation, keyed by the engine string passed to note().
struct Row {
  std::map<std::string, double> ns;  // engine -> ns per evaluation
};
// Function-local statics are built on first use, so benchmarks in other files can call note() at
// any time without depending on static initialisation order.
std::vector<std::string>& order() {
  static std::vector<std::string> o;
  return o;
}
// A std::map sorts its keys, so order() is what keeps the printed rows in first-noted order.
std::map<std::string, Row>& rows() {
  static std::map<std::string, Row> r;
  return r;
}
}  // namespace

void printPassTable();
void printJobTable();
void printStepTable();

// Divides the elapsed time by the count, so 2 ms over 10,000 evaluations gives 200 ns. A count of
// zero or less is ignored rather than divided by, and a later note for the same case and engine
// overwrites the earlier one.
void note(const char* caseName, const char* engine, Clock::duration elapsed, int64_t evaluations) {
  if (evaluations <= 0) return;
  if (!rows().count(caseName)) order().push_back(caseName);
  rows()[caseName].ns[engine] = std::chrono::duration<double, std::nano>(elapsed).count() / double(evaluations);
}

void printTable() {
  if (order().empty()) return;
  // These names must match the engine strings given to note() exactly, or the column stays "-".
  const char* engines[] = {"kelvane", "muparser", "lua", "c++"};
  std::printf("\nprocessor ns per evaluation (ratios: kelvane / other)\n");
  std::printf("%-12s %10s %10s %10s %10s %12s %10s %10s\n", "case", "kelvane", "muparser", "lua 5.4", "c++",
              "/muparser", "/lua", "/c++");
  for (const std::string& name : order()) {
    const Row& r = rows()[name];
    if (name.rfind("job/", 0) == 0) continue;  // whole jobs have a table of their own
    // Cases noted only by other engines, such as the pass_* figures, do not get a row here.
    if (std::none_of(std::begin(engines), std::end(engines), [&](const char* e) { return r.ns.count(e) > 0; })) continue;
    std::printf("%-12s", name.c_str());
    for (const char* e : engines) {
      auto it = r.ns.find(e);
      if (it == r.ns.end()) std::printf(" %10s", "-");
      else std::printf(" %10.1f", it->second);
    }
    auto k = r.ns.find("kelvane");
    for (const char* e : {"muparser", "lua", "c++"}) {
      auto it = r.ns.find(e);
      // The /muparser column is 12 wide and the others 10; a ratio is printed one narrower to
      // leave room for its "x". No ratio is shown without a kelvane time or with a zero other
      // time.
      if (k == r.ns.end() || it == r.ns.end() || it->second <= 0) std::printf(" %*s", e[0] == 'm' ? 12 : 10, "-");
      else std::printf(" %*.1fx", e[0] == 'm' ? 11 : 9, k->second / it->second);
    }
    std::printf("\n");
  }
  std::printf("targets: sin within 4x muparser; copy under 100 ns\n");
  printStepTable();
  printPassTable();
  printJobTable();
}

// The interpreter's three speed figures beside the engine each is measured against:
// per evaluation, or per loop step where the case is a loop. Processor time, not
// instructions: the machines the benchmarks run on need not offer the counters.
void printStepTable() {
  struct Figure {
    const char* caseName;
    const char* what;
    const char* self;  // the row's interpreter column
    const char* other;
    const char* otherName;
    double steps;  // loop steps per evaluation
    double target;
  };
  const Figure figures[] = {
      {"sin", "calc of x = a*sin(b)+c*0.5;", "kelvane", "muparser", "muParser", 1, 4},
      {"loop_1000", "s += a*i, per loop step", "kelvane", "lua", "Lua 5.4", 1000, 2},
      {"sin_loop_200", "200-step sin loop, per frame", "kelvane", "lua", "Lua 5.4", 1, 2},
      // The whole bake as processes: kvhost against the lua5.4 program, per frame.
      {"job/sin_loop_200_5000_interpreted", "bake of 5000 frames, per frame", "kvhost", "lua", "lua5.4", 5000, 2},
  };
  bool any = false;
  // The step table is printed only if at least one figure's case has its interpreter column.
  for (const Figure& f : figures) any |= rows().count(f.caseName) && rows()[f.caseName].ns.count(f.self);
  if (!any) return;
  std::printf("\nthe interpreter's speed targets, processor ns\n");
  std::printf("%-30s %10s %10s %-9s %8s %8s\n", "figure", "kelvane", "other", "(engine)", "ratio", "target");
  for (const Figure& f : figures) {
    if (!rows().count(f.caseName)) continue;
    const Row& r = rows()[f.caseName];
    auto get = [&](const char* e) {
      auto it = r.ns.find(e);
      // Dividing by steps turns a loop's time into a per-step time: 5,000 ns for loop_1000 gives 5
      // ns. A result of -1 marks a missing engine.
      return it == r.ns.end() ? -1.0 : it->second / f.steps;
    };
    const double k = get(f.self), o = get(f.other);
    std::printf("%-30s", f.what);
    for (double v : {k, o}) {
      if (v < 0)
        std::printf(" %10s", "-");
      else
        std::printf(" %10.2f", v);
    }
    std::printf(" %-9s", f.otherName);
    if (k < 0 || o <= 0)
      std::printf(" %8s", "-");
    else
      std::printf(" %7.2fx", k / o);
    // The target is printed even when the ratio is "-".
    std::printf(" %7.0fx\n", f.target);
  }
}

void printPassTable() {
  bool any = false;
  // The pass table is printed only if some case has an interpreted pass time.
  for (const std::string& name : order()) any |= rows()[name].ns.count("pass_interpreted") > 0;
  if (!any) return;
  // A "GENM" of a played frame evaluates that frame and the one after it: the pass
  // is set against the minimal pass and two evaluations alone.
  std::printf("\nwhole pass, processor ns per \"GENM\" (two evaluated frames); calc, CallDLL, muParser, Lua per evaluation\n");
  std::printf("%-12s %10s %10s %10s %10s %10s %10s %10s %10s %10s %14s %10s %10s\n", "case", "pass int",
              "pass comp", "minimal", "+protocol", "calc", "CallDLL", "muparser", "lua 5.4", "int/mup",
              "int/(min+2calc)", "comp/min", "comp/+prot");
  for (const std::string& name : order()) {
    const Row& r = rows()[name];
    auto get = [&](const char* e) {
      auto it = r.ns.find(e);
      return it == r.ns.end() ? -1.0 : it->second;
    };
    const double pi = get("pass_interpreted"), pc = get("pass_compiled"), mp = get("minimal_pass"),
                 calc = get("kelvane"), dll = get("calldll"), mu = get("muparser"), lua = get("lua"),
                 pp = get("protocol_pass");
    if (pi < 0 && pc < 0) continue;
    std::printf("%-12s", name.c_str());
    for (double v : {pi, pc, mp, pp, calc, dll, mu, lua}) {
      if (v < 0) std::printf(" %10s", "-");
      else std::printf(" %10.1f", v);
    }
    auto ratio = [](double a, double b, int width) {
      if (a < 0 || b <= 0) std::printf(" %*s", width, "-");
      else std::printf(" %*.2fx", width - 1, a / b);
    };
    ratio(pi, mu, 10);
    // The denominator is the minimal pass plus two calc evaluations. For example, minimal 300 and
    // calc 50 give 400, so an interpreted pass of 600 prints 1.50x; -1 is passed when either is
    // missing.
    ratio(pi, mp < 0 || calc < 0 ? -1 : mp + 2 * calc, 14);
    ratio(pc, mp, 10);
    ratio(pc, pp, 10);
    std::printf("\n");
  }
  std::printf("targets: compiled pass within 2x the minimal pass for every case; interpreted pass for sin within\n"
              "15x muparser and within 1.5x of the minimal pass plus calc. +protocol: the minimal pass with every\n"
              "other call the plug-in's pass makes (its own object, rate, value array, channel types, re-reads)\n");
}

void printJobTable() {
  const Row* job = nullptr;
  // job ends up pointing at the last job row, but it is only used to check that one exists.
  for (const std::string& name : order())
    if (name.rfind("job/", 0) == 0) job = &rows()[name];
  if (job == nullptr) return;
  std::printf("\nwhole jobs as processes, processor time (user + system) in ms\n");
  std::printf("%-26s %12s %12s %10s\n", "job", "kvhost run", "lua5.4", "ratio");
  for (const std::string& name : order()) {
    if (name.rfind("job/", 0) != 0) continue;
    const Row& r = rows()[name];
    auto get = [&](const char* e) {
      auto it = r.ns.find(e);
      // Nanoseconds divided by 1e6 are milliseconds, the unit named in the header.
      return it == r.ns.end() ? -1.0 : it->second / 1e6;
    };
    const double k = get("kvhost"), l = get("lua");
    // Adding 4 skips the "job/" prefix in the printed name.
    std::printf("%-26s", name.c_str() + 4);
    for (double v : {k, l}) {
      if (v < 0) std::printf(" %12s", "-");
      else std::printf(" %12.2f", v);
    }
    if (k < 0 || l <= 0) std::printf(" %10s\n", "-");
    else std::printf(" %9.2fx\n", k / l);
  }
  std::printf("targets: one frame within 4x of Lua's start-up; the 100,000-frame orbit interpreted within 1.5x\n"
              "of Lua, compiled no slower than Lua\n");
}

}  // namespace comparison

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Unrecognised arguments end the program with status 1 before any benchmark runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Printed last, once every benchmark has recorded its notes.
  comparison::printTable();
  return 0;
}
