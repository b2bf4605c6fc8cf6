// Included by the generated prefix header. The generated text that follows
// (scene-object types, load lines, the expression, save lines) forms the body of
// the exported `kelvation` opened here; KVsuffix.h closes it.
#include "KVruntime.h"

namespace kv_run {

// The per-frame entry. The generated text after this header is its body.
extern "C" KV_EXPORT void kelvation(CalculatorDataRec* kelvation_data) {
  current = kelvation_data;
  kvk::reseedForFrame(nextrandom, kelvation_data->frame);
  // The per-frame variables, assignable as in the interpreter.
  number frame = kelvation_data->frame;
  number fps = kelvation_data->fps;
  number time = kelvation_data->time;
  number childgroups = kelvation_data->childGroups;
  number iscamera = kelvation_data->IsCamera != 0 ? 1 : 0;
  number isanimator = kelvation_data->IsCamera != 0 ? 0 : 1;
  (void)frame, (void)fps, (void)time, (void)childgroups, (void)iscamera, (void)isanimator;
  try {
// Every number of the language is a double, whatever keyword declares it.
#define float number
#define double number
#define int number
#define long number
#define bool number
// The interpreter evaluates a vector's components from left to right, which matters
// when they draw random numbers; C++ fixes that order only inside braces.
#define vec(...) vec{__VA_ARGS__}
#define vec4(...) vec4{__VA_ARGS__}
