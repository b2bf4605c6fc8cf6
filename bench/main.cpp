#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/comparison_table.h"

namespace comparison {
namespace {
struct Row {
  std::map<std::string, double> ns;  // engine -> ns per evaluation
};
std::vector<std::string>& order() {
  static std::vector<std::string> o;
  return o;
}
std::map<std::string, Row>& rows() {
  static std::map<std::string, Row> r;
  return r;
}
}  // namespace

void note(const char* caseName, const char* engine, Clock::duration elapsed, int64_t evaluations) {
  if (evaluations <= 0) return;
  if (!rows().count(caseName)) order().push_back(caseName);
  rows()[caseName].ns[engine] = std::chrono::duration<double, std::nano>(elapsed).count() / double(evaluations);
}

void printTable() {
  if (order().empty()) return;
  const char* engines[] = {"kelvane", "muparser", "lua", "c++"};
  std::printf("\nprocessor ns per evaluation (ratios: kelvane / other)\n");
  std::printf("%-12s %10s %10s %10s %10s %12s %10s %10s\n", "case", "kelvane", "muparser", "lua 5.4", "c++",
              "/muparser", "/lua", "/c++");
  for (const std::string& name : order()) {
    const Row& r = rows()[name];
    std::printf("%-12s", name.c_str());
    for (const char* e : engines) {
      auto it = r.ns.find(e);
      if (it == r.ns.end()) std::printf(" %10s", "-");
      else std::printf(" %10.1f", it->second);
    }
    auto k = r.ns.find("kelvane");
    for (const char* e : {"muparser", "lua", "c++"}) {
      auto it = r.ns.find(e);
      if (k == r.ns.end() || it == r.ns.end() || it->second <= 0) std::printf(" %*s", e[0] == 'm' ? 12 : 10, "-");
      else std::printf(" %*.1fx", e[0] == 'm' ? 11 : 9, k->second / it->second);
    }
    std::printf("\n");
  }
  std::printf("targets: sin within 5x muparser; copy under 100 ns\n");
}

}  // namespace comparison

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  comparison::printTable();
  return 0;
}
