/*
 * Builds the prefixed C++ spellings of variable and source names, joining a dotted source name
 * part by part, and checks whether a source name can be spelled that way.
 */
#include "core/compile/private_names.h"

#include <algorithm>

namespace {

bool IsPartByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

std::string VariableSpelling(std::string_view name) { return "kvU_" + std::string(name); }

std::string SourcePartSpelling(std::string_view part) { return "kvS_" + std::string(part); }

std::string GroupTypeSpelling(std::string_view part, int depth) {
  // Depth 2 and the part Ball give kvT2_Ball.
  return "kvT" + std::to_string(depth) + "_" + std::string(part);
}

std::string SourceSpelling(std::string_view name) {
  std::string out;
  for (size_t from = 0;;) {
    const size_t dot = name.find('.', from);
    if (!out.empty()) out += '.';
    out += SourcePartSpelling(name.substr(from, dot == std::string_view::npos ? std::string_view::npos : dot - from));
    if (dot == std::string_view::npos) return out;
    from = dot + 1;
  }
}

bool IsSpellableSourceName(std::string_view name) {
  for (size_t from = 0;;) {
    const size_t dot = name.find('.', from);
    const std::string_view part =
        name.substr(from, dot == std::string_view::npos ? std::string_view::npos : dot - from);
    // Empty parts from a leading, trailing or doubled dot fail, as do non-ASCII bytes, since
    // IsPartByte accepts only ASCII letters, digits and underscore.
    if (part.empty() || !std::all_of(part.begin(), part.end(), IsPartByte)) return false;
    if (dot == std::string_view::npos) return true;
    from = dot + 1;
  }
}
