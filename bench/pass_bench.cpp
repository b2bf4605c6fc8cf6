// The whole pass a host pays for: "GENM" through the plug-in's Main, with a stub host
// that answers the pass's calls from memory, against the same expressions evaluated
// alone (calc, CallDLL) and against a minimal pass: hand-written C++ that makes the
// host calls a pass must make and computes the same arithmetic.
//
// The scene has four objects a, b, c and x, one number channel each, bound as the
// sources a, b, c and x; the stub host hands out a, b and c of a frame as the other
// engines get them, keeps what is written into x, and answers the questions about
// objects and channels as the substitute host answered them once. A "GENM" of a
// played scene evaluates its frame and the one after it, so the minimal pass does two
// frames: per frame one "GCHF" per source and one "ACHF" for x, then one "SYNC". The
// plug-in's pass makes more calls, which the protocol asks for (its own
// object, the rate, the value array, each source's channel type, the current data
// before a write); host_calls_per_genm counts them. Times are
// processor nanoseconds per "GENM"; the tables print them beside calc, CallDLL,
// muParser and Lua per evaluation (bench/main.cpp).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_control_data.h"
#include "bench/bench_scene.h"
#include "bench/comparison_cases.h"
#include "bench/comparison_table.h"
#include "bench/scratch_folder.h"
#include "core/compile/compiled_call.h"
#include "records/control_data.h"
#include "records/host_records.h"
#include "core/control_data/plugin_data.h"
#include "records/calculator_data.h"
#include "host/host.h"
#include "platform/dynamic_library.h"

