// The orbit example over 10,000 frames through "kvhost run" (in-process: the same
// RunScene the command calls, with the plug-in loaded), against the same arithmetic
// in a Lua 5.4 chunk run frame by frame. Both report the time per frame.
//
// Whole jobs as a user runs them: the kvhost program on the orbit of one frame and of
// 100,000 frames, interpreted and compiled, against the lua5.4 program running a script
// that computes and prints the same, each measured by the processor time (user and
// system) of its process, start-up and loading included.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/process_time.h"
#include "bench/scratch_folder.h"
#include "host/host.h"
#include "host/run_command.h"
#include "host/scene_file.h"

#ifdef KV_BENCH_LUA
extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}
#endif

#include "bench/comparison_table.h"

namespace {

constexpr int32_t kFrames = 10000;

void BM_OrbitKvhostRun(benchmark::State& state) {
  const ScratchFolder scratch;
  if (!scratch.ok()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  {
    host::Host h(scratch.Folders(KV_DEFAULT_HOME));
    h.transcript().SetEnabled(false);
    host::Scene scene = host::LoadSceneFile(KV_SOURCE_DIR "/examples/orbit.json");
    scene.timing.frames = kFrames;
    std::string error;
    const char* plugin = std::getenv("KV_BENCH_PLUGIN");
    if (!h.LoadPlugin(plugin ? plugin : KV_DEFAULT_PLUGIN, &error)) {
      state.SkipWithError("the plug-in could not be loaded (set KV_BENCH_PLUGIN)");
      return;
    }
    const auto t0 = comparison::Clock::now();
    for (auto _ : state) {
      h.SetScene(scene);
      const host::RunReport report = host::RunScene(h, host::RunOptions{}, nullptr, nullptr);
      if (report.instances.empty() || report.instances[0].result != "ok") {
        state.SkipWithError("the run failed");
        break;
      }
    }
    comparison::note("orbit_10000", "kelvane", comparison::Clock::now() - t0, state.iterations() * kFrames);
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_OrbitKvhostRun)->Unit(benchmark::kMillisecond);

#ifdef KV_BENCH_LUA
// The orbit's arithmetic in Lua, frame by frame: the earth's keyed position read as a
// linear key, the moon's position computed and stored.
void BM_OrbitLua(benchmark::State& state) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  const char* chunk =
      "local cos, sin = math.cos, math.sin\n"
      "local t = frame / 30\n"
      "local ex = t >= 2 and 20 or t * 10\n"
      "local a = math.rad(frame * 6)\n"
      "mx, my, mz = ex + 10 * cos(a), 10 * sin(a), 0\n";
  if (luaL_loadstring(L, chunk) != LUA_OK) {
    state.SkipWithError("the Lua chunk does not load");
    lua_close(L);
    return;
  }
  const int fn = luaL_ref(L, LUA_REGISTRYINDEX);
  const auto t0 = comparison::Clock::now();
  for (auto _ : state) {
    for (int32_t f = 0; f < kFrames; ++f) {
      lua_pushinteger(L, f);
      lua_setglobal(L, "frame");
      lua_rawgeti(L, LUA_REGISTRYINDEX, fn);
      lua_call(L, 0, 0);
      lua_getglobal(L, "mx");
      benchmark::DoNotOptimize(lua_tonumber(L, -1));
      lua_pop(L, 1);
    }
  }
  comparison::note("orbit_10000", "lua", comparison::Clock::now() - t0, state.iterations() * kFrames);
  lua_close(L);
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_OrbitLua)->Unit(benchmark::kMillisecond);
#endif

#if defined(KV_KVHOST) && defined(KV_BENCH_LUA)
// The orbit example over `frames` frames, compiled or not, written into the folder.
std::string OrbitScene(const std::string& folder, int32_t frames, bool compile) {
  std::ifstream in(KV_SOURCE_DIR "/examples/orbit.json");
  nlohmann::ordered_json scene = nlohmann::ordered_json::parse(in);
  scene["timing"]["frames"] = frames;
  for (auto& object : scene["objects"]) {
    if (!object.contains("instance")) continue;
    auto& readable = object["instance"]["readable"];
    readable["options"]["compile"] = compile;
    // Built code needs its variables declared.
    std::string text = readable["expression"];
    if (compile) text.replace(text.find("a = frame"), 1, "float a");
    readable["expression"] = text;
  }
  const std::string path = folder + "/orbit_" + std::to_string(frames) + (compile ? "_compiled" : "") + ".json";
  std::ofstream(path) << scene.dump(2);
  return path;
}

// The same arithmetic and a line per frame, as the kvhost table prints it.
std::string OrbitLuaScript(const std::string& folder, int32_t frames) {
  const std::string path = folder + "/orbit_" + std::to_string(frames) + ".lua";
  std::ofstream(path) << "local cos, sin, rad, format, write = math.cos, math.sin, math.rad, string.format, io.write\n"
                      << "for frame = 0, " << frames - 1 << " do\n"
                      << "  local t = frame / 30\n"
                      << "  local ex = t >= 2 and 20 or t * 10\n"
                      << "  local a = rad(frame * 6)\n"
                      << "  write(format('%6d  (%.6g, %.6g, %.6g)\\n', frame, ex + 10 * cos(a), 10 * sin(a), 0))\n"
                      << "end\n";
  return path;
}

// One job of each program per round; the table keeps the medians.
void OrbitJob(benchmark::State& state, int32_t frames, bool compile) {
  const ScratchFolder scratch;
  if (!scratch.ok()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string scene = OrbitScene(scratch.path(), frames, compile);
  const std::string script = OrbitLuaScript(scratch.path(), frames);
  const std::vector<std::string> run = bench::KvhostRun(scratch.path(), scene);
  bench::TimeJobAgainstLua(state, run, script,
                           "job/orbit_" + std::to_string(frames) + (compile ? "_compiled" : "_interpreted"));
}
BENCHMARK_CAPTURE(OrbitJob, one_frame, 1, false)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK_CAPTURE(OrbitJob, frames_100000_interpreted, 100000, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(OrbitJob, frames_100000_compiled, 100000, true)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

}  // namespace
