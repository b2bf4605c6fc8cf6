/*
 * Hands out two fixed name lists as read-only spans over function-local static arrays. Each array
 * is built once, on its function's first call, and lives to the end of the program, so a span
 * taken from it stays valid and callers never copy the names.
 */
#include "host/language_names.h"

namespace host {

// Callers must not count on alphabetical order: the trigonometric names follow "vspeed", and the
// object-creating names come last.
std::span<const std::string> BuiltinFunctionNames() {
  static const std::string names[] = {
      "abs", "alias", "angle", "av", "beep", "ceil", "console", "coord", "cross", "deg", "delta", "distance",
      "dnoise", "exp", "fact", "floor", "fmod", "hermite", "length", "linstep", "log", "log10", "max", "min",
      "noise", "noise2d", "noise3d", "noise4d", "pow", "rad", "random", "rand", "round", "seed", "speed",
      "sign", "smoothstep", "spat", "sqr", "sqrt", "string", "trunc", "unit", "vec", "vec4", "vspeed", "sin",
      "acos", "asin", "atan", "clamp", "cos", "cosh", "sinh", "tan", "tanh", "begin_setup", "end_setup",
      "create_cross", "create_box", "create_joint", "create_bone", "create_camera", "create_cameralight",
      "create_parallellight", "create_radiallight", "create_ambientlight", "create_spotlight",
      "create_tubelight", "create_radialdomeilluminator", "create_radialboxilluminator"};
  // Returning the array makes a span over its whole extent, so the span's size grows with the list
  // and needs no separate count.
  return names;
}

std::span<const std::string> GivenValueNames() {
  // Per-frame variables ("frame", "fps", "time" and the rest of the first row) come first, then
  // the named constants.
  static const std::string names[] = {
      "frame", "fps", "time", "childgroups", "iscamera", "isanimator", "pi", "true", "false",
      "acres_per_sq_km", "air_density", "air_mol_mass", "atm_per_psi", "avogadro", "boltzmann",
      "speed_of_light", "cm_per_in", "coulomb_const", "deg_per_rad", "earth_esc_spd", "earth_grav",
      "earth_mass", "earth_radius", "earth_to_moon", "earth_to_sun", "erg_per_joule", "eulers_const",
      "ft_per_m", "gas_const", "gauss_per_tesla", "gm_per_oz", "golden_ratio", "hbar", "joule_per_btu",
      "joule_per_cal", "joule_per_ftlb", "joule_per_kwh", "kg_per_slug", "km_per_mi", "knots_per_mph",
      "lbs_per_kg", "lit_per_gal", "moon_grav", "moon_mass", "moon_period", "moon_radius", "oz_per_gal",
      "pasc_per_atm", "pasc_per_psi", "pasc_per_torr", "solar_const", "speed_of_sound", "sun_mass",
      "sun_radius", "watts_per_hp", "zero_deg_cels"};
  return names;
}

}  // namespace host