namespace {

using comparison::Case;
using comparison::inputsAt;
using comparison::Inputs;

constexpr int32_t kValueChannel = 200;
constexpr int kSources = 4;  // a, b, c, x
constexpr const char* kNames[kSources] = {"a", "b", "c", "x"};
constexpr uint32_t kFirstSourceHandle = 2;  // the plug-in's own object is 1
constexpr int32_t kFrames = 1000;
constexpr double kFps = 25;

// One answer the substitute host gave while the scene was set up: the selector, the
// index or owner asked for, the record it filled in and its result.
struct KeptAnswer {
  uint32_t selector = 0;
  intptr_t key = 0;
  std::vector<unsigned char> record;
  int32_t result = 0;
};

// The stub host: each source's value at the frame last asked, what was written into x,
// the answers about objects and channels kept from the substitute host, and the calls
// it could not answer, which go to the substitute host, counted.
struct Stub {
  double values[kSources] = {};
  double written = 0;
  int64_t calls = 0;
  int64_t forwarded = 0;
  std::vector<void*> blocks;  // the pass's own value arrays, from "MMAL"
  std::vector<KeptAnswer> answers;
};
Stub g_stub;

// The key of a question about objects ("UOBJ", "KOBJ": the index) or a channel
// ("GCHI": the owner).
intptr_t KeyOf(uint32_t selector, const void* record) {
  if (selector == fourcc("GCHI"))
    return reinterpret_cast<intptr_t>(static_cast<const HostGetChannelInfoRec*>(record)->theChannelOwner);
  return static_cast<const HostObjectInfoRec*>(record)->theReferenceIndex;
}

// Asks the substitute host once and keeps its answer for the stub.
template <class Rec>
void KeepAnswer(host::Instance& instance, uint32_t selector, Rec rec) {
  rec.theReference = &instance;
  KeptAnswer a;
  a.selector = selector;
  a.key = KeyOf(selector, &rec);
  a.result = host::HostCallback(selector, int32_t(sizeof rec), &rec);
  a.record.resize(sizeof rec);
  std::memcpy(a.record.data(), &rec, sizeof rec);
  g_stub.answers.push_back(std::move(a));
}

// A kept answer copied into the record, all but the host reference at its head.
bool AnswerFromMemory(uint32_t selector, int32_t size, void* record, int32_t* result) {
  const intptr_t key = KeyOf(selector, record);
  for (const KeptAnswer& a : g_stub.answers) {
    if (a.selector != selector || a.key != key || size_t(size) != a.record.size()) continue;
    std::memcpy(static_cast<unsigned char*>(record) + sizeof(void*), a.record.data() + sizeof(void*),
                a.record.size() - sizeof(void*));
    *result = a.result;
    return true;
  }
  return false;
}

int SourceOf(ObjectHandle owner) {
  const auto handle = uint32_t(reinterpret_cast<uintptr_t>(owner));
  return handle >= kFirstSourceHandle && handle < kFirstSourceHandle + kSources ? int(handle - kFirstSourceHandle) : -1;
}

int32_t StubHostProc(uint32_t selector, int32_t size, void* record) {
  ++g_stub.calls;
  switch (selector) {
    case fourcc("GCHF"): {
      auto* r = static_cast<HostGetChannelFrameRec*>(record);
      const int i = SourceOf(r->theChannelOwner);
      if (i < 0) break;
      const Inputs in = inputsAt((r->theFrameIndex - 1) % kFrames);
      const double v[3] = {in.a, in.b, in.c};
      g_stub.values[i] = i < 3 ? v[i] : g_stub.written;
      r->theData = &g_stub.values[i];
      return 0;
    }
    case fourcc("ACHF"): {
      auto* r = static_cast<HostAddChannelFrameRec*>(record);
      if (SourceOf(r->theChannelOwner) != 3) break;
      std::memcpy(&g_stub.written, r->theData, sizeof g_stub.written);
      return 0;
    }
    case fourcc("SYNC"):
    case fourcc("RSET"): return 0;
    case fourcc("UOBJ"):
    case fourcc("KOBJ"):
    case fourcc("GCHI"): {
      int32_t result = 0;
      if (AnswerFromMemory(selector, size, record, &result)) return result;
      break;
    }
    case fourcc("TINF"): {
      auto* r = static_cast<HostGetTimingInfoRec*>(record);
      r->theTimingFPS = kFps;
      r->theTimingTotal = kFrames;
      return 0;
    }
    case fourcc("MMAL"): {
      auto* r = static_cast<HostMemMallocRec*>(record);
      if (r->thePtr != nullptr) break;
      r->thePtr = std::calloc(1, r->theSize);
      g_stub.blocks.push_back(r->thePtr);
      return r->thePtr != nullptr ? 0 : 1;
    }
    case fourcc("MFRE"): {
      auto* r = static_cast<HostMemFreeRec*>(record);
      for (size_t i = 0; i < g_stub.blocks.size(); ++i) {
        if (g_stub.blocks[i] != r->thePtr) continue;
        std::free(r->thePtr);
        g_stub.blocks[i] = g_stub.blocks.back();
        g_stub.blocks.pop_back();
        return 0;
      }
      break;
    }
    default: break;
  }
  ++g_stub.forwarded;
  return host::HostCallback(selector, size, record);
}

// The substitute host with the scene and one instance of the expression, started
// ("INIT") and, for the compiled way, translated ("LCHN").
struct PassScene {
  ScratchFolder scratch;  // first in, last out: the host goes before its folder
  std::unique_ptr<host::Host> host;
  std::string error;

