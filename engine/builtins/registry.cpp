#include "engine/builtins/registry.h"

#include "engine/builtins/aggregates.h"
#include "engine/builtins/alias_builtin.h"
#include "engine/builtins/coord_builtin.h"
#include "engine/builtins/curves.h"
#include "engine/builtins/diagnostic_builtins.h"
#include "engine/builtins/frame_sampling.h"
#include "engine/builtins/hermite_builtin.h"
#include "engine/builtins/math_functions.h"
#include "engine/builtins/noise.h"
#include "engine/builtins/noise_builtin.h"
#include "engine/builtins/random_builtin.h"
#include "engine/builtins/random_numbers.h"
#include "engine/builtins/runtime_functions.h"
#include "engine/builtins/string_builtin.h"
#include "engine/builtins/vector_functions.h"
#include "engine/symbol_tables.h"

using namespace builtins;

namespace {

// Each form's handler type is spelled out so that a handler of the wrong shape
// fails to compile instead of being called through the wrong signature.
void f1(const char* name, FFunc1 h) { registerSystemFunction(symbol_FFUNC1, name, h); }
void f2(const char* name, FFunc2 h) { registerSystemFunction(symbol_FFUNC2, name, h); }
void f3(const char* name, FFunc3 h) { registerSystemFunction(symbol_FFUNC3, name, h); }
void fv1(const char* name, FVFunc1 h) { registerSystemFunction(symbol_FVFUNC1, name, h); }
void fv2(const char* name, FVFunc2 h) { registerSystemFunction(symbol_FVFUNC2, name, h); }
void fv3(const char* name, FVFunc3 h) { registerSystemFunction(symbol_FVFUNC3, name, h); }
void vv1(const char* name, VVFunc1 h) { registerSystemFunction(symbol_VVFUNC1, name, h); }
void vv2(const char* name, VVFunc2 h) { registerSystemFunction(symbol_VVFUNC2, name, h); }
void vf3(const char* name, VFFunc3 h) { registerSystemFunction(symbol_VFFUNC3, name, h); }
void v4f4(const char* name, V4FFunc4 h) { registerSystemFunction(symbol_V4FFUNC4, name, h); }
void fn(const char* name, FunctionHandler h) { registerSystemFunction(symbol_FUNCTION, name, h); }

}  // namespace

// In the order of registration. The statements (if, else, for, while) are entered
// with their own code, the object-creating built-ins with the scene object cache
// they work on.
void registerBuiltinFunctions() {
  f1("abs", rt_fabs);
  fn("alias", _alias);
  fv2("angle", Angle);
  fn("av", _average);
  fn("beep", _beep);
  f1("ceil", rt_ceil);
  fn("console", _consolemsg);
  fn("coord", _coord);
  vv2("cross", Cross);
  f1("deg", deg);
  fn("delta", _delta);
  fv2("distance", Distance);
  vv1("dnoise", PerlinNoiseVector);
  f1("exp", rt_exp);
  f1("fact", _factorial);
  f1("floor", rt_floor);
  f2("fmod", rt_fmod);
  fn("hermite", _hermite);
  fv1("length", Length);
  f3("linstep", _linstep);
  f1("log", rt_log);
  f1("log10", rt_log10);
  fn("max", _max);
  fn("min", _min);
  f1("noise", PerlinNoise_1D);
  fv1("noise2d", PerlinNoise_2D);
  fv1("noise3d", PerlinNoise_3D);
  fn("noise4d", PerlinNoise_4D_wrap);
  f2("pow", rt_pow);
  f1("rad", rad);
  fn("random", _random);
  fn("rand", _random);
  f1("round", rt_round);
  f1("seed", myseed);
  fn("speed", _speed);
  f1("sign", sign);
  f3("smoothstep", _smoothstep);
  fv3("spat", Spat);
  f1("sqr", _sqrl);
  f1("sqrt", _sqrtl);
  fn("string", _num2str);
  f1("trunc", rt_trunc);
  vv1("unit", _unitvector);
  vf3("vec", _vec);
  v4f4("vec4", _vec4);
  fn("vspeed", _speed);
  f1("sin", _sinl);
  f1("acos", _acosl);
  f1("asin", _asinl);
  f1("atan", _atanl);
  f3("clamp", clamp);
  f1("cos", _cosl);
  f1("cosh", _coshl);
  f1("sinh", _sinhl);
  f1("tan", _tanl);
  f1("tanh", _tanhl);
}
