/*
 * Builds, empties and searches two chained hash tables, the system table and the user table, which
 * share one bucket numbering. initSystemVars releases any earlier system table, then fills a new
 * one with statements, built-in functions and finally the constants. Each look-up hashes the name
 * once and searches the user table before the system table, so a user variable hides a system
 * symbol of the same name. lookupSymbol then follows the entry it found to its real_symbol.
 */
#include "engine/symbol_tables.h"

#include <cstring>

#include "engine/builtins/registry.h"
#include "engine/statements.h"

namespace {
struct Constant {
  const char* name;
  double value;
};

// In the order of registration.
constexpr Constant kConstants[] = {
    {"pi", 3.141592653589793},
    {"acres_per_sq_km", 247.1},
    {"air_density", 1.293},
    {"air_mol_mass", 0.02897},
    {"atm_per_psi", 0.06804},
    {"avogadro", 6.022e+23},
    {"boltzmann", 1.3807e-23},
    {"speed_of_light", 299792500},
    {"cm_per_in", 2.54},
    {"coulomb_const", 8987550000},
    {"deg_per_rad", 57.2958},
    {"earth_esc_spd", 11200},
    {"earth_grav", 9.80665},
    {"earth_mass", 5.98e+24},
    {"earth_radius", 6370000},
    {"earth_to_moon", 384400000},
    {"earth_to_sun", 149600000000},
    {"erg_per_joule", 10000000},
    {"eulers_const", 0.5772156649015329},
    {"false", 0},
    {"ft_per_m", 3.280839895},
    {"gas_const", 8.314},
    {"gauss_per_tesla", 10000},
    {"gm_per_oz", 28.34952313},
    {"golden_ratio", 1.618033988749895},
    {"hbar", 1.05459e-34},
    {"joule_per_btu", 1054.35},
    {"joule_per_cal", 4.184},
    {"joule_per_ftlb", 1.356},
    {"joule_per_kwh", 3600000},
    {"kg_per_slug", 14.59},
    {"km_per_mi", 1.609344},
    {"knots_per_mph", 0.86897624},
    {"lbs_per_kg", 2.204622622},
    {"lit_per_gal", 3.785411784},
    {"moon_grav", 1.62},
    {"moon_mass", 7.35e+22},
    {"moon_period", 2360448},
    {"moon_radius", 1738000},
    {"oz_per_gal", 128},
    {"pasc_per_atm", 101325},
    {"pasc_per_psi", 6895},
    {"pasc_per_torr", 133.32},
    {"solar_const", 1350},
    {"speed_of_sound", 331},
    {"sun_mass", 1.99e+30},
    {"sun_radius", 698000000},
    {"true", 1},
    {"watts_per_hp", 745.712},
    {"zero_deg_cels", 273.15},
};
// The table must hold exactly 50 entries, so adding or removing a constant also means updating
// this count.
static_assert(sizeof(kConstants) / sizeof(kConstants[0]) == 50);

void initSystemVars_consts() {
  // Each constant becomes a system variable holding a float. These are registered after the
  // statements and built-ins, so a symbol added later stands in front of any earlier one with the
  // same name.
  for (const Constant& c : kConstants) symbol::addSystem(symbol_VARIABLE, c.name)->val.setFloat(c.value);
}

// Walks one bucket's chain and compares names exactly. The first match wins, so among duplicate
// names the one met first in the chain is returned.
symbol* findSystemAt(uint32_t bucket, const char* name) {
  for (symbol* s = symbol::hash_tableSystem[bucket]; s; s = s->next)
    if (std::strcmp(s->name, name) == 0) return s;
  return nullptr;
}

// Hands the exact-name predicate to symbol::findUserAt, which does the user table's own walk.
symbol* findUserAt(uint32_t bucket, const char* name) {
  return symbol::findUserAt(bucket, [name](const symbol* s) { return std::strcmp(s->name, name) == 0; });
}

// Both tables use this bucket, which is why findSymbolEntry computes it only once.
uint32_t bucketOf(const char* name) { return symbol::string_hash_function(name) % kHashTableSize; }
}  // namespace

void initSystemVars() {
  // A table left over from an earlier set-up is released rather than leaked.
  symbol::delete_hash_tableSystem();
  symbol::init_hash_tableSystem();
  registerStatements();
  registerBuiltinFunctions();
  initSystemVars_consts();
}

void initUserVars() { symbol::init_hash_tableUser(); }

void freeSystemVars() { symbol::delete_hash_tableSystem(); }

void freeUserVars() { symbol::delete_hash_tableUser(); }

symbol* findUserSymbol(const char* name) { return findUserAt(bucketOf(name), name); }

symbol* findSystemSymbol(const char* name) { return findSystemAt(bucketOf(name), name); }

// Searches the user table first and falls back to the system table only when no user symbol has
// this name.
symbol* findSymbolEntry(const char* name) {
  const uint32_t bucket = bucketOf(name);
  if (symbol* s = findUserAt(bucket, name)) return s;
  return findSystemAt(bucket, name);
}

symbol* findSymbolEntryAt(uint32_t bucket, const char* text, size_t length) {
  // text need not end after length characters, so a name matches only when its first length
  // characters agree and it ends right there. For example, "abc+1" with length 3 matches "abc" but
  // not "abcd".
  auto named = [&](const symbol* s) { return std::strncmp(s->name, text, length) == 0 && s->name[length] == 0; };
  if (symbol* s = symbol::findUserAt(bucket, named)) return s;
  for (symbol* s = symbol::hash_tableSystem[bucket]; s; s = s->next)
    if (named(s)) return s;
  return nullptr;
}

symbol* lookupSymbol(const char* name) {
  symbol* s = findSymbolEntry(name);
  return s ? s->real_symbol : nullptr;
}
