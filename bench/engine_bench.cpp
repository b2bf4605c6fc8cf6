// The interpreter per frame: a few typical expressions evaluated through calc with a
// hand-built calculator record, as the generation driver runs them. Reports the time
// per frame, including emptying the user table and rebuilding the channel variables.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "records/control_data.h"
#include "records/host_records.h"
#include "engine/calc.h"
#include "records/calculator_data.h"
#include "engine/eval_state.h"
#include "engine/setup_phase.h"
#include "engine/symbol_tables.h"

namespace {

void noError(PluginInfoRec*, ExpressionErrorRec*) {}
// Answers indexed reads with frame * 0.5 (frame 10 gives 5), clearing member while setFloat runs
// and then putting it back.
void atFrame(PluginInfoRec*, value* v, int32_t frame) {
  const int32_t keep = v->member;
  v->member = 0;
  v->setFloat(frame * 0.5);
  v->setMember(keep);
}

// One frame's calculator record over three sources, each with its own channel record, as calc
// expects it.
struct Frame {
  std::string text;
  NamedValueRec sources[3] = {};
  ChannelRec channels[3] = {};
  PluginInfoRec info{};
  CalculatorDataRec run{};
  std::unique_ptr<calcDataRec> state = std::make_unique<calcDataRec>();

  explicit Frame(const char* expression) : text(expression) {
    const char* names[] = {"cube.position", "cube.size", "lamp.color"};
    const int8_t kinds[] = {2, 1, 3};
    for (int i = 0; i < 3; ++i) {
      // The length byte comes from strlen: "cube.position" stores 13 before its characters.
      sources[i].name[0] = uint8_t(std::strlen(names[i]));
      std::memcpy(sources[i].name + 1, names[i], sources[i].name[0]);
      sources[i].type = kinds[i];
      sources[i].channelRec = &channels[i];
    }
    run.theInfo = &info;
    run.formel = text.data();
    run.countSource = 3;
    run.sourceValues = sources;
    run.fps = 25;
    run.IndexedVariableCallback = &atFrame;
    run.ErrorCallback = &noError;
    state->CalcData = &run;
  }

  // Emptying the user table is part of each timed frame, as the driver does it.
  bool evaluate(int32_t frame) {
    run.frame = frame;
    run.time = frame / run.fps;
    freeUserVars();
    global_setup_phase = false;
    return calc(state.get());
  }
};

// The tables live for the whole benchmark; frames cycle through 0 to 999.
void evaluateEveryFrame(benchmark::State& st, const char* expression) {
  initUserVars();
  initSystemVars();
  Frame frame(expression);
  int32_t f = 0;
  for (auto _ : st) {
    if (!frame.evaluate(f)) {
      st.SkipWithError("the expression failed");
      break;
    }
    f = (f + 1) % 1000;
  }
  freeUserVars();
  freeSystemVars();
  // One item per iteration, so items per second reads as frames per second.
  st.SetItemsProcessed(st.iterations());
  st.SetLabel("time per iteration = time per frame");
}

}  // namespace

// Statements within one expression are separated by \r.
BENCHMARK_CAPTURE(evaluateEveryFrame, assign_number, "cube.size = frame * 0.5 + 1;");
BENCHMARK_CAPTURE(evaluateEveryFrame, wave,
                  "cube.position.Y = sin(frame * 9) * cube.size + noise(time);\r"
                  "cube.position.X = cube.position.X + 0.1;");
BENCHMARK_CAPTURE(evaluateEveryFrame, branches_and_vectors,
                  "vec v = vec(frame, 2, 3);\r"
                  "if (length(v) > 20) { cube.position = unit(v) * 5; } else { cube.position = v; }\r"
                  "lamp.color.R = clamp(0, 255, frame);");
BENCHMARK_CAPTURE(evaluateEveryFrame, loop_of_ten,
                  "float sum = 0;\r"
                  "for (i = 0; i < 10; i++) sum += cube.size[i] + i;\r"
                  "cube.size = sum;");
