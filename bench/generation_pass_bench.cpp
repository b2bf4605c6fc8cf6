// Whole generation passes through the plug-in on the substitute host: a scene of 100
// sources, each read and written every frame, run over 1,000 frames in one "GENM"
// (update all frames), and one frame at a time as a host plays a scene.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_control_data.h"
#include "bench/bench_scene.h"
#include "bench/scratch_folder.h"
#include "records/control_data.h"
#include "host/command_record.h"
#include "host/host.h"

namespace {

constexpr int kSources = 100;
constexpr int kFrames = 1000;
constexpr int32_t kValueChannel = 200;

// Every source is read and written: "O7.value = O7.value * 0.5 + frame;" and so on.
host::Bytes ControlData(bool allFrames) {
  std::string text;
  for (int i = 0; i < kSources; ++i) {
    const std::string v = "O" + std::to_string(i) + ".value";
    text += v + " = " + v + " * 0.5 + frame;\r";
  }
  std::vector<bench::Source> sources;
  for (int i = 0; i < kSources; ++i)
    sources.push_back({"O" + std::to_string(i) + ".value", "O" + std::to_string(i), kValueChannel});
  return bench::ControlData(text, sources, allFrames ? 1u << kOptionUpdateAllFrames : 0u);
}

struct Bench {
  ScratchFolder scratch;  // first in, last out: the host goes before its folder
  std::unique_ptr<host::Host> host;
  bool ok = false;

  explicit Bench(bool allFrames) {
    if (!scratch.ok()) return;
    host = std::make_unique<host::Host>(scratch.Folders(KV_DEFAULT_HOME));
    host->transcript().SetEnabled(false);

    host::Scene scene;
    scene.timing.fps = 25;
    scene.timing.frames = kFrames;
    scene.objects.push_back(bench::PluginObject());
    for (int i = 0; i < kSources; ++i) {
      scene.objects.push_back(bench::ValueObject(uint32_t(2 + i), "O" + std::to_string(i), kValueChannel, i));
    }
    scene.instances.push_back({1, ControlData(allFrames)});
    host->SetScene(scene);

    const char* plugin = std::getenv("KV_BENCH_PLUGIN");
    std::string error;
    if (!host->LoadPlugin(plugin ? plugin : KV_DEFAULT_PLUGIN, &error)) return;
    ok = host->Send(instance(), fourcc("INIT")) == 0;
  }
  ~Bench() {
    if (host && ok) host->Send(instance(), fourcc("FINI"));
    host.reset();
  }

  host::Instance& instance() { return *host->instances().front(); }

  void Generate(int32_t frame) {
    host::CommandRecord setup(fourcc("SETM"));
    auto* s = setup.As<PluginModelSetupRec>();
    s->theFrameIndex = frame;
    s->theFrameTimeDelta = 1.0 / 25;
    s->theGroupMatrix = s->theGroupRotMatrix = s->theGroupBlurMatrix = host::IdentityMatrix();
    host->Send(instance(), setup);
    host::CommandRecord generate(fourcc("GENM"));
    host->Send(instance(), generate);
  }

  // The pass failed when the expression status says so.
  bool Failed() {
    const auto* c = static_cast<const ControlDataRec*>(instance().controlData);
    return ((c->options >> 1) & 3) == 1;
  }
};

void BM_PassOver1000FramesWith100Sources(benchmark::State& state) {
  Bench bench(true);
  if (!bench.ok) {
    state.SkipWithError("the plug-in could not be loaded (set KV_BENCH_PLUGIN)");
    return;
  }
  for (auto _ : state) {
    bench.Generate(0);
    if (bench.Failed()) {
      state.SkipWithError("the pass failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
  state.counters["frames_per_second"] =
      benchmark::Counter(double(kFrames), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PassOver1000FramesWith100Sources)->Unit(benchmark::kMillisecond);

// One "SETM" and "GENM" per frame: the frame and the one after it are evaluated.
void BM_SingleFrameGenerateWith100Sources(benchmark::State& state) {
  Bench bench(false);
  if (!bench.ok) {
    state.SkipWithError("the plug-in could not be loaded (set KV_BENCH_PLUGIN)");
    return;
  }
  int32_t frame = 0;
  for (auto _ : state) {
    bench.Generate(frame);
    frame = (frame + 1) % kFrames;
  }
  if (bench.Failed()) state.SkipWithError("the pass failed");
  state.counters["frames_per_second"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SingleFrameGenerateWith100Sources)->Unit(benchmark::kMicrosecond);

}  // namespace
