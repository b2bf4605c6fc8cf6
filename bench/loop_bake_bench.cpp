// The loop a bake runs per frame, 200 steps of `s = s + sin(i) * frame`, built into a
// library, against Lua 5.4 and hand-written C++; and whole bakes of 5,000 frames as
// processes, interpreted and built, against the lua5.4 program; and the built bake of
// a single frame, which is what a bake pays before its first frame.
//
// Built code needs its variables declared, so the built text declares s and i first;
// the interpreter runs the case "sin_loop_200" as it stands (comparison_cases.h).
// muParser has no loops: it has no figure here. Per evaluation the built library is
// called as the pass calls it (CallDLL) and noted as the row "sin_loop_200_built" of
// the comparison table, beside Lua's time for the same chunk; the bakes land in the
// table of whole jobs.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/bench_control_data.h"
#include "bench/bench_scene.h"
#include "bench/comparison_cases.h"
#include "bench/comparison_table.h"
#include "bench/process_time.h"
#include "bench/scratch_folder.h"
#include "core/compile/compiled_call.h"
#include "core/control_data/plugin_data.h"
#include "host/host.h"
#include "platform/dynamic_library.h"
#include "records/calculator_data.h"
#include "records/control_data.h"

#ifdef KV_BENCH_LUA
extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}
#endif

namespace {

using comparison::inputsAt;
using comparison::Inputs;

constexpr const char* kRow = "sin_loop_200_built";
constexpr const char* kBuiltText = "float s; float i;\rs = 0; for (i = 0; i < 200; i++) { s = s + sin(i) * a; }\rx = s;";
constexpr const char* kLuaChunk =
    "local sin = math.sin\nlocal s = 0\nfor i = 0, 199 do s = s + sin(i*0.017453292519943295) * a end\nx = s";
constexpr int32_t kValueChannel = 200;
constexpr const char* kNames[2] = {"a", "x"};

// The built library of the loop, called per frame on the record the pass would hand it.
void BuiltLoop(benchmark::State& st) {
  ScratchFolder scratch;
  if (!scratch.ok()) {
    st.SkipWithError("no temporary folder");
    return;
  }
  auto h = std::make_unique<host::Host>(scratch.Folders(KV_DEFAULT_HOME));
  h->transcript().SetEnabled(false);
  host::Scene scene;
  scene.timing.fps = 25;
  scene.timing.frames = 1000;
  scene.objects.push_back(bench::PluginObject());
  for (uint32_t i = 0; i < 2; ++i) {
    scene.objects.push_back(bench::ValueObject(2 + i, kNames[i], kValueChannel, 0));
  }
  const std::vector<bench::Source> named = {{kNames[0], kNames[0], kValueChannel}, {kNames[1], kNames[1], kValueChannel}};
  scene.instances.push_back({1, bench::ControlData(kBuiltText, named, 1u << kOptionCompile)});
  h->SetScene(scene);
  const char* pluginPath = std::getenv("KV_BENCH_PLUGIN");
  std::string error;
  if (!h->LoadPlugin(pluginPath ? pluginPath : KV_DEFAULT_PLUGIN, &error)) {
    st.SkipWithError("the plug-in could not be loaded (set KV_BENCH_PLUGIN)");
    return;
  }
  host::Instance& instance = *h->instances().front();
  h->Send(instance, fourcc("INIT"));
  h->Send(instance, fourcc("LCHN"));
  const auto* data = static_cast<const PluginDataRec*>(instance.pluginData);
  if (data == nullptr || data->compiledKelvation == nullptr) {
    h->Send(instance, fourcc("FINI"));
    st.SkipWithError("the loop was not built (is the compiler package in the home folder?)");
    return;
  }
  auto plugin = std::make_unique<PluginDataRec>();
  plugin->compiledKelvation = data->compiledKelvation;
  NamedValueRec sources[2] = {};
  ChannelRec channels[2] = {};
  for (int i = 0; i < 2; ++i) {
    bench::PutName(sources[i].name, sizeof sources[i].name, kNames[i]);
    sources[i].type = 1;
    sources[i].channelRec = &channels[i];
  }
  PluginInfoRec info{};
  CalculatorDataRec run{};
  run.theInfo = &info;
  run.countSource = 2;
  run.sourceValues = sources;
  run.fps = 25;
  run.ErrorCallback = [](PluginInfoRec*, ExpressionErrorRec*) {};
  bool ok = true;
  int32_t f = 0;
  const auto t0 = comparison::Clock::now();
  for (auto _ : st) {
    sources[0].value[0] = inputsAt(f).a;
    run.frame = f;
    run.time = f / run.fps;
    ok &= CallDLL(plugin.get(), &run);
    f = (f + 1) % 1000;
  }
  comparison::note(kRow, "kelvane", comparison::Clock::now() - t0, st.iterations());
  const double last = sources[1].value[0];
  h->Send(instance, fourcc("FINI"));
  if (!ok) st.SkipWithError("the library failed a frame");
  else if (!comparison::close(last, comparison::cppSinLoop(inputsAt((f + 999) % 1000))))
    st.SkipWithError("the library computed another value than C++");
}
BENCHMARK(BuiltLoop)->Name("compare/sin_loop_200_built/kelvane");

void HandWrittenLoop(benchmark::State& st) {
  int32_t f = 0;
  const auto t0 = comparison::Clock::now();
  for (auto _ : st) {
    Inputs in = inputsAt(f);
    benchmark::DoNotOptimize(in);
    benchmark::DoNotOptimize(comparison::cppSinLoop(in));
    f = (f + 1) % 1000;
  }
  comparison::note(kRow, "c++", comparison::Clock::now() - t0, st.iterations());
}
BENCHMARK(HandWrittenLoop)->Name("compare/sin_loop_200_built/c++");

#ifdef KV_BENCH_LUA
void LuaLoop(benchmark::State& st) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  if (luaL_loadstring(L, kLuaChunk) != LUA_OK) {
    st.SkipWithError(lua_tostring(L, -1));
    lua_close(L);
    return;
  }
  const int fn = luaL_ref(L, LUA_REGISTRYINDEX);
  auto frame = [&](int32_t f) {
    lua_pushnumber(L, inputsAt(f).a);
    lua_setglobal(L, "a");
    lua_rawgeti(L, LUA_REGISTRYINDEX, fn);
    lua_call(L, 0, 0);
    lua_getglobal(L, "x");
    const double x = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return x;
  };
  int32_t f = 0;
  const auto t0 = comparison::Clock::now();
  for (auto _ : st) {
    benchmark::DoNotOptimize(frame(f));
    f = (f + 1) % 1000;
  }
  comparison::note(kRow, "lua", comparison::Clock::now() - t0, st.iterations());
  if (!comparison::close(frame(7), comparison::cppSinLoop(inputsAt(7)))) st.SkipWithError("result differs from C++");
  lua_close(L);
}
BENCHMARK(LuaLoop)->Name("compare/sin_loop_200_built/lua");
#endif

