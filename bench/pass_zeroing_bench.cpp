// The error record a pass starts from, the two ways in one run: cleared whole, as the
// editor and a fresh block clear it, or cleared only where something wrote into it, as
// a pass does.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/control_data/plugin_data.h"

namespace {

void ErrorRecordClearedWhole(benchmark::State& st) {
  auto data = std::make_unique<PluginDataRec>();
  ClearExpressionError(data.get());
  for (auto _ : st) {
    ClearExpressionError(data.get());
    benchmark::DoNotOptimize(data->lastCalculatorError);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(ErrorRecordClearedWhole);

// A pass after a pass that succeeded: nothing wrote into the record.
void ErrorRecordResetUntouched(benchmark::State& st) {
  auto data = std::make_unique<PluginDataRec>();
  ClearExpressionError(data.get());
  for (auto _ : st) {
    ResetExpressionError(data.get());
    benchmark::DoNotOptimize(data->lastCalculatorError);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(ErrorRecordResetUntouched);

}  // namespace
