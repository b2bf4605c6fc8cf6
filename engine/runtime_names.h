// The one table of what compiled code offers under the language's names: every
// built-in function the run-time of compiled code defines, how it takes its
// arguments, and every named constant with its value. The translator emits these
// names only through this table (the run-time's own spelling, never the bare name),
// the run-time header defines one entry per row from the same macros, the gate reads
// its lists from here, and a test holds the table to the interpreter's registry.
// Self-contained: the compiler package copies it beside the run-time header.
#ifndef KV_RUNTIME_NAMES_H
#define KV_RUNTIME_NAMES_H

// X(name, how): how the arguments are handed over.
//   kValues  - each argument's value, evaluated from left to right
//   kSource  - one source variable itself (the built-ins that read other frames)
//   kConsole - values, and strings written where they stand
#define KV_RUNTIME_FUNCTIONS(X) \
  X(abs, kValues)               \
  X(angle, kValues)             \
  X(av, kValues)                \
  X(beep, kValues)              \
  X(ceil, kValues)              \
  X(console, kConsole)          \
  X(cross, kValues)             \
  X(deg, kValues)               \
  X(delta, kSource)             \
  X(distance, kValues)          \
  X(dnoise, kValues)            \
  X(exp, kValues)               \
  X(fact, kValues)              \
  X(floor, kValues)             \
  X(fmod, kValues)              \
  X(hermite, kValues)           \
  X(length, kValues)            \
  X(linstep, kValues)           \
  X(log, kValues)               \
  X(log10, kValues)             \
  X(max, kValues)               \
  X(min, kValues)               \
  X(noise, kValues)             \
  X(noise2d, kValues)           \
  X(noise3d, kValues)           \
  X(noise4d, kValues)           \
  X(pow, kValues)               \
  X(rad, kValues)               \
  X(random, kValues)            \
  X(rand, kValues)              \
  X(round, kValues)             \
  X(seed, kValues)              \
  X(speed, kSource)             \
  X(sign, kValues)              \
  X(smoothstep, kValues)        \
  X(spat, kValues)              \
  X(sqr, kValues)               \
  X(sqrt, kValues)              \
  X(trunc, kValues)             \
  X(unit, kValues)              \
  X(vec, kValues)               \
  X(vec4, kValues)              \
  X(vspeed, kSource)            \
  X(sin, kValues)               \
  X(acos, kValues)              \
  X(asin, kValues)              \
  X(atan, kValues)              \
  X(clamp, kValues)             \
  X(cos, kValues)               \
  X(cosh, kValues)              \
  X(sinh, kValues)              \
  X(tan, kValues)               \
  X(tanh, kValues)

// The built-ins only the interpreter runs: a text that calls one is not built.
#define KV_INTERPRETER_ONLY_FUNCTIONS(X)                                                             \
  X(alias) X(coord) X(string) X(begin_setup) X(end_setup) X(create_cross) X(create_box)              \
  X(create_joint) X(create_bone) X(create_camera) X(create_cameralight) X(create_parallellight)      \
  X(create_radiallight) X(create_ambientlight) X(create_spotlight) X(create_tubelight)               \
  X(create_radialdomeilluminator) X(create_radialboxilluminator)

// X(name, value)
#define KV_RUNTIME_CONSTANTS(X)              \
  X(pi, 3.141592653589793)                   \
  X(acres_per_sq_km, 247.1)                  \
  X(air_density, 1.293)                      \
  X(air_mol_mass, 0.02897)                   \
  X(atm_per_psi, 0.06804)                    \
  X(avogadro, 6.022e+23)                     \
  X(boltzmann, 1.3807e-23)                   \
  X(speed_of_light, 299792500)               \
  X(cm_per_in, 2.54)                         \
  X(coulomb_const, 8987550000)               \
  X(deg_per_rad, 57.2958)                    \
  X(earth_esc_spd, 11200)                    \
  X(earth_grav, 9.80665)                     \
  X(earth_mass, 5.98e+24)                    \
  X(earth_radius, 6370000)                   \
  X(earth_to_moon, 384400000)                \
  X(earth_to_sun, 149600000000)              \
  X(erg_per_joule, 10000000)                 \
  X(eulers_const, 0.5772156649015329)        \
  X(false, 0)                                \
  X(ft_per_m, 3.280839895)                   \
  X(gas_const, 8.314)                        \
  X(gauss_per_tesla, 10000)                  \
  X(gm_per_oz, 28.34952313)                  \
  X(golden_ratio, 1.618033988749895)         \
  X(hbar, 1.05459e-34)                       \
  X(joule_per_btu, 1054.35)                  \
  X(joule_per_cal, 4.184)                    \
  X(joule_per_ftlb, 1.356)                   \
  X(joule_per_kwh, 3600000)                  \
  X(kg_per_slug, 14.59)                      \
  X(km_per_mi, 1.609344)                     \
  X(knots_per_mph, 0.86897624)               \
  X(lbs_per_kg, 2.204622622)                 \
  X(lit_per_gal, 3.785411784)                \
  X(moon_grav, 1.62)                         \
  X(moon_mass, 7.35e+22)                     \
  X(moon_period, 2360448)                    \
  X(moon_radius, 1738000)                    \
  X(oz_per_gal, 128)                         \
  X(pasc_per_atm, 101325)                    \
  X(pasc_per_psi, 6895)                      \
  X(pasc_per_torr, 133.32)                   \
  X(solar_const, 1350)                       \
  X(speed_of_sound, 331)                     \
  X(sun_mass, 1.99e+30)                      \
  X(sun_radius, 698000000)                   \
  X(true, 1)                                 \
  X(watts_per_hp, 745.712)                   \
  X(zero_deg_cels, 273.15)

// The per-frame variables, assignable like the expression's own.
#define KV_RUNTIME_FRAME_VARIABLES(X) X(frame) X(fps) X(time) X(childgroups) X(iscamera) X(isanimator)

namespace runtime_names {

enum class Arguments { kValues, kSource, kConsole };

struct Function {
  const char* name;
  Arguments arguments;
};
struct Constant {
  const char* name;
  double value;
};

#define KV_NAMES_FUNCTION_ROW(name, how) {#name, Arguments::how},
inline constexpr Function kFunctions[] = {KV_RUNTIME_FUNCTIONS(KV_NAMES_FUNCTION_ROW)};
#undef KV_NAMES_FUNCTION_ROW
#define KV_NAMES_NAME_ROW(name) #name,
inline constexpr const char* kInterpreterOnly[] = {KV_INTERPRETER_ONLY_FUNCTIONS(KV_NAMES_NAME_ROW)};
inline constexpr const char* kFrameVariables[] = {KV_RUNTIME_FRAME_VARIABLES(KV_NAMES_NAME_ROW)};
#undef KV_NAMES_NAME_ROW
#define KV_NAMES_CONSTANT_ROW(name, value) {#name, value},
inline constexpr Constant kConstants[] = {KV_RUNTIME_CONSTANTS(KV_NAMES_CONSTANT_ROW)};
#undef KV_NAMES_CONSTANT_ROW

// The run-time's spellings: a fixed prefix and the language's name. The gate keeps
// every name that starts like these out of a text, and no C or C++ entity of the
// headers a unit includes starts with them.
inline constexpr const char kFunctionPrefix[] = "kvF_";
inline constexpr const char kConstantPrefix[] = "kvC_";
inline constexpr const char kFrameVariablePrefix[] = "kvV_";

}  // namespace runtime_names

#endif  // KV_RUNTIME_NAMES_H
