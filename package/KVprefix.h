// Included by the generated prefix header. The generated text that follows
// (scene-object types, load lines, the expression's own block, save lines) forms the
// body of the exported `kelvation` opened here; KVsuffix.h closes it. Every name the
// generated text uses carries one of the run-time's prefixes, so nothing a text or a
// scene names can reach a C or C++ entity of these headers.
#include "KVruntime.h"

namespace kv_run {

// The per-frame entry. The generated text after this header is its body.
extern "C" KV_EXPORT void kelvation(CalculatorDataRec* kelvation_data) {
  current = kelvation_data;
  kvFailingPlace = {};
  pollsUntilLook = 0;
  kvk::reseedForFrame(nextrandom, kelvation_data->frame);
  // The per-frame variables, assignable as in the interpreter.
  number kvV_frame = kelvation_data->frame;
  number kvV_fps = kelvation_data->fps;
  number kvV_time = kelvation_data->time;
  number kvV_childgroups = kelvation_data->childGroups;
  number kvV_iscamera = kelvation_data->IsCamera != 0 ? 1 : 0;
  number kvV_isanimator = kelvation_data->IsCamera != 0 ? 0 : 1;
  (void)kvV_frame, (void)kvV_fps, (void)kvV_time, (void)kvV_childgroups, (void)kvV_iscamera, (void)kvV_isanimator;
  try {
    // The interpreter looks at the interrupt at the text's first token.
    kvPoll();