  PassScene(const char* expression, bool compile) {
    if (!scratch.ok()) {
      error = "no temporary folder";
      return;
    }
    host = std::make_unique<host::Host>(scratch.Folders(KV_DEFAULT_HOME));
    host->transcript().SetEnabled(false);
    host::Scene scene;
    scene.timing.fps = kFps;
    scene.timing.frames = kFrames;
    scene.objects.push_back(bench::PluginObject());
    for (int i = 0; i < kSources; ++i) {
      scene.objects.push_back(bench::ValueObject(kFirstSourceHandle + uint32_t(i), kNames[i], kValueChannel, 0));
    }
    std::vector<bench::Source> sources;
    for (const char* name : kNames) sources.push_back({name, name, kValueChannel});
    scene.instances.push_back({1, bench::ControlData(expression, sources, compile ? 1u << kOptionCompile : 0u)});
    host->SetScene(scene);
    const char* plugin = std::getenv("KV_BENCH_PLUGIN");
    if (!host->LoadPlugin(plugin ? plugin : KV_DEFAULT_PLUGIN, &error)) return;
    if (host->Send(instance(), fourcc("INIT")) != 0) {
      error = "\"INIT\" failed";
      return;
    }
    if (compile) {
      host->Send(instance(), fourcc("LCHN"));
      if (!Compiled()) error = "the expression was not compiled (is the compiler package in the home folder?)";
    }
    g_stub = Stub{};
    HostObjectInfoRec object{};
    KeepAnswer(instance(), fourcc("UOBJ"), object);  // index 0: the plug-in's own object
    for (int32_t index = 1; index <= kSources + 2; ++index) {
      object.theReferenceIndex = index;
      KeepAnswer(instance(), fourcc("KOBJ"), object);
    }
    for (int i = 0; i < kSources; ++i) {
      HostGetChannelInfoRec channel{};
      channel.theChannelOwner = reinterpret_cast<ObjectHandle>(uintptr_t(kFirstSourceHandle + uint32_t(i)));
      channel.theChannelReference = ChannelReferenceFromNumber(kValueChannel);
      KeepAnswer(instance(), fourcc("GCHI"), channel);
    }
  }
  ~PassScene() {
    if (host && host->PluginLoaded()) host->Send(instance(), fourcc("FINI"));
  }

  host::Instance& instance() { return *host->instances().front(); }
  bool Compiled() {
    const auto* data = static_cast<const PluginDataRec*>(instance().pluginData);
    return data != nullptr && data->compiledKelvation != nullptr;
  }
  std::string Library() const {
    return scratch.path() + "/tmp/Kelvation_#00000001.bundle/Contents/Windows/libkvKelvation_#00000001.dll";
  }
  bool Failed() {
    const auto* c = static_cast<const ControlDataRec*>(instance().controlData);
    return ((c->options >> 1) & 3) == 1;
  }

