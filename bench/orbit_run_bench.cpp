// The orbit example over 10,000 frames through "kvhost run" (in-process: the same
// RunScene the command calls, with the plug-in loaded), against the same arithmetic
// in a Lua 5.4 chunk run frame by frame. Both report the time per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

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

}  // namespace
