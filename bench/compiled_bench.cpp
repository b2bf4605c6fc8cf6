// Compiled expressions against the interpreter and hand-written C++: per frame, the same
// expressions evaluated all three ways in one run, reported as ratios to the hand-written
// code; and the time "LCHN" takes to translate, build and load a library, and to load
// one built before.
//
// A compiled frame is timed as the generation driver runs it, through CallDLL. A round
// of a few hundred frames of these small expressions lasts about a microsecond, so one
// interrupt or a busy neighbour can multiply it: each way's figure is the median of
// its rounds, not their mean. A whole run can still be slow for the compiled way
// alone (the vectors expression at 1.8x instead of 1.1x) when another thread shares
// the CPU core: compare a few runs pinned to one CPU (taskset -c N) before reading a
// ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_control_data.h"
#include "bench/bench_scene.h"
#include "bench/scratch_folder.h"
#include "core/compile/compiled_call.h"
#include "records/control_data.h"
#include "core/control_data/plugin_data.h"
#include "engine/builtins/noise.h"
#include "engine/calc.h"
#include "records/calculator_data.h"
#include "engine/eval_state.h"
#include "engine/setup_phase.h"
#include "engine/symbol_tables.h"
#include "host/command_record.h"
#include "host/host.h"
#include "platform/dynamic_library.h"

namespace {

constexpr int32_t kPositionChannel = 101;
constexpr int32_t kSizeChannel = 115;
constexpr double kDegrees = M_PI / 180.0;
const char* const kSourceNames[2] = {"cube.position", "cube.size"};

host::Bytes Doubles(std::initializer_list<double> v) {
  host::Bytes b(v.size() * sizeof(double));
  std::memcpy(b.data(), std::data(v), b.size());
  return b;
}

// A host with the scene "cube" and one instance of the expression with the Compile
// option; Start sends "INIT" and Translate "LCHN", which builds or loads the library.
struct CompiledScene {
  ScratchFolder scratch;  // first in, last out: the host goes before its folder
  std::unique_ptr<host::Host> host;
  bool loaded = false;

  explicit CompiledScene(const std::string& text) {
    if (!scratch.ok()) return;
    host = std::make_unique<host::Host>(scratch.Folders(KV_DEFAULT_HOME));
    host->transcript().SetEnabled(false);

    host::Scene scene;
    scene.timing.fps = 25;
    scene.timing.frames = 1000;
    scene.objects.push_back(bench::PluginObject());
    host::Object cube;
    cube.handle = 2;
    cube.type = fourcc("GRUP");
    cube.name = "cube";
    host::Channel position;
    position.number = kPositionChannel;
    position.name = "position";
    position.type = fourcc("CORD");
    position.value = Doubles({1, 2, 3});
    host::Channel size;
    size.number = kSizeChannel;
    size.name = "size";
    size.type = fourcc("REAL");
    size.value = Doubles({1.5});
    cube.channels = {position, size};
    scene.objects.push_back(cube);
    const std::vector<bench::Source> sources = {{kSourceNames[0], "cube", kPositionChannel},
                                                {kSourceNames[1], "cube", kSizeChannel}};
    scene.instances.push_back({1, bench::ControlData(text, sources, 1u << kOptionCompile)});
    host->SetScene(scene);

    const char* plugin = std::getenv("KV_BENCH_PLUGIN");
    std::string error;
    loaded = host->LoadPlugin(plugin ? plugin : KV_DEFAULT_PLUGIN, &error);
  }

