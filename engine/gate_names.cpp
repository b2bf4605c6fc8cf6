#include "engine/gate_names.h"

#include <algorithm>
#include <iterator>

namespace gate_names {
namespace {

template <size_t N>
bool In(const std::string_view (&table)[N], std::string_view name) {
  return std::find(std::begin(table), std::end(table), name) != std::end(table);
}

constexpr std::string_view kLanguageWords[] = {"if", "else", "for", "while", "true", "false"};

constexpr std::string_view kCompiledBuiltins[] = {
    "abs", "ceil", "floor", "trunc", "round", "exp", "log", "log10", "fmod", "pow", "fact", "sign", "sqrt",
    "sqr", "sin", "cos", "tan", "asin", "acos", "atan", "sinh", "cosh", "tanh", "clamp", "rad", "deg",
    "random", "rand", "seed", "length", "unit", "distance", "angle", "cross", "spat", "noise", "noise2d",
    "noise3d", "noise4d", "dnoise", "linstep", "smoothstep", "hermite", "av", "min", "max", "speed",
    "vspeed", "delta", "console", "beep"};

constexpr std::string_view kConstants[] = {
    "pi", "acres_per_sq_km", "air_density", "air_mol_mass", "atm_per_psi", "avogadro", "boltzmann",
    "speed_of_light", "cm_per_in", "coulomb_const", "deg_per_rad", "earth_esc_spd", "earth_grav",
    "earth_mass", "earth_radius", "earth_to_moon", "earth_to_sun", "erg_per_joule", "eulers_const",
    "ft_per_m", "gas_const", "gauss_per_tesla", "gm_per_oz", "golden_ratio", "hbar", "joule_per_btu",
    "joule_per_cal", "joule_per_ftlb", "joule_per_kwh", "kg_per_slug", "km_per_mi", "knots_per_mph",
    "lbs_per_kg", "lit_per_gal", "moon_grav", "moon_mass", "moon_period", "moon_radius", "oz_per_gal",
    "pasc_per_atm", "pasc_per_psi", "pasc_per_torr", "solar_const", "speed_of_sound", "sun_mass",
    "sun_radius", "watts_per_hp", "zero_deg_cels"};

constexpr std::string_view kFrameVariables[] = {"frame", "fps", "time", "childgroups", "iscamera", "isanimator"};

constexpr std::string_view kCppKeywords[] = {
    "alignas", "alignof", "and", "and_eq", "asm", "atomic_cancel", "atomic_commit", "atomic_noexcept", "auto",
    "bitand", "bitor", "bool", "break", "case", "catch", "char", "char8_t", "char16_t", "char32_t", "class",
    "compl", "concept", "const", "consteval", "constexpr", "constinit", "const_cast", "continue", "co_await",
    "co_return", "co_yield", "decltype", "default", "delete", "do", "double", "dynamic_cast", "else", "enum",
    "explicit", "export", "extern", "false", "final", "float", "for", "friend", "goto", "if", "import",
    "inline", "int", "long", "module", "mutable", "namespace", "new", "noexcept", "not", "not_eq", "nullptr",
    "operator", "or", "or_eq", "override", "private", "protected", "public", "reflexpr", "register",
    "reinterpret_cast", "requires", "return", "short", "signed", "sizeof", "static", "static_assert",
    "static_cast", "struct", "switch", "synchronized", "template", "this", "thread_local", "throw", "true",
    "try", "typedef", "typeid", "typename", "union", "unsigned", "using", "virtual", "void", "volatile",
    "wchar_t", "while", "xor", "xor_eq"};

// The generated code's and the run-time's own names.
constexpr std::string_view kGeneratedNames[] = {
    "kelvation", "kelvation_data", "kelvation_md5", "kv_run", "kvk", "std", "number", "numberOf", "lengthOf",
    "remainderOf", "quotientOf", "languageNumber", "numberOperands", "valueAtFrame", "differs", "storeBack",
    "failure", "fail", "current", "nextrandom", "unavailable", "unheld_channel", "componentsOf",
    "changeSincePreviousFrame", "debugLine", "lineText", "string_unavailable", "kDivisionByZero",
    "kIndexBeforeFrame0", "CalculatorDataRec", "NamedValueRec", "PluginInfoRec", "PluginDataRec", "ChannelRec",
    "ExpressionErrorRec", "calcDataRec", "absPositionRec", "childModifierRec", "addFacetRec",
    "addLineRec", "addCharacterRec", "DCoordinate", "DCoordinate4", "Matrix4", "noise_detail"};

constexpr std::string_view kHeaderMacros[] = {
#include "engine/gate_header_macros.inc"
};

}  // namespace

bool IsLanguageWord(std::string_view name) { return In(kLanguageWords, name); }
bool IsCompiledBuiltin(std::string_view name) { return In(kCompiledBuiltins, name); }
bool IsConstant(std::string_view name) { return In(kConstants, name); }
bool IsFrameVariable(std::string_view name) { return In(kFrameVariables, name); }
bool IsCppKeyword(std::string_view name) { return In(kCppKeywords, name); }

bool IsGeneratedName(std::string_view name) {
  const auto startsWith = [&](std::string_view prefix) { return name.substr(0, prefix.size()) == prefix; };
  return In(kGeneratedNames, name) || startsWith("indexed_") || startsWith("KV_") || startsWith("kv_") ||
         startsWith("kelvation") || std::binary_search(std::begin(kHeaderMacros), std::end(kHeaderMacros), name);
}

}  // namespace gate_names
