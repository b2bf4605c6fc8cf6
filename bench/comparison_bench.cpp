// The interpreter per frame against muParser, Lua 5.4 and hand-written C++ on the same
// expressions, in the same run, with the results checked equal. Each engine gets the
// three inputs a, b, c per frame and delivers x; the interpreter reads them as bound
// number channels and writes x back into its record, as a pass does.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include <muParser.h>
extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "bench/comparison_cases.h"
#include "bench/comparison_table.h"
#include "records/control_data.h"
#include "records/host_records.h"
#include "engine/calc.h"
#include "records/calculator_data.h"
#include "engine/eval_state.h"
#include "engine/setup_phase.h"
#include "engine/symbol_tables.h"

namespace {

using comparison::Case;
using comparison::close;
using comparison::inputsAt;
using comparison::Inputs;
using comparison::kCases;

// Ignores every error, so a failing expression shows up only as calc returning false.
void noError(PluginInfoRec*, ExpressionErrorRec*) {}

// The interpreter as a pass drives it: the user table emptied, the record's values
// stored, one calc per frame on an evaluation state kept for the pass.
struct KelvaneFrame {
  // run.formel points into this string, so it must stay unchanged while run is in use.
  std::string text;
  NamedValueRec sources[4] = {};
  ChannelRec channels[4] = {};
  PluginInfoRec info{};
  CalculatorDataRec run{};
  std::unique_ptr<calcDataRec> state = std::make_unique<calcDataRec>();

  explicit KelvaneFrame(const char* expression) : text(expression) {
    const char* names[] = {"a", "b", "c", "x"};
    for (int i = 0; i < 4; ++i) {
      // Each name is a length byte of 1 followed by the single letter.
      sources[i].name[0] = 1;
      sources[i].name[1] = uint8_t(names[i][0]);
      sources[i].type = 1;
      sources[i].channelRec = &channels[i];
    }
    run.theInfo = &info;
    run.formel = text.data();
    run.countSource = 4;
    run.sourceValues = sources;
    run.fps = 25;
    run.ErrorCallback = &noError;
    // calc reaches the record, and from it the sources, through this pointer.
    state->CalcData = &run;
  }

  // With fps 25, frame 50 gives time 2.
  bool evaluate(int32_t frame, double& x) {
    const Inputs in = inputsAt(frame);
    sources[0].value[0] = in.a;
    sources[1].value[0] = in.b;
    sources[2].value[0] = in.c;
    run.frame = frame;
    run.time = frame / run.fps;
    // Empties the user table before each calc, so variables from the previous frame do not carry
    // over and every frame costs the same.
    freeUserVars();
    global_setup_phase = false;
    if (!calc(state.get())) return false;
    // The expression's assignment to x lands in the fourth source's first value.
    x = sources[3].value[0];
    return true;
  }
};

// The user and system tables are initialised before the frame record exists and freed after it,
// and the inner block destroys it first.
void Kelvane(benchmark::State& st, const Case& c) {
  initUserVars();
  initSystemVars();
  {
    KelvaneFrame frame(c.kelvane);
    int32_t f = 0;
    double x = 0;
    const auto t0 = comparison::Clock::now();
    for (auto _ : st) {
      if (!frame.evaluate(f, x)) {
        st.SkipWithError("the expression failed");
        break;
      }
      // Frames wrap at 1000, so the inputs stay in a fixed range; frame 999 gives a = 1.999.
      f = (f + 1) % 1000;
    }
    comparison::note(c.name, "kelvane", comparison::Clock::now() - t0, st.iterations());
    // One more evaluation, at frame 7, checks the interpreter's result against the C++ result for
    // the same inputs.
    if (!frame.evaluate(7, x) || !close(x, c.cpp(inputsAt(7)))) st.SkipWithError("result differs from C++");
  }
  freeUserVars();
  freeSystemVars();
}

// muParser binds variables by address, so assigning a, b and cc before Eval feeds the expression,
// and its assignment writes x.
void MuParser(benchmark::State& st, const Case& c) {
  double a = 0, b = 0, cc = 0, x = 0;
  mu::Parser p;
  p.DefineVar("a", &a);
  p.DefineVar("b", &b);
  p.DefineVar("c", &cc);
  p.DefineVar("x", &x);
  p.SetExpr(c.muparser);
  int32_t f = 0;
  const auto t0 = comparison::Clock::now();
  for (auto _ : st) {
    const Inputs in = inputsAt(f);
    a = in.a, b = in.b, cc = in.c;
    benchmark::DoNotOptimize(p.Eval());
    f = (f + 1) % 1000;
  }
  comparison::note(c.name, "muparser", comparison::Clock::now() - t0, st.iterations());
  const Inputs in = inputsAt(7);
  a = in.a, b = in.b, cc = in.c;
  p.Eval();
  if (!close(x, c.cpp(in))) st.SkipWithError("result differs from C++");
}

void Lua(benchmark::State& st, const Case& c) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  // Binds sin locally so the chunk's bare sin resolves to math.sin.
  const std::string chunk = std::string("local sin = math.sin\n") + c.lua;
  if (luaL_loadstring(L, chunk.c_str()) != LUA_OK) {
    st.SkipWithError(lua_tostring(L, -1));
    lua_close(L);
    return;
  }
  // Pops the compiled chunk into the registry, so each frame calls it without parsing it again.
  const int fn = luaL_ref(L, LUA_REGISTRYINDEX);
  auto frame = [&](int32_t f) {
    const Inputs in = inputsAt(f);
    lua_pushnumber(L, in.a);
    lua_setglobal(L, "a");
    lua_pushnumber(L, in.b);
    lua_setglobal(L, "b");
    lua_pushnumber(L, in.c);
    lua_setglobal(L, "c");
    // Pushes the chunk, which lua_call consumes; x is then read from the globals and popped,
    // leaving the stack as it was.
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
  comparison::note(c.name, "lua", comparison::Clock::now() - t0, st.iterations());
  if (!close(frame(7), c.cpp(inputsAt(7)))) st.SkipWithError("result differs from C++");
  lua_close(L);
}

void Cpp(benchmark::State& st, const Case& c) {
  int32_t f = 0;
  const auto t0 = comparison::Clock::now();
  for (auto _ : st) {
    Inputs in = inputsAt(f);
    // DoNotOptimize on the inputs and on the result stops the compiler from folding the call away.
    benchmark::DoNotOptimize(in);
    benchmark::DoNotOptimize(c.cpp(in));
    f = (f + 1) % 1000;
  }
  comparison::note(c.name, "c++", comparison::Clock::now() - t0, st.iterations());
}

// Runs from kRegistered's static initialiser, before the benchmarks start; cases with no muParser
// form get no muParser benchmark.
int registerAll() {
  for (const Case& c : kCases) {
    const std::string n = c.name;
    benchmark::RegisterBenchmark(("compare/" + n + "/kelvane").c_str(), Kelvane, c);
    if (c.muparser) benchmark::RegisterBenchmark(("compare/" + n + "/muparser").c_str(), MuParser, c);
    benchmark::RegisterBenchmark(("compare/" + n + "/lua").c_str(), Lua, c);
    benchmark::RegisterBenchmark(("compare/" + n + "/c++").c_str(), Cpp, c);
  }
  return 0;
}
const int kRegistered = registerAll();

}  // namespace