  host::Instance& instance() { return *host->instances().front(); }
  bool Start() { return host->Send(instance(), fourcc("INIT")) == 0; }
  void Translate() { host->Send(instance(), fourcc("LCHN")); }
  void Finish() { host->Send(instance(), fourcc("FINI")); }
  bool Compiled() {
    const auto* data = static_cast<const PluginDataRec*>(instance().pluginData);
    return data != nullptr && data->compiledKelvation != nullptr;
  }
  std::string LibraryFolder() const { return scratch.path() + "/tmp/Kelvation_#00000001.bundle"; }
  std::string Library() const { return LibraryFolder() + "/Contents/Windows/libkvKelvation_#00000001.dll"; }
};

// The record of one frame, as the generation driver fills it, for both the interpreter
// and the library.
struct FrameRecord {
  std::string text;
  NamedValueRec sources[2] = {};
  ChannelRec channels[2] = {};
  PluginInfoRec info{};
  CalculatorDataRec run{};
  std::unique_ptr<calcDataRec> state = std::make_unique<calcDataRec>();

  explicit FrameRecord(const std::string& expression) : text(expression) {
    const int8_t kinds[] = {2, 1};
    for (int i = 0; i < 2; ++i) {
      sources[i].name[0] = uint8_t(std::strlen(kSourceNames[i]));
      std::memcpy(sources[i].name + 1, kSourceNames[i], sources[i].name[0]);
      sources[i].type = kinds[i];
      sources[i].channelRec = &channels[i];
    }
    run.theInfo = &info;
    run.formel = text.data();
    run.countSource = 2;
    run.sourceValues = sources;
    run.fps = 25;
    run.ErrorCallback = [](PluginInfoRec*, ExpressionErrorRec*) {};
    state->CalcData = &run;
  }

  void At(int32_t frame) {
    run.frame = frame;
    run.time = frame / run.fps;
    sources[0].value[0] = 1;
    sources[0].value[1] = 2;
    sources[0].value[2] = 3;
    sources[1].value[0] = 1.5;
  }
};

struct Expression {
  const char* text;
  void (*handWritten)(CalculatorDataRec* run);
};

const Expression kWave = {
    "cube.position.Y = sin(frame * 9) * cube.size + noise(time);\r"
    "cube.position.X = cube.position.X + 0.1;",
    [](CalculatorDataRec* run) {
      NamedValueRec* v = run->sourceValues;
      v[0].value[1] = std::sin(run->frame * 9 * kDegrees) * v[1].value[0] + builtins::PerlinNoise_1D(run->time);
      v[0].value[0] = v[0].value[0] + 0.1;
      v[0].changed = 1;
    }};

const Expression kVectors = {
    "vec v = vec(frame, 2, 3);\r"
    "if (length(v) > 20) { cube.position = unit(v) * 5; } else { cube.position = v; }",
    [](CalculatorDataRec* run) {
      NamedValueRec* p = run->sourceValues;
      const double v[3] = {double(run->frame), 2, 3};
      const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
      const double scale = length > 20 ? 5 / length : 1;
      for (int i = 0; i < 3; ++i) p[0].value[i] = v[i] * scale;
      p[0].changed = 1;
    }};

const Expression kLoop = {
    "float s = 0; float i;\r"
    "for (i = 0; i < 100; i++) s += i * cube.size * 0.5 - 3;\r"
    "cube.size = s;",
    [](CalculatorDataRec* run) {
      NamedValueRec* v = run->sourceValues;
      double s = 0;
      for (double i = 0; i < 100; i++) s += i * v[1].value[0] * 0.5 - 3;
      v[1].value[0] = s;
      v[1].changed = 1;
    }};

// Per frame, each way in turn over the same frames; counters in nanoseconds per frame
// and as multiples of the hand-written code.
void BM_CompiledVersusInterpreted(benchmark::State& st, const Expression& e) {
  CompiledScene scene(e.text);
  if (!scene.loaded || !scene.Start()) {
    st.SkipWithError("the plug-in could not be loaded (set KV_BENCH_PLUGIN)");
    return;
  }
  scene.Translate();
  if (!scene.Compiled()) {
    scene.Finish();
    st.SkipWithError("the expression was not compiled (is the compiler package in the home folder?)");
    return;
  }
  // The library the plug-in loaded, opened a second time to call its entry directly.
  void* library = platform::OpenLibrary(scene.Library().c_str());
  auto kelvation = reinterpret_cast<KelvationProcPtr>(platform::LibrarySymbol(library, "kelvation"));
  if (kelvation == nullptr) {
    platform::CloseLibrary(library);
    scene.Finish();
    st.SkipWithError("the built library has no entry");
    return;
  }

  // The plug-in's side of the call as the driver makes it, on the library opened above.
  auto plugin = std::make_unique<PluginDataRec>();
  plugin->compiledKelvation = kelvation;

  initUserVars();
  initSystemVars();
  FrameRecord frame(std::string(e.text));
  using Clock = std::chrono::steady_clock;
  constexpr int kFramesPerRound = 200;
  std::vector<double> perFrame[3];  // ns per frame of each round: interpreted, compiled, hand-written
  // Each round starts with an untimed frame, so that no way pays for the caches the
  // way before it filled with its own code.
  auto timeRound = [&](std::vector<double>& rounds, auto&& evaluateFrame) {
    frame.At(0);
    evaluateFrame();
    const auto start = Clock::now();
    for (int32_t f = 0; f < kFramesPerRound; ++f) {
      frame.At(f);
      evaluateFrame();
    }
    rounds.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kFramesPerRound);
  };
  bool failed = false;
  for (auto _ : st) {
    timeRound(perFrame[0], [&] {
      freeUserVars();
      global_setup_phase = false;
      calc(frame.state.get());
    });
    timeRound(perFrame[1], [&] { failed |= !CallDLL(plugin.get(), &frame.run); });
    timeRound(perFrame[2], [&] {
      e.handWritten(&frame.run);
      benchmark::DoNotOptimize(frame.sources);
    });
  }
  freeUserVars();
  freeSystemVars();
  platform::CloseLibrary(library);
  scene.Finish();
  if (failed) {
    st.SkipWithError("the compiled expression failed a frame");
    return;
  }