  // "SETM" for the frame, with the stub host's callback in the record, as a host
  // playing the scene sends it before each "GENM".
  void Setup(int32_t frame) {
    PluginModelSetupRec s{};
    s.theInfo = host->InfoFor(instance());
    s.theInfo.theHostProc = &StubHostProc;
    s.theFrameIndex = frame;
    s.theFrameTimeDelta = 1.0 / kFps;
    s.theGroupMatrix = s.theGroupRotMatrix = s.theGroupBlurMatrix = host::IdentityMatrix();
    host->CallMain(fourcc("SETM"), int32_t(sizeof s), &s);
  }
  int32_t Generate() {
    PluginModelGenerateRec generate{};
    generate.theInfo = host->InfoFor(instance());
    generate.theInfo.theHostProc = &StubHostProc;
    return host->CallMain(fourcc("GENM"), int32_t(sizeof generate), &generate);
  }
};

// Reading the thread's clock costs about as much as a pass: the loops are timed
// whole, "SETM" with "GENM" and then "SETM" alone, and the difference is the pass.
void PluginPass(benchmark::State& st, const Case& c, bool compile) {
  PassScene scene(c.kelvane, compile);
  if (!scene.error.empty()) {
    st.SkipWithError(scene.error.c_str());
    return;
  }
  g_stub.forwarded = 0;
  g_stub.calls = 0;
  int32_t frame = 0;
  int64_t genmCalls = 0;  // the calls made inside "GENM"
  const auto t0 = comparison::Clock::now();
  for (auto _ : st) {
    scene.Setup(frame);
    const int64_t before = g_stub.calls;
    scene.Generate();
    genmCalls += g_stub.calls - before;
    frame = (frame + 1) % (kFrames - 1);
  }
  const auto both = comparison::Clock::now() - t0;
  if (scene.Failed()) {
    st.SkipWithError("the pass failed");
    return;
  }
  // The last "GENM" evaluated its frame and the one after it; x holds the latter's.
  const int32_t last = (frame + kFrames - 2) % (kFrames - 1) + 1;
  if (!comparison::close(g_stub.written, c.cpp(inputsAt(last)))) {
    st.SkipWithError("the pass wrote another value than C++ computes");
    return;
  }
  const int64_t iterations = st.iterations();
  const int64_t forwarded = g_stub.forwarded;
  const auto t1 = comparison::Clock::now();
  for (int64_t i = 0; i < iterations; ++i) scene.Setup(int32_t(i % kFrames));
  const auto setup = comparison::Clock::now() - t1;
  comparison::note(c.name, compile ? "pass_compiled" : "pass_interpreted", both - setup, iterations);
  st.counters["host_calls_per_genm"] = double(genmCalls) / double(iterations);
  st.counters["forwarded_calls_per_genm"] = double(forwarded) / double(iterations);
}
// The host calls a "GENM" of a played frame must make, through the same stub host,
// around the same arithmetic in C++: the frame and the one after it. With `protocol`
// it also makes the other calls the plug-in's pass makes, in the same numbers: its
// own object twice, the rate, the value array taken and given back, each source's
// channel type, and the current data read again before a write, which is left out
// when the value did not change (the frame that the "GENM" before wrote). The difference
// between the two is the price of the protocol, whatever does the evaluating.
void MinimalPass(benchmark::State& st, const Case& c, bool protocol) {
  PassScene scene(c.kelvane, false);  // the stub's kept answers about objects and channels
  if (!scene.error.empty()) {
    st.SkipWithError(scene.error.c_str());
    return;
  }
  g_stub.calls = g_stub.forwarded = 0;
  PluginInfoRec info{};
  info.theHostProc = &StubHostProc;
  info.theHostReference = &scene.instance();
  auto owner = [](int i) { return reinterpret_cast<ObjectHandle>(uintptr_t(kFirstSourceHandle + uint32_t(i))); };
  auto read = [&](int i, int32_t F) {
    HostGetChannelFrameRec r{};
    r.theReference = info.theHostReference;
    r.theChannelOwner = owner(i);
    r.theChannelReference = ChannelReferenceFromNumber(kValueChannel);
    r.theDataType = fourcc("REAL");
    r.theFrameIndex = F;
    info.theHostProc(fourcc("GCHF"), int32_t(sizeof r), &r);
    double v;
    std::memcpy(&v, r.theData, sizeof v);
    return v;
  };
  auto onePass = [&](int32_t F) {
    double values[kSources];
    for (int i = 0; i < kSources; ++i) values[i] = read(i, F);
    double x = c.cpp(Inputs{values[0], values[1], values[2]});
    // The plug-in reads the current data again and sends only a value that differs:
    // a played scene's "GENM" evaluates again the frame the one before it wrote.
    if (protocol && read(3, F) == x) return;
    HostAddChannelFrameRec w{};
    w.theReference = info.theHostReference;
    w.theChannelOwner = owner(3);
    w.theChannelReference = ChannelReferenceFromNumber(kValueChannel);
    w.theDataType = fourcc("REAL");
    w.theData = &x;
    w.theFrameIndex = F - 1;
    info.theHostProc(fourcc("ACHF"), int32_t(sizeof w), &w);
  };
  auto ask = [&](uint32_t selector, auto rec) {
    rec.theReference = info.theHostReference;
    info.theHostProc(selector, int32_t(sizeof rec), &rec);
    return rec;
  };
  int32_t frame = 0;
  const auto t0 = comparison::Clock::now();
  for (auto _ : st) {
    void* block = nullptr;
    if (protocol) {
      ask(fourcc("UOBJ"), HostObjectInfoRec{});
      ask(fourcc("UOBJ"), HostObjectInfoRec{});
      ask(fourcc("TINF"), HostGetTimingInfoRec{});
      HostMemMallocRec m{};
      m.theSize = uint32_t(kSources * sizeof(NamedValueRec));
      block = ask(fourcc("MMAL"), m).thePtr;
      for (int i = 0; i < kSources; ++i) {
        HostGetChannelInfoRec ci{};
        ci.theChannelOwner = owner(i);
        ci.theChannelReference = ChannelReferenceFromNumber(kValueChannel);
        ask(fourcc("GCHI"), ci);
      }
    }
    onePass(frame + 1);
    onePass(frame + 2);
    if (protocol) {
      HostMemFreeRec f{};
      f.thePtr = block;
      ask(fourcc("MFRE"), f);
    }
    HostSynchronizeRec sync{};
    sync.theTimingType = 1;
    sync.theTimingFrame = frame;
    ask(fourcc("SYNC"), sync);
    frame = (frame + 1) % (kFrames - 1);
  }
  comparison::note(c.name, protocol ? "protocol_pass" : "minimal_pass", comparison::Clock::now() - t0,
                   st.iterations());
  st.counters["host_calls_per_genm"] = double(g_stub.calls) / double(st.iterations());
  if (g_stub.forwarded != 0) st.SkipWithError("the minimal pass made a call the stub does not answer");
}

// The built library alone, called as the pass calls it on a record the pass would
// hand it.
void CallDllAlone(benchmark::State& st, const Case& c) {
  PassScene scene(c.kelvane, true);
  if (!scene.error.empty()) {
    st.SkipWithError(scene.error.c_str());
    return;
  }
  void* library = platform::OpenLibrary(scene.Library().c_str());
  auto kelvation = reinterpret_cast<KelvationProcPtr>(platform::LibrarySymbol(library, "kelvation"));
  if (kelvation == nullptr) {
    platform::CloseLibrary(library);
    st.SkipWithError("the built library has no entry");
    return;
  }
  auto plugin = std::make_unique<PluginDataRec>();
  plugin->compiledKelvation = kelvation;
  NamedValueRec sources[kSources] = {};
  ChannelRec channels[kSources] = {};
  for (int i = 0; i < kSources; ++i) {
    bench::PutName(sources[i].name, sizeof sources[i].name, kNames[i]);
    sources[i].type = 1;
    sources[i].channelRec = &channels[i];
  }
  PluginInfoRec info{};
  CalculatorDataRec run{};
  run.theInfo = &info;
  run.countSource = kSources;
  run.sourceValues = sources;
  run.fps = kFps;
  run.ErrorCallback = [](PluginInfoRec*, ExpressionErrorRec*) {};
  bool ok = true;
  int32_t f = 0;
  const auto t0 = comparison::Clock::now();
  for (auto _ : st) {
    const Inputs in = inputsAt(f);
    sources[0].value[0] = in.a;
    sources[1].value[0] = in.b;
    sources[2].value[0] = in.c;
    run.frame = f;
    run.time = f / run.fps;
    ok &= CallDLL(plugin.get(), &run);
    f = (f + 1) % kFrames;
  }
  comparison::note(c.name, "calldll", comparison::Clock::now() - t0, st.iterations());
  platform::CloseLibrary(library);
  if (!ok) st.SkipWithError("the library failed a frame");
  else if (!comparison::close(sources[3].value[0], c.cpp(inputsAt((f + kFrames - 1) % kFrames))))
    st.SkipWithError("the library computed another value than C++");
}

int registerAll() {
  for (const Case& c : comparison::kCases) {
    const std::string n = c.name;
    benchmark::RegisterBenchmark(("pass/" + n + "/interpreted").c_str(), PluginPass, c, false);
    benchmark::RegisterBenchmark(("pass/" + n + "/compiled").c_str(), PluginPass, c, true);
    benchmark::RegisterBenchmark(("pass/" + n + "/minimal").c_str(), MinimalPass, c, false);
    benchmark::RegisterBenchmark(("pass/" + n + "/minimal_with_protocol").c_str(), MinimalPass, c, true);
    benchmark::RegisterBenchmark(("pass/" + n + "/calldll").c_str(), CallDllAlone, c)->Iterations(200000);
  }
  return 0;
}
const int kRegistered = registerAll();

}  // namespace