#if defined(KV_KVHOST) && defined(KV_BENCH_LUA)
constexpr int32_t kBakeFrames = 5000;

// The orbit example's scene with the loop as its expression, writing s into the moon's
// position at every frame.
std::string BakeScene(const std::string& folder, bool build, int32_t frames) {
  std::ifstream in(KV_SOURCE_DIR "/examples/orbit.json");
  nlohmann::ordered_json scene = nlohmann::ordered_json::parse(in);
  scene["timing"]["frames"] = frames;
  for (auto& object : scene["objects"]) {
    if (!object.contains("instance")) continue;
    auto& readable = object["instance"]["readable"];
    readable["options"]["compile"] = build;
    readable["expression"] = std::string(build ? "float s; float i;\n" : "") +
                             "s = 0; for (i = 0; i < 200; i++) { s = s + sin(i) * frame; }\n"
                             "Moon.Position = vec(s, 0, 0);";
  }
  const std::string path = folder + "/bake" + (build ? "_built" : "") + ".json";
  std::ofstream(path) << scene.dump(2);
  return path;
}

// The same loop and a line per frame, as kvhost's table prints it.
std::string BakeLuaScript(const std::string& folder, int32_t frames) {
  const std::string path = folder + "/bake.lua";
  std::ofstream(path) << "local sin, rad, format, write = math.sin, math.rad, string.format, io.write\n"
                      << "for frame = 0, " << frames - 1 << " do\n"
                      << "  local s = 0\n"
                      << "  for i = 0, 199 do s = s + sin(rad(i)) * frame end\n"
                      << "  write(format('%6d  (%.6g, %.6g, %.6g)\\n', frame, s, 0, 0))\n"
                      << "end\n";
  return path;
}

// One bake of each program per round; the table keeps the medians. A built bake is run
// once before the rounds: the first run builds the library that the others reuse.
void LoopBake(benchmark::State& state, bool build, int32_t frames) {
  const ScratchFolder scratch;
  if (!scratch.ok()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string scene = BakeScene(scratch.path(), build, frames);
  const std::string script = BakeLuaScript(scratch.path(), frames);
  const std::vector<std::string> run = {KV_KVHOST, "run",  "--home", KV_DEFAULT_HOME, "--prefs", scratch.path() + "/prefs",
                                        "--temp",  scratch.path() + "/tmp", scene};
  if (build && bench::ProcessTime(run).count() < 0) {
    state.SkipWithError("kvhost run failed");
    return;
  }
  bench::TimeJobAgainstLua(state, run, script,
                           "job/sin_loop_200_" + std::to_string(frames) + (build ? "_built" : "_interpreted"));
}
BENCHMARK_CAPTURE(LoopBake, interpreted, false, kBakeFrames)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(LoopBake, built, true, kBakeFrames)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(LoopBake, built_one_frame, true, 1)->Unit(benchmark::kMillisecond)->Iterations(5);
#endif

}  // namespace
