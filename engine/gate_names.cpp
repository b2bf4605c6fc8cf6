/*
 * Answers, for one name, whether it belongs to the language, to compiled code's run-time, to C++
 * or to the generated code. Most checks are linear searches over fixed tables. The header macros
 * are found by binary search, and the private-spelling and prefix tests look only at the start of
 * the name. IsGeneratedName joins the generated names, the private spellings, four prefixes and
 * the header macros into one answer.
 */
#include "engine/gate_names.h"

#include <algorithm>
#include <iterator>

#include "engine/runtime_names.h"

namespace gate_names {
namespace {

// True when name equals an entry of the array; the array's size comes from its type, so each table
// is searched to its end.
template <size_t N>
bool In(const std::string_view (&table)[N], std::string_view name) {
  return std::find(std::begin(table), std::end(table), name) != std::end(table);
}

constexpr std::string_view kLanguageWords[] = {"if", "else", "for", "while", "true", "false"};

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

// The entries come from an included list. IsGeneratedName searches it with binary_search, so the
// list must stay sorted in ascending string_view order, or names in it go unfound.
constexpr std::string_view kHeaderMacros[] = {
#include "engine/gate_header_macros.inc"
};

}  // namespace

bool IsLanguageWord(std::string_view name) { return In(kLanguageWords, name); }
bool IsCompiledBuiltin(std::string_view name) {
  return std::any_of(std::begin(runtime_names::kFunctions), std::end(runtime_names::kFunctions),
                     [&](const runtime_names::Function& f) { return name == f.name; });
}
bool IsConstant(std::string_view name) {
  // true and false are refused even where the constants table lists them, so they count only as
  // language words.
  return name != "true" && name != "false" &&
         std::any_of(std::begin(runtime_names::kConstants), std::end(runtime_names::kConstants),
                     [&](const runtime_names::Constant& c) { return name == c.name; });
}
bool IsFrameVariable(std::string_view name) {
  return std::any_of(std::begin(runtime_names::kFrameVariables), std::end(runtime_names::kFrameVariables),
                     [&](const char* n) { return name == n; });
}

bool IsPrivateSpelling(std::string_view name) {
  // A name needs a third character: "kvU_x" and "kv_" pass, while "kvx" and "kv" do not.
  return name.size() >= 3 && name.substr(0, 2) == "kv" &&
         ((name[2] >= 'A' && name[2] <= 'Z') || name[2] == '_');
}
bool IsCppKeyword(std::string_view name) { return In(kCppKeywords, name); }

bool IsGeneratedName(std::string_view name) {
  // substr cuts the count to the name's length, so a name shorter than the prefix compares unequal
  // instead of throwing.
  const auto startsWith = [&](std::string_view prefix) { return name.substr(0, prefix.size()) == prefix; };
  // A name starting with "kv_" already passes IsPrivateSpelling. The "kelvation" prefix also
  // covers kelvation, kelvation_data and kelvation_md5 from the table.
  return In(kGeneratedNames, name) || IsPrivateSpelling(name) || startsWith("indexed_") || startsWith("KV_") || startsWith("kv_") ||
         startsWith("kelvation") || std::binary_search(std::begin(kHeaderMacros), std::end(kHeaderMacros), name);
}

}  // namespace gate_names
