/*
 * Validates scene JSON fields. Each helper checks one value's kind and range, then either returns
 * it converted or throws SceneFileError as "where: what", so callers pass where as a field path.
 */
#include "host/scene_json_checks.h"

#include <cmath>
#include <limits>

#include "host/scene_file.h"

namespace host {

using json = nlohmann::ordered_json;

void Fail(const std::string& where, const std::string& what) { throw SceneFileError(where + ": " + what); }

// Each key is compared with every allowed name. A value that is not an object, or a key not in the
// list, fails; missing keys are left to the caller.
void CheckKeys(const json& j, const std::string& where, std::initializer_list<const char*> allowed) {
  if (!j.is_object()) Fail(where, "expected an object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (const char* a : allowed) known = known || it.key() == a;
    if (!known) Fail(where, "unknown field \"" + it.key() + "\"");
  }
}

int64_t Integer(const json& j, const std::string& where, int64_t lo, int64_t hi) {
  if (!j.is_number_integer()) Fail(where, "expected a whole number");
  int64_t v;
  // Values stored as unsigned may exceed int64_t; 2^63 is refused here rather than wrapping to a
  // negative number.
  if (j.is_number_unsigned()) {
    const uint64_t u = j.get<uint64_t>();
    if (u > uint64_t(std::numeric_limits<int64_t>::max())) Fail(where, "number out of range");
    v = int64_t(u);
  } else {
    v = j.get<int64_t>();
  }
  // Both bounds are inclusive.
  if (v < lo || v > hi)
    Fail(where, "expected a number from " + std::to_string(lo) + " to " + std::to_string(hi));
  return v;
}

double Number(const json& j, const std::string& where) {
  if (!j.is_number()) Fail(where, "expected a number");
  const double v = j.get<double>();
  // Rejects infinity and NaN, which the JSON tree can hold as values.
  if (!std::isfinite(v)) Fail(where, "expected a finite number");
  return v;
}

bool Flag(const json& j, const std::string& where) {
  if (!j.is_boolean()) Fail(where, "expected true or false");
  return j.get<bool>();
}

std::string Text(const json& j, const std::string& where, size_t maxLength) {
  if (!j.is_string()) Fail(where, "expected a text");
  std::string s = j.get<std::string>();
  // The limit counts bytes of the UTF-8 text, not characters.
  if (s.size() > maxLength) Fail(where, "longer than " + std::to_string(maxLength) + " bytes");
  return s;
}

std::string Name(const json& j, const std::string& where, size_t maxLength) {
  std::string s = Text(j, where, maxLength);
  if (s.find('\0') != std::string::npos) Fail(where, "holds a NUL character");
  return s;
}

}  // namespace host