  auto median = [](std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  };
  const double interpreted = median(perFrame[0]), compiled = median(perFrame[1]), hand = median(perFrame[2]);
  st.counters["interpreted_ns"] = interpreted;
  st.counters["compiled_ns"] = compiled;
  st.counters["handwritten_ns"] = hand;
  st.counters["interpreted_x"] = interpreted / hand;
  st.counters["compiled_x"] = compiled / hand;
  st.SetLabel("per frame, median of rounds; _x = multiple of hand-written C++");
}
BENCHMARK_CAPTURE(BM_CompiledVersusInterpreted, wave, kWave)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CompiledVersusInterpreted, vectors, kVectors)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CompiledVersusInterpreted, loop_of_100, kLoop)->Unit(benchmark::kMillisecond);

// "LCHN" from the Compile option to a loaded library: with a build (the library and
// its folder removed first), and reusing the library built before.
void BM_TranslateToLoadedLibrary(benchmark::State& st, bool reuse) {
  CompiledScene scene(kLoop.text);
  if (!scene.loaded) {
    st.SkipWithError("the plug-in could not be loaded (set KV_BENCH_PLUGIN)");
    return;
  }
  if (reuse && scene.Start()) {  // the library to reuse
    scene.Translate();
    scene.Finish();
  }
  for (auto _ : st) {
    st.PauseTiming();
    if (!reuse) {
      std::error_code ec;
      std::filesystem::remove_all(scene.LibraryFolder(), ec);
    }
    const bool started = scene.Start();
    st.ResumeTiming();
    scene.Translate();
    st.PauseTiming();
    const bool compiled = scene.Compiled();
    if (started) scene.Finish();
    st.ResumeTiming();
    if (!started || !compiled) {
      st.SkipWithError("no library was loaded");
      break;
    }
  }
}
BENCHMARK_CAPTURE(BM_TranslateToLoadedLibrary, first_build, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_TranslateToLoadedLibrary, reuse, true)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
