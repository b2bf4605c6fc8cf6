/*
 * Runs one formula through the calculator per fuzz input. The first byte sets options: bit 0
 * answers the strict-syntax query, bit 1 the channel-link query, bit 2 the setup phase, and the
 * top four bits the frame. The remaining bytes, cut at the first zero byte, are the formula. User
 * and system variables are set up once per process. Each run installs the core link and escape
 * poll, builds three named sources with channels, then calls calc. User variables are freed before
 * and after, and the global hooks are cleared last so nothing carries into the next run.
 */
#include "calc_fuzz_body.h"

#include <cstring>
#include <memory>
#include <string>

#include "records/control_data.h"
#include "records/host_records.h"
#include "engine/calc.h"
#include "engine/core_link.h"
#include "engine/escape_poll.h"
#include "engine/setup_phase.h"
#include "engine/symbol_tables.h"

namespace {

// Read by the core-link callbacks and set from the first input byte on each run.
uint8_t g_options = 0;
int g_polls = 0;

bool StrictSyntax(CalculatorDataRec*) { return g_options & 1; }
bool LinkChannel(CalculatorDataRec*, const char*) { return g_options & 2; }
bool SetBufferValue(void* buffer, uint32_t, double values[4]) {
  std::memcpy(buffer, values, 4 * sizeof(double));
  return true;
}
// Endless loops are part of the language: Escape ends them.
bool EscapeAfterManyTokens() { return ++g_polls > 20000; }
void IgnoreError(PluginInfoRec*, ExpressionErrorRec*) {}
void Indexed(PluginInfoRec*, value* v, int32_t frame) {
  // The selection is cleared before setFloat and restored after it, so the whole value becomes the
  // frame number and the caller's member choice survives.
  int32_t keep = v->member;
  v->member = 0;
  v->setFloat(frame);
  v->setMember(keep);
}
int32_t HostProc(uint32_t, int32_t, void*) { return 0; }

const EngineCoreLink kLink{&StrictSyntax, &LinkChannel, &SetBufferValue, nullptr};

void setName(NamedValueRec& r, const char* name) {
  // Names are stored length-prefixed: byte 0 holds the length and the characters follow without a
  // terminator.
  r.name[0] = uint8_t(std::strlen(name));
  std::memcpy(r.name + 1, name, r.name[0]);
}

}  // namespace

void FuzzCalcOnce(const uint8_t* data, size_t size) {
  static bool ready = [] {
    initUserVars();
    initSystemVars();
    return true;
  }();
  (void)ready;
  g_options = size > 0 ? data[0] : 0;
  g_polls = 0;
  setEngineCoreLink(&kLink);
  setEscapePoll(&EscapeAfterManyTokens);
  global_setup_phase = (g_options & 4) != 0;

  std::string text(reinterpret_cast<const char*>(size > 0 ? data + 1 : data), size > 0 ? size - 1 : 0);
  // Truncating at the first zero byte keeps text.size() equal to the string length that formel is
  // read with.
  text.resize(std::strlen(text.c_str()));

  NamedValueRec sources[3] = {};
  setName(sources[0], "cube.position.X");
  sources[0].type = 2;
  sources[0].value[0] = 1;
  setName(sources[1], "cube.size");
  sources[1].type = 1;
  setName(sources[2], "lamp.color");
  sources[2].type = 3;
  ChannelRec channels[3] = {};
  for (int i = 0; i < 3; ++i) sources[i].channelRec = &channels[i];

  PluginInfoRec info{};
  info.theHostProc = &HostProc;
  CalculatorDataRec run{};
  run.theInfo = &info;
  run.formel = text.data();
  run.countSource = 3;
  run.sourceValues = sources;
  // The top four bits give a frame from 0 to 15, so frame 0 and its edge cases are reached often.
  run.frame = g_options >> 4;
  run.fps = 25;
  run.IndexedVariableCallback = &Indexed;
  run.ErrorCallback = &IgnoreError;

  // Drops any user variables a previous run left behind, so runs cannot affect each other.
  freeUserVars();
  auto state = std::make_unique<calcDataRec>();
  state->CalcData = &run;
  calc(state.get());
  state.reset();
  freeUserVars();
  global_setup_phase = false;
  setEscapePoll(nullptr);
  setEngineCoreLink(nullptr);
}
