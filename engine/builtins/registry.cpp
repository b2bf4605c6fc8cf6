/*
 * Holds the table of built-in functions and enters it into the system symbol table. Each entry
 * pairs a language name with a handler and a calling form. Registration walks the table in array
 * order and uses each entry's form to pick which of the handler's function pointers goes to
 * registerSystemFunction. Some names share one handler: rand and random both call _random, and
 * speed and vspeed both call _speed. builtinFunctionEntries hands out the same table in the same
 * order, for code that lists the built-ins rather than registering them.
 */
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

// In the order of registration. The statements (if, else, for, while) are entered
// with their own code, the object-creating built-ins with the scene object cache
// they work on.
constexpr BuiltinEntry kBuiltinFunctions[] = {
    Builtin("abs", rt_fabs),
    Builtin("alias", _alias, Exactly(2)),
    Builtin("angle", Angle),
    Builtin("av", _average, AtLeast(1)),
    Builtin("beep", _beep, AtLeast(0)),
    Builtin("ceil", rt_ceil),
    Builtin("console", _consolemsg, AtLeast(0)),
    Builtin("coord", _coord, Between(1, 2)),
    Builtin("cross", Cross),
    Builtin("deg", deg),
    Builtin("delta", _delta, Exactly(1)),
    Builtin("distance", Distance),
    Builtin("dnoise", PerlinNoiseVector),
    Builtin("exp", rt_exp),
    Builtin("fact", _factorial),
    Builtin("floor", rt_floor),
    Builtin("fmod", rt_fmod),
    Builtin("hermite", _hermite, Exactly(5)),
    Builtin("length", Length),
    Builtin("linstep", _linstep),
    Builtin("log", rt_log),
    Builtin("log10", rt_log10),
    Builtin("max", _max, AtLeast(1)),
    Builtin("min", _min, AtLeast(1)),
    Builtin("noise", PerlinNoise_1D),
    Builtin("noise2d", PerlinNoise_2D),
    Builtin("noise3d", PerlinNoise_3D),
    Builtin("noise4d", PerlinNoise_4D_wrap, Exactly(2)),
    Builtin("pow", rt_pow),
    Builtin("rad", rad),
    Builtin("random", _random, Between(1, 2)),
    Builtin("rand", _random, Between(1, 2)),
    Builtin("round", rt_round),
    Builtin("seed", myseed),
    Builtin("speed", _speed, Exactly(1)),
    Builtin("sign", sign),
    Builtin("smoothstep", _smoothstep),
    Builtin("spat", Spat),
    Builtin("sqr", _sqrl),
    Builtin("sqrt", _sqrtl),
    Builtin("string", _num2str, AtLeast(0)),
    Builtin("trunc", rt_trunc),
    Builtin("unit", _unitvector),
    Builtin("vec", _vec),
    Builtin("vec4", _vec4),
    Builtin("vspeed", _speed, Exactly(1)),
    Builtin("sin", _sinl),
    Builtin("acos", _acosl),
    Builtin("asin", _asinl),
    Builtin("atan", _atanl),
    Builtin("clamp", clamp),
    Builtin("cos", _cosl),
    Builtin("cosh", _coshl),
    Builtin("sinh", _sinhl),
    Builtin("tan", _tanl),
    Builtin("tanh", _tanhl),
};

}  // namespace

// The array has static storage, so the span stays valid for the whole run and never needs copying.
std::span<const BuiltinEntry> builtinFunctionEntries() { return kBuiltinFunctions; }

// Takes any span, not only the fixed table, so a caller can register its own entries through the
// same form dispatch.
void registerBuiltinEntries(std::span<const BuiltinEntry> entries) {
  for (const BuiltinEntry& e : entries) {
    // The handler keeps one pointer per calling form and only the member named by e.form is read,
    // so an entry built for one form must not carry another form.
    const BuiltinHandler& h = e.handler;
    switch (e.form) {
      case symbol_FFUNC1: registerSystemFunction(e.form, e.name, h.f1); break;
      case symbol_FFUNC2: registerSystemFunction(e.form, e.name, h.f2); break;
      case symbol_FFUNC3: registerSystemFunction(e.form, e.name, h.f3); break;
      case symbol_FVFUNC1: registerSystemFunction(e.form, e.name, h.fv1); break;
      case symbol_FVFUNC2: registerSystemFunction(e.form, e.name, h.fv2); break;
      case symbol_FVFUNC3: registerSystemFunction(e.form, e.name, h.fv3); break;
      case symbol_VVFUNC1: registerSystemFunction(e.form, e.name, h.vv1); break;
      case symbol_VVFUNC2: registerSystemFunction(e.form, e.name, h.vv2); break;
      case symbol_VFFUNC3: registerSystemFunction(e.form, e.name, h.vf3); break;
      case symbol_V4FFUNC4: registerSystemFunction(e.form, e.name, h.v4f4); break;
      case symbol_FUNCTION: registerSystemFunction(e.form, e.name, h.function); break;
      case symbol_STRUCTFUNC: registerSystemFunction(e.form, e.name, h.statement); break;
      // An entry whose form has no case here is skipped: nothing is registered and no error is
      // reported.
      default: break;
    }
  }
}

// Registers the fixed table in its array order, so the trigonometric names listed last are entered
// after all the others.
void registerBuiltinFunctions() { registerBuiltinEntries(kBuiltinFunctions); }
